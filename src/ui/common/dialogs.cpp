/*
 * Routes every message box, question and file dialog through a replaceable hook or a real Qt
 * dialog. Messages queue in one shared Reporter while a MessageHold lives, one of these dialogs
 * runs its nested event loop, or a foreign modal window is up. scheduleDelivery's single-shot
 * timer then calls deliverWaitingMessages, which shows them oldest first and stops as soon as
 * something is in the way again.
 */
#include "ui/common/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStatusTipEvent>
#include <QTimer>
#include <QUrl>
#include <deque>

#include "ui/common/text.h"

namespace kinetra::ui {

namespace {
// Function-local statics are made on first use, so setting a hook never depends on static
// initialisation order across files.
MessageHook& messageHook() {
  static MessageHook hook;
  return hook;
}
FileHook& fileHook() {
  static FileHook hook;
  return hook;
}
QuestionHook& questionHook() {
  static QuestionHook hook;
  return hook;
}

// The one reporter every message goes through.
struct Reporter {
  struct Waiting {
    QPointer<QWidget> parent;
    QString text;
  };
  int holds = 0;
  int open = 0;  // our boxes and file dialogs open now (nested event loops)
  // Oldest first; the QPointer turns to null if the parent widget is deleted while its message
  // waits.
  std::deque<Waiting> waiting;
  // Set while a delivery timer is pending, so at most one timer is queued at a time.
  bool scheduled = false;
};
Reporter& reporter() {
  static Reporter r;
  return r;
}

// A modal window that is not ours (a dialog of the toolkit's own).
bool foreignModalOpen() {
  // The cast fails in a core-only application, where there are no widgets that could be modal.
  return qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::activeModalWidget() != nullptr;
}

bool mustWait() {
  const Reporter& r = reporter();
  return r.holds > 0 || r.open > 0 || foreignModalOpen();
}

// Delivery from the event loop: at once after our own box or dialog closed,
// and every so often while a modal window of someone else's is in the way.
void scheduleDelivery() {
  Reporter& r = reporter();
  if (r.scheduled || r.waiting.empty() || r.holds > 0 || !QCoreApplication::instance()) return;
  r.scheduled = true;
  // Our own windows reschedule from OpenWindow's destructor, but a foreign modal window does not,
  // so the queue is retried every 100 ms while one is up; otherwise delivery runs on the next
  // event-loop turn.
  const int delayMs = r.open == 0 && foreignModalOpen() ? 100 : 0;
  QTimer::singleShot(delayMs, QCoreApplication::instance(), [] {
    reporter().scheduled = false;
    deliverWaitingMessages();
  });
}

// Counts a nested event loop of ours for as long as it runs.
struct OpenWindow {
  // The count rises before the hook or exec runs, so a message raised from inside either is queued
  // instead of stacking a second box.
  OpenWindow() { ++reporter().open; }
  ~OpenWindow() {
    --reporter().open;
    scheduleDelivery();
  }
  OpenWindow(const OpenWindow&) = delete;
  OpenWindow& operator=(const OpenWindow&) = delete;
};

void present(QWidget* parent, const QString& text) {
  OpenWindow open;
  if (messageHook()) {
    messageHook()(text);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace

void showStatusMessage(QWidget* from, const QString& text) {
  if (!from || text.isEmpty()) return;
  StatusMessageEvent tip(text);
  QCoreApplication::sendEvent(from->window(), &tip);
}

void showMessage(QWidget* parent, const QString& fullText) {
  // Text from a file can be any length; a box laid out for megabytes of it
  // would keep the program busy for minutes.
  const QString text = boundedMessage(fullText);
  // Showing it now would put a box over another modal window, so the message joins the queue.
  if (mustWait()) {
    reporter().waiting.push_back({parent, text});
    scheduleDelivery();
    return;
  }
  present(parent, text);
}

MessageHold::MessageHold() {
  ++reporter().holds;
}

MessageHold::~MessageHold() {
  --reporter().holds;
  // Only the last hold to go gets past the holds check in scheduleDelivery; earlier ones return
  // there.
  scheduleDelivery();
}

void deliverWaitingMessages() {
  Reporter& r = reporter();
  while (!r.waiting.empty()) {
    // Checked before each message, since a hook may have started a hold or opened a window
    // meanwhile.
    if (mustWait()) {
      scheduleDelivery();
      return;
    }
    // Copied and popped before present, whose nested event loop may run deliverWaitingMessages
    // again and must not find this message still at the front.
    const Reporter::Waiting next = r.waiting.front();
    r.waiting.pop_front();
    // A parent that has gone meanwhile leaves the box without one.
    present(next.parent.data(), next.text);
  }
}

int waitingMessages() {
  return static_cast<int>(reporter().waiting.size());
}

bool askQuestion(QWidget* parent, const QString& text) {
  OpenWindow open;
  if (questionHook()) return questionHook()(text);
  QMessageBox box(QMessageBox::Question, QString(), boundedMessage(text), QMessageBox::Yes | QMessageBox::No, parent);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

bool exportToChosenFile(QWidget* parent, const QString& title, const QString& filter, const QString& suffix,
                        QIODevice::OpenMode mode, const std::function<bool(QSaveFile&)>& write) {
  FileRequest request;
  request.kind = FileDialogKind::Save;
  request.title = title;
  request.filter = filter;
  request.defaultSuffix = suffix;
  const QString name = chooseFile(parent, request);
  if (name.isEmpty()) return false;
  QSaveFile file(name);
  // Each step runs only if the one before succeeded; a QSaveFile left uncommitted discards its
  // temporary file when destroyed, so an existing file keeps its content.
  if (!file.open(mode) || !write(file) || !file.commit()) {
    showMessage(parent, file.errorString() + QStringLiteral(": ") + name);
    return false;
  }
  return true;
}

QString chooseFile(QWidget* parent, const FileRequest& request) {
  OpenWindow open;
  if (fileHook()) return fileHook()(request);
  QFileDialog dialog(parent, request.title, request.directory, request.filter);
  dialog.setDefaultSuffix(request.defaultSuffix);
  if (!request.places.isEmpty()) {
    QList<QUrl> urls = dialog.sidebarUrls();
    for (const QString& place : request.places) {
      const QUrl url = QUrl::fromLocalFile(place);
      if (!urls.contains(url)) urls << url;
    }
    dialog.setSidebarUrls(urls);
  }
  if (request.kind == FileDialogKind::Save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

void setMessageHook(MessageHook hook) {
  messageHook() = std::move(hook);
}
void setFileHook(FileHook hook) {
  fileHook() = std::move(hook);
}
void setQuestionHook(QuestionHook hook) {
  questionHook() = std::move(hook);
}

// The lambdas capture this, so every dialog call meant for the object must happen while it lives;
// the previous hooks are copied first so the destructor can put them back.
DialogAnswers::DialogAnswers()
    : previousMessage_(messageHook()), previousFile_(fileHook()), previousQuestion_(questionHook()) {
  messageHook() = [this](const QString& text) { messages.append(text); };
  fileHook() = [this](const FileRequest& request) {
    fileRequests.append(request);
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
  };
  questionHook() = [this](const QString& text) {
    questions.append(text);
    return !questionAnswers.isEmpty() && questionAnswers.takeFirst();
  };
}

DialogAnswers::~DialogAnswers() {
  reporter().waiting.clear();
  messageHook() = std::move(previousMessage_);
  fileHook() = std::move(previousFile_);
  questionHook() = std::move(previousQuestion_);
}

}  // namespace kinetra::ui
