#include "ui/scope/oscilloscope.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QSaveFile>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "sim/circuit.h"
#include "sim/clock.h"
#include "sim/controls.h"
#include "sim/dispatcher.h"
#include "sim/scope_probe.h"
#include "ui/common/colours.h"
#include "ui/common/combo_boxes.h"
#include "ui/common/dialogs.h"
#include "ui/common/flow_layout.h"
#include "ui/common/text.h"
#include "ui/scope/scope_hint.h"

namespace kinetra::ui {

namespace {

QLineEdit* numberEdit(const char* name, QWidget* parent, bool readOnly) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setAlignment(Qt::AlignRight);
  e->setReadOnly(readOnly);
  // Room for the longest number the fields show ("1000.0", "-188.88") and
  // no more.
  e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-188.88")) + 12);
  return e;
}

QString formatted(const char* pattern, double v) {
  return QString::fromStdString(kinetra::formatFloat(pattern, v));
}

// The resolution an item of the box stands for [ms per tick]: written with a
// point, or with a comma in a plan from such a locale. Items come back from
// the plan too, so only what gives a sweep of 30 to 1000 ticks is taken.
std::optional<double> resolutionOf(const QString& text) {
  double tau = 0.0;
  if (!kinetra::parseFloat(text.toStdString(), "#0.0#", tau) || !(tau >= 0.03 && tau <= 1.0)) return std::nullopt;
  return tau;
}

}  // namespace

// --- TfrmOscilloscope -------------------------------------------------------

TfrmOscilloscope::TfrmOscilloscope(kinetra::Circuit& circuit, kinetra::SimulationClock::Dispatch dispatch,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint),
      circuit_(circuit) {
  setObjectName(QStringLiteral("frmOscilloscope"));
  setWindowTitle(QStringLiteral("Oscilloscope"));
  resize(862, 612);
  // Centred on the desktop at design; saved bounds replace this when the
  // window's state is restored.
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
  setMouseTracking(true);
  buildControls();
  fitMinimumSize();

  // The probes draw into this chart from now on; the clock's counter tells the
  // export which tick drew what.
  circuit_.chart = scope_;
  scope_->setTickSource([this] { return static_cast<int>(circuit_.FTick); });
  if (!dispatch) {
    ownDispatcher_ = std::make_unique<kinetra::TickDispatcher>(circuit_);
    dispatch = [d = ownDispatcher_.get()](bool resetX, bool resetY) { d->Dispatcher(resetX, resetY); };
  }
  clock_ = std::make_unique<kinetra::SimulationClock>(circuit_, std::move(dispatch), *this, *scope_);
  live_.setStep([this] { clockStep(); });
  live_.setErrorHandler([this](const QString& text) { showMessage(this, text); });
  // A fault in every tick would say so a thousand times a second; the count
  // goes out at a rate a person can read.
  repeatTimer_ = new QTimer(this);
  repeatTimer_->setSingleShot(true);
  repeatTimer_->setInterval(250);
  connect(repeatTimer_, &QTimer::timeout, this, [this] { emit tickErrorRepeated(repeatedError_, repeatedTimes_); });
  live_.setRepeatHandler([this](const QString& text, std::uint64_t times) {
    repeatedError_ = text;
    repeatedTimes_ = times;
    if (!repeatTimer_->isActive()) repeatTimer_->start();
  });
}

TfrmOscilloscope::~TfrmOscilloscope() {
  live_.stop();
  // Children lose focus while they are torn down; their handlers must not run.
  nePauseOn_->blockSignals(true);
  if (circuit_.chart == scope_) circuit_.chart = nullptr;
}

void TfrmOscilloscope::buildControls() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(2, 2, 2, 2);
  root->setSpacing(2);

  scope_ = new ScopeChart(this);
  root->addWidget(scope_, 1);

  readOuts_ = new ScopeReadOuts(this);
  root->addWidget(readOuts_);

  sliderRange_ = new RangeSlider(this);
  setScopeHint(sliderRange_, QStringLiteral("Range|Ticks shown and simulated"));
  root->addWidget(sliderRange_);
  connect(sliderRange_, &RangeSlider::leftChanged, this, &TfrmOscilloscope::onLeftMoved);
  connect(sliderRange_, &RangeSlider::rightChanged, this, &TfrmOscilloscope::onRightMoved);

  // The groups stand side by side and wrap onto a second row in a narrow
  // window; each keeps the size its contents need.
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("pnlControls"));
  strip_ = panel;
  auto* row = new FlowLayout(panel, 6, 2);
  row->setContentsMargins(2, 0, 2, 2);
  root->addWidget(panel);

  // Pause At / Step. The second row has room beside "Step".
  auto* clockBox = new QGroupBox(QString(), panel);
  clockBox->setObjectName(QStringLiteral("gbStartStop"));
  auto* clockGrid = new QGridLayout(clockBox);
  clockGrid->setContentsMargins(4, 3, 4, 3);
  clockGrid->setVerticalSpacing(2);
  btnPauseAt_ = new QPushButton(QStringLiteral("Pause At:"), clockBox);
  btnPauseAt_->setObjectName(QStringLiteral("btnPauseAt"));
  btnPauseAt_->setCheckable(true);
  btnPauseAt_->setEnabled(false);  // the clock's Start enables it
  nePauseOn_ = numberEdit("nePauseOn", clockBox, false);
  nePauseOn_->setText(formatted("#0.0#", 0));
  setScopeHint(nePauseOn_, QStringLiteral("Pause At (0 to 1,000)|The tick the sweep holds at (0 to 1,000)"));
  // A typed tick counts once confirmed; a number the clock cannot hold at is
  // refused in the status bar and the field shows the tick in force again.
  connect(nePauseOn_, &QLineEdit::editingFinished, this, [this] {
    if (!nePauseOn_->isModified()) return;
    const QString typed = nePauseOn_->text().trimmed();
    double v = 0;
    kinetra::Entry entry = kinetra::readEntry(typed.toStdString(), "#0.0#", v);
    if (entry == kinetra::Entry::Taken && !(v >= 0.0 && v <= 1000.0)) entry = kinetra::Entry::OutOfRange;
    if (entry != kinetra::Entry::Taken) {
      showStatusMessage(
          this, QString::fromStdString(kinetra::entryRefusal("Pause At", entry, typed.toStdString(), "0 to 1,000 ticks",
                                                             kinetra::formatFloat("#0.0#", pauseValue_))));
      v = pauseValue_;
    }
    setPauseValue(v);
  });
  // A restored text takes effect at once; the clock reads the cached whole
  // number, never the text. What the user types waits for the confirmation.
  connect(nePauseOn_, &QLineEdit::textChanged, this, [this](const QString& text) {
    double v = 0;
    if (nePauseOn_->isModified()) return;
    if (kinetra::parseFloat(text.toStdString(), "#0.0#", v)) pauseValue_ = std::clamp(v, 0.0, 1000.0);
  });
  btnStep_ = new QPushButton(QStringLiteral("Step"), clockBox);
  btnStep_->setObjectName(QStringLiteral("btnStep"));
  setScopeHint(btnStep_, QStringLiteral("Step|Step 1 mSec\n"));
  connect(btnStep_, &QPushButton::clicked, this, &TfrmOscilloscope::btnStepClick);
  // Slow motion: how many milliseconds of real time each tick takes.
  cbSpeed_ = new QComboBox(clockBox);
  cbSpeed_->setObjectName(QStringLiteral("cbSpeed"));
  for (const SpeedChoice& s : speedChoices()) cbSpeed_->addItem(QString::fromUtf8(s.caption), s.slowdown);
  makePlainDropDown(cbSpeed_);
  setScopeHint(cbSpeed_, QStringLiteral("Speed|Slow motion: how fast the simulation runs against real time"));
  connect(cbSpeed_, &QComboBox::currentIndexChanged, this,
          [this](int index) { live_.setSlowdown(cbSpeed_->itemData(index).toInt()); });
  clockGrid->addWidget(btnPauseAt_, 0, 0);
  clockGrid->addWidget(nePauseOn_, 0, 1);
  clockGrid->addWidget(btnStep_, 1, 0);
  clockGrid->addWidget(cbSpeed_, 1, 1);
  row->addWidget(clockBox);

  // Resolution.
  auto* resBox = new QGroupBox(QStringLiteral("Resolution"), panel);
  resBox->setObjectName(QStringLiteral("gbResolution"));
  auto* resRow = new QVBoxLayout(resBox);
  resRow->setContentsMargins(4, 2, 4, 3);
  resRow->setSpacing(0);
  lblTau_ = new QLabel(QStringLiteral("Tau"), resBox);
  lblTau_->setObjectName(QStringLiteral("lblTau"));
  cbResolution_ = new QComboBox(resBox);
  cbResolution_->setObjectName(QStringLiteral("cbResolution"));
  cbResolution_->addItems({QStringLiteral("1.0"), QStringLiteral("0.75"), QStringLiteral("0.5"), QStringLiteral("0.25"),
                           QStringLiteral("0.125")});
  cbResolution_->setCurrentIndex(0);
  // A list: only the five resolutions the model runs with can be chosen.
  // Plans keep the chosen item's text, as they did when the box took typing.
  cbResolution_->setProperty(kStoredAsTextProperty, true);
  makePlainDropDown(cbResolution_);
  setScopeHint(cbResolution_, QStringLiteral("tau|Horizontal Resolution"));
  // Only a user's choice changes the resolution: restoring the saved text
  // shows it without applying it (the create handler starts at "1.0").
  connect(cbResolution_, &QComboBox::activated, this, &TfrmOscilloscope::chooseResolution);
  resRow->addWidget(lblTau_);
  resRow->addWidget(cbResolution_);
  row->addWidget(resBox);

  // Markers.
  auto* markBox = new QGroupBox(QStringLiteral("Markers"), panel);
  markBox->setObjectName(QStringLiteral("gbMarkers"));
  setScopeHint(markBox, QStringLiteral("Mark Select|Set points with X=Ticks, Y= mV above VRest "));
  auto* markOuter = new QHBoxLayout(markBox);
  markOuter->setContentsMargins(4, 3, 4, 3);
  markers_ = new ScopeMarkers(*scope_, circuit_, markBox);
  connect(markers_, &ScopeMarkers::markersChanged, this, &TfrmOscilloscope::refreshReadOuts);
  // Reset clears the measurement as a whole: the markers and the kept sweep.
  connect(markers_, &ScopeMarkers::markersReset, this, [this] { scope_->clearLastSweep(); });
  markOuter->addWidget(markers_);
  row->addWidget(markBox);

  // Mouse read-outs: the tick and potential under the pointer, and that
  // potential above rest.
  auto* mouseBox = new QGroupBox(QStringLiteral("Mouse"), panel);
  mouseBox->setObjectName(QStringLiteral("gbMouse"));
  auto* mouseGrid = new QGridLayout(mouseBox);
  mouseGrid->setContentsMargins(4, 3, 4, 3);
  mouseGrid->setVerticalSpacing(2);
  mouseGrid->setHorizontalSpacing(4);
  neCrossHairX_ = numberEdit("neCrossHairX", mouseBox, true);
  setScopeHint(neCrossHairX_, QStringLiteral("Cross X|Position of the mouse X position [mSec]"));
  neV_ = numberEdit("neV", mouseBox, true);
  setScopeHint(neV_, QStringLiteral("Vmouse|V [mV]"));
  neAboveVRest_ = numberEdit("neAboveVRest", mouseBox, true);
  setScopeHint(neAboveVRest_, QStringLiteral("Vmouse|Above VRest [mV]"));
  for (QLineEdit* e : {neCrossHairX_, neV_, neAboveVRest_}) e->setText(formatted("#0.0#", 0));
  mouseGrid->addWidget(new QLabel(QStringLiteral("X"), mouseBox), 0, 0, Qt::AlignRight);
  mouseGrid->addWidget(neCrossHairX_, 0, 1);
  mouseGrid->addWidget(new QLabel(QStringLiteral("mSec"), mouseBox), 0, 2);
  mouseGrid->addWidget(new QLabel(QStringLiteral("V"), mouseBox), 0, 3, Qt::AlignRight);
  mouseGrid->addWidget(neV_, 0, 4);
  mouseGrid->addWidget(new QLabel(QStringLiteral("mV"), mouseBox), 0, 5);
  mouseGrid->addWidget(new QLabel(QStringLiteral("above rest"), mouseBox), 1, 0, 1, 4, Qt::AlignRight);
  mouseGrid->addWidget(neAboveVRest_, 1, 4);
  mouseGrid->addWidget(new QLabel(QStringLiteral("mV"), mouseBox), 1, 5);
  mouseGrid->setColumnMinimumWidth(3, 12);
  row->addWidget(mouseBox);
  // The tracker reads where a press was before the window acts on it.
  tracker_ = new ScopeTracker(*scope_, circuit_, {neCrossHairX_, neV_, neAboveVRest_});
  connect(scope_, &ScopeChart::chartMouseDown, this, &TfrmOscilloscope::chartMouseDown);

  // How the sweeps are drawn.
  auto* viewBox = new QGroupBox(QStringLiteral("View"), panel);
  viewBox->setObjectName(QStringLiteral("gbView"));
  auto* viewCol = new QVBoxLayout(viewBox);
  viewCol->setContentsMargins(4, 3, 4, 3);
  viewCol->setSpacing(2);
  cbKeepLastSweep_ = new QCheckBox(QStringLiteral("Keep last sweep"), viewBox);
  cbKeepLastSweep_->setObjectName(QStringLiteral("cbKeepLastSweep"));
  setScopeHint(cbKeepLastSweep_,
               QStringLiteral("Keep last sweep|The sweep before stays drawn, faint, under the present one"));
  connect(cbKeepLastSweep_, &QCheckBox::toggled, this, &TfrmOscilloscope::setKeepLastSweep);
  cbColourBlind_ = new QCheckBox(QStringLiteral("Colour-blind safe"), viewBox);
  cbColourBlind_->setObjectName(QStringLiteral("cbColourBlind"));
  setScopeHint(cbColourBlind_, QStringLiteral("Colour-blind safe|Probe colours that stay apart for colour-blind eyes "
                                              "(Okabe-Ito); the probes keep their names"));
  connect(cbColourBlind_, &QCheckBox::toggled, this, [this](bool on) {
    setProbePalette(on ? kinetra::ProbePalette::ColourBlindSafe : kinetra::ProbePalette::Classic);
  });
  viewCol->addWidget(cbKeepLastSweep_);
  viewCol->addWidget(cbColourBlind_);
  row->addWidget(viewBox);

  auto* exportBox = new QWidget(panel);
  auto* exportCol = new QVBoxLayout(exportBox);
  exportCol->setContentsMargins(0, 6, 0, 0);
  btnExport_ = new QPushButton(QStringLiteral("Export..."), exportBox);
  btnExport_->setObjectName(QStringLiteral("btnExport"));
  setScopeHint(btnExport_, QStringLiteral("Export|Save this sweep's traces as CSV, its read-outs as text and "
                                          "the chart as PNG"));
  connect(btnExport_, &QPushButton::clicked, this, [this] { exportSweep(); });
  exportCol->addWidget(btnExport_);
  auto* report = new QPushButton(QStringLiteral("Lab report..."), exportBox);
  report->setObjectName(QStringLiteral("btnLabReport"));
  setScopeHint(report, QStringLiteral("Lab report|The circuit, its settings, this chart and its read-outs as one "
                                      "HTML page and one PDF"));
  connect(report, &QPushButton::clicked, this, &TfrmOscilloscope::labReportRequested);
  exportCol->addWidget(report);
  exportCol->addStretch(1);
  row->addWidget(exportBox);

  // The thumbs' positions travel through the saved state in these two.
  neLeft_ = numberEdit("neLeft", panel, false);
  neright_ = numberEdit("neright", panel, false);
  neLeft_->setText(formatted("#0.#", 0));
  neright_->setText(formatted("#0.#", 999));
  neLeft_->hide();
  neright_->hide();

  // The read-outs follow the sweep ten times a second, as a meter does; a
  // tick never touches them.
  readOutTimer_.setInterval(100);
  connect(&readOutTimer_, &QTimer::timeout, this, &TfrmOscilloscope::refreshReadOuts);
  readOutTimer_.start();
}

void TfrmOscilloscope::fitMinimumSize() {
  // The narrowest the window can be is set by its widest part: the chart
  // with its four scales, the read-out lines or the widest control group.
  // At that width the groups may wrap onto further rows, and the height must
  // hold them, all four read-out lines and the chart at its smallest.
  QLayout* root = layout();
  root->activate();
  const QMargins m = root->contentsMargins();
  const int inner = std::max({scope_->minimumWidth(), readOuts_->fullWidth(), strip_->layout()->minimumSize().width(),
                              sliderRange_->minimumSizeHint().width()});
  const int width = inner + m.left() + m.right();
  const int height = scope_->minimumHeight() + readOuts_->fullHeight() + sliderRange_->sizeHint().height() +
                     strip_->layout()->heightForWidth(inner) + 3 * root->spacing() + m.top() + m.bottom();
  setMinimumSize(width, height);
}

// --- creation and the clock -------------------------------------------------

void TfrmOscilloscope::FormCreate() {
  // No crash reporter is linked, so the caption names none.
  setWindowTitle(QStringLiteral("Oscilloscope:  (") + QString::number(sizeof(void*) * 8) + QStringLiteral(" Bit)"));
  for (int s = 1; s <= ScopeChart::kScaleCount; ++s) scope_->SetScaleRange(s, 60, -80);
  // The right end of the range as the saved state left it, taken before the
  // resolution below moves the thumb.
  bool okRight = false;
  const int right = neright_->text().trimmed().toInt(&okRight);
  // The resolution the box shows is applied as if the user had chosen it, so
  // the time scale read off the axis is the one the somas integrate with. A
  // text that is none of the items gives way to the first. The text the plan
  // held counts: "0,5" from a plan written with a decimal comma is 0.5.
  circuit_.Ftau = 1.0f;
  int shown = 0;
  const QString restored = cbResolution_->property(kRestoredTextProperty).toString();
  cbResolution_->setProperty(kRestoredTextProperty, QVariant());
  const std::optional<double> shownTau = resolutionOf(restored.isEmpty() ? cbResolution_->currentText() : restored);
  for (int i = 0; shownTau && i < cbResolution_->count(); ++i) {
    if (resolutionOf(cbResolution_->itemText(i)) == shownTau) {
      shown = i;
      break;
    }
  }
  chooseResolution(shown);
  circuit_.FTick = 0;
  scope_->ClearGraf();
  sliderRange_->setPositionRight(okRight ? right : 999);
  clock_->FirstTime = true;
  clock_->Start();
}

const std::vector<TfrmOscilloscope::SpeedChoice>& TfrmOscilloscope::speedChoices() {
  static const std::vector<SpeedChoice> choices{
      {"1\u00D7", 1}, {"\u00BD\u00D7", 2}, {"\u00BC\u00D7", 4}, {"1/10\u00D7", 10}};
  return choices;
}

int TfrmOscilloscope::slowdown() const {
  return live_.slowdown();
}

void TfrmOscilloscope::setSlowdown(int milliseconds) {
  const int index = cbSpeed_->findData(milliseconds);
  cbSpeed_->setCurrentIndex(index < 0 ? 0 : index);
}

void TfrmOscilloscope::clockStep() {
  clock_->tmrCycleTimer();
}

void TfrmOscilloscope::enablePauseButton(const std::string& caption) {
  btnPauseAt_->setEnabled(true);
  btnPauseAt_->setText(QString::fromStdString(caption));
}

void TfrmOscilloscope::setTimerEnabled(bool enabled) {
  if (enabled)
    live_.start();
  else
    live_.stop();
}

void TfrmOscilloscope::setVrVPeak() {
  kinetra::setVrVPeak(circuit_);
}

void TfrmOscilloscope::setPauseValue(double value) {
  const double v = std::clamp(value, 0.0, 1000.0);
  nePauseOn_->setText(formatted("#0.0#", v));
  pauseValue_ = v;
}

void TfrmOscilloscope::btnStepClick() {
  clock_->btnStepClick();
}

// --- range and resolution ---------------------------------------------------

void TfrmOscilloscope::onLeftMoved(int) {
  applyRangeGap(false);
}

void TfrmOscilloscope::onRightMoved(int) {
  applyRangeGap(true);
}

void TfrmOscilloscope::applyRangeGap(bool rightMoved) {
  if (adjustingRange_) return;
  adjustingRange_ = true;
  const RangeGap g =
      enforceRangeGap(sliderRange_->PositionLeft(), sliderRange_->PositionRight(), rightMoved, sliderRange_->maximum());
  const bool leftChanged = rightMoved ? g.left != sliderRange_->PositionLeft() : true;
  const bool rightChanged = rightMoved ? true : g.right != sliderRange_->PositionRight();
  if (g.left != sliderRange_->PositionLeft()) sliderRange_->setPositionLeft(g.left);
  if (g.right != sliderRange_->PositionRight()) sliderRange_->setPositionRight(g.right);
  if (leftChanged) {
    scope_->SetXRange(g.left, scope_->XHigh());
    neLeft_->setText(formatted("#0.#", g.left));
  }
  if (rightChanged) {
    scope_->SetXRange(scope_->XLow(), g.right);
    neright_->setText(formatted("#0.#", g.right));
  }
  // A crosshair left beyond the new right end comes back inside the range,
  // so a click without moving the mouse never pauses at a tick not run.
  if (rightMoved && tracker_->CrossHairPosX() > g.right)
    tracker_->setCrossHairPos(g.right - 10, tracker_->CrossHairPosY());
  // A sweep of another range is no "before" to compare with.
  if (leftChanged || rightChanged) scope_->clearLastSweep();
  adjustingRange_ = false;
  refreshReadOuts();
}

void TfrmOscilloscope::chooseResolution(int index) {
  if (index < 0 || index >= cbResolution_->count()) return;
  if (cbResolution_->currentIndex() != index) cbResolution_->setCurrentIndex(index);
  const std::optional<double> tau = resolutionOf(cbResolution_->itemText(index));
  if (!tau) return;
  circuit_.Ftau = static_cast<float>(*tau);
  const double end = *tau * 1000.0;
  scope_->SetXRange(scope_->XLow(), end);
  sliderRange_->setMaximum(static_cast<int>(std::lround(end)));
  sliderRange_->setPositionRight(sliderRange_->maximum());
  // The soma's time per tick changed: the last sweep ran another model.
  scope_->clearLastSweep();
  refreshReadOuts();
}

// --- the chart's mouse -----------------------------------------------------

void TfrmOscilloscope::chartMouseDown(Qt::MouseButton button, QPoint pixel, Qt::KeyboardModifiers modifiers) {
  // The width the joining line of the markers is drawn with; the probes set
  // their own before each drawing.
  scope_->SetLineWidth(2);
  // With no marker layer chosen a click pauses where the crosshair stands,
  // whichever button it was.
  if (MarkLayer() == kinetra::chart_layers::kNoMarker)
    setPauseValue(std::trunc(tracker_->CrossHairPosX()));
  else
    markers_->place(MarkLayer(), button, pixel, modifiers.testFlag(Qt::ShiftModifier));
  scope_->ShowGraf();
}

void TfrmOscilloscope::mouseMoveEvent(QMouseEvent* event) {
  unsetCursor();
  QWidget::mouseMoveEvent(event);
}

void TfrmOscilloscope::closeEvent(QCloseEvent* event) {
  // The window lives as long as the program: its close box (a close request
  // from the window system) would stop the clock for good with nothing to
  // start it again, so it minimises the window instead, and the main window
  // says how to bring it back. The program's own close (the application
  // closing its windows as it quits) goes ahead.
  if (event->spontaneous()) {
    event->ignore();
    showMinimized();
    emit minimisedByClose();
    return;
  }
  clock_->close();
  neLeft_->setText(formatted("#0.#", sliderRange_->PositionLeft()));
  neright_->setText(formatted("#0.#", sliderRange_->PositionRight()));
  event->accept();
}

// --- the instrument -----------------------------------------------------------

void TfrmOscilloscope::setKeepLastSweep(bool on) {
  if (cbKeepLastSweep_->isChecked() != on) cbKeepLastSweep_->setChecked(on);  // comes back here
  scope_->setKeepLastSweep(on);
}

bool TfrmOscilloscope::keepLastSweep() const {
  return scope_->recorder().keepLastSweep();
}

void TfrmOscilloscope::setProbePalette(kinetra::ProbePalette palette) {
  const bool safe = palette == kinetra::ProbePalette::ColourBlindSafe;
  if (cbColourBlind_->isChecked() != safe) cbColourBlind_->setChecked(safe);  // comes back here
  if (scope_->probePalette() == palette) return;
  scope_->setProbePalette(palette);
  markers_->setProbePalette(palette);
  refreshReadOuts();
  emit probePaletteChanged(palette);
}

const std::array<bool, 4>& TfrmOscilloscope::probesInUse() {
  const kinetra::ConnectionTable& grid = circuit_.Grid;
  if (grid.version() == inUseVersion_) return inUse_;
  inUse_ = {};
  for (int row = 1; row <= kinetra::ConnectionTable::kMaxConnections; ++row) {
    const kinetra::TConnect c = grid.getConnection(row);
    if (c.Source.empty() && c.Sink.empty()) continue;
    for (const kinetra::ScopeProbeStyle& probe : kinetra::scopeProbeStyles())
      if (c.Sink == probe.partName || c.Source == probe.partName)
        inUse_[kinetra::chart_layers::probeIndex(probe.traceLayer)] = true;
  }
  inUseVersion_ = grid.version();
  return inUse_;
}

void TfrmOscilloscope::refreshReadOuts() {
  const double msPerTick = circuit_.Ftau;
  const std::array<bool, 4>& inUse = probesInUse();
  for (const kinetra::ScopeProbeStyle& probe : kinetra::scopeProbeStyles()) {
    const int layer = probe.traceLayer;
    std::optional<kinetra::SpikeTally> spikes;
    if (inUse[kinetra::chart_layers::probeIndex(layer)])
      spikes = scope_->recorder().spikesInView(layer, scope_->XLow(), scope_->XHigh(), msPerTick);
    // Markers count while both are on the chart.
    std::optional<kinetra::MarkerReadOut> between;
    if (markers_->bothShown(probe.markerLayer())) {
      const ScopeMarkers::Memory& m = markers_->memory(probe.markerLayer());
      between = kinetra::markerReadOut(m.leftX, m.leftY, m.rightX, m.rightY, msPerTick);
    }
    readOuts_->setLine(layer, readOutLine(latin1(probe.partName), spikes, between, msPerTick),
                       toQColor(probe.colourIn(scope_->probePalette())));
  }
}

QString TfrmOscilloscope::readOutsText() const {
  const QLocale c = QLocale::c();
  QString out = QStringLiteral("Oscilloscope read-outs\n");
  out += QStringLiteral("resolution %1 ms per tick; visible range %2 to %3 ticks\n")
             .arg(c.toString(static_cast<double>(circuit_.Ftau)))
             .arg(c.toString(scope_->XLow()))
             .arg(c.toString(scope_->XHigh()));
  bool any = false;
  for (const kinetra::ScopeProbeStyle& probe : kinetra::scopeProbeStyles()) {
    const ReadOutLine& line = readOuts_->line(probe.traceLayer);
    if (!line.shown()) continue;
    any = true;
    out += line.plainText() + QLatin1Char('\n');
  }
  if (!any) out += QStringLiteral("no probe in use and no pair of markers\n");
  return out;
}

QString TfrmOscilloscope::readOutsFileFor(const QString& csvFile) {
  const QFileInfo info(csvFile);
  return info.dir().filePath(info.completeBaseName() + QStringLiteral("-readouts.txt"));
}

// --- export -----------------------------------------------------------------

bool TfrmOscilloscope::exportSweep() {
  FileRequest csvRequest;
  csvRequest.kind = FileDialogKind::Save;
  csvRequest.title = QStringLiteral("Export traces");
  csvRequest.filter = QStringLiteral("CSV files (*.csv);;Any file (*)");
  csvRequest.defaultSuffix = QStringLiteral("csv");
  const QString csvName = chooseFile(this, csvRequest);
  if (csvName.isEmpty()) return false;

  QStringList probes;
  for (const kinetra::ScopeProbeStyle& probe : kinetra::scopeProbeStyles()) probes << latin1(probe.partName);
  auto write = [this](const QString& name, const QString& text) {
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(text.toUtf8()) < 0 || !file.commit()) {
      showMessage(this, file.errorString() + QStringLiteral(": ") + name);
      return false;
    }
    return true;
  };
  const SweepRecorder& recorder = scope_->recorder();
  if (!write(csvName, recorder.tracesCsv(probes, recorder.keepLastSweep(), circuit_.Ftau))) return false;
  // The read-outs as they stand now, beside the traces they were read from.
  refreshReadOuts();
  const QString readOutsName = readOutsFileFor(csvName);
  if (!write(readOutsName, readOutsText())) return false;

  FileRequest pngRequest;
  pngRequest.kind = FileDialogKind::Save;
  pngRequest.title = QStringLiteral("Export chart");
  pngRequest.directory = QFileInfo(csvName).absolutePath();
  pngRequest.filter = QStringLiteral("PNG images (*.png);;Any file (*)");
  pngRequest.defaultSuffix = QStringLiteral("png");
  const QString pngName = chooseFile(this, pngRequest);
  if (pngName.isEmpty()) return false;
  scope_->replot(QCustomPlot::rpImmediateRefresh);
  const QPixmap picture = scope_->toPixmap();
  QSaveFile png(pngName);
  if (!png.open(QIODevice::WriteOnly) || !picture.save(&png, "PNG") || !png.commit()) {
    showMessage(this, png.errorString() + QStringLiteral(": ") + pngName);
    return false;
  }
  return true;
}

}  // namespace kinetra::ui
