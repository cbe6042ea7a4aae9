/*
 * Judges how readable coloured text is on the gradients the windows paint. Shades are mixed per
 * channel, each colour's relative luminance comes from linear-light sRGB values, and labelHalo
 * chooses an outline when any sampled shade falls under the readable contrast.
 */
#include "ui/common/colours.h"

#include <algorithm>
#include <cmath>

namespace kinetra::ui {

namespace {

// Undoes the sRGB gamma: small values lie on a straight segment, the rest on the 2.4 power curve.
double linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

QColor shadeAt(const QColor& from, const QColor& to, double t) {
  auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
  return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

double relativeLuminance(const QColor& colour) {
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrastRatio(const QColor& a, const QColor& b) {
  const double la = relativeLuminance(a);
  const double lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::optional<QColor> labelHalo(const QColor& from, const QColor& to, const QColor& text) {
  constexpr int kShades = 8;
  // Starts at 21, the largest possible ratio. The nine samples at t = 0, 1/8, ..., 1 include both
  // ends of the gradient.
  double weakest = 21.0;
  for (int i = 0; i <= kShades; ++i)
    weakest = std::min(weakest, contrastRatio(text, shadeAt(from, to, static_cast<double>(i) / kShades)));
  if (weakest >= kReadableContrast) return std::nullopt;
  // Whichever of black and white stands further from the text.
  return contrastRatio(text, Qt::black) >= contrastRatio(text, Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace kinetra::ui
