#pragma once
// The undo history of plan edits: wires made and removed, rows deleted,
// dragged or marked "ISPS", icons dropped, moved and returned to the palette,
// "Disconnect" and "Dock", group moves and group "Set", "Clear".
//
// An edit is recorded around the code that makes it: the state it may touch
// (the connection table, every icon's place, stacking and colours, the group
// captions, and the settings of the parts it names) is taken before and
// after, and only what differs is kept. Undo and redo put that back exactly,
// without running any edit code, so nothing they do is ever recorded again.
// Everything happens on the user-interface thread between two ticks; a tick
// sees either the old or the new table, never half of one.
#include <QColor>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "sim/connection_table.h"
#include "sim/part_settings.h"
#include "ui/common/edit_history.h"

class QAction;
class QUndoStack;
class QWidget;

namespace kinetra::ui {

class PartIcon;
class TfrmBodyPlan;

// What an edit changed, on one side of it (before or after): only the items
// that differ between the two sides are present.
struct PlanChange {
  struct Icon {
    QWidget* parent = nullptr;
    QRect geometry;
    bool enabled = true;
    bool hidden = false;
    QColor fill;
    QColor gradientEnd;
    QColor font;
    friend bool operator==(const Icon&, const Icon&) = default;
  };
  std::optional<kinetra::ConnectionTable::Snapshot> table;
  std::map<int, Icon> icons;                          // by index in TfrmBodyPlan::icons()
  std::map<int, std::vector<PartIcon*>> stacking;     // by container: its icons, bottom first
  std::map<int, QString> captions;                    // by container
  std::map<QString, kinetra::PartSettings> settings;  // by part name

  bool empty() const { return !table && icons.empty() && stacking.empty() && captions.empty() && settings.empty(); }
  friend bool operator==(const PlanChange&, const PlanChange&) = default;
};

class PlanHistory : public QObject, public EditHistory {
  Q_OBJECT
 public:
  // Steps kept; the oldest go first.
  static constexpr int kUndoLimit = 200;

  explicit PlanHistory(TfrmBodyPlan& window);
  ~PlanHistory() override;

 private:
  struct FullState;

 public:
  // "Undo ..." and "Redo ...", naming the step they take back or make
  // again, disabled when there is none. Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y.
  QAction* undoAction() const { return undo_; }
  QAction* redoAction() const { return redo_; }

  // One edit in the making. Takes the state when made and records the step
  // on finish(); an edit that is never finished records nothing. Inside
  // another edit, or while undo or redo is putting the plan back, it is
  // part of that and records nothing of its own.
  class Edit {
   public:
    // `parts`: the parts whose settings the edit may change.
    explicit Edit(PlanHistory& history, const QStringList& parts = {});
    ~Edit();
    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;

    // Records the step as `text` when anything changed. A step with a
    // `mergeKey` that `continues` the last step (the second press of a
    // double-click) becomes one step with it; one that ends where the last
    // began leaves no step at all.
    void finish(const QString& text, const QString& mergeKey = {}, bool continues = false);
    // The connection table as it was when the edit began.
    const kinetra::ConnectionTable::Snapshot* tableBefore() const;

   private:
    PlanHistory& history_;
    bool active_ = false;
    QStringList parts_;
    std::unique_ptr<FullState> before_;
  };

  // Runs `edit` as one step named `text`.
  void record(const QString& text, const std::function<void()>& edit, const QStringList& parts = {}) override;
  // An Edit held open for a window that cannot see this class (the group set's handle).
  std::unique_ptr<OpenEdit> open(const QStringList& parts = {}) override;

  // Nothing is undone while a mouse button is held: a drag in progress
  // began from the state it sees.
  void undo();
  void redo();
  // An empty history (at start and after Load).
  void clear();

  bool canUndo() const;
  bool canRedo() const;
  QString undoText() const;
  QString redoText() const;
  int count() const;
  // Undo or redo is putting the plan back.
  bool restoring() const { return restoring_; }

  // Puts one side of a step back (the steps call it).
  void apply(const PlanChange& change);

 private:
  FullState capture(const QStringList& parts) const;
  std::vector<QWidget*> containers() const;
  void updateActions();

  TfrmBodyPlan& window_;
  QUndoStack* stack_;
  QAction* undo_;
  QAction* redo_;
  int depth_ = 0;  // edits open
  bool restoring_ = false;
};

// "Step_1 → Synapse_1": how a step's text names a connection.
QString connectionText(const std::string& source, const std::string& sink);

}  // namespace kinetra::ui
