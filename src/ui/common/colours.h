#pragma once
// The simulation keeps its colours Qt-free; the windows draw them as QColor.
#include <QColor>

#include "sim/chart_sink.h"

namespace kinetra::ui {

inline QColor toQColor(kinetra::Rgb colour) {
  return QColor(colour.r, colour.g, colour.b);
}

}  // namespace kinetra::ui
