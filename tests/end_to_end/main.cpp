// Runs the end-to-end test classes (all, or the one named first; see
// ui_test_registry.h) in one application on the offscreen platform.
#include <QApplication>
#include <QTemporaryDir>

#include "ui/plan/startup.h"
#include "ui_test_registry.h"

int main(int argc, char** argv) {
  if (kinetra::ui::test::listRegisteredTests(argc, argv)) return 0;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi);
  // A fresh start every time, and no working file written beside the binary.
  QTemporaryDir scratch;
  kinetra::ui::setDefaultWorkingFile(scratch.filePath(QStringLiteral("default.ini")), true);
  return kinetra::ui::test::runRegisteredTests(argc, argv);
}
