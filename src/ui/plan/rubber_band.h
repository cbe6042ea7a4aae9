#pragma once
// The rectangle a user draws on the plan field with the right button. It
// follows the mouse while the button is held, the field paints it, and when
// the button comes up it gives its two corners in order (start top-left, end
// bottom-right).
#include <QPoint>

namespace kinetra::ui {

class PlanField;

class RubberBand {
 public:
  explicit RubberBand(PlanField& field) : field_(field) {}

  void begin(const QPoint& at);
  void follow(const QPoint& at);
  // The button came up at `at`. True when the band closed with its corners
  // ordered; a band last seen left of or above the field stays open.
  bool close(const QPoint& at);
  // The band goes from the field, whether it closed or not.
  void end();

  bool capturing() const { return capturing_; }
  QPoint ptStart() const { return ptStart_; }
  QPoint ptEnd() const { return ptEnd_; }

 private:
  PlanField& field_;
  bool capturing_ = false;
  QPoint ptStart_;
  QPoint ptEnd_;
};

}  // namespace kinetra::ui
