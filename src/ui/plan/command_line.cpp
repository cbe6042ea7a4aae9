/*
 * Turns the program's arguments into a CommandLine. Options set help or version, and the first
 * argument that is not an option becomes the plan. Scanning always runs to the end, but only the
 * first problem is kept in error. The usage and version texts are fixed strings, and the version
 * comes from KINETRA_VERSION.
 */
#include "ui/plan/command_line.h"

#ifndef KINETRA_VERSION
// This fallback is used when the build defines no version.
#define KINETRA_VERSION "0.0.0"
#endif

namespace kinetra::ui {

CommandLine parseCommandLine(const QStringList& arguments) {
  CommandLine line;
  auto fail = [&line](const QString& text) {
    // Later problems are dropped, so the message names the first bad argument.
    if (line.error.isEmpty()) line.error = text;
  };
  bool optionsEnded = false;
  for (const QString& arg : arguments) {
    // A lone "-" is not an option, so it is taken as a plan name; after "--" every argument is, so
    // "-- -x.pln" opens "-x.pln".
    if (!optionsEnded && arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
      if (arg == QLatin1String("--"))
        optionsEnded = true;
      else if (arg == QLatin1String("-h") || arg == QLatin1String("--help"))
        line.help = true;
      else if (arg == QLatin1String("-v") || arg == QLatin1String("--version"))
        line.version = true;
      else
        fail(QStringLiteral("unknown option \"%1\" (try --help)").arg(arg));
    } else if (line.plan.isEmpty()) {
      line.plan = arg;
      if (arg.isEmpty()) fail(QStringLiteral("the plan's name is empty"));
    } else {
      // A second plan name is refused even if it names the same file.
      fail(QStringLiteral("only one plan can be opened at a time"));
    }
  }
  return line;
}

QString commandLineUsage() {
  return QStringLiteral(
      "Usage: kinetra [PLAN]\n"
      "Build small neural circuits from body parts and watch them run on an oscilloscope.\n"
      "\n"
      "  PLAN           a body plan (*.pln) to open, as \"Body Plan > Load\" does: it becomes\n"
      "                 the working circuit, and the circuit it replaces is kept beside the\n"
      "                 working file as default.ini.bak\n"
      "  -h, --help     show this text\n"
      "  -v, --version  show the program's version\n"
      "\n"
      "The working circuit is default.ini in the user's data folder (~/.local/share/Kinetra)\n"
      "when the program is installed, and beside the program when it runs from its build folder.\n"
      "Without PLAN the plan last saved with SaveAs is reopened. When Kinetra already runs on\n"
      "the working file, PLAN is handed to it (it asks before replacing a circuit) and this\n"
      "start ends.\n");
}

QString versionText() {
  return QStringLiteral("kinetra " KINETRA_VERSION "\n");
}

}  // namespace kinetra::ui
