#pragma once
// Where the program finds the read-only data it ships with: the help pages and
// the example plans. Run from the build folder they lie beside the program
// (build/app/help, build/app/examples); installed, they lie in the data folder
// found from the program's own folder ("../share/kinetra" from "bin"), so an
// installed tree works under any prefix and can be moved as a whole.
#include <QString>
#include <QStringList>

namespace kinetra::ui {

// The installed data folder as seen from the program's folder
// ("../share/kinetra" for the usual layout).
QString installedDataPath();

// Folders that may hold one kind of data ("help", "examples"), in the order
// they are searched: beside the program, then the installed data folder.
QStringList dataSearchPathFrom(const QString& programFolder, const QString& subfolder);
// The same for the running program.
QStringList dataSearchPath(const QString& subfolder);

// The first folder of the search path that holds the file `marker`, or that
// exists when no marker is given; "" when there is none. A marker keeps a
// stray empty folder beside the program from hiding an installed copy.
QString findDataFolderFrom(const QString& programFolder, const QString& subfolder, const QString& marker = {});
QString findDataFolder(const QString& subfolder, const QString& marker = {});

// True when the program runs from an installed tree (its installed data
// folder exists), not from a build or a portable folder.
bool runsInstalledFrom(const QString& programFolder);
bool runsInstalled();

// The folder of the example plans, or "".
QString examplesFolder();

}  // namespace kinetra::ui
