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

// With `goneIsDeleted`, a file that is not there counts as deleted.
void deleteFile(const QString& path, bool goneIsDeleted = false) {
  if (::unlink(QFile::encodeName(path).constData()) == 0 || (goneIsDeleted && errno == ENOENT)) return;
  throw FileError(std::strerror(errno), path.toStdString());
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
  // The plan is read and checked as the command line checks it before
  // anything is replaced: a file that is no plan leaves the working file, its
  // backup and this run as they are, and the message names that file.
  if (const QString refusal = openPlan(chosen, workingFile_); !refusal.isEmpty()) {
    reportFailure(refusal);
    return;
  }
  // From here on this instance writes nothing, so it cannot overwrite the
  // working file the next instance is about to read.
  if (host_.store) host_.store->SetDisableAll(true);
  if (host_.clearHistory) host_.clearHistory();
  if (host_.workingFileReplaced) host_.workingFileReplaced();

  const bool restarted = !underDebugger() && startInstance && startInstance(QCoreApplication::applicationFilePath());
  if (!restarted) {
    if (host_.setStatusText) host_.setStatusText(kPlanPanel, QFileInfo(chosen).fileName());
    showMessage(host_.window, QString::fromLatin1(kRestartMessage));
  }
  if (host_.window) host_.window->close();
}

bool PlanCommands::LoadFromOutside(const QString& plan) {
  // Load has nothing to put the circuit on the field back with: changes not
  // saved with SaveAs would be gone (the working file as last written stays
  // as its backup).
  if (host_.holdsCircuit && host_.holdsCircuit()) {
    // A file that cannot be opened is said so at once: asking first whether
    // it may replace the circuit would promise what cannot happen.
    if (const QString refusal = planRefusal(plan); !refusal.isEmpty()) {
      reportFailure(refusal);
      return false;
    }
    const QString question =
        QStringLiteral(
            "Open \"%1\" in place of the circuit on the field?\n\n"
            "Changes not saved with SaveAs are lost; the working file as last written is kept as %2.bak.")
            .arg(displayFileName(QFileInfo(plan).fileName()), QFileInfo(workingFile_).fileName());
    if (!askQuestion(host_.window, question)) return false;
  }
  LoadFile(plan);
  return true;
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

  // The user asked for this file: it is written even where the store holds
  // back its own saves, never just renamed to without a word.
  const bool disabled = host_.store->DisableAll();
  host_.store->SetDisableAll(false);
  // Every window goes into the store as it is on screen now, a number still
  // being typed included, so the plan holds what the user sees.
  TPropSaveMain::saveAll(*host_.store);
  // Kept: SaveAs has always held the program still for a second here, the
  // user's sign that the plan is being written; nothing waits on it.
  if (saveAsPauseMs > 0) QThread::msleep(static_cast<unsigned long>(saveAsPauseMs));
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

QString PlanCommands::writeSnapshot(const QString& path) {
  if (!host_.store) return QStringLiteral("there is no circuit to copy");
  const bool disabled = host_.store->DisableAll();
  host_.store->SetDisableAll(false);
  TPropSaveMain::saveAll(*host_.store);
  host_.store->SetDisableAll(disabled);
  if (!host_.store->IniFile()) return QStringLiteral("there is no circuit to copy");
  try {
    kinetra::store::writeFileAtomically(fileNameBytes(path), host_.store->IniFile()->FileBytes());
  } catch (const FileError& e) {
    return QString::fromStdString(e.what());
  }
  return {};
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
    // A working file that is not there (a second Clear, or none written yet)
    // is as cleared as it can be; only a real refusal is worth a word.
    deleteFile(workingFile_, true);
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
