// Runs the runner's test classes (all, or the one named first; see
// ui_test_registry.h) in one application. The in-process runs start the
// program's windows, so it is a widget application on the offscreen
// platform; nothing may wait for a click.
#include <QApplication>
#include <cstdio>

#include "ui/common/dialogs.h"
#include "ui_test_registry.h"

int main(int argc, char** argv) {
  if (kinetra::ui::test::listRegisteredTests(argc, argv)) return 0;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  kinetra::ui::setMessageHook(
      [](const QString& text) { std::fprintf(stderr, "unanswered message box: %s\n", qPrintable(text)); });
  return kinetra::ui::test::runRegisteredTests(argc, argv);
}
