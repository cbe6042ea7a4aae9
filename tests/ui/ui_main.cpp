// Runs the registered GUI test classes (all, or the one named first; see
// ui_test_registry.h) in one application on the offscreen platform (unless a
// platform is chosen explicitly). No test may block on a modal window:
// message boxes and file dialogs are answered by a hook that records what
// would have been shown.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "ui/common/dialogs.h"
#include "ui/plan/startup.h"
#include "ui_test_registry.h"

int main(int argc, char** argv) {
  if (kinetra::ui::test::listRegisteredTests(argc, argv)) return 0;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The user's settings (the plan last in use) and runtime folder (the
  // sockets of running programs) are the run's own: nothing is read from the
  // real ones or left in them. Set before anything reads them.
  QTemporaryDir settingsHome;
  QTemporaryDir runtimeFolder;  // private (0700), as the system's is
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsHome.path()));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder.path()));
  QApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi);

  // Any dialog a test did not expect is reported on stderr instead of waiting
  // for a person.
  kinetra::ui::setMessageHook(
      [](const QString& text) { std::fprintf(stderr, "unanswered message box: %s\n", qPrintable(text)); });
  kinetra::ui::setFileHook([](const kinetra::ui::FileRequest& request) {
    std::fprintf(stderr, "unanswered file dialog: %s\n", qPrintable(request.title));
    return QString();
  });
  kinetra::ui::setQuestionHook([](const QString& text) {
    std::fprintf(stderr, "unanswered question: %s\n", qPrintable(text));
    return false;
  });

  // Windows started without a working file read one that does not exist and
  // write nothing: every test starts fresh, and nothing lands beside the binary.
  QTemporaryDir scratch;
  kinetra::ui::setDefaultWorkingFile(scratch.filePath(QStringLiteral("default.ini")), true);
  return kinetra::ui::test::runRegisteredTests(argc, argv);
}
