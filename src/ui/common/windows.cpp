/*
 * Brings a top-level window forward: it is raised unless the platform is offscreen, and activated
 * in every case.
 */
#include "ui/common/windows.h"

#include <QGuiApplication>
#include <QWidget>

namespace kinetra::ui {

void bringToFront(QWidget* window) {
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) window->raise();
  window->activateWindow();
}

}  // namespace kinetra::ui
