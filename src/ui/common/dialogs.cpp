#include "ui/common/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace kinetra::ui {

namespace {
MessageHook& messageHook() {
  static MessageHook hook;
  return hook;
}
FileHook& fileHook() {
  static FileHook hook;
  return hook;
}
}  // namespace

void showMessage(QWidget* parent, const QString& text) {
  if (messageHook()) {
    messageHook()(text);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
  box.exec();
}

QString chooseFile(QWidget* parent, const FileRequest& request) {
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

DialogAnswers::DialogAnswers() : previousMessage_(messageHook()), previousFile_(fileHook()) {
  messageHook() = [this](const QString& text) { messages.append(text); };
  fileHook() = [this](const FileRequest& request) {
    fileRequests.append(request);
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
  };
}

DialogAnswers::~DialogAnswers() {
  messageHook() = std::move(previousMessage_);
  fileHook() = std::move(previousFile_);
}

}  // namespace kinetra::ui
