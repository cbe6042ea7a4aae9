// Runs the runner's test classes in one application. The in-process runs
// start the program's windows, so it is a widget application on the
// offscreen platform; nothing may wait for a click.
#include <QApplication>
#include <QTest>
#include <cstdio>

#include "runner_test_classes.h"
#include "ui/common/dialogs.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  kinetra::ui::setMessageHook(
      [](const QString& text) { std::fprintf(stderr, "unanswered message box: %s\n", qPrintable(text)); });
  int failures = 0;
  for (auto make : {makeTestExamples, makeTestGeneratedPlans}) {
    const auto test = make();
    failures += QTest::qExec(test.get(), argc, argv);
  }
  return failures == 0 ? 0 : 1;
}
