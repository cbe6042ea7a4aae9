#pragma once
// A horizontal slider with two thumbs (left blue, right purple) choosing a
// stretch of ticks. The slider only keeps the thumbs inside its range; the
// owner decides how far apart they must stay (see enforceRangeGap).
#include <QWidget>

namespace kinetra::ui {

class RangeSlider : public QWidget {
  Q_OBJECT
 public:
  explicit RangeSlider(QWidget* parent = nullptr);

  int maximum() const { return maximum_; }
  int PositionLeft() const { return left_; }
  int PositionRight() const { return right_; }

  void setMaximum(int maximum);
  // Moving a thumb from the program notifies like a drag does (the owner's
  // rules then run again on the new position).
  void setPositionLeft(int position);
  void setPositionRight(int position);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // Thumb geometry, for tests that drag a thumb with the mouse.
  int pixelOf(int position) const;

 signals:
  void leftChanged(int position);
  void rightChanged(int position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int positionAt(int pixel) const;
  int clamp(int p) const;
  enum class Thumb { None, Left, Right };
  int maximum_ = 1000;
  int left_ = 0;
  int right_ = 999;
  Thumb dragging_ = Thumb::None;
};

// The rule the oscilloscope keeps between the thumbs: they stay more than
// `gap` ticks apart. A thumb moved too close is pushed back by `gap`, and the
// push repeats until the rule holds; where the end of the slider stops a push,
// the other thumb gives way instead. Returns the final (left, right).
struct RangeGap {
  int left;
  int right;
};
RangeGap enforceRangeGap(int left, int right, bool rightMoved, int maximum, int gap = 25);

}  // namespace kinetra::ui
