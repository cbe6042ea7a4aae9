#include "ui/persistence/plan_commands.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <cstring>

#include "sim/part_names.h"
#include "store/file_io.h"
#include "store/prop_save_file.h"
#include "store/zlib_stream.h"
#include "ui/common/data_paths.h"
#include "ui/common/dialogs.h"
#include "ui/persistence/prop_savers.h"
#include "ui/plan/main_window.h"
#include "ui/plan/palette.h"
#include "ui/plan/plan_history.h"

namespace kinetra::ui {

using kinetra::store::FileError;

namespace {

const QString kWorkingFileName = QStringLiteral("default.ini");

bool folderWritable(const QString& folder) {
  return !folder.isEmpty() && ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

void deleteFile(const QString& path) {
  if (::unlink(QFile::encodeName(path).constData()) != 0) throw FileError(std::strerror(errno), path.toStdString());
}

}  // namespace

QString workingFileIn(const QString& programFolder, const QString& dataFolder, bool installed) {
  // An installed program's folder is shared by every user (and may be
  // writable, under a prefix in the user's home), so it never holds a circuit.
  const QString folder = !installed && folderWritable(programFolder) ? programFolder : dataFolder;
  return QDir(folder).filePath(kWorkingFileName);
}

QString workingFilePath() {
  const QString programFolder = QCoreApplication::applicationDirPath();
  const bool installed = runsInstalledFrom(programFolder);
  if (!installed && folderWritable(programFolder)) return workingFileIn(programFolder, {});
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(data);
  return workingFileIn(programFolder, data, installed);
}

void replaceWorkingFile(const QString& plan, const QString& workingFile) {
  // Read before the backup is made: the plan may be the backup itself.
  const std::string bytes = kinetra::store::readWholeFile(plan.toStdString());
  kinetra::store::keepBackup(workingFile.toStdString());
  kinetra::store::writeFileAtomically(workingFile.toStdString(), bytes);
}

QString openPlanAtStart(const QString& plan, const QString& workingFile) {
  const QFileInfo info(plan);
  if (info.exists() && info.canonicalFilePath() == QFileInfo(workingFile).canonicalFilePath()) return {};
  const QString path = info.absoluteFilePath();
  try {
    const std::string bytes = kinetra::store::readWholeFile(path.toStdString());
    // What the store would say about it at start, said before anything is replaced.
    if (!kinetra::store::inflateStream(bytes))
      return QString::fromStdString(kinetra::store::cannotOpenFileMessage(path.toStdString()));
    replaceWorkingFile(path, workingFile);
  } catch (const FileError& e) {
    return QString::fromStdString(e.what());
  }
  return {};
}

void configureWorkingStore(kinetra::store::TPropSaveFile& store, const QString& workingFile) {
  store.SetFileName(workingFile.toStdString());
  store.SetCompressFile(true);
  store.SetUseAsGlobalFile(true);
  store.OnMessage = [](const std::string& text) { showMessage(nullptr, QString::fromStdString(text)); };
  store.OnSaveContent = [workingFile](kinetra::store::TPropSaveFile& s) { saveAtExit(s, workingFile); };
}

bool sameFile(const QString& a, const QString& b) {
  const QFileInfo fa(a), fb(b);
  if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
  return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

void saveAtExit(kinetra::store::TPropSaveFile& store, const QString& workingFile) {
  const std::string plan = store.GetFileName();
  if (plan.empty() || sameFile(QString::fromStdString(plan), workingFile)) {
    store.SaveFile();
    return;
  }
  // The plan first, as the user chose it; a backup that cannot be made leaves
  // the plan as it was, since the working file still gets this run's work.
  try {
    kinetra::store::keepBackup(plan);
    store.SaveFile();
  } catch (const FileError& e) {
    store.report(e.what());
  }
  if (const kinetra::store::TMemIniFileEx* doc = store.IniFile()) {
    try {
      kinetra::store::writeFileAtomically(workingFile.toStdString(), doc->FileBytes());
    } catch (const FileError& e) {
      store.report(e.what());
    }
  }
}

bool debuggerAttached() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("TracerPid:")) return line.mid(10).trimmed() != "0";
  return false;
}

// ---------------------------------------------------------------------------

PlanCommands::PlanCommands(Host host, QString workingFile)
    : host_(std::move(host)), workingFile_(std::move(workingFile)), initialFolder_(QDir::currentPath()) {
  // The executable path and no arguments go straight to the system: no shell
  // ever sees a file name.
  startInstance = [](const QString& executable) { return QProcess::startDetached(executable, {}); };
}

PlanCommands::Host PlanCommands::hostFor(TfrmBodyPlan& window, kinetra::store::TPropSaveFile& store,
                                         TPropSaveMain* mainSaver) {
  Host host;
  host.window = &window;
  host.store = &store;
  host.mainSaver = mainSaver;
  host.returnPartsToPalette = [&window] { window.ReturnPartsToPalette(); };
  host.restackPalettes = [&window] {
    using kinetra::PartFamily;
    for (PartFamily f :
         {PartFamily::Axon, PartFamily::Dendrite, PartFamily::Soma, PartFamily::Step, PartFamily::Synapse})
      window.SetSmallestIconToFront(window.group(f));
  };
  host.setStatusText = [&window](int panel, const QString& text) { window.setStatusText(panel, text); };
  host.recordEdit = [&window](const QString& text, const std::function<void()>& edit) {
    window.history().record(text, edit);
  };
  host.clearHistory = [&window] { window.history().clear(); };
  host.showPlanInUse = [&window] { window.showPlanInUse(); };
  return host;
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
