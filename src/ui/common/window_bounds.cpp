#include "ui/common/window_bounds.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace kinetra::ui {

QRect fittedWindowBounds(const QRect& bounds, const QRect& available, QSize minimum) {
  using Wide = long long;
  // QRect keeps its corners; the size from them can wrap at the int limits.
  const Wide left = bounds.left(), top = bounds.top();
  const Wide width = Wide(bounds.right()) - left + 1, height = Wide(bounds.bottom()) - top + 1;
  const Wide areaLeft = available.left(), areaTop = available.top();
  const Wide areaWidth = std::max<Wide>(0, available.width()), areaHeight = std::max<Wide>(0, available.height());
  const auto fit = [](Wide start, Wide length, Wide least, Wide areaStart, Wide areaLength, Wide& outStart) {
    Wide size = std::clamp<Wide>(length, 0, areaLength);
    size = std::max<Wide>(size, least);
    // The far edge first, then the near one, so a window larger than the
    // area keeps its top-left corner (and title bar) on the screen.
    outStart = std::min(start, areaStart + areaLength - size);
    outStart = std::max(outStart, areaStart);
    return size;
  };
  Wide x = 0, y = 0;
  const Wide w = fit(left, width, std::max(0, minimum.width()), areaLeft, areaWidth, x);
  const Wide h = fit(top, height, std::max(0, minimum.height()), areaTop, areaHeight, y);
  return QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}

void fitRestoredWindow(QWidget& window, std::optional<QRect> area) {
  if (!area) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    area = screen->availableGeometry();
  }
  const QSize minimum = window.minimumSize().expandedTo(kSmallestRestoredWindow);
  const QRect fitted = fittedWindowBounds(window.geometry(), *area, minimum);
  if (fitted != window.geometry()) window.setGeometry(fitted);
}

}  // namespace kinetra::ui
