#include "ui/plan/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolTip>
#include <algorithm>

#include "sim/dispatcher.h"
#include "sim/part_factory.h"
#include "sim/scope_probe.h"
#include "store/prop_save_file.h"
#include "ui/common/data_paths.h"
#include "ui/common/dialogs.h"
#include "ui/common/part_kinds.h"
#include "ui/persistence/plan_commands.h"
#include "ui/persistence/prop_savers.h"
#include "ui/persistence/saver_keys.h"
#include "ui/plan/example_plans.h"
#include "ui/plan/field_selection.h"
#include "ui/plan/grid_view.h"
#include "ui/plan/palette.h"
#include "ui/plan/plan_history.h"
#include "ui/plan/startup.h"

namespace kinetra::ui {

namespace {

const QColor kSilver(192, 192, 192);

void registerParts(kinetra::Circuit& circuit) {
  kinetra::registerPartModels(circuit);
}

bool runningUnderDebugger() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("TracerPid:")) return line.mid(10).trimmed() != "0";
  return false;
}

// The decimal digits of a name ("Synapse_12" -> 12); -1 when it has none.
int numberInName(const QString& name) {
  QString digits;
  for (QChar c : name)
    if (c.isDigit()) digits += c;
  return digits.isEmpty() ? -1 : digits.toInt();
}

// Shown on the empty field until the first part is placed.
constexpr const char* kStartHint =
    "<p><b>To build a circuit:</b></p>"
    "<ul style=\"margin-left: -20px\">"
    "<li>Drag a part from the palette on the right onto this field.</li>"
    "<li>Wire two parts with two presses: near the right edge of the source, then near the left edge of the "
    "sink.</li>"
    "<li>Right-click a part for its settings.</li>"
    "<li>The Help menu has the lessons; <i>Body Plan \u25B8 Examples</i> has circuits ready to run.</li>"
    "</ul>";

QString longHint(const QString& hint) {
  const int bar = hint.indexOf('|');
  return bar < 0 ? hint : hint.mid(bar + 1);
}

}  // namespace

TfrmBodyPlan::TfrmBodyPlan(const StartupOptions& startOptions, QWidget* parent)
    : QMainWindow(parent),
      circuit_(std::make_unique<kinetra::Circuit>()),
      store_(std::make_unique<kinetra::store::TPropSaveFile>()) {
  setObjectName("frmBodyPlan");
  // The one store is loaded as soon as the window exists, before any
  // window's saved state is read from it.
  const StartupOptions options = resolvedStartupOptions(startOptions);
  workingFile_ = options.workingFile;
  examplesFolder_ = kinetra::ui::examplesFolder();
  readOnly_ = options.readOnly;
  configureWorkingStore(*store_, workingFile_);
  store_->LoadAtStart();
  rules_ = std::make_unique<kinetra::ConnectionRules>(circuit_->Grid);
  rules_->drawWires = [this] { DrawWires(); };
  dispatcher_ = std::make_unique<kinetra::TickDispatcher>(*circuit_);
  circuit_->events.showMessage = [this](const std::string& text) { showMessage(this, QString::fromStdString(text)); };
  circuit_->events.drawWires = [this] { DrawWires(); };

  // The window's sizes (status panels, icons, table columns) are made for an
  // 8-point face.
  QFont f = font();
  f.setPointSize(8);
  setFont(f);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kSilver);
  setPalette(pal);
  setAutoFillBackground(true);

  auto* central = new QWidget(this);
  central->setObjectName("pnlMain");
  auto* layout = new QHBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  grid_ = new ConnectionGridView(circuit_->Grid, central);
  field_ = new PlanField(central);
  field_->setWireSource([this] { return wires(); });
  palette_ = new RollOutPalette(central);
  layout->addWidget(grid_);
  layout->addWidget(field_, 1);
  layout->addWidget(palette_);
  setCentralWidget(central);

  history_ = new PlanHistory(*this);
  buildMenus();
  buildStatusBar();
  buildIcons();
  connectGrid();

  // Client area 1110 x 624 at design, centred on the desktop; saved bounds
  // replace these when the state is restored below.
  setMinimumSize(750, 617);
  resize(1110, 624 + menuBar()->sizeHint().height());
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect avail = screen->availableGeometry();
    move(avail.center() - QPoint(width() / 2, height() / 2));
  }

  // The saved state comes back before the window's own creation steps, so
  // whatever those set wins over the stored value.
  saver_ = new TPropSaveMain(this, store_.get(), *saverSpecFor(QStringLiteral("frmBodyPlan")));
  saver_->restore();
  // A row that names no part could never run: every tick would fail on it.
  // Such rows go now, and the user hears once which they were.
  const std::vector<kinetra::RemovedRow> unknown = circuit_->Grid.removeRowsNamingUnknownParts();
  if (!unknown.empty()) showMessage(this, QString::fromStdString(kinetra::removedRowsMessage(unknown)));
  planCommands_ = std::make_unique<PlanCommands>(PlanCommands::hostFor(*this, *store_, saver_), workingFile_);
  connect(menuItem("mnuLoadPlan"), &QAction::triggered, this, [this] { planCommands_->Load(); });
  connect(menuItem("mnuSavePlanAs"), &QAction::triggered, this, [this] { planCommands_->SaveAs(); });
  connect(menuItem("mnuClearScreen"), &QAction::triggered, this, [this] { planCommands_->Clear(); });
  connect(menuItem("DeletePlan"), &QAction::triggered, this, [this] { planCommands_->Delete(); });
  for (QAction* example : menuItem("mnuExamples")->menu()->actions()) {
    const int index = example->data().isValid() ? example->data().toInt() : -1;
    if (index < 0) continue;
    connect(example, &QAction::triggered, this, [this, index] {
      planCommands_->LoadFile(examplePlanFile(examplesFolder_, examplePlans()[static_cast<std::size_t>(index)]));
    });
  }

  // Creation, in order.
  circuit_->FCap = 100.0f;
  // No crash reporter is linked, so the caption names none.
  designedCaption_ = QStringLiteral("H a l v o r n  N e t  Kinetra Simulator  (") + "64" + " Bit)";
  if (runningUnderDebugger()) designedCaption_ += QStringLiteral(" [Debugger]");
  showPlanInUse();
  startHints(*menuItem("mnuHints"), *this);
  RenumberGrid();
  grid_->setCurrentTableRow(1);
  palette_->expand();
  field_->setColor(PlanField::kSkyBlue);
  field_->setEmptyHint(QString::fromUtf8(kStartHint));
  registerParts(*circuit_);
  firstTime_ = true;
  qApp->installEventFilter(this);
}

TfrmBodyPlan::~TfrmBodyPlan() {
  // A window made without the start-up (tests) still goes through the exit
  // save while its controls exist.
  saveStateAtExit();
  qApp->removeEventFilter(this);
  // Windows that hold on to the circuit or call back into the host go
  // before the circuit does.
  for (auto& [name, window] : partWindows_) delete window.data();
  partWindows_.clear();
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->isWindow()) delete w;
}

void TfrmBodyPlan::Dispatcher(bool ResetX, bool ResetY) {
  dispatcher_->Dispatcher(ResetX, ResetY);
}

void TfrmBodyPlan::buildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("mnuMain");
  auto add = [this](QMenu* menu, const char* name, const QString& caption, const QString& hint = {}) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!hint.isEmpty()) {
      const int sep = hint.indexOf('|');
      a->setToolTip(sep < 0 ? hint : hint.left(sep));
      a->setStatusTip(longHint(hint));
    }
    return a;
  };

  QMenu* file = bar->addMenu("Body Plan");
  file->setObjectName("File1");
  file->menuAction()->setObjectName("File1");
  // The plan commands are connected once the store is restored.
  add(file, "mnuLoadPlan", "Load");
  add(file, "mnuSavePlanAs", "SaveAs");
  add(file, "mnuClearScreen", "Clear");
  add(file, "DeletePlan", "Delete");
  file->addSeparator();
  // The example plans, opened as Load opens a plan; the circuits first, then
  // the neuron types.
  QMenu* examples = file->addMenu("Examples");
  examples->setObjectName("mnuExamplesMenu");
  examples->menuAction()->setObjectName("mnuExamples");
  examples->menuAction()->setStatusTip("Circuits ready to run: open one in place of the current plan");
  examples->setToolTipsVisible(true);
  // Without the examples folder there is nothing to open.
  connect(examples, &QMenu::aboutToShow, this, [this, examples] {
    const bool found = !examplesFolder_.isEmpty();
    for (QAction* a : examples->actions())
      if (a->data().isValid()) a->setEnabled(found);
  });
  bool typesBegun = false;
  for (std::size_t i = 0; i < examplePlans().size(); ++i) {
    const ExamplePlan& e = examplePlans()[i];
    if (e.neuronType && !typesBegun) {
      examples->addSeparator();
      typesBegun = true;
    }
    QAction* a = examples->addAction(QString::fromLatin1(e.caption));
    a->setObjectName(QStringLiteral("mnuExample_") + QLatin1String(e.stem));
    a->setToolTip(QString::fromLatin1(e.hint));
    a->setStatusTip(QString::fromLatin1(e.hint));
    a->setData(static_cast<int>(i));
  }

  // Between "Body Plan" and "Setup": undo and redo of plan edits, each item
  // naming the step it takes back or makes again.
  QMenu* edit = bar->addMenu("Edit");
  edit->setObjectName("mnuEdit");
  edit->menuAction()->setObjectName("mnuEdit");
  edit->addAction(history_->undoAction());
  edit->addAction(history_->redoAction());

  QMenu* setup = bar->addMenu("Setup");
  setup->setObjectName("mnuNetSetup");
  setup->menuAction()->setObjectName("mnuNetSetup");
  setup->menuAction()->setStatusTip("Select a neuron, Specific Units, IPSP and hide grid");
  setup->menuAction()->setToolTip("Setup");
  QAction* stdp = add(setup, "STDP", "STDP");
  stdp->setCheckable(true);
  connect(stdp, &QAction::toggled, this, [this](bool on) { circuit_->STDP = on; });
  QAction* neuron = add(setup, "mnuNeuronSelect", "Neuron Select", "Neuron|Select a specific neuron type");
  connect(neuron, &QAction::triggered, this, [this] { showWindowBeside(links_.neuronSelect); });
  QAction* ipsp = add(setup, "mnuIPSP", "IPSP", "IPSP|Sent the level of inhibition");
  connect(ipsp, &QAction::triggered, this, [this] { showWindowBeside(links_.ipsp); });
  QAction* showGrid = add(setup, "mnuGrid", "Show Grid", "Visible|Show or hide the connection grid on the left");
  showGrid->setCheckable(true);
  showGrid->setChecked(true);
  // triggered, not toggled: a plan restores only the mark, the table stays.
  connect(showGrid, &QAction::triggered, this, [this](bool on) { grid_->setVisible(on); });
  QAction* dce = add(setup, "mnuDCE", "Drag/Change Enable");
  connect(dce, &QAction::triggered, this, [this] { selection_->enablePopup(); });

  buildHelpMenu(bar->addMenu("Help"), *this);

  // The field's popup comes with the selection its modes drive.
  selection_ = new FieldSelection(*this, *field_);
}

void TfrmBodyPlan::buildStatusBar() {
  QStatusBar* sb = statusBar();
  sb->setObjectName("sbBodyPlan");
  sb->setSizeGripEnabled(true);
  const int widths[kStatusPanelCount] = {50, 40, 60, 200, 80, 200, 60, 50};
  const char* texts[kStatusPanelCount] = {"VRest:", "", "BodyPlan:", "", "NeuronType:", "", "Message:", ""};
  for (int i = 0; i < kStatusPanelCount; ++i) {
    panels_[i] = new QLabel(QString::fromLatin1(texts[i]), sb);
    panels_[i]->setObjectName(QStringLiteral("sbBodyPlanPanel%1").arg(i));
    panels_[i]->setFrameShape(QFrame::Panel);
    panels_[i]->setFrameShadow(QFrame::Sunken);
    panels_[i]->setMinimumWidth(widths[i]);
    if (i < kMessagePanel) panels_[i]->setFixedWidth(widths[i]);
    sb->addWidget(panels_[i], i == kMessagePanel ? 1 : 0);
  }
}

void TfrmBodyPlan::buildIcons() {
  for (const std::string& n : kinetra::allPartNames()) {
    const QString name = QString::fromStdString(n);
    const PartFamily family = kinetra::familyOf(n);
    auto* icon = new PartIcon(name, group(family));
    icon->setMouseHandler(this);
    icon->move(partKind(family).palettePlace);
    icons_.push_back(icon);
    iconByName_[name] = icon;
    if (family == PartFamily::Scope) PositionScopeIcon(name);
  }
  for (PaletteGroup* g : palette_->groups()) {
    // Group captions carry the count from the start.
    if (g->family() != PartFamily::Scope) SetSmallestIconToFront(g);
  }
}

void TfrmBodyPlan::connectGrid() {
  // A row as a step's text names it: its connection, or its number when it has none.
  auto rowText = [this](int row) {
    const kinetra::TConnect c = circuit_->Grid.getConnection(row);
    if (c.Source.empty() && c.Sink.empty()) return QStringLiteral("row %1").arg(row);
    return connectionText(c.Source, c.Sink);
  };
  // Every toggle redraws the wires, the double click's second one included,
  // so a wire's colour always shows its row's mark. The double click's
  // toggle continues the click's, so the two leave no step.
  auto toggleIsps = [this, rowText](int col, int row, bool secondPress) {
    if (col != kinetra::ConnectionTable::ColIsps) return;
    PlanHistory::Edit edit(*history_);
    const QString text = QStringLiteral("ISPS ") + rowText(row);
    if (circuit_->Grid.toggleIsps(row)) DrawWires();
    edit.finish(text, QStringLiteral("ISPS %1").arg(row), secondPress);
  };
  connect(grid_, &ConnectionGridView::cellClicked, this,
          [toggleIsps](int col, int row) { toggleIsps(col, row, false); });
  connect(grid_, &ConnectionGridView::cellDoubleClicked, this,
          [toggleIsps](int col, int row) { toggleIsps(col, row, true); });
  connect(grid_, &ConnectionGridView::deleteRowRequested, this, [this, rowText](int row) {
    history_->record(QStringLiteral("Delete ") + rowText(row), [this, row] {
      circuit_->Grid.deleteRow(row);
      DrawWires();
      RenumberGrid();
    });
  });
  connect(grid_, &ConnectionGridView::rowDropped, this, [this, rowText](int from, int to) {
    history_->record(QStringLiteral("Move ") + rowText(from), [this, from, to] {
      circuit_->Grid.moveRow(from, to);
      RenumberGrid();
      grid_->viewport()->update();
    });
  });
}

// ---------------------------------------------------------------------------

PaletteGroup* TfrmBodyPlan::group(PartFamily family) const {
  return palette_->group(family);
}

PaletteGroup* TfrmBodyPlan::groupForName(const QString& name) const {
  // Only the part icons carry a family; any other name has no group.
  const PartIcon* ic = icon(name);
  if (!ic) return nullptr;
  for (PaletteGroup* g : palette_->groups())
    if (acceptsOnGroup(*ic, *g)) return g;
  return nullptr;
}

PartIcon* TfrmBodyPlan::icon(const QString& name) const {
  auto it = iconByName_.find(name);
  return it == iconByName_.end() ? nullptr : it->second;
}

bool TfrmBodyPlan::isOnField(const QWidget& icon) const {
  return icon.parentWidget() == field_;
}

QString TfrmBodyPlan::statusText(int panel) const {
  return panel >= 0 && panel < kStatusPanelCount ? panels_[panel]->text() : QString();
}

void TfrmBodyPlan::showPlanInUse() {
  const QString file = QString::fromStdString(store_->GetFileName());
  const QString name = QFileInfo(file).fileName();
  QLabel* panel = panels_[PlanCommands::kPlanPanel];
  // A long name keeps both ends readable in the fixed panel; the hint has it whole.
  panel->setText(
      panel->fontMetrics().elidedText(name, Qt::ElideMiddle, panel->maximumWidth() - 2 * panel->frameWidth() - 4));
  panel->setToolTip(QDir::toNativeSeparators(file));
  setWindowTitle(name.isEmpty() ? designedCaption_ : name + QStringLiteral(" \u2014 ") + designedCaption_);
}

void TfrmBodyPlan::setStatusText(int panel, const QString& text) {
  if (panel >= 0 && panel < kStatusPanelCount) panels_[panel]->setText(text);
}

QAction* TfrmBodyPlan::menuItem(const QString& name) const {
  for (QAction* a : findChildren<QAction*>())
    if (a->objectName() == name) return a;
  return nullptr;
}

void TfrmBodyPlan::setLinks(Links links) {
  links_ = std::move(links);
  if (links_.groupSet) links_.groupSet->addActions({history_->undoAction(), history_->redoAction()});
}

QMenu* TfrmBodyPlan::fieldPopup() const {
  return selection_->popup();
}

bool TfrmBodyPlan::capturing() const {
  return selection_->band().capturing();
}

QPoint TfrmBodyPlan::ptStart() const {
  return selection_->band().ptStart();
}

QPoint TfrmBodyPlan::ptEnd() const {
  return selection_->band().ptEnd();
}

bool TfrmBodyPlan::hintsOn() const {
  return menuItem("mnuHints")->isChecked();
}

void TfrmBodyPlan::mnuHintsClick() {
  // Pop-up hints follow the mark (eventFilter); long hints always reach the
  // message panel (event()).
  switchHints(*menuItem("mnuHints"), *this);
}

// ---------------------------------------------------------------------------
// Part windows

QWidget* TfrmBodyPlan::existingPartWindow(const QString& partName) const {
  auto it = partWindows_.find(partName);
  return it == partWindows_.end() ? nullptr : it->second.data();
}

QWidget* TfrmBodyPlan::partWindow(const QString& partName) {
  if (QWidget* w = existingPartWindow(partName)) return w;
  if (!kinetra::isPartName(partName.toStdString()))
    throw kinetra::ClassNotFound(kinetra::className(partName.toStdString()));
  QWidget* w = partWindowFactory_ ? partWindowFactory_(partName) : nullptr;
  if (!w)
    w = createPlaceholderWindow("frm" + partName, QString::fromStdString(kinetra::partCaption(partName.toStdString())),
                                this);
  partWindows_[partName] = w;
  // Undo and redo work from the part windows too (Dock takes the focus there).
  w->addActions({history_->undoAction(), history_->redoAction()});
  // A window made again after it was destroyed comes back with its saved settings.
  attachSaver(w);
  return w;
}

TPropSaveMain* TfrmBodyPlan::attachSaver(QWidget* window) {
  if (!window) return nullptr;
  if (auto* existing = window->findChild<TPropSaveMain*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
  const std::optional<SaverSpec> saverSpec = saverSpecFor(window->objectName());
  if (!saverSpec) return nullptr;
  auto* saver = new TPropSaveMain(window, store_.get(), *saverSpec);
  saver->restore();
  return saver;
}

void TfrmBodyPlan::saveStateAtExit() {
  if (exitSaved_ || !store_) return;
  exitSaved_ = true;
  if (readOnly_) store_->SetDisableAll(true);
  TPropSaveMain::saveAllAndClose(*store_);
}

void TfrmBodyPlan::prepareWindow(QWidget* window) {
  // The window runs what it does on showing, but never appears: mapping and
  // unmapping 160 windows at start would flash on a real screen.
  if (!window || window->isVisible()) return;
  QShowEvent show;
  QCoreApplication::sendEvent(window, &show);
  QHideEvent hide;
  QCoreApplication::sendEvent(window, &hide);
}

void TfrmBodyPlan::showWindowBeside(QWidget* window) {
  if (!window) return;
  window->show();
  bringToFront(window);
}

void TfrmBodyPlan::openPartWindowOnField(PartIcon& icon) {
  QWidget* w = partWindow(icon.name());
  if (w->isVisible()) w->hide();
  if (!w->testAttribute(Qt::WA_Resized)) w->adjustSize();
  const QSize size = w->frameGeometry().size();
  // Field coordinates; the icon's own coordinates are taken as they are, also
  // when it still sits in its palette group.
  int left = icon.x();
  int top = icon.y() + icon.height() + 5;
  while (top + size.height() > field_->height()) top -= 35;
  if (left + size.width() > field_->width())
    while (left + size.width() + 5 > field_->width()) left -= 5;
  const QPoint global = field_->mapToGlobal(QPoint(left, top));
  if (w->isWindow())
    w->move(global);
  else
    w->move(w->parentWidget() ? w->parentWidget()->mapFromGlobal(global) : global);
  w->show();
  bringToFront(w);
}

// ---------------------------------------------------------------------------
// Wires and stacking

std::vector<Wire> TfrmBodyPlan::wires() const {
  return computeWires(circuit_->Grid, [this](const QString& name) -> QWidget* { return icon(name); });
}

void TfrmBodyPlan::DrawWires() {
  field_->update();
}

void TfrmBodyPlan::SetSmallestIconToFront(QWidget* container) {
  if (!container) return;
  std::vector<QWidget*> controls;
  for (QObject* o : container->children())
    if (auto* w = qobject_cast<PartIcon*>(o)) controls.push_back(w);
  const int n = static_cast<int>(controls.size());
  if (n == 0) return;
  QWidget* front = controls.front();
  int frontNumber = numberInName(front->objectName());
  for (QWidget* c : controls) {
    const int number = numberInName(c->objectName());
    if (number < 0) break;  // the scope icons carry no number
    if (number < frontNumber) {
      front = c;
      frontNumber = number;
    }
  }
  front->raise();
  const QString caption = container->objectName().mid(3) + " [" + QString::number(n) + "]";
  if (auto* g = qobject_cast<QGroupBox*>(container))
    g->setTitle(caption);
  else if (container == field_)
    field_->setCaption(caption);
}

void TfrmBodyPlan::PositionScopeIcon(const QString& name) {
  PartIcon* ic = icon(name);
  PaletteGroup* scopes = group(PartFamily::Scope);
  if (!ic || ic->family() != PartFamily::Scope) return;
  const std::optional<QPoint> at = probePalettePlace(name);
  if (!at) return;
  ic->setParent(scopes);
  ic->setGeometry(scopes->x() + at->x(), at->y(), partKind(PartFamily::Scope).iconSize.width(), ic->height());
  ic->show();
}

void TfrmBodyPlan::ReturnPartsToPalette() {
  std::vector<PartIcon*> onField;
  for (QObject* o : field_->children())
    if (auto* ic = qobject_cast<PartIcon*>(o)) onField.push_back(ic);
  for (auto it = onField.rbegin(); it != onField.rend(); ++it) {
    PartIcon* ic = *it;
    ic->setParent(group(ic->family()));
    ic->setGeometry(5, 32, ic->width(), 21);
    ic->show();
    circuit_->Grid.RemoveEntry(ic->name().toStdString());
  }
  DrawWires();
}

// ---------------------------------------------------------------------------
// PartWindowHost

void TfrmBodyPlan::RemoveEntry(const QString& name) {
  circuit_->Grid.RemoveEntry(name.toStdString());
  DrawWires();
}

void TfrmBodyPlan::RenumberGrid() {
  circuit_->Grid.RenumberGrid();
}

void TfrmBodyPlan::dockIcon(const QString& name) {
  PartIcon* ic = icon(name);
  if (!ic) return;
  if (ic->family() == PartFamily::Scope) {
    PositionScopeIcon(name);
    return;
  }
  PaletteGroup* g = group(ic->family());
  ic->setParent(g);
  ic->move(partKind(ic->family()).dockPlace);
  ic->show();
  SetSmallestIconToFront(g);
  DrawWires();
}

void TfrmBodyPlan::recordEdit(const QString& text, const std::function<void()>& edit, const QStringList& parts) {
  history_->record(text, edit, parts);
}

void TfrmBodyPlan::setIconColours(const QString& name, std::optional<QColor> fill, std::optional<QColor> gradientEnd,
                                  std::optional<QColor> font) {
  PartIcon* ic = icon(name);
  if (!ic) return;
  if (fill) ic->setFillColor(*fill);
  if (gradientEnd) ic->setGradientEnd(*gradientEnd);
  if (font) ic->setFontColor(*font);
}

// ---------------------------------------------------------------------------
// Wiring and drops

namespace {

// What a press on an icon did to the table, as a step names it: the wire it
// made, or the wires it removed (the input of a scope, rows without ports).
QString wiringText(const kinetra::ConnectionTable::Snapshot& before, const kinetra::ConnectionTable::Snapshot& after) {
  using Col = kinetra::ConnectionTable::Column;
  auto pairs = [](const kinetra::ConnectionTable::Snapshot& t) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& row : t.rows)
      if (!row[Col::ColSource].empty() && !row[Col::ColSink].empty())
        out.emplace_back(row[Col::ColSource], row[Col::ColSink]);
    return out;
  };
  const auto was = pairs(before);
  const auto now = pairs(after);
  auto missingFrom = [](const auto& list, const auto& from) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& p : list)
      if (std::find(from.begin(), from.end(), p) == from.end()) out.push_back(p);
    return out;
  };
  const auto added = missingFrom(now, was);
  if (!added.empty()) return QStringLiteral("Wire ") + connectionText(added.front().first, added.front().second);
  const auto removed = missingFrom(was, now);
  if (removed.size() == 1)
    return QStringLiteral("Remove wire ") + connectionText(removed.front().first, removed.front().second);
  if (!removed.empty()) return QStringLiteral("Remove %1 wires").arg(removed.size());
  return QStringLiteral("Wire");
}

}  // namespace

bool TfrmBodyPlan::ConnectByClick(PartIcon& icon, int X, int Y) {
  // Only a press that completes a wire, or clears a scope's input, changes
  // the table; the refusal's message box comes after the step is taken.
  PlanHistory::Edit edit(*history_);
  const int current = grid_->currentTableRow();
  const kinetra::ConnectResult r =
      rules_->ConnectByClick(icon.name().toStdString(), icon.width(), icon.height(), X, Y, current);
  if (const kinetra::ConnectionTable::Snapshot* before = edit.tableBefore())
    edit.finish(wiringText(*before, circuit_->Grid.snapshot()));
  // The grid owns its current row; only the steps that move it change it.
  if (r.currentRow != current) grid_->setCurrentTableRow(r.currentRow);
  const QString text = QString::fromStdString(r.text);
  if (r.where == kinetra::MessageTarget::StatusBar)
    setStatusText(kMessagePanel, text);
  else if (r.where == kinetra::MessageTarget::MessageBox)
    showMessage(this, text);
  return r.result;
}

bool TfrmBodyPlan::acceptsOnGroup(const QWidget& control, const PaletteGroup& group) const {
  const QString name = control.objectName();
  const int bar = name.indexOf('_');
  const QString family = (bar < 0 ? name : name.left(bar)).toUpper().trimmed();
  return family == group.familyWord();
}

void TfrmBodyPlan::dropOnField(PartIcon& icon, const QPoint& fieldPos) {
  const QString text = (isOnField(icon) ? QStringLiteral("Move ") : QStringLiteral("Place ")) + icon.name();
  history_->record(text, [&] { placeOnField(icon, fieldPos); });
}

void TfrmBodyPlan::placeOnField(PartIcon& icon, const QPoint& fieldPos) {
  QWidget* oldParent = icon.parentWidget();
  int inOldParent = 0;
  for (QObject* o : oldParent->children())
    if (qobject_cast<PartIcon*>(o)) ++inOldParent;
  if (inOldParent == 1) {
    const QString plain = oldParent->objectName().mid(3);
    if (auto* g = qobject_cast<QGroupBox*>(oldParent))
      g->setTitle(plain);
    else if (oldParent == field_)
      field_->setCaption(plain);
  }
  field_->setCaption(QString());

  icon.setParent(field_);
  int left = fieldPos.x();
  int top = fieldPos.y();
  const int w = icon.width();
  const int h = icon.height();
  while (left + w > field_->width() && left > 0) --left;
  while (top < field_->y()) ++top;
  while (left == 1) ++left;
  while (top + h > field_->height() && top > 0) --top;
  icon.move(left, top);
  icon.setEnabled(true);
  icon.show();
  icon.raise();
  SetSmallestIconToFront(oldParent);
  prepareWindow(partWindow(icon.name()));
  DrawWires();
}

void TfrmBodyPlan::dropOnPalette(PaletteGroup& group, PartIcon& icon) {
  history_->record(QStringLiteral("Return ") + icon.name() + QStringLiteral(" to the palette"),
                   [&] { placeOnPalette(group, icon); });
}

void TfrmBodyPlan::placeOnPalette(PaletteGroup& group, PartIcon& icon) {
  if (group.family() == PartFamily::Scope) {
    icon.setParent(&group);
    PositionScopeIcon(icon.name());
    return;
  }
  icon.setParent(&group);
  icon.move(15, 40);
  icon.show();
  SetSmallestIconToFront(&group);
}

// ---------------------------------------------------------------------------
// Creation and first activation

void TfrmBodyPlan::setParentage() {
  const PartFamily groups[] = {PartFamily::Step, PartFamily::Dendrite, PartFamily::Soma, PartFamily::Axon,
                               PartFamily::Scope};
  for (PartIcon* ic : icons_) {
    if (isOnField(*ic)) continue;
    const QRect r = ic->geometry();
    bool within = false;
    for (PartFamily f : groups) {
      const QRect g = group(f)->geometry();
      // All four corners inside, borders included.
      const bool inside = r.x() >= g.x() && r.x() + r.width() <= g.x() + g.width() && r.y() >= g.y() &&
                          r.y() + r.height() <= g.y() + g.height();
      if (inside) {
        within = true;
        break;
      }
    }
    if (!within) {
      const QPoint at = r.topLeft();
      ic->setParent(field_);
      ic->move(at);
      ic->show();
    }
  }
}

void TfrmBodyPlan::firstActivation() {
  if (!firstTime_) return;
  firstTime_ = false;
  setParentage();
  field_->setColor(PlanField::kSkyBlue);
  DrawWires();
  for (PartIcon* ic : icons_)
    if (isOnField(*ic)) prepareWindow(partWindow(ic->name()));
  for (PartFamily f : {PartFamily::Axon, PartFamily::Dendrite, PartFamily::Soma, PartFamily::Step, PartFamily::Synapse})
    SetSmallestIconToFront(group(f));
  // What the windows did while their saved state came back is the plan as
  // loaded, not a step to take back.
  history_->clear();
  emit firstActivated();
}

bool TfrmBodyPlan::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowActivate:
      if (firstTime_) firstActivation();
      break;
    case QEvent::StatusTip: {
      // Long hints go to the message panel; leaving a hinted control (an
      // empty tip) keeps the last message readable.
      const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
      if (!tip.isEmpty()) setStatusText(kMessagePanel, tip);
      return true;
    }
    default:
      break;
  }
  return QMainWindow::event(event);
}

bool TfrmBodyPlan::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::StatusTip && watched != this) {
    // A long hint travels up to its own window and stops there; the hints
    // of every other window reach the message panel when they arrive at it.
    auto* w = qobject_cast<QWidget*>(watched);
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    if (w && w->isWindow() && !tip.isEmpty()) setStatusText(kMessagePanel, tip);
  }
  if (event->type() == QEvent::ToolTip && !hintsOn()) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w->window() == this) return true;  // pop-up hints are off for this window
  }
  return QMainWindow::eventFilter(watched, event);
}

void TfrmBodyPlan::closeEvent(QCloseEvent* event) {
  palette_->expand();
  event->accept();
  emit closed();
}

void TfrmBodyPlan::keyPressEvent(QKeyEvent* event) {
  // The Undo and Redo keys are shortcuts of the active window; without one
  // (the part window that had the focus was just docked) they still arrive here.
  const QKeySequence pressed(event->keyCombination());
  for (QAction* a : {history_->undoAction(), history_->redoAction()}) {
    if (a->shortcuts().contains(pressed)) {
      a->trigger();
      event->accept();
      return;
    }
  }
  QMainWindow::keyPressEvent(event);
}

void TfrmBodyPlan::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  DrawWires();
}

// ---------------------------------------------------------------------------
// Mouse on icons

void TfrmBodyPlan::iconPressed(PartIcon& icon, QMouseEvent& event) {
  if (event.modifiers() & Qt::ShiftModifier) return;
  // Icons on the palette too: the user is at work on the plan, not the table.
  field_->setFocus(Qt::MouseFocusReason);
  if (drag_.active()) return;
  partWindow(icon.name());
  const QPoint at = event.position().toPoint();
  const bool onField = isOnField(icon);
  if (event.button() == Qt::LeftButton && !onField) {
    drag_.arm(icon, event, QApplication::startDragDistance());
    if (icon.family() == PartFamily::Scope && links_.showScopeScale) {
      links_.showScopeScale(kinetra::scopeProbeStyle(icon.name().toStdString()).scale());
    }
  } else if (event.button() == Qt::RightButton) {
    openPartWindowOnField(icon);
  } else if (event.button() == Qt::LeftButton || event.button() == Qt::MiddleButton) {
    if (ConnectByClick(icon, at.x(), at.y())) drag_.arm(icon, event, 0);
  }
}

void TfrmBodyPlan::iconMoved(PartIcon& icon, QMouseEvent& event) {
  if (drag_.mouseMoved(icon, event)) return;
  if (event.buttons() != Qt::NoButton) return;
  if (!isOnField(icon)) return;  // icons on the palette leave the cursor alone
  const int x = event.position().toPoint().x();
  if (x > icon.width() - kinetra::ConnectionRules::kStripWidth || x < kinetra::ConnectionRules::kStripWidth)
    icon.setCursor(Qt::UpArrowCursor);
  else
    icon.unsetCursor();
}

void TfrmBodyPlan::iconReleased(PartIcon& icon, QMouseEvent& event) {
  drag_.mouseReleased(icon, event);
}

void TfrmBodyPlan::iconLeft(PartIcon& icon) {
  if (!drag_.active()) icon.unsetCursor();
}

}  // namespace kinetra::ui
