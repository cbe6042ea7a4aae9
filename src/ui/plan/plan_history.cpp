/*
 * Records plan edits as undoable steps. An Edit captures a FullState before the edit runs, and
 * finish() captures it again, diffs the two into a before and an after PlanChange, and pushes them
 * as a PlanStep onto a QUndoStack. Undo and redo call apply(), which writes one side back
 * directly; restoring_ is set meanwhile, so no Edit opened during it records anything. depth_
 * counts open edits, so an edit made inside another folds into the outer one. Keyed steps that
 * continue the last step merge into it.
 */
#include "ui/plan/plan_history.h"

#include <QAction>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeySequence>
#include <QUndoCommand>
#include <QUndoStack>

#include "sim/part.h"
#include "ui/parts/part_window.h"
#include "ui/plan/grid_view.h"
#include "ui/plan/main_window.h"
#include "ui/plan/palette.h"
#include "ui/plan/part_icon.h"
#include "ui/plan/plan_field.h"

namespace kinetra::ui {

using kinetra::ConnectionTable;

QString connectionText(const std::string& source, const std::string& sink) {
  return QString::fromStdString(source) + QStringLiteral(" \u2192 ") + QString::fromStdString(sink);
}

// Everything an edit may change, taken whole; steps keep only what differs.
struct PlanHistory::FullState {
  ConnectionTable::Snapshot table;
  std::vector<PlanChange::Icon> icons;
  // One list per container, in containers() order, holding its PartIcon children in child order.
  // QWidget::raise moves a widget to the end of that list, so this order is the stacking order,
  // bottom first.
  std::vector<std::vector<PartIcon*>> stacking;
  // One caption per container, indexed as in stacking: a group box's title, or the plan field's
  // caption.
  std::vector<QString> captions;
  // Holds only the parts named to capture that exist and report settings.
  std::map<QString, kinetra::PartSettings> settings;
};

namespace {

// Compares only the indices both lists have. For example, a={x,y} and b={x,z} give before{1:y} and
// after{1:z}.
template <class T>
void diffList(const std::vector<T>& a, const std::vector<T>& b, std::map<int, T>& before, std::map<int, T>& after) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    before[static_cast<int>(i)] = a[i];
    after[static_cast<int>(i)] = b[i];
  }
}

// The keys of `from` that `into` lacks are added (the side before a merged
// step keeps its own, earlier, values).
template <class Map>
void addMissing(Map& into, const Map& from) {
  for (const auto& [key, value] : from) into.try_emplace(key, value);
}

// The values of `from` replace those of `into` (the side after a merged
// step takes the later values).
template <class Map>
void overwrite(Map& into, const Map& from) {
  for (const auto& [key, value] : from) into.insert_or_assign(key, value);
}

// One entry on the undo stack, holding both sides of an edit; undo and redo write a side back
// through PlanHistory::apply.
class PlanStep : public QUndoCommand {
 public:
  static constexpr int kMergeableId = 1;

  PlanStep(PlanHistory& history, const QString& text, PlanChange before, PlanChange after, QString mergeKey,
           bool continues)
      : QUndoCommand(text),
        history_(history),
        before_(std::move(before)),
        after_(std::move(after)),
        mergeKey_(std::move(mergeKey)),
        continues_(continues) {}

  void undo() override { history_.apply(before_); }
  void redo() override {
    // Pushing the step runs redo at once; the edit itself has done it already.
    if (!done_) {
      done_ = true;
      return;
    }
    history_.apply(after_);
  }
  // QUndoStack never merges a command whose id is -1, so only steps with a key are offered for
  // merging; keyed steps share one id, and mergeWith then compares the keys.
  int id() const override { return mergeKey_.isEmpty() ? -1 : kMergeableId; }
  bool mergeWith(const QUndoCommand* other) override {
    // The cast assumes the offered command is a PlanStep, since it carries this id.
    const auto* next = static_cast<const PlanStep*>(other);
    if (next->mergeKey_ != mergeKey_ || !next->continues_) return false;
    // The earliest table before and the latest table after are kept, so the merged step spans both
    // presses.
    if (!before_.table) before_.table = next->before_.table;
    if (next->after_.table) after_.table = next->after_.table;
    // For example, icon 3 at x=10 before the first press, x=20 between the presses and x=30 after
    // gives before 10 and after 30.
    addMissing(before_.icons, next->before_.icons);
    addMissing(before_.stacking, next->before_.stacking);
    addMissing(before_.captions, next->before_.captions);
    addMissing(before_.settings, next->before_.settings);
    overwrite(after_.icons, next->after_.icons);
    overwrite(after_.stacking, next->after_.stacking);
    overwrite(after_.captions, next->after_.captions);
    overwrite(after_.settings, next->after_.settings);
    // Undone by its own continuation (a double-click on an "ISPS" cell
    // toggles twice): no step is left.
    if (before_ == after_) setObsolete(true);
    // On true, QUndoStack deletes the next step; if this step is now obsolete, it is dropped as
    // well.
    return true;
  }

 private:
  PlanHistory& history_;
  PlanChange before_;
  PlanChange after_;
  QString mergeKey_;
  bool continues_;
  // Stays false until the push's immediate redo has been skipped.
  bool done_ = false;
};

}  // namespace

// ---------------------------------------------------------------------------

PlanHistory::PlanHistory(TfrmBodyPlan& window) : QObject(&window), window_(window), stack_(new QUndoStack(this)) {
  stack_->setUndoLimit(kUndoLimit);
  undo_ = new QAction(QStringLiteral("Undo"), this);
  undo_->setObjectName(QStringLiteral("mnuUndo"));
  undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  redo_ = new QAction(QStringLiteral("Redo"), this);
  redo_->setObjectName(QStringLiteral("mnuRedo"));
  redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  for (QAction* a : {undo_, redo_}) a->setShortcutVisibleInContextMenu(true);
  connect(undo_, &QAction::triggered, this, &PlanHistory::undo);
  connect(redo_, &QAction::triggered, this, &PlanHistory::redo);
  // Any change to the stack's position or texts refreshes both actions' enabled state, text and
  // status tip.
  connect(stack_, &QUndoStack::indexChanged, this, &PlanHistory::updateActions);
  connect(stack_, &QUndoStack::canUndoChanged, this, &PlanHistory::updateActions);
  connect(stack_, &QUndoStack::canRedoChanged, this, &PlanHistory::updateActions);
  connect(stack_, &QUndoStack::undoTextChanged, this, &PlanHistory::updateActions);
  connect(stack_, &QUndoStack::redoTextChanged, this, &PlanHistory::updateActions);
  // The stack starts empty, so both actions start disabled with their plain texts.
  updateActions();
}

PlanHistory::~PlanHistory() = default;

void PlanHistory::updateActions() {
  const bool u = stack_->canUndo();
  const bool r = stack_->canRedo();
  undo_->setEnabled(u);
  redo_->setEnabled(r);
  // With a step named X, the action reads "Undo X".
  undo_->setText(u ? QStringLiteral("Undo ") + stack_->undoText() : QStringLiteral("Undo"));
  redo_->setText(r ? QStringLiteral("Redo ") + stack_->redoText() : QStringLiteral("Redo"));
  const QString nothing = QStringLiteral("Nothing to %1");
  undo_->setStatusTip(u ? QStringLiteral("Take back: ") + stack_->undoText() : nothing.arg(QStringLiteral("undo")));
  redo_->setStatusTip(r ? QStringLiteral("Make again: ") + stack_->redoText() : nothing.arg(QStringLiteral("redo")));
}

bool PlanHistory::canUndo() const {
  return stack_->canUndo();
}
bool PlanHistory::canRedo() const {
  return stack_->canRedo();
}
QString PlanHistory::undoText() const {
  return stack_->undoText();
}
QString PlanHistory::redoText() const {
  return stack_->redoText();
}
int PlanHistory::count() const {
  return stack_->count();
}

void PlanHistory::undo() {
  // Refused while an edit is open, while apply runs, or while a mouse button is down.
  if (depth_ > 0 || restoring_ || QGuiApplication::mouseButtons() != Qt::NoButton) return;
  stack_->undo();
}

void PlanHistory::redo() {
  if (depth_ > 0 || restoring_ || QGuiApplication::mouseButtons() != Qt::NoButton) return;
  stack_->redo();
}

void PlanHistory::clear() {
  stack_->clear();
}

void PlanHistory::record(const QString& text, const std::function<void()>& edit, const QStringList& parts) {
  // If edit throws, e's destructor closes the edit without recording a step.
  Edit e(*this, parts);
  edit();
  e.finish(text);
}

namespace {

class OpenPlanEdit : public EditHistory::OpenEdit {
 public:
  // The wrapped Edit stays open as long as this object lives; destroying it unfinished records
  // nothing.
  OpenPlanEdit(PlanHistory& history, const QStringList& parts) : edit_(history, parts) {}
  void finish(const QString& text) override { edit_.finish(text); }

 private:
  PlanHistory::Edit edit_;
};

}  // namespace

std::unique_ptr<EditHistory::OpenEdit> PlanHistory::open(const QStringList& parts) {
  return std::make_unique<OpenPlanEdit>(*this, parts);
}

std::vector<QWidget*> PlanHistory::containers() const {
  // The plan field is index 0, followed by the palette groups in order; the stacking and caption
  // keys refer to this order.
  std::vector<QWidget*> out{window_.pnlField()};
  for (PaletteGroup* g : window_.rollBodyParts()->groups()) out.push_back(g);
  return out;
}

PlanHistory::FullState PlanHistory::capture(const QStringList& parts) const {
  FullState s;
  s.table = window_.circuit().Grid.snapshot();
  s.icons.reserve(window_.icons().size());
  // Kept by index in window_.icons(); apply looks the icons up by the same index.
  for (const PartIcon* ic : window_.icons())
    s.icons.push_back({ic->parentWidget(), ic->geometry(), ic->isEnabled(), ic->isHidden(), ic->fillColor(),
                       ic->gradientEnd(), ic->fontColor()});
  for (QWidget* c : containers()) {
    std::vector<PartIcon*> order;
    for (QObject* o : c->children())
      if (auto* ic = qobject_cast<PartIcon*>(o)) order.push_back(ic);
    s.stacking.push_back(std::move(order));
    if (auto* g = qobject_cast<QGroupBox*>(c))
      s.captions.push_back(g->title());
    else
      s.captions.push_back(window_.pnlField()->caption());
  }
  for (const QString& name : parts) {
    const kinetra::Part* part = window_.circuit().directory.existing(name.toStdString());
    // A name that is not an existing part, or a part with no settings, adds nothing.
    if (!part) continue;
    if (std::optional<kinetra::PartSettings> settings = part->settings())
      s.settings.emplace(name, std::move(*settings));
  }
  return s;
}

void PlanHistory::apply(const PlanChange& change) {
  // Done's destructor clears the flag on every exit, including an exception. Edits opened by code
  // that runs during apply see the flag and record nothing.
  restoring_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{restoring_};
  // A half-chosen wire refers to the plan as it was.
  window_.rules().ClearPendingWire();
  // The table is present only when it differed; restoring it is a whole snapshot, so a tick never
  // sees half of it.
  if (change.table) window_.circuit().Grid.restore(*change.table);

  for (const auto& [name, settings] : change.settings) {
    if (kinetra::Part* part = window_.circuit().directory.existing(name.toStdString())) part->restoreSettings(settings);
    // The part's window, if one exists, is told its settings were put back.
    if (auto* w = qobject_cast<PartWindow*>(window_.existingPartWindow(name))) w->settingsRestored();
  }

  const std::vector<PartIcon*>& icons = window_.icons();
  for (const auto& [index, state] : change.icons) {
    // at() throws for an index past the current icon list.
    PartIcon* ic = icons.at(static_cast<std::size_t>(index));
    if (ic->parentWidget() != state.parent) ic->setParent(state.parent);
    ic->setGeometry(state.geometry);
    ic->setEnabled(state.enabled);
    ic->setFillColor(state.fill);
    ic->setGradientEnd(state.gradientEnd);
    ic->setFontColor(state.font);
    // Visibility is set last because QWidget::setParent leaves the widget hidden, which would undo
    // an earlier setHidden(false).
    ic->setHidden(state.hidden);
  }
  // Raised bottom first, the icons end in the order they had.
  for (const auto& [index, order] : change.stacking)
    for (PartIcon* ic : order) ic->raise();
  const std::vector<QWidget*> boxes = containers();
  for (const auto& [index, caption] : change.captions) {
    // Container index 0 is the field, which is no group box, so its caption goes to the field.
    if (auto* g = qobject_cast<QGroupBox*>(boxes.at(static_cast<std::size_t>(index))))
      g->setTitle(caption);
    else
      window_.pnlField()->setCaption(caption);
  }
  // Only asks the field to repaint; the wires are recomputed when it paints.
  window_.DrawWires();
}

// ---------------------------------------------------------------------------

PlanHistory::Edit::Edit(PlanHistory& history, const QStringList& parts) : history_(history) {
  // When nested or restoring, active_ stays false, so finish() and the destructor do nothing and
  // the outer edit or apply covers the change.
  if (history_.depth_ > 0 || history_.restoring_) return;
  active_ = true;
  ++history_.depth_;
  parts_ = parts;
  // The parts are kept so that finish() captures the same parts' settings.
  before_ = std::make_unique<FullState>(history_.capture(parts));
}

PlanHistory::Edit::~Edit() {
  // An edit that is never finished still closes its level here.
  if (active_) --history_.depth_;
}

const ConnectionTable::Snapshot* PlanHistory::Edit::tableBefore() const {
  // Null for an inactive edit, which took no state.
  return before_ ? &before_->table : nullptr;
}

void PlanHistory::Edit::finish(const QString& text, const QString& mergeKey, bool continues) {
  if (!active_) return;
  // Clearing active_ first keeps the destructor from decrementing depth_ a second time.
  active_ = false;
  --history_.depth_;
  const FullState& a = *before_;
  const FullState b = history_.capture(parts_);
  PlanChange before;
  PlanChange after;
  // The whole snapshot is kept on both sides when any part of the table differs.
  if (a.table != b.table) {
    before.table = a.table;
    after.table = b.table;
  }
  diffList(a.icons, b.icons, before.icons, after.icons);
  diffList(a.stacking, b.stacking, before.stacking, after.stacking);
  diffList(a.captions, b.captions, before.captions, after.captions);
  // A setting enters the step only when the part had settings on both sides and they differ.
  for (const auto& [name, settings] : a.settings) {
    auto it = b.settings.find(name);
    if (it == b.settings.end() || it->second == settings) continue;
    before.settings.emplace(name, settings);
    after.settings.emplace(name, it->second);
  }
  // Nothing differed, for example after a click that moved nothing, so no step is pushed.
  if (before.empty()) return;
  // push() calls redo() at once, which PlanStep skips, and the stack may merge the step into the
  // one on top.
  history_.stack_->push(new PlanStep(history_, text, std::move(before), std::move(after), mergeKey, continues));
}

}  // namespace kinetra::ui
