#include "ui/common/window_bounds.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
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

QRect fittedClientBounds(const QRect& client, const QMargins& frame, const QRect& available, QSize minimum) {
  // First within the int range the margins can be added in, then the frame.
  const QRect sane = fittedWindowBounds(client, available, minimum);
  const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
  const QRect outer = fittedWindowBounds(sane.marginsAdded(frame), available, minimum + extra);
  return outer.marginsRemoved(frame);
}

QRect boundsBesideAnchor(const QRect& anchor, QSize client, const QMargins& frame, const QRect& preferred,
                         const QRect& available) {
  constexpr int kGap = 5;
  const QSize outer = client + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
  // Within the preferred area, where the screen has it.
  const QRect area = preferred.intersected(available).isEmpty() ? available : preferred.intersected(available);
  const int areaBottom = area.bottom() + 1, areaRight = area.right() + 1;
  int top = anchor.bottom() + 1 + kGap;
  int left = anchor.left();
  if (top + outer.height() > areaBottom) {
    const int above = anchor.top() - kGap - outer.height();
    if (above >= area.top()) {
      top = above;
    } else {
      // Too tall for either: beside the icon, right or left, level with it
      // as far as the area lets; over it only where neither side has room.
      top = std::min(anchor.top(), areaBottom - outer.height());
      const int right = anchor.right() + 1 + kGap, leftOf = anchor.left() - kGap - outer.width();
      if (right + outer.width() <= areaRight)
        left = right;
      else if (leftOf >= area.left())
        left = leftOf;
    }
  }
  top = std::max(top, area.top());
  left = std::max(std::min(left, areaRight - outer.width()), area.left());
  return fittedClientBounds(QRect(QPoint(left, top) + QPoint(frame.left(), frame.top()), client), frame, available,
                            QSize(0, 0));
}

QRect movedRightOff(const QRect& frame, const QRect& occupied, const QRect& available) {
  if (!frame.intersects(occupied)) return frame;
  int x = std::max(frame.x(), occupied.x() + occupied.width());
  x = std::min(x, available.x() + available.width() - frame.width());
  x = std::max(x, available.x());
  return frame.translated(x - frame.x(), 0);
}

QRect cascadedBounds(int slot, QSize client, const QMargins& frame, const QPoint& origin, const QRect& available) {
  constexpr int kSlots = 8;
  const int step = kCascadeStep * (std::max(0, slot) % kSlots);
  const QPoint outerTopLeft = origin + QPoint(step, step);
  return fittedClientBounds(QRect(outerTopLeft + QPoint(frame.left(), frame.top()), client), frame, available,
                            QSize(0, 0));
}

// --- on the screen ---------------------------------------------------------

QRect availableAreaOf(const QWidget* window) {
  QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

QMargins frameMarginsOf(const QWidget& window, const QWidget* reference) {
  for (const QWidget* w : {&window, reference}) {
    if (!w || !w->isVisible()) continue;
    if (QWindow* handle = w->windowHandle()) {
      // A window that is shown without a frame has no window manager round it.
      return handle->frameMargins();
    }
  }
  // Platforms that draw no windows on a screen have no window manager either.
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return {};
  return kExpectedFrame;
}

void fitRestoredWindow(QWidget& window, std::optional<QRect> area) {
  if (!area) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    area = screen->availableGeometry();
  }
  const QSize minimum = window.minimumSize().expandedTo(kSmallestRestoredWindow);
  const QRect fitted = fittedClientBounds(window.geometry(), frameMarginsOf(window), *area, minimum);
  if (fitted != window.geometry()) window.setGeometry(fitted);
}

void placeOnScreenOf(QWidget& window, const QWidget& main, const QPoint& origin) {
  if (window.isVisible()) return;
  static int cascaded = 0;
  const QRect available = availableAreaOf(&main);
  if (available.isEmpty()) return;
  const QMargins frame = frameMarginsOf(window, &main);
  if (!window.testAttribute(Qt::WA_Resized)) window.adjustSize();
  const QSize minimum = window.minimumSize().expandedTo(kSmallestRestoredWindow);
  // Client bounds throughout: a move() before the frame is known would put
  // the frame's corner where the client's should be, or the other way round.
  // Bounds of its own: restored or set, or where it stood when last shown.
  const bool placed = window.property(kRestoredBoundsProperty).toBool() || window.windowHandle() != nullptr;
  const QRect bounds = placed ? fittedClientBounds(window.geometry(), frame, available, minimum)
                              : cascadedBounds(cascaded++, window.size(), frame, origin, available);
  if (bounds != window.geometry()) window.setGeometry(bounds);
}

void centreOnScreenOf(QWidget& window, const QWidget* owner) {
  const QRect available = availableAreaOf(owner);
  if (available.isEmpty()) return;
  QRect bounds(QPoint(0, 0), window.size());
  bounds.moveCenter(available.center());
  window.setGeometry(fittedClientBounds(bounds, frameMarginsOf(window, owner), available, kSmallestRestoredWindow));
}

}  // namespace kinetra::ui
