// Kinetra: start-up creates the program's windows, then the message loop runs
// until the main window closes.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <cstdio>
#include <memory>

#include "store/file_io.h"
#include "ui/common/dialogs.h"
#include "ui/common/file_names.h"
#include "ui/common/quit_requests.h"
#include "ui/persistence/plan_commands.h"
#include "ui/persistence/single_instance.h"
#include "ui/persistence/working_store.h"
#include "ui/plan/command_line.h"
#include "ui/plan/main_window.h"
#include "ui/plan/startup.h"

namespace {

QStringList argumentsAfterProgramName(const QStringList& all) {
  return all.mid(1);
}

// The icon's drawn sizes, compiled in, so the windows and the About box show
// it wherever the program runs from.
QIcon programWindowIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/kinetra-%1.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace

int main(int argc, char** argv) {
  // --help and --version answer before any window system is needed, so they
  // work in a terminal without a display.
  {
    QStringList raw;
    for (int i = 0; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
    const kinetra::ui::CommandLine early = kinetra::ui::parseCommandLine(argumentsAfterProgramName(raw));
    if (early.help || early.version) {
      std::fputs(qPrintable(early.help ? kinetra::ui::commandLineUsage() : kinetra::ui::versionText()), stdout);
      return 0;
    }
  }

  kinetra::store::ignoreFileSizeSignal();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Kinetra");
  QApplication::setApplicationVersion(QStringLiteral(KINETRA_VERSION));
  // Ties the windows to the installed desktop entry (its name and icon).
  QGuiApplication::setDesktopFileName(QStringLiteral("org.kinetra.Kinetra"));
  QApplication::setWindowIcon(programWindowIcon());

  // QApplication has taken out its own options (-platform, -style, ...) from
  // argv; what is left keeps its bytes, so a file name that is not UTF-8 opens.
  const kinetra::ui::CommandLine line = kinetra::ui::parseCommandLine(kinetra::ui::argumentsAsFileNames(argc, argv));
  if (!line.error.isEmpty()) {
    std::fprintf(stderr, "kinetra: %s\n", qPrintable(line.error));
    return kinetra::ui::kExitBadArguments;
  }

  // One program per working file: a second start hands its plan to the one
  // that runs and ends, so two never overwrite each other's work at exit.
  // What finding the working file has to say waits for the windows.
  auto startupHold = std::make_unique<kinetra::ui::MessageHold>();
  const QString workingFile = kinetra::ui::workingFilePath();
  kinetra::ui::SingleInstance instance(workingFile);
  const QString plan = line.plan.isEmpty() || line.plan.startsWith(QLatin1Char('/'))
                           ? line.plan
                           : QDir::currentPath() + QLatin1Char('/') + line.plan;
  switch (instance.start(plan)) {
    case kinetra::ui::SingleInstance::Start::Running:
      break;
    case kinetra::ui::SingleInstance::Start::HandedOver:
      return 0;
    case kinetra::ui::SingleInstance::Start::Failed:
      startupHold.reset();
      std::fprintf(stderr, "kinetra: %s\n", qPrintable(QString(instance.error()).replace('\n', ' ')));
      kinetra::ui::showMessage(nullptr, instance.error());
      return 1;
  }

  int result = 0;
  {
    // A logout, a shutdown, `kill` or Ctrl+C end the program as the user's
    // close does, so nothing of the session is lost; one that comes during
    // start-up is answered once the windows are up.
    kinetra::ui::QuitRequests quitRequests;
    kinetra::ui::StartupOptions options;
    options.workingFile = workingFile;
    options.plan = line.plan;
    options.rememberPlan = true;
    kinetra::ui::ApplicationWindows windows(options);
    startupHold.reset();
    QObject::connect(&instance, &kinetra::ui::SingleInstance::planHandedOver, &windows.mainWindow(),
                     [&windows](const QString& handed) { windows.takeHandedOverPlan(handed); });
    // Load starts the program again on the loaded plan: the new one must find
    // the working file free, as this one ends without writing it.
    kinetra::ui::PlanCommands& commands = windows.mainWindow().planCommands();
    commands.startInstance = [&instance, start = commands.startInstance](const QString& executable) {
      instance.release();
      return start(executable);
    };
    // The oscilloscope stays open after the main window closes, but the
    // program ends with the main window.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&windows.mainWindow(), &kinetra::ui::TfrmBodyPlan::closed, &app, &QApplication::quit);
    kinetra::ui::closeOnQuitRequests(windows.mainWindow(), quitRequests);
    result = QApplication::exec();
  }
  return result;
}
