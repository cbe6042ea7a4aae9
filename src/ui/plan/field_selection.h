#pragma once
// Changing many parts at once starts on the plan field: the field's popup
// chooses drag mode or change mode, in either mode a rectangle drawn with the
// right button selects the icons strictly inside it and hands them to the
// group set window, and that window's stretch handle moves or resizes the
// selected icons together.
#include <QObject>
#include <QPoint>
#include <QRect>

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

}  // namespace kinetra::ui
