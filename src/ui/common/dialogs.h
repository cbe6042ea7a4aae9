#pragma once
// The one seam for message boxes and file dialogs. Every window goes through
// it, so a test can answer instead of a person and nothing ever blocks on a
// modal window the test cannot see.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace kinetra::ui {

// A plain message box with only an OK button.
void showMessage(QWidget* parent, const QString& text);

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
// that were in place before.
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
