// kinetra-run: runs a body plan without a screen and writes what the scope
// probes plotted, tick by tick, as CSV. See `kinetra-run --help`.
#include <QApplication>
#include <cstdio>

#include "runner.h"

int main(int argc, char** argv) {
  // Never a window on the user's screen, whatever the environment says.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kinetra"));
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  return kinetra::runner::runMain(arguments, stderr);
}
