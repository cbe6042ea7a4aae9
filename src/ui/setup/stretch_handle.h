#pragma once
// The group set window's handle on the plan field's selected icons.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <array>
#include <vector>

class QWidget;

namespace kinetra::ui {

// A run-time move-and-resize handle: marks every control it is attached to
// with four grab squares at its corners. Dragging the top-left, top-right or
// bottom-left square moves all attached controls together; dragging the
// bottom-right square resizes them all by the same amount. The controls' own
// geometry changes, so their final bounds are what the field draws wires from
// and what the position saver stores.
class TStretchHandle : public QObject {
  Q_OBJECT
 public:
  static constexpr int kGrabSize = 6;
  static constexpr int kMinimumSize = 10;  // a resize never makes a control smaller than this
  enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

  explicit TStretchHandle(QObject* parent = nullptr);
  ~TStretchHandle() override;

  void Attach(QWidget* control);
  // Detaches from every control and removes the grab squares.
  void Detach();
  std::vector<QWidget*> attached() const;
  // The grab square at a corner of an attached control, or nullptr.
  QWidget* grab(const QWidget* control, Corner corner) const;

  // Drags as the grab squares drive them (global screen positions).
  void beginDrag(Corner corner, const QPoint& globalPos);
  void dragTo(const QPoint& globalPos);
  void endDrag();

 signals:
  // Attached controls were moved or resized.
  void changed();
  // A move or resize began with a press on a grab square, and ended with its
  // release (or with the handle detached meanwhile).
  void dragStarted(Corner corner);
  void dragFinished(Corner corner);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Mark {
    QPointer<QWidget> control;
    std::array<QPointer<QWidget>, 4> grabs;
    QRect start;  // the control's bounds when the drag began
  };
  void place(Mark& mark);
  void drop(std::size_t index);
  std::vector<Mark> marks_;
  bool dragging_ = false;
  Corner dragCorner_ = Corner::TopLeft;
  QPoint dragStart_;
};

}  // namespace kinetra::ui
