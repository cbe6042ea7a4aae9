// Kinetra: start-up creates the program's windows, then the message loop runs
// until the main window closes.
#include <QApplication>

#include "ui/plan/main_window.h"
#include "ui/plan/startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Kinetra");
  int result = 0;
  {
    kinetra::ui::ApplicationWindows windows;
    // The oscilloscope stays open after the main window closes, but the
    // program ends with the main window.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&windows.mainWindow(), &kinetra::ui::TfrmBodyPlan::closed, &app, &QApplication::quit);
    result = QApplication::exec();
  }
  return result;
}
