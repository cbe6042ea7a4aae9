#include "ui/scope/fi_curve_window.h"

#include <qcustomplot.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/circuit.h"
#include "sim/part_names.h"
#include "sim/step.h"
#include "ui/common/data_paths.h"
#include "ui/common/dialogs.h"

namespace kinetra::ui {

namespace {

// The runs stop at the pulse's end: no spike after it counts. More than this
// would be a day's simulated time for each point.
constexpr int kMaxStepsPerRun = 1'000'000;
// Only the spin box's starting value: refreshLists at the end of the constructor replaces it with
// the pulse's end as soon as a wired step fills the empty box.
constexpr int kDefaultStepsPerRun = 1000;

// Pen colours of the two graphs: first for the first-interval rate, late for the last-half rate.
struct FiColours {
  QColor first, late;
};

// The colour-blind-safe set takes the Okabe-Ito colours, as the probes do.
FiColours fiColoursFor(kinetra::ProbePalette palette) {
  if (palette == kinetra::ProbePalette::ColourBlindSafe) return {QColor(213, 94, 0), QColor(0, 114, 178)};
  return {QColor(200, 0, 0), QColor(0, 0, 200)};
}

// Six significant digits with trailing zeros dropped, e.g. 120.0 gives "120" and 12.3456789 gives
// "12.3457"; used for the rheobase and the report's current column.
QString pA(double x) {
  return QString::number(x, 'g', 6);
}

// The parts of one family that stand in a wire, in the palette's order.
QStringList wiredPartsOf(const kinetra::ConnectionTable& grid, kinetra::PartFamily family) {
  QStringList names;
  for (const std::string& name : kinetra::allPartNames()) {
    if (kinetra::familyOf(name) != family) continue;
    for (int row = 1; row <= kinetra::ConnectionTable::kMaxConnections; ++row) {
      const kinetra::TConnect c = grid.getConnection(row);
      if (c.Source == name || c.Sink == name) {
        names << QString::fromStdString(name);
        break;
      }
    }
  }
  return names;
}

// Signals are blocked so refilling does not fire stepChosen; refreshLists compares the text
// itself. A previous choice that is gone leaves the first name chosen, or an empty box when no
// part qualifies.
void fillBox(QComboBox* box, const QStringList& names) {
  const QString chosen = box->currentText();
  const QSignalBlocker block(box);
  box->clear();
  box->addItems(names);
  if (names.contains(chosen)) box->setCurrentText(chosen);
}

}  // namespace

// run clamps workers_ to at least 1 before it reaches the request.
FiCurveWindow::FiCurveWindow(kinetra::Circuit& circuit, QWidget* parent)
    : QWidget(parent), circuit_(circuit), runner_(runnerProgram()), workers_(QThread::idealThreadCount()) {
  setObjectName(QStringLiteral("frmFiCurve"));
  setWindowFlag(Qt::Window);
  setWindowTitle(QStringLiteral("f\u2013I curve"));
  resize(760, 600);

  cbStep_ = new QComboBox(this);
  cbStep_->setObjectName(QStringLiteral("cbStep"));
  cbStep_->setToolTip(QStringLiteral("The step generator whose current is swept"));
  cbProbe_ = new QComboBox(this);
  cbProbe_->setObjectName(QStringLiteral("cbProbe"));
  cbProbe_->setToolTip(QStringLiteral("The scope probe whose spikes are counted"));
  edFrom_ = new QLineEdit(QStringLiteral("0"), this);
  edFrom_->setObjectName(QStringLiteral("edFrom"));
  edTo_ = new QLineEdit(QStringLiteral("400"), this);
  edTo_->setObjectName(QStringLiteral("edTo"));
  cbRangeBy_ = new QComboBox(this);
  cbRangeBy_->setObjectName(QStringLiteral("cbRangeBy"));
  cbRangeBy_->addItems({QStringLiteral("points"), QStringLiteral("pA a step")});
  edCount_ = new QLineEdit(QStringLiteral("21"), this);
  edCount_->setObjectName(QStringLiteral("edCount"));
  for (QLineEdit* e : {edFrom_, edTo_, edCount_}) e->setMaximumWidth(90);
  edFrom_->setToolTip(QStringLiteral("The lowest current [pA], 0 to 10000"));
  edTo_->setToolTip(QStringLiteral("The highest current [pA], 0 to 10000"));
  edCount_->setToolTip(
      QStringLiteral("How many currents from From to To (both included), at most 10000; or the "
                     "step between them in pA"));
  sbSteps_ = new QSpinBox(this);
  sbSteps_->setObjectName(QStringLiteral("sbSteps"));
  sbSteps_->setRange(1, kMaxStepsPerRun);
  sbSteps_->setValue(kDefaultStepsPerRun);
  sbSteps_->setToolTip(
      QStringLiteral("Clock steps each run takes; set to the end of the step's pulse when the step "
                     "is chosen (spikes after the pulse do not count)"));

  btnRun_ = new QPushButton(QStringLiteral("Run"), this);
  btnRun_->setObjectName(QStringLiteral("btnRun"));
  btnCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel_->setObjectName(QStringLiteral("btnCancel"));
  btnPicture_ = new QPushButton(QStringLiteral("Export picture\u2026"), this);
  btnPicture_->setObjectName(QStringLiteral("btnExportPicture"));
  btnCsv_ = new QPushButton(QStringLiteral("Export CSV\u2026"), this);
  btnCsv_->setObjectName(QStringLiteral("btnExportCsv"));
  btnReport_ = new QPushButton(QStringLiteral("Add to lab report"), this);
  btnReport_->setObjectName(QStringLiteral("btnAddToReport"));
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("progress"));
  // An empty format hides the bar's text until the first progressed signal sets "%v of %m points".
  progress_->setFormat(QString());
  progress_->setRange(0, 1);
  progress_->setValue(0);
  lblStatus_ = new QLabel(this);
  lblStatus_->setObjectName(QStringLiteral("lblStatus"));
  lblStatus_->setWordWrap(true);
  lblStatus_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  plot_ = new QCustomPlot(this);
  plot_->setObjectName(QStringLiteral("fiPlot"));
  plot_->setMinimumSize(420, 300);
  plot_->xAxis->setLabel(QStringLiteral("step current I [pA]"));
  plot_->yAxis->setLabel(QStringLiteral("firing rate [Hz]"));
  plot_->legend->setVisible(true);
  plot_->legend->setFont(QFont(font().family(), 8));
  // Bottom right: the rates rise from the left, and the rheobase is marked at the top.
  plot_->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignBottom | Qt::AlignRight);
  first_ = plot_->addGraph();
  first_->setName(QStringLiteral("first interval"));
  late_ = plot_->addGraph();
  late_->setName(QStringLiteral("last half of the pulse"));
  // The dashed rheobase line and its label stay hidden until sweepEnded finds a rheobase;
  // showPoints places them.
  rheobaseLine_ = new QCPItemStraightLine(plot_);
  rheobaseLine_->setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));
  rheobaseLine_->setVisible(false);
  rheobaseText_ = new QCPItemText(plot_);
  rheobaseText_->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Plot coordinates make the label follow the axes, so showPoints can put it at the rheobase's x.
  rheobaseText_->position->setType(QCPItemPosition::ptPlotCoords);
  rheobaseText_->setPadding(QMargins(4, 2, 4, 2));
  rheobaseText_->setVisible(false);
  plot_->xAxis->setRange(0, 400);
  plot_->yAxis->setRange(0, 100);
  // Must come after addGraph: it sets the pens of first_ and late_.
  applyColours();

  auto* choices = new QGridLayout;
  choices->addWidget(new QLabel(QStringLiteral("Step:"), this), 0, 0);
  choices->addWidget(cbStep_, 0, 1);
  choices->addWidget(new QLabel(QStringLiteral("Probe:"), this), 0, 2);
  choices->addWidget(cbProbe_, 0, 3);
  choices->addWidget(new QLabel(QStringLiteral("Ticks per run:"), this), 0, 4);
  choices->addWidget(sbSteps_, 0, 5);
  choices->addWidget(new QLabel(QStringLiteral("From [pA]:"), this), 1, 0);
  choices->addWidget(edFrom_, 1, 1);
  choices->addWidget(new QLabel(QStringLiteral("To [pA]:"), this), 1, 2);
  choices->addWidget(edTo_, 1, 3);
  auto* count = new QHBoxLayout;
  count->addWidget(edCount_);
  count->addWidget(cbRangeBy_);
  choices->addLayout(count, 1, 4, 1, 2);
  choices->setColumnStretch(6, 1);
  auto* runRow = new QHBoxLayout;
  runRow->addWidget(btnRun_);
  runRow->addWidget(btnCancel_);
  runRow->addWidget(progress_, 1);
  auto* exports = new QHBoxLayout;
  exports->addWidget(lblStatus_, 1);
  exports->addWidget(btnPicture_);
  exports->addWidget(btnCsv_);
  exports->addWidget(btnReport_);
  auto* column = new QVBoxLayout(this);
  column->addLayout(choices);
  column->addLayout(runRow);
  column->addWidget(plot_, 1);
  column->addLayout(exports);

  // Fires for a user's pick and for chooseStep, but not during fillBox, whose signals are blocked.
  connect(cbStep_, &QComboBox::currentTextChanged, this, [this] { stepChosen(); });
  connect(btnRun_, &QPushButton::clicked, this, [this] { run(); });
  connect(btnCancel_, &QPushButton::clicked, this, [this] { cancel(); });
  connect(btnPicture_, &QPushButton::clicked, this, [this] { exportPicture(); });
  connect(btnCsv_, &QPushButton::clicked, this, [this] { exportCsv(); });
  connect(btnReport_, &QPushButton::clicked, this, [this] { addToReport(); });
  // The copy count matches FiSweep::start, which clamps the slices to between 1 and the number of
  // points; e.g. 8 workers and 5 points start 5 copies.
  connect(&sweep_, &FiSweep::progressed, this, [this](int done, int total) {
    progress_->setFormat(QStringLiteral("%v of %m points"));
    progress_->setRange(0, std::max(1, total));
    progress_->setValue(done);
    lblStatus_->setText(QStringLiteral("Running %1 copies of the circuit: %2 of %3 points done.")
                            .arg(std::min<int>(workers_, total))
                            .arg(done)
                            .arg(total));
    showPoints();
  });
  connect(&sweep_, &FiSweep::finished, this, [this](FiSweep::State state) { sweepEnded(state); });
  // The step box starts empty, so the first wired step found here counts as newly chosen and sets
  // Ticks per run.
  refreshLists();
  updateButtons();
}

void FiCurveWindow::refreshLists() {
  // Taken before the refill so a change of step can be detected after it.
  const QString step = cbStep_->currentText();
  fillBox(cbStep_, wiredPartsOf(circuit_.Grid, kinetra::PartFamily::Step));
  fillBox(cbProbe_, wiredPartsOf(circuit_.Grid, kinetra::PartFamily::Scope));
  // Only a step newly chosen sets the run's length: a length the student
  // set for this step stays.
  if (cbStep_->currentText() != step) stepChosen();
  updateButtons();
}

// The boxes are not editable, so a name not in the list leaves the current choice as it was.
void FiCurveWindow::chooseStep(const QString& name) {
  cbStep_->setCurrentText(name);
}

void FiCurveWindow::chooseProbe(const QString& name) {
  cbProbe_->setCurrentText(name);
}

// Nothing is checked here; typedRange checks the texts when run is called.
void FiCurveWindow::setRange(const QString& from, const QString& to, const QString& pointsOrStep, bool byStep) {
  edFrom_->setText(from);
  edTo_->setText(to);
  edCount_->setText(pointsOrStep);
  cbRangeBy_->setCurrentIndex(byStep ? 1 : 0);
}

void FiCurveWindow::setStepsPerRun(int steps) {
  sbSteps_->setValue(steps);
}

void FiCurveWindow::stepChosen() {
  // The runs need last no longer than the pulse: it ends at start + width.
  const auto* step =
      dynamic_cast<const kinetra::StepPart*>(circuit_.directory.existing(cbStep_->currentText().toStdString()));
  // No part by that name, or one that is not a StepPart (including an empty box), leaves the spin
  // box alone.
  if (step == nullptr) return;
  // E.g. start 100 and width 500 give 600 ticks; a sum below 1 clamps to 1.
  const int end = step->TStepFrame1.nsStart.intValue() + step->TStepFrame1.nsWidth.intValue();
  sbSteps_->setValue(std::clamp(end, 1, kMaxStepsPerRun));
}

// Returns the range, or nullopt with `problem` set to a sentence for the status line. Index 1 ("pA
// a step") takes the count field as the step and only checks it; index 0 reads a whole number of
// points, and sweepRangeOfPoints fills `range` from it.
std::optional<kinetra::SweepRange> FiCurveWindow::typedRange(QString& problem) const {
  bool okFrom = false, okTo = false, okCount = false;
  const double from = edFrom_->text().trimmed().toDouble(&okFrom);
  const double to = edTo_->text().trimmed().toDouble(&okTo);
  if (!okFrom || !okTo) {
    problem = QStringLiteral("From and To must be numbers (pA).");
    return std::nullopt;
  }
  kinetra::SweepRange range;
  std::optional<std::string> why;
  if (cbRangeBy_->currentIndex() == 1) {
    range = {from, to, edCount_->text().trimmed().toDouble(&okCount)};
    if (!okCount) {
      problem = QStringLiteral("The step must be a number of pA, for example 20.");
      return std::nullopt;
    }
    why = kinetra::sweepRangeProblem(range);
  } else {
    const long long points = edCount_->text().trimmed().toLongLong(&okCount);
    if (!okCount) {
      problem = QStringLiteral("The number of points must be a whole number, for example 21.");
      return std::nullopt;
    }
    why = kinetra::sweepRangeOfPoints(from, to, points, range);
  }
  // The library's reasons start lower-case and have no full stop, so the first letter is raised
  // and a full stop added.
  if (why) {
    QString text = QString::fromStdString(*why);
    text[0] = text[0].toUpper();
    problem = text + QLatin1Char('.');
    return std::nullopt;
  }
  // Checked after the range is resolved, so both modes are held to the same current limit at their
  // ends.
  if (range.from < 0 || range.to > kinetra::TStepFrame::kCurrentLimit) {
    problem = QStringLiteral("A step's current runs from 0 to %1 pA.").arg(kinetra::TStepFrame::kCurrentLimit);
    return std::nullopt;
  }
  return range;
}

void FiCurveWindow::refuse(const QString& why) {
  lblStatus_->setText(QStringLiteral("Not run: ") + why);
}

// Returns false while a sweep runs. refreshLists first, so parts unwired since the last refresh
// are not sent to the runner.
bool FiCurveWindow::run() {
  if (sweep_.state() == FiSweep::State::Running) return false;
  refreshLists();
  if (cbStep_->currentText().isEmpty() || cbProbe_->currentText().isEmpty()) {
    refuse(QStringLiteral("wire a step generator into the circuit and a scope probe to the cell to be measured."));
    return false;
  }
  QString problem;
  const std::optional<kinetra::SweepRange> range = typedRange(problem);
  if (!range) {
    refuse(problem);
    return false;
  }
  FiSweepRequest request;
  request.runner = runner_;
  request.stepPart = cbStep_->currentText();
  request.probe = cbProbe_->currentText();
  request.range = *range;
  request.steps = sbSteps_->value();
  request.workers = std::max(1, workers_);
  // Cleared before starting so neither a rheobase nor a report entry from an earlier sweep
  // outlives it.
  rheobase_.reset();
  reportEntry_.reset();
  // The +1 keeps the axis from having zero width when From equals To, e.g. 50 to 50 shows 50 to
  // 51.
  plot_->xAxis->setRange(range->from, std::max(range->to, range->from + 1.0));
  // A failing start emits finished before returning, so sweepEnded has already written the reason
  // when this returns false.
  const bool started = sweep_.start(request, planWriter_);
  showPoints();
  updateButtons();
  return started;
}

void FiCurveWindow::cancel() {
  sweep_.cancel();
}

// cancel does nothing unless a sweep is running, so closing an idle window costs nothing.
void FiCurveWindow::closeEvent(QCloseEvent* event) {
  cancel();
  QWidget::closeEvent(event);
}

// The progress bar is set to the final count in every state, so a cancelled sweep shows how far it
// got.
void FiCurveWindow::sweepEnded(FiSweep::State state) {
  const int total = static_cast<int>(sweep_.points().size());
  progress_->setRange(0, std::max(1, total));
  progress_->setValue(sweep_.pointsDone());
  if (state == FiSweep::State::Done) {
    std::vector<double> currents;
    std::vector<kinetra::FiringRates> rates;
    for (const FiPoint& p : sweep_.points()) {
      currents.push_back(p.current);
      rates.push_back(p.rates);
    }
    // Currents and rates go in the same order, so each rate stays paired with its current.
    rheobase_ = kinetra::rheobase(currents, rates);
    QString text = rheobase_ ? QStringLiteral(
                                   "Done: %1 points. Rheobase %2 pA, the lowest current here that made "
                                   "%3 fire.")
                                   .arg(total)
                                   .arg(pA(*rheobase_), cbProbe_->currentText())
                             : QStringLiteral("Done: %1 points. No current in this range made %2 fire.")
                                   .arg(total)
                                   .arg(cbProbe_->currentText());
    // In the Done state a message is only set when a run reported failed clock steps, so it is
    // shown as a note rather than an error.
    if (!sweep_.message().isEmpty()) text += QStringLiteral(" Note: ") + sweep_.message() + QLatin1Char('.');
    lblStatus_->setText(text);
  } else if (state == FiSweep::State::Cancelled) {
    lblStatus_->setText(QStringLiteral("Cancelled after %1 of %2 points; no copy of the circuit runs any more.")
                            .arg(sweep_.pointsDone())
                            .arg(total));
  } else if (state == FiSweep::State::Failed) {
    lblStatus_->setText(QStringLiteral("The sweep failed: ") + sweep_.message() + QLatin1Char('.'));
  }
  showPoints();
  updateButtons();
}

// Called on every progressed signal, so it rebuilds both graphs from all points each time instead
// of appending.
void FiCurveWindow::showPoints() {
  first_->data()->clear();
  late_->data()->clear();
  // The y axis shows at least 0 to 20 Hz: with top 10, ceil(11/10)*10 gives 20.
  double top = 10;
  constexpr double kGap = std::numeric_limits<double>::quiet_NaN();
  for (const FiPoint& p : sweep_.points()) {
    // A point still running breaks the lines: the slices arrive side by side.
    if (!p.done) {
      // NaN breaks the line at a point whose slice has not reported yet, since each child fills
      // its own run of points.
      first_->addData(p.current, kGap);
      late_->addData(p.current, kGap);
      continue;
    }
    first_->addData(p.current, p.rates.firstRate);
    late_->addData(p.current, p.rates.lateRate);
    top = std::max({top, p.rates.firstRate, p.rates.lateRate});
  }
  // Rounds 10% above the highest rate up to a multiple of 10, e.g. 87 Hz gives 95.7 and so 100.
  plot_->yAxis->setRange(0, std::ceil(top * 1.1 / 10.0) * 10.0);
  rheobaseLine_->setVisible(rheobase_.has_value());
  rheobaseText_->setVisible(rheobase_.has_value());
  if (rheobase_) {
    // Two points at the same x make the straight line vertical through the rheobase over the whole
    // plot.
    rheobaseLine_->point1->setCoords(*rheobase_, 0);
    rheobaseLine_->point2->setCoords(*rheobase_, 1);
    // Uses the y range just set, so the label sits 3% below the top.
    rheobaseText_->position->setCoords(*rheobase_, plot_->yAxis->range().upper * 0.97);
    rheobaseText_->setText(QStringLiteral("rheobase %1 pA").arg(pA(*rheobase_)));
  }
  // A queued replot folds the many redraws from a burst of progress signals into one.
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void FiCurveWindow::updateButtons() {
  const bool running = sweep_.state() == FiSweep::State::Running;
  const bool done = sweep_.state() == FiSweep::State::Done;
  btnRun_->setEnabled(!running);
  btnCancel_->setEnabled(running);
  // Exports need a finished sweep: a cancelled or failed one has missing points.
  for (QPushButton* b : {btnPicture_, btnCsv_, btnReport_}) b->setEnabled(done);
  for (QWidget* w : std::initializer_list<QWidget*>{cbStep_, cbProbe_, edFrom_, edTo_, edCount_, cbRangeBy_, sbSteps_})
    w->setEnabled(!running);
}

void FiCurveWindow::setProbePalette(kinetra::ProbePalette palette) {
  palette_ = palette;
  applyColours();
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

// A filled disc and a hollow square keep the two graphs apart even without their colours.
void FiCurveWindow::applyColours() {
  const FiColours colours = fiColoursFor(palette_);
  first_->setPen(QPen(colours.first, 2));
  first_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colours.first, colours.first, 6));
  late_->setPen(QPen(colours.late, 2));
  late_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, colours.late, Qt::white, 6));
}

QString FiCurveWindow::statusText() const {
  return lblStatus_->text();
}

bool FiCurveWindow::exportPicture() {
  // An immediate replot so the picture holds the latest data instead of waiting for a queued
  // redraw.
  plot_->replot(QCustomPlot::rpImmediateRefresh);
  const QPixmap picture = plot_->toPixmap();
  return exportToChosenFile(this, QStringLiteral("Export f\u2013I curve"),
                            QStringLiteral("PNG images (*.png);;Any file (*)"), QStringLiteral("png"),
                            QIODevice::WriteOnly, [&picture](QSaveFile& file) { return picture.save(&file, "PNG"); });
}

bool FiCurveWindow::exportCsv() {
  // Only points that finished appear in the CSV, after the runner's header for the chosen step.
  const QByteArray csv = sweep_.csv().toUtf8();
  return exportToChosenFile(this, QStringLiteral("Export f\u2013I rows"),
                            QStringLiteral("CSV files (*.csv);;Any file (*)"), QStringLiteral("csv"),
                            QIODevice::WriteOnly, [&csv](QSaveFile& file) { return file.write(csv) == csv.size(); });
}

void FiCurveWindow::addToReport() {
  // Guards calls made in code; the button itself is only enabled when Done.
  if (sweep_.state() != FiSweep::State::Done) return;
  ReportEntry entry;
  // Twice the on-screen size, for print, as ReportEntry's picture notes.
  entry.picture = plot_->toPixmap(plot_->width(), plot_->height(), 2.0).toImage();
  // Queues a redraw of the on-screen plot after rendering it at another size.
  plot_->replot(QCustomPlot::rpQueuedReplot);
  entry.caption = QStringLiteral(
                      "Firing rate of %1 against the current of %2, one run of the circuit per current, "
                      "%3 ticks each. ")
                      .arg(cbProbe_->currentText(), cbStep_->currentText())
                      .arg(sbSteps_->value()) +
                  (rheobase_ ? QStringLiteral("Rheobase %1 pA.").arg(pA(*rheobase_))
                             : QStringLiteral("No current in the range made it fire."));
  entry.header << QStringLiteral("current [pA]") << QStringLiteral("spikes in the pulse")
               << QStringLiteral("first interval [Hz]") << QStringLiteral("last half [Hz]");
  // After a Done sweep every point has its rates, so the table has one row per current.
  for (const FiPoint& p : sweep_.points())
    entry.rows.push_back({pA(p.current), QString::number(p.rates.spikes), QString::number(p.rates.firstRate, 'f', 1),
                          QString::number(p.rates.lateRate, 'f', 1)});
  reportEntry_ = std::move(entry);
  // Cutting at " It goes into" drops an earlier notice, so clicking again does not repeat it.
  lblStatus_->setText(lblStatus_->text().section(QStringLiteral(" It goes into"), 0, 0) +
                      QStringLiteral(" It goes into the next lab report written."));
}

}  // namespace kinetra::ui
