#include "ui/persistence/plan_commands.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "store/file_io.h"
#include "store/prop_save_file.h"
#include "ui/common/data_paths.h"
#include "ui/common/dialogs.h"
#include "ui/common/file_names.h"
#include "ui/persistence/prop_savers.h"

namespace kinetra::ui {

using kinetra::store::FileError;

namespace {

void deleteFile(const QString& path) {
  if (::unlink(QFile::encodeName(path).constData()) != 0) throw FileError(std::strerror(errno), path.toStdString());
}

}  // namespace

// ---------------------------------------------------------------------------

PlanCommands::PlanCommands(Host host, QString workingFile)
    : host_(std::move(host)), workingFile_(std::move(workingFile)), initialFolder_(QDir::currentPath()) {
  // The executable path and no arguments go straight to the system: no shell
  // ever sees a file name.
  startInstance = [](const QString& executable) { return QProcess::startDetached(executable, {}); };
}

void PlanCommands::reportFailure(const QString& text) {
  showMessage(host_.window, text);
}

void PlanCommands::Load() {
  FileRequest request;
  request.kind = FileDialogKind::Open;
  request.directory = initialFolder_;
  request.filter = QString::fromLatin1(kPlanFilter);
  request.defaultSuffix = QStringLiteral("pln");
  // The examples that come with the program, and the working file's folder
  // where its backup lies.
  if (const QString examples = examplesFolder(); !examples.isEmpty()) request.places << examples;
  request.places << QFileInfo(workingFile_).absolutePath();
  const QString chosen = chooseFile(host_.window, request);
  if (chosen.isEmpty()) return;
  LoadFile(chosen);
}

void PlanCommands::LoadFile(const QString& chosen) {
  // From here on this instance writes nothing, so it cannot overwrite the
  // working file the next instance is about to read.
  const bool wasDisabled = host_.store && host_.store->DisableAll();
  if (host_.store) host_.store->SetDisableAll(true);
  try {
    replaceWorkingFile(chosen, workingFile_);
  } catch (const FileError& e) {
    // Nothing was replaced: this run goes on, and its work must still reach
    // the working file (and any plan saved) as before.
    if (host_.store) host_.store->SetDisableAll(wasDisabled);
    reportFailure(QString::fromStdString(e.what()));
    return;
  }
  if (host_.clearHistory) host_.clearHistory();

  const bool restarted = !underDebugger() && startInstance && startInstance(QCoreApplication::applicationFilePath());
  if (!restarted) {
    if (host_.setStatusText) host_.setStatusText(kPlanPanel, QFileInfo(chosen).fileName());
    showMessage(host_.window, QString::fromLatin1(kRestartMessage));
  }
  if (host_.window) host_.window->close();
}

void PlanCommands::SaveAs() {
  FileRequest request;
  request.kind = FileDialogKind::Save;
  request.title = QString::fromLatin1(kSaveAsTitle);
  request.directory = initialFolder_;
  request.filter = QString::fromLatin1(kPlanFilter);
  request.defaultSuffix = QStringLiteral("pln");
  const QString chosen = chooseFile(host_.window, request);
  if (chosen.isEmpty() || !host_.store) return;

  // Only the main window is stored now; every other window's state in the
  // plan is what it was at start (or at the last save).
  if (host_.mainSaver) host_.mainSaver->SaveProperties();
  // Kept: SaveAs has always held the program still for a second here, the
  // user's sign that the plan is being written; nothing waits on it.
  if (saveAsPauseMs > 0) QThread::msleep(static_cast<unsigned long>(saveAsPauseMs));
  // The user asked for this file: it is written even where the store holds
  // back its own saves, never just renamed to without a word.
  const bool disabled = host_.store->DisableAll();
  host_.store->SetDisableAll(false);
  try {
    // A plan saved over keeps what it held, one generation back.
    kinetra::store::keepBackup(chosen.toStdString());
    host_.store->SaveFile(chosen.toStdString());
  } catch (const FileError& e) {
    reportFailure(QString::fromStdString(e.what()));
  }
  host_.store->SetDisableAll(disabled);
  if (host_.showPlanInUse) host_.showPlanInUse();
}

void PlanCommands::Clear() {
  // The field and the table can be put back; the working file is written
  // again at exit in any case.
  auto clearField = [this] {
    if (host_.returnPartsToPalette) host_.returnPartsToPalette();
    if (host_.restackPalettes) host_.restackPalettes();
  };
  if (host_.recordEdit)
    host_.recordEdit(QStringLiteral("Clear"), clearField);
  else
    clearField();
  try {
    deleteFile(workingFile_);
  } catch (const FileError& e) {
    reportFailure(QString::fromStdString(e.what()));
  }
}

void PlanCommands::Delete() {
  FileRequest request;
  request.kind = FileDialogKind::Open;
  request.title = QString::fromLatin1(kDeleteTitle);
  request.directory = initialFolder_;
  request.filter = QString::fromLatin1(kDeleteFilter);
  request.defaultSuffix = QStringLiteral("pln");
  const QString chosen = chooseFile(host_.window, request);
  if (chosen.isEmpty()) return;
  try {
    deleteFile(chosen);
  } catch (const FileError& e) {
    reportFailure(QString::fromStdString(e.what()));
  }
}

}  // namespace kinetra::ui
