#pragma once
// The one seam for message boxes and file dialogs. Every window goes through
// it, so a test can answer instead of a person and nothing ever blocks on a
// modal window the test cannot see.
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

// Hooks: while one is installed the dialog is not shown and the hook answers.
using MessageHook = std::function<void(const QString& text)>;
using FileHook = std::function<QString(const FileRequest& request)>;
void setMessageHook(MessageHook hook);
void setFileHook(FileHook hook);

// Installs both hooks for its lifetime, records every message and answers file
// dialogs from a queue (an empty queue answers "cancelled"); restores the hooks
// that were in place before. Messages still waiting when it goes are dropped,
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

 private:
  MessageHook previousMessage_;
  FileHook previousFile_;
};

}  // namespace kinetra::ui
