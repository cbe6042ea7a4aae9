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

// The headless runner kinetra-run that came with the program at `programFolder`:
// beside it when installed, in the build's tools folder when run from a
// build; "" when there is none.
QString runnerProgramFrom(const QString& programFolder);
QString runnerProgram();

// The user's data folder for a program called `program`, from the values of
// XDG_DATA_HOME and HOME: XDG_DATA_HOME/program when that is an absolute
// path, else HOME/.local/share/program when HOME is an absolute path other
// than the root; "" when neither is usable (a missing or empty HOME would
// otherwise put the folder at the root of the file system).
QString userDataFolderFrom(const QString& xdgDataHome, const QString& home, const QString& program);
// The same from this process's environment.
QString userDataFolder(const QString& program);

// A folder only this user may use, below `tempRoot` ("kinetra-UID"), made
// with mode 0700 when missing; "" when it cannot be made or a folder of that
// name is not this user's own private one (someone else may have put it, or
// a link, there first).
QString privateTemporaryFolderIn(const QString& tempRoot);

}  // namespace kinetra::ui
