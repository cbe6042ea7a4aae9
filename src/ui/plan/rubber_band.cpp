/*
 * Tracks a right-button drag on the plan field. On each move it passes the normalised rectangle to
 * the field, which paints it; on release it orders the corners so that start is top-left and end
 * is bottom-right.
 */
#include "ui/plan/rubber_band.h"

#include <QRect>
#include <algorithm>

#include "ui/plan/plan_field.h"

namespace kinetra::ui {

void RubberBand::begin(const QPoint& at) {
  ptStart_ = ptEnd_ = at;
  capturing_ = true;
  field_.setSelectionRect(QRect(ptStart_, ptEnd_));
}

void RubberBand::follow(const QPoint& at) {
  if (!capturing_) return;
  ptEnd_ = at;
  // For example, start (50,40) and end (10,60) give a rectangle from (10,40) to (50,60).
  field_.setSelectionRect(QRect(QPoint(std::min(ptStart_.x(), ptEnd_.x()), std::min(ptStart_.y(), ptEnd_.y())),
                                QPoint(std::max(ptStart_.x(), ptEnd_.x()), std::max(ptStart_.y(), ptEnd_.y()))));
}

bool RubberBand::close(const QPoint& at) {
  // The test uses the last followed point, before `at` replaces it.
  if (!capturing_ || ptEnd_.x() < 1 || ptEnd_.y() < 0) return false;
  ptEnd_ = at;
  if (ptEnd_.x() < ptStart_.x()) {
    const int x = ptEnd_.x();
    ptEnd_.setX(ptStart_.x());
    ptStart_.setX(x);
  }
  if (ptEnd_.y() < ptStart_.y()) {
    const int y = ptEnd_.y();
    ptEnd_.setY(ptStart_.y());
    ptStart_.setY(y);
  }
  end();
  return true;
}

void RubberBand::end() {
  capturing_ = false;
  field_.setSelectionRect(std::nullopt);
}

}  // namespace kinetra::ui
