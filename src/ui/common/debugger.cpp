/*
 * Detects a debugger by reading this process's TracerPid from /proc; any value other than 0 is the
 * tracer's process id.
 */
#include "ui/common/debugger.h"

#include <QByteArray>
#include <QFile>

namespace kinetra::ui {

bool debuggerAttached() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("TracerPid:")) return line.mid(10).trimmed() != "0";
  return false;
}

}  // namespace kinetra::ui
