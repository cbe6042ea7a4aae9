#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "end_to_end_tests.h"
#include "ui/plan/startup.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi);
  // A fresh start every time, and no working file written beside the binary.
  QTemporaryDir scratch;
  kinetra::ui::setDefaultWorkingFile(scratch.filePath(QStringLiteral("default.ini")), true);
  int failures = 0;
  for (auto make : {makeStepToProbeTest, makeSessionTest}) failures += QTest::qExec(make().get(), argc, argv);
  return failures == 0 ? 0 : 1;
}
