#pragma once
// The simulation keeps its colours Qt-free; the windows draw them as QColor.
#include <QColor>
#include <optional>

#include "sim/chart_sink.h"

namespace kinetra::ui {

// The grey of a window, a palette or an icon without a colour of its own.
inline constexpr QColor kSilver(192, 192, 192);
// A synapse's icon while it is on: silver excitatory, red inhibitory, the
// colours its frame takes too (sim/synapse.h).
inline constexpr QColor kExcitatorySynapse = kSilver;
inline constexpr QColor kInhibitorySynapse(255, 0, 0);

inline QColor toQColor(kinetra::Rgb colour) {
  return QColor(colour.r, colour.g, colour.b);
}

// Relative luminance of an sRGB colour (0 black .. 1 white), the measure
// contrast between text and its background is judged by.
double relativeLuminance(const QColor& colour);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double contrastRatio(const QColor& a, const QColor& b);

// The shade a linear gradient from `from` to `to` paints at `t` (0 .. 1),
// mixed per channel as the painter mixes it.
QColor shadeAt(const QColor& from, const QColor& to, double t);

// The contrast small text needs to be read comfortably.
inline constexpr double kReadableContrast = 4.5;

// The outline a label of colour `text` needs to stay readable on a gradient
// from `from` to `to`: none when the text contrasts enough with every shade
// of the gradient, otherwise black round light text and white round dark text.
std::optional<QColor> labelHalo(const QColor& from, const QColor& to, const QColor& text);

}  // namespace kinetra::ui
