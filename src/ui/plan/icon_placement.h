#pragma once
// Where the icons sit: drops on the field and on the palette (each a step of
// the undo history), Dock, the stacking of the palette groups with their
// counts, the probes' fixed places, "Clear" and the first activation's move
// of the restored icons onto the field.
#include <QPoint>
#include <QString>

class QWidget;

namespace kinetra::ui {

class PaletteGroup;
class PartIcon;
class TfrmBodyPlan;

class IconPlacement {
 public:
  explicit IconPlacement(TfrmBodyPlan& window);
  IconPlacement(const IconPlacement&) = delete;
  IconPlacement& operator=(const IconPlacement&) = delete;

  // The drops a finished drag delivers.
  void dropOnField(PartIcon& icon, const QPoint& fieldPos);
  void dropOnPalette(PaletteGroup& group, PartIcon& icon);
  // A group takes only the icons of its own family.
  bool acceptsOnGroup(const PartIcon& icon, const PaletteGroup& group) const;
  // The palette group the icon of this name belongs to, or nullptr.
  PaletteGroup* groupForName(const QString& name) const;

  // Lowest-numbered icon in front, count in the caption.
  void SetSmallestIconToFront(QWidget* container);
  // The same for the axon, dendrite, soma, step and synapse groups.
  void restackPalettes();
  void PositionScopeIcon(const QString& name);
  // Back to the family's group at its dock place (the probes to their own places).
  void dock(const QString& name);
  void ReturnPartsToPalette();
  // Icons whose restored rectangle lies outside the palette groups go onto the field.
  void setParentage();

 private:
  // The drops without their step in the history.
  void placeOnField(PartIcon& icon, const QPoint& fieldPos);
  void placeOnPalette(PaletteGroup& group, PartIcon& icon);

  TfrmBodyPlan& window_;
};

}  // namespace kinetra::ui
