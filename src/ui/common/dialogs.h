#pragma once
// The one seam for message boxes and file dialogs. Every window goes through
// it, so a test can answer instead of a person and nothing ever blocks on a
// modal window the test cannot see.
#include <QIODevice>
#include <QSaveFile>
#include <QStatusTipEvent>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace kinetra::ui {

// A plain message box with only an OK button. One box at a time, never over
// another modal window: a message that comes while a box or dialog is open, or
// while start-up holds messages, waits, and the waiting ones are shown in turn
// once nothing is in the way (from the event loop).
void showMessage(QWidget* parent, const QString& text);

// A short message for the main window's status bar (a refused entry): it
// travels as a status tip to the window of `from`, and the main window shows
// the tips of every window in its message panel. Without a main window (the
// headless runner) it goes nowhere.
void showStatusMessage(QWidget* from, const QString& text);

// The status tip showStatusMessage sends: a message the user must be able to
// read whole, where a hover hint may be cut to its panel.
class StatusMessageEvent : public QStatusTipEvent {
 public:
  using QStatusTipEvent::QStatusTipEvent;
};

// While one lives, messages wait. Start-up holds them, so no box opens before
// the program's windows are up. Holds nest; the last one to go lets the
// waiting messages out from the event loop.
class MessageHold {
 public:
  MessageHold();
  ~MessageHold();
  MessageHold(const MessageHold&) = delete;
  MessageHold& operator=(const MessageHold&) = delete;
};

// Shows the waiting messages now, unless something is still in the way (a
// program that runs no event loop: the headless runner).
void deliverWaitingMessages();
// How many messages wait.
int waitingMessages();

// A question with Yes and No buttons, No the default; true for Yes. Asked at
// once (a question cannot wait its turn as a message does).
bool askQuestion(QWidget* parent, const QString& text);

enum class FileDialogKind {
  Open,  // pick an existing file to read
  Save,  // pick a name to write; asks before overwriting
};

struct FileRequest {
  FileDialogKind kind = FileDialogKind::Open;
  QString title;          // empty: the system's default title
  QString directory;      // initial folder
  QString filter;         // Qt form: "BodyPlan files (*.pln);;Any file (*.*)"
  QString defaultSuffix;  // "pln"
  QStringList places;     // folders offered beside the standard places, when the dialog has a side bar
};

// The chosen file's full path, or an empty string when the user cancelled.
QString chooseFile(QWidget* parent, const FileRequest& request);

// An export: asks for a file to save (title, filter, default suffix) and
// writes it through `write`. The file gets the whole content or, on any
// failure, is left as it was, and the failure is said in a box naming it.
// False when cancelled or refused.
bool exportToChosenFile(QWidget* parent, const QString& title, const QString& filter, const QString& suffix,
                        QIODevice::OpenMode mode, const std::function<bool(QSaveFile&)>& write);

// Hooks: while one is installed the dialog is not shown and the hook answers.
using MessageHook = std::function<void(const QString& text)>;
using FileHook = std::function<QString(const FileRequest& request)>;
using QuestionHook = std::function<bool(const QString& text)>;
void setMessageHook(MessageHook hook);
void setFileHook(FileHook hook);
void setQuestionHook(QuestionHook hook);

// Installs the hooks for its lifetime, records every message and answers file
// dialogs and questions from queues (an empty queue answers "cancelled" and
// "No"); restores the hooks that were in place before. Messages still waiting when it goes are dropped,
// so none of them reaches a real box.
class DialogAnswers {
 public:
  DialogAnswers();
  ~DialogAnswers();
  DialogAnswers(const DialogAnswers&) = delete;
  DialogAnswers& operator=(const DialogAnswers&) = delete;

  QStringList messages;     // every text shown, oldest first
  QStringList fileAnswers;  // consumed front to back
  QList<FileRequest> fileRequests;
  QStringList questions;        // every question asked, oldest first
  QList<bool> questionAnswers;  // consumed front to back

 private:
  MessageHook previousMessage_;
  FileHook previousFile_;
  QuestionHook previousQuestion_;
};

}  // namespace kinetra::ui
