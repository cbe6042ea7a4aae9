#include "ui/scope/oscilloscope.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QSaveFile>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "sim/circuit.h"
#include "sim/clock.h"
#include "sim/controls.h"
#include "sim/dispatcher.h"
#include "sim/scope_probe.h"
#include "ui/common/dialogs.h"
#include "ui/common/text.h"
#include "ui/scope/scope_hint.h"

namespace kinetra::ui {

namespace {

QLineEdit* numberEdit(const char* name, QWidget* parent, bool readOnly) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setAlignment(Qt::AlignRight);
  e->setReadOnly(readOnly);
  e->setFixedWidth(64);
  return e;
}

QString fmt(const char* pattern, double v) {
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
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint),
      circuit_(circuit) {
  setObjectName(QStringLiteral("frmOscilloscope"));
  setWindowTitle(QStringLiteral("Oscilloscope"));
  setMinimumSize(300, 300);
  resize(862, 612);
  // Centred on the desktop at design; saved bounds replace this when the
  // window's state is restored.
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
  setMouseTracking(true);
  buildControls();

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
  connect(scope_, &ScopeChart::chartMouseDown, this, &TfrmOscilloscope::chartMouseDown);
  connect(scope_, &ScopeChart::chartMouseMove, this, &TfrmOscilloscope::chartMouseMove);
  connect(scope_, &ScopeChart::chartMouseLeave, this, [this] { scope_->setCrossHairVisible(false); });

  sliderRange_ = new RangeSlider(this);
  setScopeHint(sliderRange_, QStringLiteral("Range|Ticks shown and simulated"));
  root->addWidget(sliderRange_);
  connect(sliderRange_, &RangeSlider::leftChanged, this, &TfrmOscilloscope::onLeftMoved);
  connect(sliderRange_, &RangeSlider::rightChanged, this, &TfrmOscilloscope::onRightMoved);

  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("pnlControls"));
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(2, 0, 2, 2);
  root->addWidget(panel);

  // Pause At / Step.
  auto* clockBox = new QGroupBox(QString(), panel);
  auto* clockRow = new QHBoxLayout(clockBox);
  btnPauseAt_ = new QPushButton(QStringLiteral("Pause At:"), clockBox);
  btnPauseAt_->setObjectName(QStringLiteral("btnPauseAt"));
  btnPauseAt_->setCheckable(true);
  btnPauseAt_->setEnabled(false);  // the clock's Start enables it
  nePauseOn_ = numberEdit("nePauseOn", clockBox, false);
  nePauseOn_->setText(fmt("#0.0#", 0));
  connect(nePauseOn_, &QLineEdit::editingFinished, this, [this] {
    double v = 0;
    if (kinetra::parseFloat(nePauseOn_->text().toStdString(), "#0.0#", v))
      setPauseValue(v);
    else
      setPauseValue(pauseValue_);
  });
  // A restored or typed text takes effect at once; the clock reads the cached
  // whole number, never the text.
  connect(nePauseOn_, &QLineEdit::textChanged, this, [this](const QString& text) {
    double v = 0;
    if (kinetra::parseFloat(text.toStdString(), "#0.0#", v)) pauseValue_ = std::clamp(v, 0.0, 1000.0);
  });
  btnStep_ = new QPushButton(QStringLiteral("Step"), clockBox);
  btnStep_->setObjectName(QStringLiteral("btnStep"));
  setScopeHint(btnStep_, QStringLiteral("Step|Step 1 mSec\n"));
  connect(btnStep_, &QPushButton::clicked, this, &TfrmOscilloscope::btnStepClick);
  clockRow->addWidget(btnPauseAt_);
  clockRow->addWidget(nePauseOn_);
  clockRow->addWidget(btnStep_);
  row->addWidget(clockBox);

  // Resolution.
  auto* resBox = new QGroupBox(QStringLiteral("Resolution"), panel);
  resBox->setObjectName(QStringLiteral("gbResolution"));
  auto* resRow = new QHBoxLayout(resBox);
  lblTau_ = new QLabel(QStringLiteral("Tau"), resBox);
  lblTau_->setObjectName(QStringLiteral("lblTau"));
  cbResolution_ = new QComboBox(resBox);
  cbResolution_->setObjectName(QStringLiteral("cbResolution"));
  cbResolution_->addItems({QStringLiteral("1.0"), QStringLiteral("0.75"), QStringLiteral("0.5"), QStringLiteral("0.25"),
                           QStringLiteral("0.125")});
  cbResolution_->setCurrentIndex(0);
  // Editable, so the plan keeps its text; but typing can neither add an
  // item nor choose anything other than one of the five (Enter on a matching
  // text chooses that item).
  cbResolution_->setEditable(true);
  cbResolution_->setInsertPolicy(QComboBox::NoInsert);
  cbResolution_->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,2}([.,][0-9]{0,4})?")), cbResolution_));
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
  markers_ = new ScopeMarkers(*scope_, circuit_, markBox);
  connect(markers_, &ScopeMarkers::layerChosen, this, [this](int markLayer) { MarkLayer = markLayer; });
  markOuter->addWidget(markers_);
  row->addWidget(markBox);

  // Mouse read-outs.
  auto* mouseBox = new QGroupBox(QStringLiteral("Mouse"), panel);
  mouseBox->setObjectName(QStringLiteral("gbMouse"));
  auto* mouseGrid = new QGridLayout(mouseBox);
  mouseGrid->setContentsMargins(4, 2, 4, 2);
  mouseGrid->setVerticalSpacing(1);
  neCrossHairX_ = numberEdit("neCrossHairX", mouseBox, true);
  setScopeHint(neCrossHairX_, QStringLiteral("Cross X|Position of the mouse X position [mSec]"));
  neV_ = numberEdit("neV", mouseBox, true);
  setScopeHint(neV_, QStringLiteral("Vmouse|V [mV]"));
  neAboveVRest_ = numberEdit("neAboveVRest", mouseBox, true);
  setScopeHint(neAboveVRest_, QStringLiteral("Vmouse|Above VRest [mV]"));
  for (QLineEdit* e : {neCrossHairX_, neV_, neAboveVRest_}) e->setText(fmt("#0.0#", 0));
  mouseGrid->addWidget(new QLabel(QStringLiteral("X"), mouseBox), 0, 0);
  mouseGrid->addWidget(neCrossHairX_, 0, 1);
  mouseGrid->addWidget(new QLabel(QStringLiteral("mSec"), mouseBox), 0, 2);
  mouseGrid->addWidget(new QLabel(QStringLiteral("V"), mouseBox), 1, 0);
  mouseGrid->addWidget(neV_, 1, 1);
  mouseGrid->addWidget(new QLabel(QStringLiteral("mV"), mouseBox), 1, 2);
  mouseGrid->addWidget(new QLabel(QStringLiteral("above rest"), mouseBox), 0, 3, Qt::AlignRight);
  mouseGrid->addWidget(neAboveVRest_, 1, 3);
  mouseGrid->addWidget(new QLabel(QStringLiteral("mV"), mouseBox), 1, 4);
  row->addWidget(mouseBox);

  row->addStretch(1);
  btnExport_ = new QPushButton(QStringLiteral("Export..."), panel);
  btnExport_->setObjectName(QStringLiteral("btnExport"));
  setScopeHint(btnExport_, QStringLiteral("Export|Save this sweep's traces as CSV and the chart as PNG"));
  connect(btnExport_, &QPushButton::clicked, this, [this] { exportSweep(); });
  row->addWidget(btnExport_);

  // The thumbs' positions travel through the saved state in these two.
  neLeft_ = numberEdit("neLeft", panel, false);
  neright_ = numberEdit("neright", panel, false);
  neLeft_->setText(fmt("#0.#", 0));
  neright_->setText(fmt("#0.#", 999));
  neLeft_->hide();
  neright_->hide();
}

// --- creation and the clock -------------------------------------------------

void TfrmOscilloscope::FormCreate() {
  setWindowTitle(QStringLiteral("Oscilloscope:  (") + QString::number(sizeof(void*) * 8) + QStringLiteral(" Bit)") +
                 QStringLiteral(" + EurekaLog "));
  for (int s = 1; s <= ScopeChart::kScaleCount; ++s) scope_->SetScaleRange(s, 60, -80);
  // The right end of the range as the saved state left it, taken before the
  // resolution below moves the thumb.
  bool okRight = false;
  const int right = neright_->text().trimmed().toInt(&okRight);
  // The resolution the box shows is applied as if the user had chosen it, so
  // the time scale read off the axis is the one the somas integrate with. A
  // text that is none of the items gives way to the first.
  circuit_.Ftau = 1.0f;
  int shown = 0;
  const std::optional<double> shownTau = resolutionOf(cbResolution_->currentText());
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
  nePauseOn_->setText(fmt("#0.0#", v));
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
    neLeft_->setText(fmt("#0.#", g.left));
  }
  if (rightChanged) {
    scope_->SetXRange(scope_->XLow(), g.right);
    neright_->setText(fmt("#0.#", g.right));
  }
  if (rightMoved && scope_->CrossHairPosX() > g.right) scope_->setCrossHairPos(g.right - 10, scope_->CrossHairPosY());
  adjustingRange_ = false;
}

void TfrmOscilloscope::chooseResolution(int index) {
  if (index < 0 || index >= cbResolution_->count()) return;
  if (cbResolution_->currentIndex() != index) cbResolution_->setCurrentIndex(index);
  // What the box shows is what runs.
  if (cbResolution_->currentText() != cbResolution_->itemText(index))
    cbResolution_->setEditText(cbResolution_->itemText(index));
  const std::optional<double> tau = resolutionOf(cbResolution_->itemText(index));
  if (!tau) return;
  circuit_.Ftau = static_cast<float>(*tau);
  const double end = *tau * 1000.0;
  scope_->SetXRange(scope_->XLow(), end);
  sliderRange_->setMaximum(static_cast<int>(std::lround(end)));
  sliderRange_->setPositionRight(sliderRange_->maximum());
}

// --- the chart's mouse -----------------------------------------------------

void TfrmOscilloscope::chartMouseDown(Qt::MouseButton button, QPoint pixel) {
  scope_->SetLineWidth(2);
  if (MarkLayer == 0)
    setPauseValue(std::trunc(scope_->CrossHairPosX()));
  else
    markers_->place(MarkLayer, button, pixel);
  scope_->ShowGraf();
}

void TfrmOscilloscope::setReadOut(QLineEdit* edit, double value) {
  edit->setText(fmt("#0.0#", value));
}

void TfrmOscilloscope::chartMouseMove(QPoint pixel, bool insidePlot) {
  if (!insidePlot) {
    scope_->setCrossHairVisible(false);
    return;
  }
  const double x = scope_->MousePosX();
  const double y = scope_->MousePosY();
  // The crosshair is drawn on layer 4's scale, so it sits under the mouse
  // whatever layer the read-outs are taken in.
  double cx = 0, cy = 0;
  scope_->M2R(ScopeChart::kCrossHairLayer, pixel.x(), pixel.y(), cx, cy);
  scope_->setCrossHairVisible(true);
  scope_->setCrossHairPos(x, cy);
  setReadOut(neCrossHairX_, x);
  setReadOut(neV_, y);
  setReadOut(neAboveVRest_, y - circuit_.FVr);
}

void TfrmOscilloscope::mouseMoveEvent(QMouseEvent* event) {
  unsetCursor();
  QWidget::mouseMoveEvent(event);
}

void TfrmOscilloscope::closeEvent(QCloseEvent* event) {
  // The window has no close box and lives as long as the program: a close
  // request from the window system would stop the clock for good with
  // nothing to start it again, so it is refused. The program's own close (the
  // application closing its windows as it quits) goes ahead.
  if (event->spontaneous()) {
    event->ignore();
    return;
  }
  clock_->close();
  neLeft_->setText(fmt("#0.#", sliderRange_->PositionLeft()));
  neright_->setText(fmt("#0.#", sliderRange_->PositionRight()));
  event->accept();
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
  const QString csv = scope_->tracesCsv(probes);
  QSaveFile file(csvName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(csv.toUtf8()) < 0 || !file.commit()) {
    showMessage(this, file.errorString() + QStringLiteral(": ") + csvName);
    return false;
  }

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
