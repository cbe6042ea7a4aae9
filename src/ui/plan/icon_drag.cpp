/*
 * Runs one icon drag at a time as a small state machine. arm records the icon, the button, the
 * global press point and the threshold. mouseMoved starts the drag once the threshold is passed
 * and then moves the image, and a release, or a move with the button no longer held, ends it.
 * While the drag is active, a faded QLabel child of the window follows the mouse and an
 * application override cursor shows whether the spot below accepts the icon. end clears all state
 * before handing an accepted drop to the window's IconPlacement.
 */
#include "ui/plan/icon_drag.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "ui/plan/grid_view.h"
#include "ui/plan/icon_placement.h"
#include "ui/plan/main_window.h"
#include "ui/plan/palette.h"
#include "ui/plan/part_icon.h"
#include "ui/plan/plan_field.h"

namespace kinetra::ui {

IconDrag::IconDrag(TfrmBodyPlan& window) : window_(window) {}

IconDrag::~IconDrag() {
  // The override cursor is pushed only in start, so it is popped only when a drag was active.
  if (active_) QApplication::restoreOverrideCursor();
}

void IconDrag::arm(PartIcon& icon, const QMouseEvent& press, int threshold) {
  icon_ = &icon;
  button_ = press.button();
  pressGlobal_ = press.globalPosition().toPoint();
  threshold_ = threshold;
  armed_ = true;
  active_ = false;
}

bool IconDrag::mouseMoved(PartIcon& icon, const QMouseEvent& event) {
  // Moves on any other icon, or with nothing armed, are left to the caller.
  if (!armed_ || icon_ != &icon) return false;
  const QPoint global = event.globalPosition().toPoint();
  // The button came up somewhere the icon did not see: no drop.
  if (!(event.buttons() & button_)) {
    end(global, false);
    return true;
  }
  if (!active_) {
    const int moved = (global - pressGlobal_).manhattanLength();
    // The event is claimed while the drag waits. With threshold 0 any nonzero move starts the
    // drag. With 10, a move of 6 right and 3 down (9) keeps waiting.
    if (moved == 0 || moved < threshold_) return true;
    start();
  }
  moveTo(global);
  return true;
}

void IconDrag::mouseReleased(PartIcon& icon, const QMouseEvent& event) {
  if (!armed_ || icon_ != &icon || event.button() != button_) return;
  end(event.globalPosition().toPoint(), active_);
}

void IconDrag::start() {
  active_ = true;
  // The drag image: a see-through copy of the icon whose top-left corner is
  // where the icon will land.
  QPixmap shot = icon_->snapshot();
  QPixmap faded(shot.size());
  faded.fill(Qt::transparent);
  {
    // The painter ends at the closing brace, so the faded pixmap is complete before the label uses
    // it.
    QPainter p(&faded);
    p.setOpacity(0.6);
    p.drawPixmap(0, 0, shot);
  }
  image_ = new QLabel(&window_);
  image_->setObjectName("dragImage");
  image_->setPixmap(faded);
  image_->resize(faded.size());
  // The image lets mouse events pass through to the widgets below it.
  image_->setAttribute(Qt::WA_TransparentForMouseEvents);
  image_->show();
  image_->raise();
  QApplication::setOverrideCursor(Qt::DragMoveCursor);
}

void IconDrag::moveTo(const QPoint& globalPos) {
  // The label is a child of the window, so the global point is mapped into window coordinates,
  // which puts its top-left corner at the cursor.
  if (image_) image_->move(window_.mapFromGlobal(globalPos));
  const DropSpot spot = dropSpotAt(globalPos);
  QApplication::changeOverrideCursor(accepts(spot, *icon_) ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
}

void IconDrag::end(const QPoint& globalPos, bool drop) {
  // The icon is held as a QPointer, so an icon deleted during the drag ends it without a drop.
  QPointer<PartIcon> icon = icon_;
  const bool wasActive = active_;
  if (image_) {
    image_->deleteLater();
    image_ = nullptr;
  }
  if (wasActive) QApplication::restoreOverrideCursor();
  // State is reset before the placement call, so the placement runs with no drag armed.
  reset();
  if (!drop || !wasActive || !icon) return;
  const DropSpot spot = dropSpotAt(globalPos);
  if (!accepts(spot, *icon)) return;
  if (spot.kind == DropKind::Field)
    window_.placement().dropOnField(*icon, spot.pos);
  else if (spot.kind == DropKind::Group)
    window_.placement().dropOnPalette(*spot.group, *icon);
}

void IconDrag::reset() {
  icon_ = nullptr;
  button_ = Qt::NoButton;
  pressGlobal_ = QPoint();
  threshold_ = 0;
  armed_ = false;
  active_ = false;
}

IconDrag::DropSpot IconDrag::dropSpotAt(const QPoint& globalPos) const {
  DropSpot spot;
  RollOutPalette* palette = window_.rollBodyParts();
  // Visible palette groups are checked first, so a point inside both a group and the field counts
  // as the group.
  if (palette->isExpanded()) {
    for (PaletteGroup* g : palette->groups()) {
      const QPoint p = g->mapFromGlobal(globalPos);
      if (g->isVisible() && g->rect().contains(p)) {
        spot.kind = DropKind::Group;
        spot.group = g;
        spot.pos = p;
        return spot;
      }
    }
  }
  PlanField* field = window_.pnlField();
  const QPoint fp = field->mapFromGlobal(globalPos);
  if (field->rect().contains(fp)) {
    spot.kind = DropKind::Field;
    spot.pos = fp;
    return spot;
  }
  ConnectionGridView* grid = window_.Grid();
  const QPoint gp = grid->mapFromGlobal(globalPos);
  // The grid is tested last and only when it is visible. It is reported as a spot but never
  // accepts an icon.
  if (grid->isVisible() && grid->rect().contains(gp)) {
    spot.kind = DropKind::Grid;
    spot.pos = gp;
  }
  return spot;
}

bool IconDrag::accepts(const DropSpot& spot, const PartIcon& icon) const {
  switch (spot.kind) {
    case DropKind::Field:
      return true;
    case DropKind::Group:
      return window_.placement().acceptsOnGroup(icon, *spot.group);
    case DropKind::Grid:  // the table takes only its own rows
    case DropKind::None:
      break;
  }
  return false;
}

}  // namespace kinetra::ui
