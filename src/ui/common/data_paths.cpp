/*
 * Finds the files the program ships with and the folders it writes to. Data is looked for first in
 * a subfolder beside the executable, then under the install-relative data path. Each lookup has a
 * "From" form that takes the program folder explicitly, plus a wrapper that passes the running
 * application's folder. User data follows XDG_DATA_HOME or HOME, and temporary files go to a
 * per-user folder that is created and then checked.
 */
#include "ui/common/data_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

// The build sets this from the install folders it was configured with.
#ifndef KINETRA_INSTALLED_DATA_PATH
#define KINETRA_INSTALLED_DATA_PATH "../share/kinetra"
#endif

namespace kinetra::ui {

QString installedDataPath() {
  return QStringLiteral(KINETRA_INSTALLED_DATA_PATH);
}

// Order is priority. E.g. "/opt/k/bin" with "examples" gives "/opt/k/bin/examples", then
// "/opt/k/share/kinetra/examples" under the default relative data path. An absolute data path is
// taken as it stands by filePath.
QStringList dataSearchPathFrom(const QString& programFolder, const QString& subfolder) {
  const QDir program(programFolder);
  return {QDir::cleanPath(program.filePath(subfolder)),
          QDir::cleanPath(program.filePath(installedDataPath() + QLatin1Char('/') + subfolder))};
}

QStringList dataSearchPath(const QString& subfolder) {
  return dataSearchPathFrom(QCoreApplication::applicationDirPath(), subfolder);
}

QString findDataFolderFrom(const QString& programFolder, const QString& subfolder, const QString& marker) {
  for (const QString& dir : dataSearchPathFrom(programFolder, subfolder)) {
    // An empty marker only needs the folder to exist; otherwise the marker must be a file inside
    // it. An empty result means no candidate matched.
    const QFileInfo wanted(marker.isEmpty() ? dir : QDir(dir).filePath(marker));
    if (marker.isEmpty() ? wanted.isDir() : wanted.isFile()) return dir;
  }
  return {};
}

QString findDataFolder(const QString& subfolder, const QString& marker) {
  return findDataFolderFrom(QCoreApplication::applicationDirPath(), subfolder, marker);
}

// Counts as installed when the data path, taken from the program's folder, is an existing folder.
bool runsInstalledFrom(const QString& programFolder) {
  return QFileInfo(QDir(programFolder).filePath(installedDataPath())).isDir();
}

bool runsInstalled() {
  return runsInstalledFrom(QCoreApplication::applicationDirPath());
}

QString examplesFolder() {
  return findDataFolder(QStringLiteral("examples"));
}

QString runnerProgramFrom(const QString& programFolder) {
  const QDir program(programFolder);
  // Looks beside the program first, then in a tools folder next to its parent; the candidate must
  // be an executable file.
  for (const char* relative : {"kinetra-run", "../tools/kinetra-run"}) {
    const QFileInfo candidate(QDir::cleanPath(program.filePath(QLatin1String(relative))));
    if (candidate.isFile() && candidate.isExecutable()) return candidate.filePath();
  }
  return {};
}

QString runnerProgram() {
  return runnerProgramFrom(QCoreApplication::applicationDirPath());
}

QString userDataFolderFrom(const QString& xdgDataHome, const QString& home, const QString& program) {
  // A relative XDG_DATA_HOME is ignored. HOME must be absolute and not the root, e.g. "/home/u"
  // gives "/home/u/.local/share/<program>". The result is empty when neither qualifies.
  const auto usable = [](const QString& path) { return QDir::isAbsolutePath(path) && QDir::cleanPath(path) != "/"; };
  if (QDir::isAbsolutePath(xdgDataHome)) return QDir::cleanPath(xdgDataHome + QLatin1Char('/') + program);
  if (usable(home)) return QDir::cleanPath(home + QStringLiteral("/.local/share/") + program);
  return {};
}

QString userDataFolder(const QString& program) {
  return userDataFolderFrom(qEnvironmentVariable("XDG_DATA_HOME"), qEnvironmentVariable("HOME"), program);
}

QString privateTemporaryFolderIn(const QString& tempRoot) {
  if (!QDir::isAbsolutePath(tempRoot)) return {};
  // The user id in the name gives each user sharing tempRoot a folder of their own.
  const QString folder = QDir::cleanPath(tempRoot + QStringLiteral("/kinetra-%1").arg(::getuid()));
  const QByteArray path = QFile::encodeName(folder);
  // EEXIST is accepted so a later run reuses the folder, which then faces the same checks as a new
  // one.
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return {};
  // Not followed through a link, and only a folder this user owns that no
  // one else may enter.
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
    return {};
  return folder;
}

}  // namespace kinetra::ui
