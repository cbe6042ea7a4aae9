/*
 * Draws and drags a two-thumb slider over positions 0..maximum, next to a free function that keeps
 * two thumbs apart by a minimum gap. Positions map linearly onto the widget's width less a margin
 * at each end, and pixelOf and positionAt undo each other up to rounding. A press picks the nearer
 * thumb and then acts as a move, so each drag step goes through setPositionLeft or
 * setPositionRight and emits its signal; the gap rule is left to the caller.
 */
#include "ui/scope/range_slider.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kinetra::ui {

namespace {
constexpr int kMargin = 8;  // room for a thumb at either end [px]
constexpr int kThumbWidth = 10;
}  // namespace

// For example, with left 980, right 990, rightMoved, maximum 1000 and gap 25, the right thumb is
// pushed to 1000 and can go no further, so the left one gives way to 1000 − 26 = 974.
RangeGap enforceRangeGap(int left, int right, bool rightMoved, int maximum, int gap) {
  // Each push moves a thumb by `gap`, so the loop ends within maximum / gap
  // rounds; the bound only guards against a degenerate range.
  for (int round = 0; round <= maximum / std::max(gap, 1) + 2; ++round) {
    if (rightMoved) {
      if (right > left + gap) break;
      const int pushed = std::min(right + gap, maximum);
      // Setting the other thumb gap + 1 away leaves the pair strictly more than gap apart, so the
      // loop can stop at once.
      if (pushed == right) {  // the end of the slider holds it: the left thumb gives way
        left = std::max(0, right - gap - 1);
        break;
      }
      right = pushed;
    } else {
      if (left < right - gap) break;
      const int pushed = std::max(left - gap, 0);
      if (pushed == left) {
        right = std::min(maximum, left + gap + 1);
        break;
      }
      left = pushed;
    }
  }
  return {left, right};
}

RangeSlider::RangeSlider(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sliderRange"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize RangeSlider::sizeHint() const {
  return {400, 22};
}
QSize RangeSlider::minimumSizeHint() const {
  return {60, 22};
}

int RangeSlider::clamp(int p) const {
  return std::clamp(p, 0, maximum_);
}

void RangeSlider::setMaximum(int maximum) {
  // Kept at least 1 so that pixelOf and positionAt never divide by zero; thumbs already placed are
  // clamped into the new range.
  maximum_ = std::max(1, maximum);
  left_ = clamp(left_);
  right_ = clamp(right_);
  update();
}

void RangeSlider::setPositionLeft(int position) {
  left_ = clamp(position);
  update();
  emit leftChanged(left_);
}

void RangeSlider::setPositionRight(int position) {
  right_ = clamp(position);
  update();
  emit rightChanged(right_);
}

int RangeSlider::pixelOf(int position) const {
  const int span = std::max(1, width() - 2 * kMargin);
  // For example, a width of 416 gives a span of 400, so with maximum 1000 position 500 lands at 8
  // + 200 = 208.
  return kMargin + static_cast<int>(std::lround(static_cast<double>(position) * span / maximum_));
}

int RangeSlider::positionAt(int pixel) const {
  const int span = std::max(1, width() - 2 * kMargin);
  return clamp(static_cast<int>(std::lround(static_cast<double>(pixel - kMargin) * maximum_ / span)));
}

void RangeSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const int mid = height() / 2;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 200, 200));
  p.drawRoundedRect(QRect(kMargin, mid - 2, width() - 2 * kMargin, 4), 2, 2);
  p.setBrush(QColor(120, 160, 230));
  // The filled band between the two thumbs.
  p.drawRect(QRect(QPoint(pixelOf(left_), mid - 2), QPoint(pixelOf(right_), mid + 1)));
  auto thumb = [&](int pos, const QColor& c) {
    const int x = pixelOf(pos);
    p.setPen(QPen(c.darker(150)));
    p.setBrush(c);
    p.drawRoundedRect(QRect(x - kThumbWidth / 2, 2, kThumbWidth, height() - 4), 3, 3);
  };
  thumb(left_, QColor(0, 0, 255));
  thumb(right_, QColor(128, 0, 128));
}

void RangeSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int x = event->position().toPoint().x();
  const int dl = std::abs(x - pixelOf(left_));
  const int dr = std::abs(x - pixelOf(right_));
  // When both thumbs are equally near, a click left of the left thumb takes it, and any other
  // click takes the right one.
  dragging_ = (dl < dr || (dl == dr && x < pixelOf(left_))) ? Thumb::Left : Thumb::Right;
  mouseMoveEvent(event);
}

void RangeSlider::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ == Thumb::None) return;
  const int p = positionAt(event->position().toPoint().x());
  // A move that leaves the position unchanged emits nothing.
  if (dragging_ == Thumb::Left && p != left_) setPositionLeft(p);
  if (dragging_ == Thumb::Right && p != right_) setPositionRight(p);
}

void RangeSlider::mouseReleaseEvent(QMouseEvent*) {
  dragging_ = Thumb::None;
}

}  // namespace kinetra::ui
