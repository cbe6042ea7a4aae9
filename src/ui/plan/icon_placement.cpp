/*
 * Moves part icons between the plan field and the palette groups by reparenting the widgets. Drops
 * delivered by IconDrag are passed to the window's history, each with a step text and a lambda
 * that does the placement. Dock, Clear and the restore pass act directly. After an icon moves,
 * SetSmallestIconToFront restacks a container and writes its icon count into its caption.
 * setParentage uses the restored geometries to decide which off-field icons belong on the field.
 */
#include "ui/plan/icon_placement.h"

#include <QGroupBox>
#include <vector>

#include "ui/common/part_families.h"
#include "ui/plan/main_window.h"
#include "ui/plan/palette.h"
#include "ui/plan/part_icon.h"
#include "ui/plan/part_window_registry.h"
#include "ui/plan/plan_field.h"
#include "ui/plan/plan_history.h"

namespace kinetra::ui {

namespace {

// The decimal digits of a name ("Synapse_12" -> 12); -1 when it has none.
int numberInName(const QString& name) {
  // The digits are joined wherever they appear, so "S1_2" gives 12.
  QString digits;
  for (QChar c : name)
    if (c.isDigit()) digits += c;
  return digits.isEmpty() ? -1 : digits.toInt();
}

}  // namespace

IconPlacement::IconPlacement(TfrmBodyPlan& window) : window_(window) {}

void IconPlacement::dropOnField(PartIcon& icon, const QPoint& fieldPos) {
  // The step text reads "Move" when the icon is already on the field and "Place" when it comes
  // from the palette.
  const QString text = (window_.isOnField(icon) ? QStringLiteral("Move ") : QStringLiteral("Place ")) + icon.name();
  window_.history().record(text, [&] { placeOnField(icon, fieldPos); });
}

void IconPlacement::placeOnField(PartIcon& icon, const QPoint& fieldPos) {
  PlanField* field = window_.pnlField();
  QWidget* oldParent = icon.parentWidget();
  int inOldParent = 0;
  for (QObject* o : oldParent->children())
    if (qobject_cast<PartIcon*>(o)) ++inOldParent;
  // When the icon was its container's only icon, the caption drops its count and becomes the
  // object name minus its first three characters.
  if (inOldParent == 1) {
    const QString plain = oldParent->objectName().mid(3);
    if (auto* g = qobject_cast<QGroupBox*>(oldParent))
      g->setTitle(plain);
    else if (oldParent == field)
      field->setCaption(plain);
  }
  // The field caption is then cleared either way. SetSmallestIconToFront writes a new caption for
  // the old parent below.
  field->setCaption(QString());

  icon.setParent(field);
  // The position is clamped. left moves down one pixel at a time until the icon fits the field's
  // width or left reaches 0, and top is raised to at least the field's own y. A left of exactly 1
  // becomes 2, and top then moves up until the icon fits the height or reaches 0. For example,
  // field width 300, icon width 40 and a drop at x 290 give left 260.
  int left = fieldPos.x();
  int top = fieldPos.y();
  const int w = icon.width();
  const int h = icon.height();
  while (left + w > field->width() && left > 0) --left;
  while (top < field->y()) ++top;
  while (left == 1) ++left;
  while (top + h > field->height() && top > 0) --top;
  icon.move(left, top);
  icon.setEnabled(true);
  icon.show();
  icon.raise();
  // This restacks and recounts the container the icon left.
  SetSmallestIconToFront(oldParent);
  PartWindowRegistry::prepare(window_.partWindow(icon.name()));
  window_.DrawWires();
}

void IconPlacement::dropOnPalette(PaletteGroup& group, PartIcon& icon) {
  window_.history().record(QStringLiteral("Return ") + icon.name() + QStringLiteral(" to the palette"),
                           [&] { placeOnPalette(group, icon); });
}

void IconPlacement::placeOnPalette(PaletteGroup& group, PartIcon& icon) {
  // Probes go to their own fixed places instead of a common point.
  if (group.family() == PartFamily::Scope) {
    icon.setParent(&group);
    PositionScopeIcon(icon.name());
    return;
  }
  icon.setParent(&group);
  // Kept: a drop puts every family at 15, 40, also the somas, which Dock
  // (the table's dockPlace) puts at 15, 30.
  icon.move(15, 40);
  icon.show();
  SetSmallestIconToFront(&group);
}

bool IconPlacement::acceptsOnGroup(const PartIcon& icon, const PaletteGroup& group) const {
  // Family equality is the only test.
  return icon.family() == group.family();
}

PaletteGroup* IconPlacement::groupForName(const QString& name) const {
  // Only the part icons carry a family; any other name has no group.
  const PartIcon* ic = window_.icon(name);
  if (!ic) return nullptr;
  // The first group with a matching family is returned.
  for (PaletteGroup* g : window_.rollBodyParts()->groups())
    if (acceptsOnGroup(*ic, *g)) return g;
  return nullptr;
}

void IconPlacement::SetSmallestIconToFront(QWidget* container) {
  if (!container) return;
  // Only PartIcon children are collected, in child order, and the first one is the starting
  // candidate.
  std::vector<QWidget*> controls;
  for (QObject* o : container->children())
    if (auto* w = qobject_cast<PartIcon*>(o)) controls.push_back(w);
  const int n = static_cast<int>(controls.size());
  if (n == 0) return;
  QWidget* front = controls.front();
  int frontNumber = numberInName(front->objectName());
  for (QWidget* c : controls) {
    const int number = numberInName(c->objectName());
    // The scan stops at the first icon without digits, so the icons after it are never compared.
    // For numbers 12, 3, none, 1, the icon numbered 3 goes to the front.
    if (number < 0) break;  // the scope icons carry no number
    if (number < frontNumber) {
      front = c;
      frontNumber = number;
    }
  }
  front->raise();
  // The caption is the object name minus its first three characters plus the count in brackets,
  // for example " [4]" for four icons.
  const QString caption = container->objectName().mid(3) + " [" + QString::number(n) + "]";
  if (auto* g = qobject_cast<QGroupBox*>(container))
    g->setTitle(caption);
  else if (container == window_.pnlField())
    window_.pnlField()->setCaption(caption);
}

void IconPlacement::restackPalettes() {
  for (PartFamily f : {PartFamily::Axon, PartFamily::Dendrite, PartFamily::Soma, PartFamily::Step, PartFamily::Synapse})
    SetSmallestIconToFront(window_.group(f));
}

void IconPlacement::PositionScopeIcon(const QString& name) {
  PartIcon* ic = window_.icon(name);
  PaletteGroup* scopes = window_.group(PartFamily::Scope);
  // Nothing happens for an unknown name, a non-scope icon or a probe with no palette place.
  if (!ic || ic->family() != PartFamily::Scope) return;
  const std::optional<QPoint> at = probePalettePlace(name);
  if (!at) return;
  ic->setParent(scopes);
  // x is offset by the group's own x while y is used as given. The width comes from the scope
  // family's icon size, and the height stays as it was.
  ic->setGeometry(scopes->x() + at->x(), at->y(), familyFacts(PartFamily::Scope).iconSize.width(), ic->height());
  ic->show();
}

void IconPlacement::dock(const QString& name) {
  PartIcon* ic = window_.icon(name);
  if (!ic) return;
  if (ic->family() == PartFamily::Scope) {
    PositionScopeIcon(name);
    return;
  }
  PaletteGroup* g = window_.group(ic->family());
  ic->setParent(g);
  // Non-scope icons go to their family's fixed dockPlace.
  ic->move(familyFacts(ic->family()).dockPlace);
  ic->show();
  SetSmallestIconToFront(g);
  window_.DrawWires();
}

void IconPlacement::ReturnPartsToPalette() {
  std::vector<PartIcon*> onField;
  for (QObject* o : window_.pnlField()->children())
    if (auto* ic = qobject_cast<PartIcon*>(o)) onField.push_back(ic);
  // The field's icons are walked in reverse child order. Each goes to its family's group at 5, 32
  // with height 21, and its name is passed to RemoveEntry on the circuit's Grid.
  for (auto it = onField.rbegin(); it != onField.rend(); ++it) {
    PartIcon* ic = *it;
    ic->setParent(window_.group(ic->family()));
    ic->setGeometry(5, 32, ic->width(), 21);
    ic->show();
    window_.circuit().Grid.RemoveEntry(ic->name().toStdString());
  }
  window_.DrawWires();
}

void IconPlacement::setParentage() {
  // Kept: the Synapses group is not among these, so an icon saved on the
  // field inside that group's rectangle still comes back onto the field.
  const PartFamily groups[] = {PartFamily::Step, PartFamily::Dendrite, PartFamily::Soma, PartFamily::Axon,
                               PartFamily::Scope};
  for (PartIcon* ic : window_.icons()) {
    // Icons already on the field are left where they are.
    if (window_.isOnField(*ic)) continue;
    const QRect r = ic->geometry();
    bool within = false;
    for (PartFamily f : groups) {
      const QRect g = window_.group(f)->geometry();
      // All four corners inside, borders included.
      const bool inside = r.x() >= g.x() && r.x() + r.width() <= g.x() + g.width() && r.y() >= g.y() &&
                          r.y() + r.height() <= g.y() + g.height();
      if (inside) {
        within = true;
        break;
      }
    }
    // An icon that lies fully inside none of the listed groups keeps the same coordinates, now
    // read in the field's coordinates.
    if (!within) {
      const QPoint at = r.topLeft();
      ic->setParent(window_.pnlField());
      ic->move(at);
      ic->show();
    }
  }
}

}  // namespace kinetra::ui
