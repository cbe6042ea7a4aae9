#include "ui/persistence/working_store.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdlib>

#include "store/file_io.h"
#include "store/prop_save_file.h"
#include "store/zlib_stream.h"
#include "ui/common/data_paths.h"
#include "ui/common/dialogs.h"
#include "ui/common/file_names.h"
#include "ui/persistence/saver_keys.h"

namespace kinetra::ui {

using kinetra::store::FileError;

namespace {

const QString kWorkingFileName = QStringLiteral("default.ini");

bool folderWritable(const QString& folder) {
  return !folder.isEmpty() && ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

}  // namespace

QString workingFileIn(const QString& programFolder, const QString& dataFolder, bool installed) {
  // An installed program's folder is shared by every user (and may be
  // writable, under a prefix in the user's home), so it never holds a circuit.
  const QString folder = !installed && folderWritable(programFolder) ? programFolder : dataFolder;
  return QDir(folder).filePath(kWorkingFileName);
}

WorkingFileChoice chooseWorkingFile(const QString& programFolder, bool installed, const QString& userData,
                                    const QString& tempRoot) {
  if (!installed && folderWritable(programFolder)) return {workingFileIn(programFolder, {}), {}};
  if (!userData.isEmpty()) return {workingFileIn(programFolder, userData, installed), {}};
  // No home to keep it in: beside the program when it may write there, else
  // in a private temporary folder, never at the root.
  QString folder = folderWritable(programFolder) ? programFolder : privateTemporaryFolderIn(tempRoot);
  if (folder.isEmpty()) {
    // The usual name is taken by someone else: a fresh one nobody can guess.
    QByteArray pattern = QFile::encodeName(tempRoot + QStringLiteral("/kinetra-XXXXXX"));
    if (::mkdtemp(pattern.data()) != nullptr) folder = QFile::decodeName(pattern);
  }
  if (folder.isEmpty()) folder = tempRoot;
  return {QDir(folder).filePath(kWorkingFileName),
          QStringLiteral("There is no home folder (HOME is not set, and neither is XDG_DATA_HOME). "
                         "The working circuit is kept in \"%1\" for now.")
              .arg(QDir::toNativeSeparators(folder))};
}

QString workingFilePath() {
  const QString programFolder = QCoreApplication::applicationDirPath();
  const bool installed = runsInstalledFrom(programFolder);
  const QString data = userDataFolder(QCoreApplication::applicationName());
  const WorkingFileChoice choice = chooseWorkingFile(programFolder, installed, data, QDir::tempPath());
  if (!choice.notice.isEmpty()) showMessage(nullptr, choice.notice);
  if (!data.isEmpty() && choice.path.startsWith(data + QLatin1Char('/'))) QDir().mkpath(data);
  return choice.path;
}

namespace {

std::string absolutePlanBytes(const QString& plan) {
  return fileNameBytes(plan.startsWith(QLatin1Char('/')) ? plan : QDir::currentPath() + '/' + plan);
}

// Reads the plan into `bytes` and says what the store would say about those
// very bytes at start; empty when they are a plan it can open.
QString readAndJudgePlan(const std::string& planBytes, std::string& bytes) {
  try {
    bytes = kinetra::store::readWholeFile(planBytes);
  } catch (const FileError& e) {
    return displayFileName(fileNameFromBytes(e.what()));
  }
  kinetra::store::TPropSaveFile probe;
  probe.SetDisableAll(true);
  probe.SetCompressFile(true);
  probe.IsOwnDocument = isPlanDocument;
  std::string refusal;
  probe.OnMessage = [&refusal](const std::string& text) {
    if (refusal.empty()) refusal = text;
  };
  probe.LoadContent(planBytes, bytes);
  return refusal.empty() ? QString() : displayFileName(fileNameFromBytes(refusal));
}

}  // namespace

QString planRefusal(const QString& plan) {
  std::string bytes;
  return readAndJudgePlan(absolutePlanBytes(plan), bytes);
}

QString openPlan(const QString& plan, const QString& workingFile) {
  const std::string planBytes = absolutePlanBytes(plan);
  const std::string workingBytes = fileNameBytes(workingFile);
  if (kinetra::store::sameFile(planBytes, workingBytes)) return {};
  std::string bytes;
  // Said before anything is replaced.
  if (const QString refusal = readAndJudgePlan(planBytes, bytes); !refusal.isEmpty()) return refusal;
  // Already the working circuit (the plan last in use, written at exit):
  // the backup keeps the circuit it held before.
  try {
    if (kinetra::store::fileExists(workingBytes) && kinetra::store::readWholeFile(workingBytes) == bytes) return {};
  } catch (const FileError&) {
    // Unreadable: replaced below, or the write says why not.
  }
  try {
    // Read before the backup is made: the plan may be the backup itself.
    kinetra::store::keepBackup(workingBytes);
    kinetra::store::writeFileAtomically(workingBytes, bytes);
  } catch (const FileError& e) {
    // The plan is fine; the message names it first, then what refused.
    return QStringLiteral("The plan \"%1\" was not opened: the working circuit cannot be kept.\n%2")
        .arg(displayFileName(plan), QString::fromStdString(e.what()));
  }
  return {};
}

void configureWorkingStore(kinetra::store::TPropSaveFile& store, const QString& workingFile) {
  store.SetFileName(fileNameBytes(workingFile));
  store.SetCompressFile(true);
  store.SetUseAsGlobalFile(true);
  store.OnMessage = [](const std::string& text) { showMessage(nullptr, QString::fromStdString(text)); };
  store.IsOwnDocument = isPlanDocument;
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
      store.keepRefusedFile(fileNameBytes(workingFile));
      kinetra::store::writeFileAtomically(fileNameBytes(workingFile), doc->FileBytes());
    } catch (const FileError& e) {
      store.report(e.what());
    }
  }
}

}  // namespace kinetra::ui
