#pragma once
// The main window: connection table on the left, the plan field in the middle,
// the roll-out parts palette on the right, the status bar and the menus. It
// owns the one circuit (connection table, part directory, shared constants)
// and the 164 part icons; what the mouse does on the field is left to its
// tools (IconMouse, WiringTool, IconPlacement, FieldSelection), and the part
// windows to their registry.
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "sim/circuit.h"
#include "sim/connection_rules.h"
#include "sim/part_names.h"
#include "ui/parts/part_window_host.h"
#include "ui/persistence/plan_commands.h"
#include "ui/plan/part_icon.h"
#include "ui/plan/plan_field.h"
#include "ui/plan/startup.h"
#include "ui/setup/help.h"

class QAction;
class QLabel;
class QMenu;

namespace kinetra {
class TickDispatcher;
}
namespace kinetra::store {
class TPropSaveFile;
}

namespace kinetra::ui {

class AssignmentPanel;
class ConnectionGridView;
class FieldSelection;
class IconMouse;
class IconPlacement;
class PaletteGroup;
class PlanHistory;
class PartWindowRegistry;
class RollOutPalette;
class TPropSaveMain;
class WiringTool;

class TfrmBodyPlan : public QMainWindow, public PartWindowHost, public HelpHost {
  Q_OBJECT
 public:
  static constexpr int kStatusPanelCount = 8;
  static constexpr int kMessagePanel = 7;

  // The store reads `options.workingFile` (empty: the program's default
  // working file) before the window's own state is restored from it.
  explicit TfrmBodyPlan(const StartupOptions& options = {}, QWidget* parent = nullptr);
  ~TfrmBodyPlan() override;

  // --- persistence ----------------------------------------------------------
  // The program's one property store (PropSaveFile1) and this window's saver.
  kinetra::store::TPropSaveFile& PropSaveFile1() { return *store_; }
  TPropSaveMain* PropSaveMain1() const { return saver_; }
  PlanCommands& planCommands() { return *planCommands_; }
  // The working file the store was loaded from.
  const QString& workingFile() const { return workingFile_; }
  bool readOnly() const { return readOnly_; }
  // Where the "Examples" menu finds its plans (the installed or built-in
  // examples folder; "" when there is none, and the items are disabled).
  const QString& examplesFolder() const { return examplesFolder_; }
  void setExamplesFolder(const QString& folder) { examplesFolder_ = folder; }
  // Gives a window that keeps state its saver and restores it from the store
  // (does nothing for windows that keep none). Before the window's own
  // creation steps. Returns the saver, or nullptr.
  TPropSaveMain* attachSaver(QWidget* window);
  // Exit: every window saves, newest first, then the store writes its file;
  // read-only starts write nothing. Runs once, before any window goes.
  void saveStateAtExit();

  kinetra::Circuit& circuit() { return *circuit_; }
  kinetra::ConnectionRules& rules() { return *rules_; }
  // One tick over the connection table (the clock calls it).
  void Dispatcher(bool ResetX, bool ResetY);

  ConnectionGridView* Grid() const { return grid_; }
  PlanField* pnlField() const { return field_; }
  RollOutPalette* rollBodyParts() const { return palette_; }
  PaletteGroup* group(kinetra::PartFamily family) const;
  PartIcon* icon(const QString& name) const;
  const std::vector<PartIcon*>& icons() const { return icons_; }
  bool isOnField(const QWidget& icon) const;

  // Names the plan the exit save writes (the working file until SaveAs
  // chooses another) in the "BodyPlan:" panel and in the caption.
  void showPlanInUse();
  // The caption as designed, without the plan's name.
  const QString& designedCaption() const { return designedCaption_; }

  QString statusText(int panel) const;
  // A message (kMessagePanel) too wide for its panel is shown whole across
  // the bar for a while; hover hints stay in the panel.
  void setStatusText(int panel, const QString& text);
  // A menu item by its component name ("mnuGrid", "STDP", ...).
  QAction* menuItem(const QString& name) const;
  QMenu* fieldPopup() const;
  // The task beside the field (hidden while the plan holds none).
  AssignmentPanel* assignmentPanel() const { return assignmentPanel_; }
  // The undo history of plan edits, behind the "Edit" menu.
  PlanHistory& history() const { return *history_; }

  // --- the field's tools ----------------------------------------------------
  PartWindowRegistry& partWindows() const { return *partWindows_; }
  IconPlacement& placement() const { return *placement_; }
  WiringTool& wiring() const { return *wiring_; }
  // The window of a part, created if it does not exist (or was destroyed).
  // Throws kinetra::ClassNotFound for a name that is not a part.
  QWidget* partWindow(const QString& partName);
  QWidget* existingPartWindow(const QString& partName) const;

  // --- parts the assignment locks -------------------------------------------
  bool isLocked(const QString& partName) const { return lockedParts_.contains(partName); }
  // Refuses `what` when `partName` is locked, with a message naming the part.
  bool refuseLocked(const QString& partName, const QString& what);
  // Puts the table back to `before` when the rows that changed since name a
  // locked part, with the message; true when it did.
  bool refuseLockedWiring(const kinetra::ConnectionTable::Snapshot& before, const QString& what);

  // The windows the menus and the scope icons reach.
  struct Links {
    QPointer<QWidget> oscilloscope;
    QPointer<QWidget> ipsp;
    QPointer<QWidget> neuronSelect;
    QPointer<QWidget> groupSet;
    // Shows or hides vertical scale n (1 blue, 2 red, 3 green, 4 black) of the chart.
    std::function<void(int scale, bool visible)> showScopeScale;
    // Opens the phase plane window on a soma ("" keeps the one chosen).
    std::function<void(const QString& soma)> openPhasePlane;
    // Opens the f-I curve window.
    std::function<void()> openFiCurve;
  };
  // The group set window also takes the Undo and Redo keys.
  void setLinks(Links links);
  // A probe's scale shows while the probe is on the field and switched on,
  // so the chart carries only the scales a trace can be read against; the
  // scales follow every move of a probe's icon between palette and field.
  void showScopeScales();
  const Links& links() const { return links_; }

  // --- the plan editor (the handlers forward to the tools) -----------------
  // Redraws every wire (the field repaints from the table).
  void DrawWires();
  // The wires as they stand now.
  std::vector<Wire> wires() const;
  // Lowest-numbered icon in front, count in the caption.
  void SetSmallestIconToFront(QWidget* container);
  void ReturnPartsToPalette();
  // One press at (X, Y) inside the icon, through the connection rules; shows
  // the refusal text where the rules say. True: the icon may be dragged.
  bool ConnectByClick(PartIcon& icon, int X, int Y);
  // Icons whose restored rectangle lies outside the palette groups go onto the field.
  void setParentage();
  bool FirstTime() const { return firstTime_; }
  // The first-activation steps; runs once (also on the window's first activation).
  void firstActivation();

  // --- field selection ----------------------------------------------------
  // A rectangle is being drawn with the right button (drag or change mode).
  bool capturing() const;
  QPoint ptStart() const;
  QPoint ptEnd() const;

  // --- PartWindowHost -------------------------------------------------------
  void RemoveEntry(const QString& name) override;
  void RenumberGrid() override;
  void dockIcon(const QString& name) override;
  void openPhasePlane(const QString& name) override;
  void PositionScopeIcon(const QString& name) override;
  void setIconColours(const QString& name, std::optional<QColor> fill, std::optional<QColor> gradientEnd,
                      std::optional<QColor> font) override;
  void recordEdit(const QString& text, const std::function<void()>& edit, const QStringList& parts = {}) override;

  // Shows a setup window (Neuron Select, IPSP, the group set) wholly on the
  // screen that holds this window: where it was, or cascaded over the field.
  void showWindowBeside(QWidget* window);
  // Window ▸ Oscilloscope: the oscilloscope, minimised or covered, in front.
  void showOscilloscope();

  bool hintsOn() const;
  void mnuHintsClick();

  // HelpHost: the Help menu's items reach the window through these.
  QWidget* helpParent() override { return this; }
  // Pop-up hints follow the "Hints" mark through the event filter.
  void setPopupHints(bool) override {}
  void setMessageText(const QString& text) override { setStatusText(kMessagePanel, text); }

 signals:
  void firstActivated();
  // The window was closed; the program ends with it.
  void closed();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildMenus();
  void buildStatusBar();
  void buildIcons();
  void showWholeMessage(const QString& text);
  // A hover hint: the message panel only.
  void showHint(const QString& text);
  // A status tip from any window: a message (showStatusMessage) is shown whole, a hover hint in its panel.
  void showStatusTip(QEvent* event, const QString& tip);
  // The connection table as wide as its columns up to "ISPS", where the field keeps its room.
  void fitTableWidth();
  void connectGrid();
  // What the plan commands reach of this window.
  PlanCommands::Host planCommandsHost();

  std::unique_ptr<kinetra::Circuit> circuit_;
  std::unique_ptr<kinetra::store::TPropSaveFile> store_;
  QString workingFile_;
  QString designedCaption_;
  QString examplesFolder_;
  bool readOnly_ = false;
  bool rememberPlan_ = false;  // the plan in use goes to the user's settings
  bool exitSaved_ = false;
  TPropSaveMain* saver_ = nullptr;
  std::unique_ptr<PlanCommands> planCommands_;
  std::unique_ptr<kinetra::ConnectionRules> rules_;
  std::unique_ptr<kinetra::TickDispatcher> dispatcher_;
  ConnectionGridView* grid_ = nullptr;
  PlanField* field_ = nullptr;
  AssignmentPanel* assignmentPanel_ = nullptr;
  QStringList lockedParts_;  // part windows the assignment locks
  RollOutPalette* palette_ = nullptr;
  QLabel* panels_[kStatusPanelCount] = {};
  FieldSelection* selection_ = nullptr;  // a child of the window
  PlanHistory* history_ = nullptr;       // a child of the window
  std::vector<PartIcon*> icons_;
  std::map<QString, PartIcon*> iconByName_;
  Links links_;
  bool firstTime_ = true;
  std::unique_ptr<PartWindowRegistry> partWindows_;
  std::unique_ptr<IconPlacement> placement_;
  std::unique_ptr<WiringTool> wiring_;
  std::unique_ptr<IconMouse> iconMouse_;
};

}  // namespace kinetra::ui
