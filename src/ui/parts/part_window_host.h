#pragma once
// What a part window asks of the main window: the connection table edits
// behind "Disconnect" and "Dock", and the part's icon on the plan field or
// palette. The main window implements it; tests can fake it.
#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kinetra::ui {

class PartWindowHost {
 public:
  virtual ~PartWindowHost() = default;

  // Deletes every connection naming the part, then redraws the wires.
  virtual void RemoveEntry(const QString& name) = 0;
  virtual void RenumberGrid() = 0;
  // Moves the part's icon into its family's palette group at the family's dock
  // position, then restacks that group (SetSmallestIconToFront).
  virtual void dockIcon(const QString& name) = 0;
  // Puts a probe's icon back at its fixed place in the probe group.
  virtual void PositionScopeIcon(const QString& name) = 0;
  // Recolours the part's icon; an absent colour stays as it is.
  virtual void setIconColours(const QString& name, std::optional<QColor> fill, std::optional<QColor> gradientEnd,
                              std::optional<QColor> font) = 0;
  // Opens the phase plane window on the soma `name`; a host without one
  // ignores it.
  virtual void openPhasePlane(const QString& name) { (void)name; }
  // Runs an edit of the plan as one step of the undo history, named `text`;
  // `parts` are the parts whose settings it changes. A host without a
  // history only runs it.
  virtual void recordEdit(const QString& text, const std::function<void()>& edit, const QStringList& parts = {}) {
    (void)text;
    (void)parts;
    edit();
  }
};

}  // namespace kinetra::ui
