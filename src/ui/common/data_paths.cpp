#include "ui/common/data_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// The build sets this from the install folders it was configured with.
#ifndef KINETRA_INSTALLED_DATA_PATH
#define KINETRA_INSTALLED_DATA_PATH "../share/kinetra"
#endif

namespace kinetra::ui {

QString installedDataPath() {
  return QStringLiteral(KINETRA_INSTALLED_DATA_PATH);
}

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
    const QFileInfo wanted(marker.isEmpty() ? dir : QDir(dir).filePath(marker));
    if (marker.isEmpty() ? wanted.isDir() : wanted.isFile()) return dir;
  }
  return {};
}

QString findDataFolder(const QString& subfolder, const QString& marker) {
  return findDataFolderFrom(QCoreApplication::applicationDirPath(), subfolder, marker);
}

bool runsInstalledFrom(const QString& programFolder) {
  return QFileInfo(QDir(programFolder).filePath(installedDataPath())).isDir();
}

bool runsInstalled() {
  return runsInstalledFrom(QCoreApplication::applicationDirPath());
}

QString examplesFolder() {
  return findDataFolder(QStringLiteral("examples"));
}

}  // namespace kinetra::ui
