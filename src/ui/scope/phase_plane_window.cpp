/*
 * Draws a chosen soma's phase plane with QCustomPlot: the v- and u-nullclines, the reset and
 * cut-off lines, the fixed points by kind, and the recent path, fading from faint to solid, with
 * dashed jumps at spikes. While the window is shown, a timer calls refresh once a frame. refresh
 * copies new samples from the soma frame's trace into path_, rebuilds the model from the circuit
 * and the newest sample's current, and then decides how much must be drawn again. The curves and
 * fixed points sit on one buffered layer and the path and current point on another, so most frames
 * replot only the path layer. rebuildCurves reads the bounds that fitRanges sets, so refresh fits
 * the ranges before it rebuilds. The exports write the plot as PNG, or the whole kept path as CSV.
 */
#include "ui/scope/phase_plane_window.h"

#include <qcustomplot.h>

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/circuit.h"
#include "sim/part_names.h"
#include "sim/soma.h"
#include "ui/common/dialogs.h"
#include "ui/scope/scope_chart.h"

namespace kinetra::ui {

namespace {

constexpr int kPlaneRefreshMs = ScopeChart::kFrameIntervalMs;  // the oscilloscope's frame rate
constexpr int kPathPieces = 6;                                 // fading steps of the path
// Points per nullcline, spread across the v range from vLo_ to vHi_.
constexpr int kNullclineSamples = 400;

// Pens for the v-nullcline, the u-nullcline, the path (its jumps and the current-point dot too),
// and the grey reset and cut-off lines.
struct PlaneColours {
  QColor vNull, uNull, path, lines;
};

// The colour-blind-safe set takes the Okabe-Ito colours, as the probes do.
PlaneColours coloursFor(kinetra::ProbePalette palette) {
  if (palette == kinetra::ProbePalette::ColourBlindSafe)
    return {QColor(213, 94, 0), QColor(0, 158, 115), QColor(0, 114, 178), QColor(90, 90, 90)};
  // Every palette other than the colour-blind-safe one gets this set; the grey for the lines is
  // the same in both.
  return {QColor(200, 0, 0), QColor(0, 140, 0), QColor(0, 0, 200), QColor(90, 90, 90)};
}

// A curve rather than a graph: it keeps its points in the order of its own parameter, so the path
// may turn back in v and close loops.
QCPCurve* newCurve(QCustomPlot* plot, const QString& name) {
  auto* c = new QCPCurve(plot->xAxis, plot->yAxis);
  c->setName(name);
  return c;
}

// A graph with no line, only 10-pixel black symbols: filled for stable points and hollow (white
// inside) for the saddle and unstable marks.
QCPGraph* newMarks(QCustomPlot* plot, const QString& name, QCPScatterStyle::ScatterShape shape, bool filled) {
  QCPGraph* g = plot->addGraph();
  g->setName(name);
  g->setLineStyle(QCPGraph::lsNone);
  g->setScatterStyle(QCPScatterStyle(shape, Qt::black, filled ? Qt::black : Qt::white, 10));
  return g;
}

// The index serves as the curve's parameter, so the points are drawn in the order given; the final
// true says the data is already sorted by it. NaN pairs break the curve into separate runs, which
// drawPath uses for its gaps.
void setPoints(QCPCurve* curve, const std::vector<std::pair<double, double>>& points) {
  QVector<double> t, x, y;
  t.reserve(static_cast<int>(points.size()));
  x.reserve(static_cast<int>(points.size()));
  y.reserve(static_cast<int>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) {
    t << static_cast<double>(i);
    x << points[i].first;
    y << points[i].second;
  }
  curve->setData(t, x, y, true);
}

QString planeNumber(double x, int decimals = 1) {
  return QString::number(x, 'f', decimals);
}

}  // namespace

// Builds the controls and the plot, with its two extra buffered layers and every plottable, then
// lays them out and wires the soma box, the exports and the display timer. The timer is started
// only by showEvent.
PhasePlaneWindow::PhasePlaneWindow(kinetra::Circuit& circuit, QWidget* parent) : QWidget(parent), circuit_(circuit) {
  setObjectName(QStringLiteral("frmPhasePlane"));
  setWindowFlag(Qt::Window);
  setWindowTitle(QStringLiteral("Phase plane"));
  resize(720, 560);

  cbSoma_ = new QComboBox(this);
  cbSoma_->setObjectName(QStringLiteral("cbSoma"));
  cbSoma_->setToolTip(QStringLiteral("The soma whose plane is drawn"));
  auto* btnPicture = new QPushButton(QStringLiteral("Export picture\u2026"), this);
  btnPicture->setObjectName(QStringLiteral("btnExportPicture"));
  auto* btnCsv = new QPushButton(QStringLiteral("Export path as CSV\u2026"), this);
  btnCsv->setObjectName(QStringLiteral("btnExportCsv"));
  lblCurrent_ = new QLabel(this);
  lblCurrent_->setObjectName(QStringLiteral("lblCurrent"));
  lblFixedPoints_ = new QLabel(this);
  lblFixedPoints_->setObjectName(QStringLiteral("lblFixedPoints"));
  lblFixedPoints_->setWordWrap(true);

  plot_ = new QCustomPlot(this);
  plot_->setObjectName(QStringLiteral("phasePlot"));
  plot_->setMinimumSize(420, 320);
  plot_->xAxis->setLabel(QStringLiteral("membrane potential v [mV]"));
  plot_->yAxis->setLabel(QStringLiteral("recovery u [pA]"));
  plot_->legend->setVisible(true);
  plot_->legend->setFont(QFont(font().family(), 8));
  // Below the plot in a row of its own: inside the axis rect it would hide the
  // path wherever it sat, since a bursting or fast cell roams the whole view.
  plot_->axisRect()->insetLayout()->take(plot_->legend);
  plot_->plotLayout()->addElement(1, 0, plot_->legend);
  // A tiny stretch factor lets the legend row take only the height it needs; the plot keeps the
  // rest.
  plot_->plotLayout()->setRowStretchFactor(1, 0.001);
  plot_->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
  // With columns filled first and a wrap of 3, the legend shows three entries to a row.
  plot_->legend->setWrap(3);
  plot_->setNotAntialiasedElements(QCP::aeAll);
  // The path moves on every frame, the curves when the input current does,
  // the axes and legend hardly ever: each on a layer with its own buffer, so
  // a frame redraws only what moved and lays the kept pictures together. The
  // curves and path sit above the axes (they stay inside the axis rect), so
  // the still part is one picture.
  plot_->addLayer(QStringLiteral("curves"), plot_->layer(QStringLiteral("overlay")), QCustomPlot::limAbove);
  curvesLayer_ = plot_->layer(QStringLiteral("curves"));
  curvesLayer_->setMode(QCPLayer::lmBuffered);
  plot_->addLayer(QStringLiteral("path"), curvesLayer_, QCustomPlot::limAbove);
  pathLayer_ = plot_->layer(QStringLiteral("path"));
  pathLayer_->setMode(QCPLayer::lmBuffered);

  vNull_ = newCurve(plot_, QStringLiteral("v-nullcline (dv = 0)"));
  uNull_ = newCurve(plot_, QStringLiteral("u-nullcline (du = 0)"));
  reset_ = newCurve(plot_, QStringLiteral("reset"));
  cutOff_ = newCurve(plot_, QStringLiteral("cut-off"));
  for (int i = 0; i < kPathPieces; ++i) {
    QCPCurve* piece = newCurve(plot_, QStringLiteral("path"));
    // Only the last and most opaque piece keeps its legend entry, so "path" is listed once.
    if (i + 1 < kPathPieces) piece->removeFromLegend();
    pathPieces_.push_back(piece);
  }
  jumps_ = newCurve(plot_, QStringLiteral("spike: jump to reset"));
  stable_ = newMarks(plot_, QStringLiteral("stable fixed point"), QCPScatterStyle::ssDisc, true);
  saddle_ = newMarks(plot_, QStringLiteral("saddle"), QCPScatterStyle::ssSquare, false);
  unstable_ = newMarks(plot_, QStringLiteral("unstable fixed point"), QCPScatterStyle::ssCircle, false);
  now_ = plot_->addGraph();
  now_->setName(QStringLiteral("now"));
  now_->setLineStyle(QCPGraph::lsNone);
  // Plottables leave the default layer here, so a replot of one layer redraws only the items that
  // belong to it.
  for (QCPCurve* c : {vNull_, uNull_, reset_, cutOff_}) c->setLayer(curvesLayer_);
  for (QCPGraph* g : {stable_, saddle_, unstable_}) g->setLayer(curvesLayer_);
  for (QCPCurve* c : pathPieces_) c->setLayer(pathLayer_);
  jumps_->setLayer(pathLayer_);
  now_->setLayer(pathLayer_);
  // Runs after every plottable exists, since it sets a pen or scatter style on each of them.
  applyColours();

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Soma:"), this));
  top->addWidget(cbSoma_);
  top->addWidget(lblCurrent_, 1);
  top->addWidget(btnPicture);
  top->addWidget(btnCsv);
  auto* column = new QVBoxLayout(this);
  column->addLayout(top);
  column->addWidget(plot_, 1);
  column->addWidget(lblFixedPoints_);

  connect(cbSoma_, &QComboBox::currentTextChanged, this, [this] { refresh(); });
  connect(btnPicture, &QPushButton::clicked, this, [this] { exportPicture(); });
  connect(btnCsv, &QPushButton::clicked, this, [this] { exportTrajectory(); });
  displayTimer_.setInterval(kPlaneRefreshMs);
  connect(&displayTimer_, &QTimer::timeout, this, [this] { refresh(); });
  // Fills the box now, so a soma is chosen before the window is first shown.
  refreshSomaList();
}

// Gathers every soma named as a source or sink in the grid's rows from 1 up, each name once.
void PhasePlaneWindow::refreshSomaList() {
  const QString chosen = cbSoma_->currentText();
  QStringList somas;
  for (int row = 1; row < kinetra::ConnectionTable::kRowCount; ++row) {
    const kinetra::TConnect c = circuit_.Grid.getConnection(row);
    for (const std::string& name : {c.Source, c.Sink})
      if (!name.empty() && kinetra::familyOf(name) == kinetra::PartFamily::Soma &&
          !somas.contains(QString::fromStdString(name)))
        somas << QString::fromStdString(name);
  }
  // In the palette's order: Soma_2 before Soma_10.
  std::sort(somas.begin(), somas.end(),
            [](const QString& a, const QString& b) { return a.size() != b.size() ? a.size() < b.size() : a < b; });
  // A chosen name that is no longer wired stays in the list, at its end, so a soma picked through
  // chooseSoma keeps its place.
  if (!chosen.isEmpty() && !somas.contains(chosen)) somas << chosen;
  // Blocking the signal stops clear and addItems from each firing currentTextChanged and a
  // refresh; the callers refresh afterwards.
  const QSignalBlocker block(cbSoma_);
  cbSoma_->clear();
  cbSoma_->addItems(somas);
  // indexOf gives -1 for a missing or empty name, and max then chooses the first soma.
  cbSoma_->setCurrentIndex(std::max(0, static_cast<int>(somas.indexOf(chosen))));
}

// Adds the name when the box lacks it, so a soma's own window can open the plane before that soma
// stands in a wire. The explicit refresh covers a name that was already current, for which no
// signal fires.
void PhasePlaneWindow::chooseSoma(const QString& name) {
  if (cbSoma_->findText(name) < 0) cbSoma_->addItem(name);
  cbSoma_->setCurrentText(name);
  refresh();
}

QString PhasePlaneWindow::soma() const {
  return cbSoma_->currentText();
}

// Null when nothing is chosen or when the name does not resolve to a SomaPart in the circuit's
// directory.
kinetra::SomaPart* PhasePlaneWindow::somaPart() const {
  const std::string name = soma().toStdString();
  if (name.empty()) return nullptr;
  return dynamic_cast<kinetra::SomaPart*>(circuit_.directory.existing(name));
}

void PhasePlaneWindow::setProbePalette(kinetra::ProbePalette palette) {
  palette_ = palette;
  applyColours();
  drawPath();
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

// Path pieces grow more opaque from the oldest to the newest. With 6 pieces the alpha is 40 +
// 215*i/5 in integers: 40, 83, 126, 169, 212, 255.
void PhasePlaneWindow::applyColours() {
  const PlaneColours colours = coloursFor(palette_);
  vNull_->setPen(QPen(colours.vNull, 2));
  uNull_->setPen(QPen(colours.uNull, 2));
  reset_->setPen(QPen(colours.lines, 1, Qt::DashLine));
  cutOff_->setPen(QPen(colours.lines, 1, Qt::DotLine));
  QColor jump = colours.path;
  jump.setAlpha(110);
  jumps_->setPen(QPen(jump, 1, Qt::DashLine));
  for (int i = 0; i < kPathPieces; ++i) {
    QColor c = colours.path;
    c.setAlpha(40 + (255 - 40) * i / (kPathPieces - 1));
    pathPieces_[static_cast<std::size_t>(i)]->setPen(QPen(c, 1.5));
  }
  now_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colours.path, colours.path, 9));
}

void PhasePlaneWindow::refresh() {
  kinetra::SomaPart* part = somaPart();
  // Clearing drawnValid_ makes sure the next soma's curves are rebuilt, not judged as already
  // drawn.
  if (part == nullptr) {
    path_.clear();
    pathSoma_.clear();
    modelValid_ = false;
    lblCurrent_->setText(QStringLiteral("No soma stands in a wire: wire one, or open this from a soma's window."));
    lblFixedPoints_->clear();
    for (QCPCurve* c : {vNull_, uNull_, reset_, cutOff_, jumps_}) c->data()->clear();
    for (QCPCurve* c : pathPieces_) c->data()->clear();
    for (QCPGraph* g : {stable_, saddle_, unstable_, now_}) g->data()->clear();
    drawnValid_ = false;
    plot_->replot(QCustomPlot::rpQueuedReplot);
    return;
  }
  const kinetra::TSomaFrame& frame = part->TSomaFrame1;
  bool changed = false;
  bool curvesStale = false;
  // A different soma or a restarted trace makes pathRead_, the count of samples taken so far,
  // meaningless, so the path starts over.
  if (pathSoma_ != soma() || pathRestarts_ != frame.trace.restarts()) {
    path_.clear();
    pathRead_ = 0;
    pathSoma_ = soma();
    pathRestarts_ = frame.trace.restarts();
    changed = true;
  }
  // Only the samples written since the last read are appended. Beyond kCapacity the oldest are
  // dropped: with kCapacity + 3 samples held, the first 3 go.
  if (frame.trace.written() != pathRead_) {
    const std::vector<kinetra::PhaseSample> fresh = frame.trace.since(pathRead_);
    path_.insert(path_.end(), fresh.begin(), fresh.end());
    pathRead_ = frame.trace.written();
    if (path_.size() > kinetra::PhaseTrace::kCapacity)
      path_.erase(path_.begin(), path_.end() - static_cast<std::ptrdiff_t>(kinetra::PhaseTrace::kCapacity));
    changed = true;
  }

  // The model uses the newest sample's input current, or 0 when there is no sample yet.
  const double I = path_.empty() ? 0.0 : static_cast<double>(path_.back().I);
  kinetra::PhasePlaneModel m = kinetra::PhasePlaneModel::of(circuit_, frame.Cm, I);
  // TC and RTN set b from the membrane on every step; their curves do not read it.
  if (m.type == 6 || m.type == 7) m.b = 0;
  // Any change to the model, the current alone included, finds the fixed points and writes both
  // labels again. A change of type, c, vpeak or vr also resets the view, since the v range is
  // built from these values.
  if (!modelValid_ || m != model_) {
    const bool newType =
        !modelValid_ || m.type != model_.type || m.c != model_.c || m.vpeak != model_.vpeak || m.vr != model_.vr;
    model_ = m;
    modelValid_ = true;
    if (newType) fitRanges(true);
    // Fixed points are sought only between the current v bounds, so the label speaks of points "in
    // view".
    fixedPoints_ = kinetra::fixedPoints(model_, vLo_, vHi_);
    lblCurrent_->setText(QStringLiteral("Input current I = %1 pA").arg(planeNumber(I)));
    QStringList points;
    for (const kinetra::FixedPoint& p : fixedPoints_)
      points << QStringLiteral("%1 mV, %2 pA (%3)")
                    .arg(planeNumber(p.v), planeNumber(p.u), QString::fromLatin1(kinetra::fixedPointKindName(p.kind)));
    lblFixedPoints_->setText(
        points.isEmpty() ? QStringLiteral("Fixed points: none in view \u2014 nothing holds the cell, it fires on.")
                         : QStringLiteral("Fixed points: ") + points.join(QStringLiteral("; ")));
    changed = true;
    curvesStale = true;
  }
  // Nothing new has arrived: nothing is replotted.
  if (!changed) return;
  // The curves only when what they show moved: most refreshes bring only
  // new path samples, and then only the path's layer is drawn again.
  const double uLo = uLo_, uHi = uHi_;
  fitRanges(false);
  const bool viewMoved = uLo != uLo_ || uHi != uHi_;
  // A current that wanders by less than a pixel leaves the picture as it is.
  const bool curvesMoved = viewMoved || (curvesStale && !curvesLookAsDrawn());
  if (curvesMoved) rebuildCurves();
  drawPath();
  // Changed axes need the whole plot drawn again, not only the buffered layers.
  if (viewMoved) {
    plot_->replot(QCustomPlot::rpQueuedReplot);
    return;
  }
  if (curvesMoved) curvesLayer_->replot();
  pathLayer_->replot();
}

bool PhasePlaneWindow::curvesLookAsDrawn() const {
  if (!drawnValid_) return false;
  kinetra::PhasePlaneModel sameCurrent = model_;
  sameCurrent.I = drawn_.I;
  if (sameCurrent != drawn_ || fixedPoints_.size() != drawnFixedPoints_.size()) return false;
  // Half a pixel in each direction: below that nothing drawn would move.
  const QRect area = plot_->axisRect()->rect();
  // max(1, ...) keeps an axis rect that has no size yet from dividing by zero.
  const double uHalfPixel = 0.5 * (uHi_ - uLo_) / std::max(1, area.height());
  const double vHalfPixel = 0.5 * (vHi_ - vLo_) / std::max(1, area.width());
  // The I moves the v-nullcline and the fixed points on it straight up.
  if (std::abs(model_.I - drawn_.I) >= uHalfPixel) return false;
  // Fixed points are paired by their index in the two lists.
  for (std::size_t i = 0; i < fixedPoints_.size(); ++i) {
    const kinetra::FixedPoint& now = fixedPoints_[i];
    const kinetra::FixedPoint& then = drawnFixedPoints_[i];
    if (now.kind != then.kind || std::abs(now.v - then.v) >= vHalfPixel || std::abs(now.u - then.u) >= uHalfPixel)
      return false;
  }
  return true;
}

// With reset, v is set to tens around the model: c = -65, vr = -60 gives floor(-90 / 10) * 10 =
// -90, and vpeak = 30 gives 40. u starts at +inf and -inf, so the values taken below replace it.
void PhasePlaneWindow::fitRanges(bool reset) {
  const kinetra::PhasePlaneModel& m = model_;
  if (reset) {
    vLo_ = std::floor((std::min(m.c, m.vr) - 25.0) / 10.0) * 10.0;
    vHi_ = std::ceil((std::max(m.vpeak, m.vt) + 10.0) / 10.0) * 10.0;
    uLo_ = std::numeric_limits<double>::infinity();
    uHi_ = -std::numeric_limits<double>::infinity();
  }
  // What must be in view: the bottom of the v-nullcline, the u-nullcline
  // near rest, the fixed points and the path drawn.
  double lo = uLo_, hi = uHi_;
  auto take = [&](double u) {
    if (!std::isfinite(u)) return;
    lo = std::min(lo, u);
    hi = std::max(hi, u);
  };
  take(m.vNullcline(0.5 * (m.vr + m.vt)));
  take(m.uNullcline(m.vr));
  take(m.uNullcline(m.vt));
  take(m.vNullcline(m.vr));
  for (const kinetra::FixedPoint& p : fixedPoints_) take(p.u);
  // Only the last kTailTicks samples, the part drawPath shows, can widen the view.
  const std::size_t first = path_.size() > kTailTicks ? path_.size() - kTailTicks : 0;
  for (std::size_t i = first; i < path_.size(); ++i) {
    take(path_[i].u);
    if (path_[i].fired) take(path_[i].uPeak);
  }
  // Spans under 100 pA are widened about their middle: lo -20, hi 10 give -55 to 45, and the 10%
  // margin below then makes -65 to 55.
  if (hi - lo < 100.0) {
    const double mid = 0.5 * (lo + hi);
    lo = mid - 50.0;
    hi = mid + 50.0;
  }
  // The view only widens while the type stays, so the picture holds still.
  if (lo < uLo_ || hi > uHi_ || reset) {
    const double margin = 0.1 * (hi - lo);
    uLo_ = std::min(uLo_, lo - margin);
    uHi_ = std::max(uHi_, hi + margin);
  }
  plot_->xAxis->setRange(vLo_, vHi_);
  plot_->yAxis->setRange(uLo_, uHi_);
}

// Records the model and fixed points as drawn, for curvesLookAsDrawn to compare with later.
void PhasePlaneWindow::rebuildCurves() {
  const kinetra::PhasePlaneModel& m = model_;
  drawn_ = model_;
  drawnFixedPoints_ = fixedPoints_;
  drawnValid_ = true;
  setPoints(vNull_, kinetra::vNullclinePoints(m, vLo_, vHi_, kNullclineSamples));
  setPoints(uNull_, kinetra::uNullclinePoints(m, vLo_, vHi_, kNullclineSamples));
  // Reset and cut-off lean with u for LTS and TC: a line through the view.
  setPoints(reset_, {{m.resetAt(uLo_), uLo_}, {m.resetAt(uHi_), uHi_}});
  setPoints(cutOff_, {{m.cutOffAt(uLo_), uLo_}, {m.cutOffAt(uHi_), uHi_}});
  // Each fixed point goes on the graph for its kind; every kind other than Stable and Saddle is
  // shown as unstable.
  for (QCPGraph* g : {stable_, saddle_, unstable_}) g->data()->clear();
  for (const kinetra::FixedPoint& p : fixedPoints_) {
    QCPGraph* g = p.kind == kinetra::FixedPointKind::Stable   ? stable_
                  : p.kind == kinetra::FixedPointKind::Saddle ? saddle_
                                                              : unstable_;
    g->addData(p.v, p.u);
  }
}

// Splits the last kTailTicks samples into kPathPieces slices by integer division: 100 samples give
// the bounds 0, 16, 33, 50, 66, 83, 100. When there are fewer samples than pieces, some pieces
// hold only the point carried over.
void PhasePlaneWindow::drawPath() {
  constexpr double kGap = std::numeric_limits<double>::quiet_NaN();
  const std::size_t count = std::min<std::size_t>(path_.size(), kTailTicks);
  const std::size_t first = path_.size() - count;
  std::vector<std::pair<double, double>> jumps;
  std::vector<std::pair<double, double>> piece;
  std::size_t pieceIndex = 0;
  bool haveLast = false;
  std::pair<double, double> last;
  for (int p = 0; p < kPathPieces; ++p) {
    const std::size_t begin = first + count * static_cast<std::size_t>(p) / kPathPieces;
    const std::size_t end = first + count * static_cast<std::size_t>(p + 1) / kPathPieces;
    piece.clear();
    // Each piece starts where the one before it ended, so the path is whole.
    if (haveLast) piece.push_back(last);
    for (std::size_t i = begin; i < end; ++i) {
      const kinetra::PhaseSample& s = path_[i];
      // A spike adds its peak, a NaN gap and then the sample's own (v, u), which is the point
      // after the reset. The dashed jump from peak to reset goes on jumps_.
      if (s.fired) {
        // The path runs to the cut-off, then jumps to (reset, u + d).
        piece.emplace_back(s.vPeak, s.uPeak);
        piece.emplace_back(kGap, kGap);
        jumps.emplace_back(s.vPeak, s.uPeak);
        jumps.emplace_back(s.v, s.u);
        jumps.emplace_back(kGap, kGap);
      }
      last = {s.v, s.u};
      haveLast = true;
      piece.push_back(last);
    }
    setPoints(pathPieces_[pieceIndex++], piece);
  }
  setPoints(jumps_, jumps);
  now_->data()->clear();
  // The dot marks the newest sample, the cell's present state.
  if (!path_.empty()) now_->addData(path_.back().v, path_.back().u);
}

// Covers every kept sample, not only the drawn tail. A sample that did not fire leaves both peak
// columns empty: tick 12 gives "12,v,u,I,0,,". Numbers are written with 9 significant digits.
QString PhasePlaneWindow::trajectoryCsv() const {
  QString out = QStringLiteral("tick,v_mV,u_pA,I_pA,fired,v_peak_mV,u_peak_pA\n");
  auto g = [](double x) { return QString::number(x, 'g', 9); };
  for (const kinetra::PhaseSample& s : path_) {
    out += QString::number(s.tick) + ',' + g(s.v) + ',' + g(s.u) + ',' + g(s.I) + ',' + (s.fired ? '1' : '0') + ',';
    if (s.fired)
      out += g(s.vPeak) + ',' + g(s.uPeak);
    else
      out += ',';
    out += '\n';
  }
  return out;
}

// Refreshes and replots at once, so the picture holds the newest samples.
bool PhasePlaneWindow::exportPicture() {
  refresh();
  plot_->replot(QCustomPlot::rpImmediateRefresh);
  const QPixmap picture = plot_->toPixmap();
  return exportToChosenFile(this, QStringLiteral("Export phase plane"),
                            QStringLiteral("PNG images (*.png);;Any file (*)"), QStringLiteral("png"),
                            QIODevice::WriteOnly, [&picture](QSaveFile& file) { return picture.save(&file, "PNG"); });
}

bool PhasePlaneWindow::exportTrajectory() {
  refresh();
  // The CSV is built before the dialog opens, so it holds the path as it stood when the button was
  // pressed.
  const QByteArray csv = trajectoryCsv().toUtf8();
  return exportToChosenFile(this, QStringLiteral("Export the path"), QStringLiteral("CSV files (*.csv);;Any file (*)"),
                            QStringLiteral("csv"), QIODevice::WriteOnly | QIODevice::Text,
                            [&csv](QSaveFile& file) { return file.write(csv) == csv.size(); });
}

// The list is filled again because the wiring may have changed while the window was hidden. The
// plane is drawn at once rather than at the first timer tick.
void PhasePlaneWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refreshSomaList();
  refresh();
  displayTimer_.start();
}

void PhasePlaneWindow::hideEvent(QHideEvent* event) {
  // With the timer stopped, a hidden window reads no samples; showEvent catches up through the
  // trace's written count.
  displayTimer_.stop();
  QWidget::hideEvent(event);
}

}  // namespace kinetra::ui
