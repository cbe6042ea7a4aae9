#pragma once
// The program's one working file and the store over it: where the file
// lives, how a plan replaces it, and how the store writes it at exit.
#include <QString>

namespace kinetra::store {
class TPropSaveFile;
}

namespace kinetra::ui {

// Where the working file lives: "default.ini" in the program's folder, or in
// `dataFolder` when the program runs installed or its folder cannot be
// written. Both are absolute folders.
QString workingFileIn(const QString& programFolder, const QString& dataFolder, bool installed = false);
// The choice workingFilePath() makes, from what it found: `userData` is the
// user's data folder ("" when there is no usable home, see userDataFolder).
// Without one the file goes beside the program when its folder can be
// written, else into a private folder below `tempRoot`; `notice` then says
// so. Never a folder at the root of the file system.
struct WorkingFileChoice {
  QString path;
  QString notice;  // for the user when the usual place could not be used
};
WorkingFileChoice chooseWorkingFile(const QString& programFolder, bool installed, const QString& userData,
                                    const QString& tempRoot);
// The same for the running program; the data folder is created when needed
// and the notice shown once start-up is over.
QString workingFilePath();

// Makes `plan` the working file, for "Load" and for a plan named on the
// command line. The plan is read once and checked as the store will read it
// at the next start; only then is the working file kept as its backup
// (default.ini.bak) and replaced in one step by those same bytes. So loading
// the backup itself swaps the two, and opening the working file itself,
// or a plan that holds just what it holds, changes nothing. Returns the message for the user, naming the plan ("" when
// the plan is now the working file): a file that cannot be read, that is no
// plan or that the store would take only in part, and a working file that
// cannot be kept, all leave the working file and its backup as they were.
QString openPlan(const QString& plan, const QString& workingFile);
// What opening `plan` would refuse it with (the file unreadable, or not a
// plan), read and judged as openPlan does; empty when it can be opened.
// Nothing is replaced.
QString planRefusal(const QString& plan);
// Sets the store up as the program's one store: the working file, compressed,
// registered as the process-wide store, its messages shown in message boxes,
// saving at exit as saveAtExit does. Loading is left to the caller
// (LoadAtStart once the main window is built).
void configureWorkingStore(kinetra::store::TPropSaveFile& store, const QString& workingFile = workingFilePath());
// The store's save at exit. A plan in use (the store's file, once SaveAs has
// chosen one) is written with its previous content kept as NAME.bak; then the
// working file is written too, so the next start opens the circuit the user
// saw last. A write the system refuses is reported and the other still made.
void saveAtExit(kinetra::store::TPropSaveFile& store, const QString& workingFile);
// Whether two names stand for the same file (links followed where they exist).
bool sameFile(const QString& a, const QString& b);

}  // namespace kinetra::ui
