#include "ui/plan/part_window_registry.h"

#include <QCoreApplication>
#include <QHideEvent>
#include <QShowEvent>
#include <QWidget>

#include "sim/part_names.h"
#include "ui/common/window_bounds.h"
#include "ui/common/windows.h"
#include "ui/plan/main_window.h"
#include "ui/plan/part_icon.h"
#include "ui/plan/plan_field.h"
#include "ui/plan/plan_history.h"
#include "ui/plan/startup.h"

namespace kinetra::ui {

PartWindowRegistry::PartWindowRegistry(TfrmBodyPlan& window) : window_(window) {}

QWidget* PartWindowRegistry::existing(const QString& partName) const {
  auto it = windows_.find(partName);
  return it == windows_.end() ? nullptr : it->second.data();
}

QWidget* PartWindowRegistry::partWindow(const QString& partName) {
  if (QWidget* w = existing(partName)) return w;
  if (!kinetra::isPartName(partName.toStdString()))
    throw kinetra::ClassNotFound(kinetra::className(partName.toStdString()));
  QWidget* w = factory_ ? factory_(partName) : nullptr;
  if (!w)
    w = createPlaceholderWindow("frm" + partName, QString::fromStdString(kinetra::partCaption(partName.toStdString())),
                                &window_);
  windows_[partName] = w;
  // Undo and redo work from the part windows too (Dock takes the focus there).
  w->addActions({window_.history().undoAction(), window_.history().redoAction()});
  // A window made again after it was destroyed comes back with its saved settings.
  window_.attachSaver(w);
  return w;
}

void PartWindowRegistry::prepare(QWidget* window) {
  // Mapping and unmapping 160 windows at start would flash on a real screen.
  if (!window || window->isVisible()) return;
  QShowEvent show;
  QCoreApplication::sendEvent(window, &show);
  QHideEvent hide;
  QCoreApplication::sendEvent(window, &hide);
}

void PartWindowRegistry::openOnField(PartIcon& icon) {
  QWidget* w = partWindow(icon.name());
  PlanField* field = window_.pnlField();
  if (w->isVisible()) w->hide();
  if (!w->testAttribute(Qt::WA_Resized)) w->adjustSize();
  // Field coordinates; the icon's own coordinates are taken as they are, also
  // when it still sits in its palette group.
  const QRect anchor(field->mapToGlobal(icon.pos()), icon.size());
  const QRect fieldArea(field->mapToGlobal(QPoint(0, 0)), field->size());
  const QRect bounds =
      boundsBesideAnchor(anchor, w->size(), frameMarginsOf(*w, &window_), fieldArea, availableAreaOf(&window_));
  if (w->isWindow())
    w->setGeometry(bounds);
  else
    w->setGeometry(QRect(w->parentWidget() ? w->parentWidget()->mapFromGlobal(bounds.topLeft()) : bounds.topLeft(),
                         bounds.size()));
  w->show();
  bringToFront(w);
}

void PartWindowRegistry::destroyAll() {
  for (auto& [name, window] : windows_) delete window.data();
  windows_.clear();
}

}  // namespace kinetra::ui
