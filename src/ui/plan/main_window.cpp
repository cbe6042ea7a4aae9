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
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "sim/clock.h"
#include "sim/dispatcher.h"
#include "sim/part_factory.h"
#include "sim/scope_probe.h"
#include "store/prop_save_file.h"
#include "ui/common/colours.h"
#include "ui/common/data_paths.h"
#include "ui/common/debugger.h"
#include "ui/common/dialogs.h"
#include "ui/common/file_names.h"
#include "ui/common/part_families.h"
#include "ui/common/text.h"
#include "ui/common/window_bounds.h"
#include "ui/persistence/last_plan.h"
#include "ui/persistence/plan_commands.h"
#include "ui/persistence/prop_savers.h"
#include "ui/persistence/saver_keys.h"
#include "ui/plan/assignment_editor.h"
#include "ui/plan/assignment_panel.h"
#include "ui/plan/example_plans.h"
#include "ui/plan/field_selection.h"
#include "ui/plan/grid_view.h"
#include "ui/plan/icon_mouse.h"
#include "ui/plan/icon_placement.h"
#include "ui/plan/palette.h"
#include "ui/plan/part_window_registry.h"
#include "ui/plan/plan_history.h"
#include "ui/plan/startup.h"
#include "ui/plan/wiring_tool.h"

namespace kinetra::ui {

namespace {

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

// The assignment panel takes its width from the field; a plan laid out
// without it would hide the icons on the field's right behind it. Widens the
// window (within the screen) so the field shows every icon on it, once the
// window's bounds have settled; the table may take part of a widening for
// its last column, so the field is looked at again after each.
void keepIconsInView(TfrmBodyPlan& window, int tries = 3) {
  QTimer::singleShot(0, &window, [&window, tries] {
    if (window.isMaximized() || window.isFullScreen()) return;
    window.centralWidget()->layout()->activate();
    int needed = 0;
    for (PartIcon* ic : window.icons())
      if (window.isOnField(*ic)) needed = std::max(needed, ic->geometry().right() + 8);
    const int lack = needed - window.pnlField()->width();
    if (lack <= 0) return;
    int wider = window.width() + lack;
    if (const QScreen* s = window.screen())
      wider = std::min(
          wider, s->availableGeometry().right() + 1 - window.x() - (window.frameGeometry().width() - window.width()));
    if (wider <= window.width()) return;
    // The oscilloscope opened beside the narrower window: it steps right,
    // wholly on the screen, so the wider one covers as little of it as fits.
    const QRect widened = window.frameGeometry().adjusted(0, 0, wider - window.width(), 0);
    window.resize(wider, window.height());
    if (QWidget* osc = window.links().oscilloscope)
      osc->move(movedRightOff(osc->frameGeometry(), widened, availableAreaOf(osc)).topLeft());
    if (tries > 1) keepIconsInView(window, tries - 1);
  });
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
  rememberPlan_ = options.rememberPlan && !readOnly_;
  configureWorkingStore(*store_, workingFile_);
  store_->LoadAtStart();
  // The plan last in use, reopened: its content is in the working file now,
  // and this run saves to it as it would after SaveAs.
  if (!options.planInUse.isEmpty()) store_->SetFileName(fileNameBytes(options.planInUse));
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
  assignmentPanel_ = new AssignmentPanel(*circuit_, central);
  layout->addWidget(assignmentPanel_);
  layout->addWidget(palette_);
  setCentralWidget(central);

  history_ = new PlanHistory(*this);
  partWindows_ = std::make_unique<PartWindowRegistry>(*this);
  placement_ = std::make_unique<IconPlacement>(*this);
  wiring_ = std::make_unique<WiringTool>(*this);
  iconMouse_ = std::make_unique<IconMouse>(*this);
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
  saver_ = new TPropSaveMain(this, store_.get(), *saverKeysFor(QStringLiteral("frmBodyPlan")));
  saver_->restore();
  // A row that names no part could never run: every tick would fail on it.
  // Such rows go now, and the user hears once which they were.
  const std::vector<kinetra::RemovedRow> unknown = circuit_->Grid.removeRowsNamingUnknownParts();
  if (!unknown.empty()) showMessage(this, QString::fromStdString(kinetra::removedRowsMessage(unknown)));
  planCommands_ = std::make_unique<PlanCommands>(planCommandsHost(), workingFile_);
  connect(menuItem("mnuLoadPlan"), &QAction::triggered, this, [this] { planCommands_->Load(); });
  connect(menuItem("mnuSavePlanAs"), &QAction::triggered, this, [this] { planCommands_->SaveAs(); });
  connect(menuItem("mnuClearScreen"), &QAction::triggered, this, [this] { planCommands_->Clear(); });
  connect(menuItem("DeletePlan"), &QAction::triggered, this, [this] { planCommands_->Delete(); });
  connect(menuItem("mnuAssignmentEdit"), &QAction::triggered, this, [this] {
    AssignmentEditor editor(assignmentPanel_->assignment(), this);
    if (editor.exec() != QDialog::Accepted) return;
    const std::optional<kinetra::assign::Assignment> edited = editor.assignment();
    kinetra::assign::writeAssignment(*store_, edited);
    assignmentPanel_->setAssignment(edited);
    keepIconsInView(*this);
  });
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
  if (debuggerAttached()) designedCaption_ += QStringLiteral(" [Debugger]");
  showPlanInUse();
  startHints(*menuItem("mnuHints"), *this);
  RenumberGrid();
  grid_->setCurrentTableRow(1);
  palette_->expand();
  field_->setColor(PlanField::kSkyBlue);
  field_->setEmptyHint(QString::fromUtf8(kStartHint));
  kinetra::registerPartModels(*circuit_);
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
  partWindows_->destroyAll();
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->isWindow()) delete w;
  // The grid's model stops listening to the connection table when it goes;
  // as a child it would go only after the circuit, and so after the table.
  delete grid_;
  grid_ = nullptr;
}

void TfrmBodyPlan::Dispatcher(bool ResetX, bool ResetY) {
  dispatcher_->Dispatcher(ResetX, ResetY);
}

void TfrmBodyPlan::buildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("mnuMain");
  auto add = [](QMenu* menu, const char* name, const QString& caption, const QString& hint = {}) {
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
  // Start-up connects it: the report reads every window.
  add(file, "mnuLabReport", QStringLiteral("Lab report\u2026"),
      "Lab report|The circuit, its settings, the traces and your notes as one HTML page and one PDF");
  QMenu* assignment = file->addMenu(QStringLiteral("Assignment"));
  assignment->menuAction()->setObjectName("mnuAssignment");
  add(assignment, "mnuAssignmentEdit", QStringLiteral("Edit\u2026"),
      "Edit the assignment|A task for the student, with checks measured on the circuit, kept in the plan");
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
  QAction* phase = add(setup, "mnuPhasePlane", QStringLiteral("Phase plane\u2026"),
                       "Phase plane|The v-u plane of a soma: nullclines, fixed points and its path, live");
  connect(phase, &QAction::triggered, this, [this] { openPhasePlane({}); });
  QAction* fi = add(setup, "mnuFiCurve", QStringLiteral("f\u2013I curve\u2026"),
                    "f-I curve|Firing rate against a step's current: runs of the present circuit on every core");
  connect(fi, &QAction::triggered, this, [this] {
    if (links_.openFiCurve) links_.openFiCurve();
  });
  QAction* showGrid = add(setup, "mnuGrid", "Show Grid", "Visible|Show or hide the connection grid on the left");
  showGrid->setCheckable(true);
  showGrid->setChecked(true);
  // triggered, not toggled: a plan restores only the mark, the table stays.
  connect(showGrid, &QAction::triggered, this, [this](bool on) { grid_->setVisible(on); });
  QAction* dce = add(setup, "mnuDCE", "Drag/Change Enable");
  connect(dce, &QAction::triggered, this, [this] { selection_->enablePopup(); });

  // The oscilloscope's close box only minimises it; here it comes back, from
  // every window of the program.
  QMenu* windows = bar->addMenu("Window");
  windows->setObjectName("mnuWindow");
  windows->menuAction()->setObjectName("mnuWindow");
  QAction* scope = add(windows, "mnuOscilloscope", "Oscilloscope", "Oscilloscope|Bring the oscilloscope to the front");
  scope->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
  scope->setShortcutContext(Qt::ApplicationShortcut);
  connect(scope, &QAction::triggered, this, [this] { showOscilloscope(); });

  buildHelpMenu(bar->addMenu("Help"), *this);

  // The field's popup comes with the selection its modes drive.
  selection_ = new FieldSelection(*this, *field_);
}

void TfrmBodyPlan::openPhasePlane(const QString& name) {
  if (links_.openPhasePlane) links_.openPhasePlane(name);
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
    icon->setMouseHandler(iconMouse_.get());
    icon->move(familyFacts(family).palettePlace);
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
  connect(grid_, &ConnectionGridView::marksWidthChanged, this, [this] { fitTableWidth(); });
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
      const kinetra::ConnectionTable::Snapshot before = circuit_->Grid.snapshot();
      circuit_->Grid.deleteRow(row);
      if (refuseLockedWiring(before, QStringLiteral("Delete"))) return;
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
  const QString file = displayFileName(fileNameFromBytes(store_->GetFileName()));
  const QString name = QFileInfo(file).fileName();
  QLabel* panel = panels_[PlanCommands::kPlanPanel];
  // A long name keeps both ends readable in the fixed panel; the hint has it whole.
  panel->setText(
      panel->fontMetrics().elidedText(name, Qt::ElideMiddle, panel->maximumWidth() - 2 * panel->frameWidth() - 4));
  panel->setToolTip(QDir::toNativeSeparators(file));
  setWindowTitle(name.isEmpty() ? designedCaption_ : name + QStringLiteral(" \u2014 ") + designedCaption_);
}

void TfrmBodyPlan::setStatusText(int panel, const QString& text) {
  if (panel < 0 || panel >= kStatusPanelCount) return;
  panels_[panel]->setText(text);
  if (panel == kMessagePanel) showWholeMessage(text);
}

void TfrmBodyPlan::showHint(const QString& text) {
  panels_[kMessagePanel]->setText(text);
  panels_[kMessagePanel]->setToolTip(text.trimmed());
}

void TfrmBodyPlan::showStatusTip(QEvent* event, const QString& tip) {
  if (dynamic_cast<StatusMessageEvent*>(event))
    setStatusText(kMessagePanel, tip);
  else
    showHint(tip);
}

void TfrmBodyPlan::showWholeMessage(const QString& text) {
  QLabel* panel = panels_[kMessagePanel];
  panel->setToolTip(text.trimmed());
  // A message wider than its panel (a narrow window, a long refusal) is
  // shown across the whole bar for a while, long enough to read it; the
  // panel keeps it, whole in its tooltip.
  const QString whole = text.trimmed();
  // Before the window is shown the panels have no width yet, and the bar
  // would paint the message over them once they show.
  if (!isVisible() || whole.isEmpty() ||
      panel->fontMetrics().horizontalAdvance(whole) <= panel->contentsRect().width()) {
    statusBar()->clearMessage();
    return;
  }
  constexpr int kLeastReadingMs = 8000;
  constexpr int kReadingMsPerCharacter = 100;
  statusBar()->showMessage(
      whole,
      std::max(kLeastReadingMs, kReadingMsPerCharacter * static_cast<int>(std::min<qsizetype>(whole.size(), 500))));
}

QAction* TfrmBodyPlan::menuItem(const QString& name) const {
  for (QAction* a : findChildren<QAction*>())
    if (a->objectName() == name) return a;
  return nullptr;
}

void TfrmBodyPlan::setLinks(Links links) {
  links_ = std::move(links);
  if (links_.groupSet) links_.groupSet->addActions({history_->undoAction(), history_->redoAction()});
  showScopeScales();
}

void TfrmBodyPlan::showScopeScales() {
  if (!links_.showScopeScale) return;
  for (const kinetra::ScopeProbeStyle& style : kinetra::scopeProbeStyles()) {
    const PartIcon* ic = icon(latin1(style.partName));
    const auto* probe = dynamic_cast<const kinetra::ScopeProbePart*>(circuit_->directory.existing(style.partName));
    links_.showScopeScale(style.scale(), ic && isOnField(*ic) && probe && probe->cbOn());
  }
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

PlanCommands::Host TfrmBodyPlan::planCommandsHost() {
  PlanCommands::Host host;
  host.window = this;
  host.store = store_.get();
  host.returnPartsToPalette = [this] { ReturnPartsToPalette(); };
  host.restackPalettes = [this] { placement_->restackPalettes(); };
  host.setStatusText = [this](int panel, const QString& text) { setStatusText(panel, text); };
  host.recordEdit = [this](const QString& text, const std::function<void()>& edit) { history_->record(text, edit); };
  host.clearHistory = [this] { history_->clear(); };
  host.showPlanInUse = [this] {
    showPlanInUse();
    if (!rememberPlan_) return;
    const QString inUse = fileNameFromBytes(store_->GetFileName());
    rememberPlan(sameFile(inUse, workingFile_) ? QString() : inUse);
  };
  host.workingFileReplaced = [this] {
    if (rememberPlan_) rememberPlan({});
  };
  host.holdsCircuit = [this] {
    for (int row = 1; row < kinetra::ConnectionTable::kRowCount; ++row) {
      const kinetra::TConnect c = circuit_->Grid.getConnection(row);
      if (!c.Source.empty() || !c.Sink.empty()) return true;
    }
    for (PartIcon* ic : icons_)
      if (isOnField(*ic)) return true;
    return false;
  };
  return host;
}

// ---------------------------------------------------------------------------
// Part windows

QWidget* TfrmBodyPlan::existingPartWindow(const QString& partName) const {
  return partWindows_->existing(partName);
}

QWidget* TfrmBodyPlan::partWindow(const QString& partName) {
  return partWindows_->partWindow(partName);
}

TPropSaveMain* TfrmBodyPlan::attachSaver(QWidget* window) {
  if (!window) return nullptr;
  if (auto* existing = window->findChild<TPropSaveMain*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
  const std::optional<WindowSaverKeys> saved = saverKeysFor(window->objectName());
  if (!saved) return nullptr;
  auto* saver = new TPropSaveMain(window, store_.get(), *saved);
  saver->restore();
  return saver;
}

void TfrmBodyPlan::saveStateAtExit() {
  if (exitSaved_ || !store_) return;
  exitSaved_ = true;
  if (readOnly_) store_->SetDisableAll(true);
  TPropSaveMain::saveAllAndClose(*store_);
}

void TfrmBodyPlan::showOscilloscope() {
  QWidget* osc = links_.oscilloscope;
  if (!osc) return;
  osc->setWindowState(osc->windowState() & ~Qt::WindowMinimized);
  osc->show();
  bringToFront(osc);
}

void TfrmBodyPlan::showWindowBeside(QWidget* window) {
  if (!window) return;
  placeOnScreenOf(*window, *this, field_->mapToGlobal(QPoint(0, 0)));
  window->show();
  bringToFront(window);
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
  placement_->SetSmallestIconToFront(container);
}

void TfrmBodyPlan::PositionScopeIcon(const QString& name) {
  placement_->PositionScopeIcon(name);
}

void TfrmBodyPlan::ReturnPartsToPalette() {
  placement_->ReturnPartsToPalette();
}

void TfrmBodyPlan::setParentage() {
  placement_->setParentage();
}

bool TfrmBodyPlan::ConnectByClick(PartIcon& icon, int X, int Y) {
  return wiring_->ConnectByClick(icon, X, Y);
}

// ---------------------------------------------------------------------------
// PartWindowHost

void TfrmBodyPlan::RemoveEntry(const QString& name) {
  const kinetra::ConnectionTable::Snapshot before = circuit_->Grid.snapshot();
  circuit_->Grid.RemoveEntry(name.toStdString());
  if (refuseLockedWiring(before, QStringLiteral("Disconnect"))) return;
  DrawWires();
}

void TfrmBodyPlan::RenumberGrid() {
  circuit_->Grid.RenumberGrid();
}

void TfrmBodyPlan::dockIcon(const QString& name) {
  if (refuseLocked(name, QStringLiteral("Dock"))) return;
  placement_->dock(name);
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
// Parts the assignment locks

namespace {

// The two ends of every row that names a part, sorted: a renumbering moves
// no wire, so the row numbers are left out.
std::vector<std::pair<std::string, std::string>> lockWireEnds(const kinetra::ConnectionTable::Snapshot& table) {
  using Col = kinetra::ConnectionTable::Column;
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& row : table.rows)
    if (!row[Col::ColSource].empty() || !row[Col::ColSink].empty())
      out.emplace_back(row[Col::ColSource], row[Col::ColSink]);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

bool TfrmBodyPlan::refuseLocked(const QString& partName, const QString& what) {
  if (!isLocked(partName)) return false;
  setStatusText(kMessagePanel, QStringLiteral(" %1 refused: %2 is locked by the assignment").arg(what, partName));
  return true;
}

bool TfrmBodyPlan::refuseLockedWiring(const kinetra::ConnectionTable::Snapshot& before, const QString& what) {
  if (lockedParts_.isEmpty()) return false;
  const auto was = lockWireEnds(before);
  const auto now = lockWireEnds(circuit_->Grid.snapshot());
  std::vector<std::pair<std::string, std::string>> changed;
  std::set_symmetric_difference(was.begin(), was.end(), now.begin(), now.end(), std::back_inserter(changed));
  for (const auto& [source, sink] : changed)
    for (const std::string& end : {source, sink}) {
      const QString name = QString::fromStdString(end);
      if (!isLocked(name)) continue;
      circuit_->Grid.restore(before);
      DrawWires();
      return refuseLocked(name, what);
    }
  return false;
}

// ---------------------------------------------------------------------------
// Creation and first activation

void TfrmBodyPlan::firstActivation() {
  if (!firstTime_) return;
  firstTime_ = false;
  setParentage();
  field_->setColor(PlanField::kSkyBlue);
  DrawWires();
  for (PartIcon* ic : icons_)
    if (isOnField(*ic)) PartWindowRegistry::prepare(partWindow(ic->name()));
  placement_->restackPalettes();
  assignmentPanel_->sweepEnd = [this]() {
    const auto* controls = dynamic_cast<const kinetra::ClockControls*>(links_.oscilloscope.data());
    return controls ? controls->PositionRight() : kinetra::assign::kMaxTick;
  };
  assignmentPanel_->applyLocks = [this](const std::vector<std::string>& locked) {
    QStringList names;
    for (const std::string& name : locked) names << QString::fromStdString(name);
    for (const QString& name : lockedParts_)
      if (!names.contains(name)) lockPartWindow(existingPartWindow(name), false);
    for (const QString& name : names) lockPartWindow(partWindow(name), true);
    lockedParts_ = names;
  };
  assignmentPanel_->load(*store_);
  keepIconsInView(*this);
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
      if (!tip.isEmpty()) showStatusTip(event, tip);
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
    if (w && w->isWindow() && !tip.isEmpty()) showStatusTip(event, tip);
  }
  if (event->type() == QEvent::ParentChange) {
    // A probe's icon went onto the field or back to the palette (placed,
    // docked, undone, cleared, restored): its scale follows.
    if (auto* ic = qobject_cast<PartIcon*>(watched); ic && ic->family() == PartFamily::Scope) showScopeScales();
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
  fitTableWidth();
  QMainWindow::resizeEvent(event);
  DrawWires();
}

void TfrmBodyPlan::fitTableWidth() {
  // The table shows its columns up to "ISPS" where the field keeps room to
  // build in (at the designed size, and side by side with the oscilloscope
  // on a 1600-pixel screen); a narrower window gives the field the room, and
  // the table scrolls.
  constexpr int kLeastFieldWidth = 460;
  const int room = width() - palette_->width() - kLeastFieldWidth;
  grid_->setFixedWidth(std::max(ConnectionGridView::kTableWidth, std::min(grid_->widthShowingMarks(), room)));
}

}  // namespace kinetra::ui
