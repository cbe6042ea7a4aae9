#pragma once
// Changing many parts at once starts on the plan field: the field's popup
// chooses drag mode or change mode, in either mode a rectangle drawn with the
// right button selects the icons strictly inside it and hands them to the
// group set window, and that window's stretch handle moves or resizes the
// selected icons together.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <array>
#include <vector>

#include "ui/plan/rubber_band.h"

class QAction;
class QMenu;
class QMouseEvent;
class QWidget;

namespace kinetra::ui {

class PlanField;
class TfrmBodyPlan;

// The field's popup (`popDragChange`), its two edit modes and the mouse on
// the field itself (presses on icons go to the icons).
class FieldSelection : public QObject {
  Q_OBJECT
 public:
  FieldSelection(TfrmBodyPlan& window, PlanField& field);

  QMenu* popup() const { return popup_; }
  // "Drag/Change Enable": a right click on the field opens the popup again.
  void enablePopup() { popupEnabled_ = true; }
  const RubberBand& band() const { return band_; }

  // Strictly inside: a control touching the rectangle's edge is outside.
  static bool IconInsideRect(const QRect& control, const QPoint& ptStart, const QPoint& ptEnd);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildPopup();
  void pressed(const QMouseEvent& event);
  void released(const QMouseEvent& event);
  // The icons inside the closed band become the group set's selection.
  void handOver();
  void hideGroupSet();

  TfrmBodyPlan& window_;
  PlanField& field_;
  RubberBand band_;
  QMenu* popup_ = nullptr;
  QAction* see_ = nullptr;
  QAction* dragMode_ = nullptr;
  QAction* changeMode_ = nullptr;
  bool popupEnabled_ = true;
};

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
