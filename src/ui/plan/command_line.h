#pragma once
// The program's command line: `kinetra [PLAN]`, `--help` and `--version`.
// Qt's own options (-platform, -style, ...) are taken out by QApplication
// before this parser sees the arguments.
#include <QString>
#include <QStringList>

namespace kinetra::ui {

struct CommandLine {
  bool help = false;
  bool version = false;
  QString plan;   // a plan to open at start; empty: the working file as it is
  QString error;  // one line when the arguments make no sense; help and
                  // version are still recognised after an error
};

// The arguments after the program's name.
CommandLine parseCommandLine(const QStringList& arguments);

// What `--help` and `--version` print.
QString commandLineUsage();
QString versionText();

// Exit status for arguments that make no sense.
inline constexpr int kExitBadArguments = 2;

}  // namespace kinetra::ui
