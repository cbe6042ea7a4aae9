/*
 * Lets the user pick parts on the plan field with a rubber band and hand them to the group-set
 * window. An event filter on the field passes presses, moves and releases to band_. A right-button
 * press starts a band only while drag or change mode is checked in the popup. A release that
 * closes the band passes the controls inside it to the group set. The popup opens when the right
 * button is released, not on the mouse's context-menu event, so the button can be held down while
 * drawing.
 */
#include "ui/plan/field_selection.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include "ui/plan/main_window.h"
#include "ui/plan/part_icon.h"
#include "ui/plan/plan_field.h"
#include "ui/setup/group_set.h"

namespace kinetra::ui {

// ---------------------------------------------------------------------------
// FieldSelection

FieldSelection::FieldSelection(TfrmBodyPlan& window, PlanField& field)
    : QObject(&window), window_(window), field_(field), band_(field) {
  // The popup and its actions are built before the filter is installed, because the filter uses
  // them as soon as field events arrive.
  buildPopup();
  field_.installEventFilter(this);
}

void FieldSelection::buildPopup() {
  // A child of the window, so its items are found among the window's menu items.
  popup_ = new QMenu(&window_);
  popup_->setObjectName("popDragChange");
  auto add = [this](const char* name, const QString& caption) {
    QAction* a = popup_->addAction(caption);
    a->setObjectName(name);
    return a;
  };
  see_ = add("mnuSee", "See Selected Parts");
  popup_->addSeparator()->setObjectName("N1");
  dragMode_ = add("popDrag", "Drag Parts (Right Mouse)");
  changeMode_ = add("popChange", "Change Parts (Right Mouse)");
  dragMode_->setCheckable(true);
  changeMode_->setCheckable(true);
  popup_->addSeparator()->setObjectName("N2");
  QAction* disable = add("mnuDisableEnablethruSetup1", "Disable (Enable thru Setup)");
  connect(see_, &QAction::triggered, this, [this] {
    // The mode is read before it is cleared: the group set is shown beside the window only if
    // change mode was on.
    const bool change = changeMode_->isChecked();
    dragMode_->setChecked(false);
    hideGroupSet();
    if (change) window_.showWindowBeside(window_.links().groupSet);
    changeMode_->setChecked(false);
  });
  connect(dragMode_, &QAction::triggered, this, [this] {
    dragMode_->setChecked(true);
    changeMode_->setChecked(false);
    window_.setStatusText(TfrmBodyPlan::kMessagePanel, " Now In Drag Mode");
    hideGroupSet();
  });
  connect(changeMode_, &QAction::triggered, this, [this] {
    dragMode_->setChecked(false);
    changeMode_->setChecked(true);
    window_.setStatusText(TfrmBodyPlan::kMessagePanel, " Now in Change Mode");
  });
  // Nothing here sets popupEnabled_ back to true, so after this neither the mouse nor the keyboard
  // opens the popup.
  connect(disable, &QAction::triggered, this, [this] { popupEnabled_ = false; });
}

void FieldSelection::hideGroupSet() {
  if (window_.links().groupSet) window_.links().groupSet->hide();
}

bool FieldSelection::IconInsideRect(const QRect& control, const QPoint& ptStart, const QPoint& ptEnd) {
  // Right and bottom are the edges just past the control, as bounds count them.
  const int right = control.x() + control.width();
  const int bottom = control.y() + control.height();
  // The comparisons are strict, so a control touching or crossing the band's edge is left out. For
  // example, a control at x 10 with width 20 needs ptStart.x below 10 and ptEnd.x above 30.
  // ptStart must be the top-left corner.
  return ptStart.y() < control.y() && bottom < ptEnd.y() && ptStart.x() < control.x() && right < ptEnd.x();
}

bool FieldSelection::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &field_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      pressed(*static_cast<QMouseEvent*>(event));
      break;
    case QEvent::MouseMove:
      band_.follow(static_cast<QMouseEvent*>(event)->position().toPoint());
      break;
    case QEvent::MouseButtonRelease:
      released(*static_cast<QMouseEvent*>(event));
      break;
    case QEvent::ContextMenu: {
      // The mouse opens the popup when the right button comes up (see
      // released), so a rectangle can be drawn with it held down.
      auto* ce = static_cast<QContextMenuEvent*>(event);
      // Only a context menu that does not come from the mouse, such as one from the keyboard,
      // opens the popup here.
      if (ce->reason() != QContextMenuEvent::Mouse && popupEnabled_) popup_->popup(ce->globalPos());
      // Returning true keeps the field from acting on the context-menu event itself.
      return true;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void FieldSelection::pressed(const QMouseEvent& event) {
  // Any new press detaches the group set from the parts it held and hides it.
  if (auto* groupSet = qobject_cast<TfrmClone*>(window_.links().groupSet.data())) groupSet->Detach();
  hideGroupSet();
  see_->setText("See Selected Parts");
  const bool modeOn = dragMode_->isChecked() || changeMode_->isChecked();
  // A right press with no mode checked only redraws the wires and starts no band.
  if (event.button() == Qt::RightButton && !modeOn) window_.DrawWires();
  if (event.button() == Qt::LeftButton) {
    dragMode_->setChecked(false);
    changeMode_->setChecked(false);
    // A left press leaves both modes and drops any band being drawn.
    band_.end();
  }
  if (event.button() == Qt::RightButton && modeOn) band_.begin(event.position().toPoint());
}

void FieldSelection::released(const QMouseEvent& event) {
  if (band_.close(event.position().toPoint())) handOver();
  if (event.button() == Qt::RightButton && popupEnabled_) popup_->popup(event.globalPosition().toPoint());
}

void FieldSelection::handOver() {
  auto* groupSet = qobject_cast<TfrmClone*>(window_.links().groupSet.data());
  if (groupSet) groupSet->hidePanels();
  // A copy: attaching puts grab squares on the field.
  const QObjectList onField = field_.children();
  for (QObject* o : onField) {
    auto* control = qobject_cast<QWidget*>(o);
    // Widgets that are not children of the field, or that lie outside the band, are skipped; with
    // no group-set window, nothing is attached.
    if (!control || !groupSet || !IconInsideRect(control->geometry(), band_.ptStart(), band_.ptEnd())) continue;
    // Only icons are moved by the handle; every part goes into its panel's list.
    if (qobject_cast<PartIcon*>(control)) groupSet->SH()->Attach(control);
    groupSet->Attach(control);
  }
  window_.showWindowBeside(window_.links().groupSet);
}

}  // namespace kinetra::ui
