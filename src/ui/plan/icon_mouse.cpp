/*
 * Routes the icons' mouse events to the window. A press arms a drag, opens a part window or wires,
 * and moves and releases go to the single IconDrag this object owns. Shift-presses are ignored
 * completely. While a drag is active, a press only takes the focus.
 */
#include "ui/plan/icon_mouse.h"

#include <QApplication>
#include <QMouseEvent>

#include "sim/scope_probe.h"
#include "ui/plan/main_window.h"
#include "ui/plan/part_window_registry.h"
#include "ui/plan/plan_field.h"
#include "ui/plan/wiring_tool.h"

namespace kinetra::ui {

IconMouse::IconMouse(TfrmBodyPlan& window) : window_(window), drag_(window) {}

void IconMouse::iconPressed(PartIcon& icon, QMouseEvent& event) {
  if (event.modifiers() & Qt::ShiftModifier) return;
  // Icons on the palette too: the user is at work on the plan, not the table.
  window_.pnlField()->setFocus(Qt::MouseFocusReason);
  // A press during an active drag, such as a second button, must not arm the drag again.
  if (drag_.active()) return;
  window_.partWindow(icon.name());
  const QPoint at = event.position().toPoint();
  const bool onField = window_.isOnField(icon);
  if (event.button() == Qt::LeftButton && !onField) {
    drag_.arm(icon, event, QApplication::startDragDistance());
  } else if (event.button() == Qt::RightButton) {
    window_.partWindows().openOnField(icon);
  } else if (event.button() == Qt::LeftButton || event.button() == Qt::MiddleButton) {
    // A left or middle press on the field arms a zero-threshold drag only when ConnectByClick,
    // given the press point in the icon's own coordinates, returns true.
    if (window_.wiring().ConnectByClick(icon, at.x(), at.y())) drag_.arm(icon, event, 0);
  }
}

void IconMouse::iconMoved(PartIcon& icon, QMouseEvent& event) {
  if (drag_.mouseMoved(icon, event)) return;
  // The strip cursor is shown only while no button is held.
  if (event.buttons() != Qt::NoButton) return;
  if (!window_.isOnField(icon)) return;  // icons on the palette leave the cursor alone
  window_.wiring().showStripCursor(icon, event.position().toPoint().x());
}

void IconMouse::iconReleased(PartIcon& icon, QMouseEvent& event) {
  drag_.mouseReleased(icon, event);
}

void IconMouse::iconLeft(PartIcon& icon) {
  // During a drag the override cursor is in charge, so the icon's own cursor is left alone.
  if (!drag_.active()) icon.unsetCursor();
}

}  // namespace kinetra::ui
