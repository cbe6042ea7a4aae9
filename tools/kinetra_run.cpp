// kinetra-run: runs a body plan without a screen and writes what the scope
// probes plotted, tick by tick, as CSV. See `kinetra-run --help`.
#include <QApplication>
#include <cstdio>

#include "runner.h"
#include "store/file_io.h"
#include "ui/common/file_names.h"

int main(int argc, char** argv) {
  // Never a window on the user's screen, whatever the environment says.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  kinetra::store::ignoreFileSizeSignal();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kinetra"));
  // From argv as QApplication left it: the file names keep their bytes.
  return kinetra::runner::runMain(kinetra::ui::argumentsAsFileNames(argc, argv), stderr);
}
