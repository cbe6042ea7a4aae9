/*
 * Draws and wires the synapse's frame. WeightTraceView turns the model's weight history into
 * step-line segments over a fixed number of sweep columns, with the height scaled to the weights
 * kept. It repaints only when refresh sees the point count, the sweep, the last weight or a coarse
 * tick change. SynapseFrameWidget builds the kind radio buttons, the dimensions, the in/out
 * read-outs and the STDP group with its slider and trace. A kind change is recorded in the host's
 * undo history once a window is attached, and refreshExtra brings the trace, frame colour and
 * radio buttons back in line with the model.
 */
#include "ui/parts/synapse_frame.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "sim/synapse.h"
#include "ui/common/colours.h"
#include "ui/parts/controls_widgets.h"

namespace kinetra::ui {

// --- WeightTraceView -----------------------------------------------------------

WeightTraceView::WeightTraceView(const kinetra::TSynapseFrame& model, QWidget* parent)
    : QWidget(parent), model_(model) {
  setMinimumSize(120, 44);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QRectF WeightTraceView::plotRect() const {
  // Leaves 12 pixels at the top for the caption and a few pixels on the other sides.
  return QRectF(rect()).adjusted(2, 12, -2, -3);
}

WeightTraceView::Scale WeightTraceView::scale() const {
  // The weights kept set the scale, at least a few hundredths of range, so
  // single steps of 0.01 stay visible however far STDP has taken the weight
  // from zero.
  const auto& points = model_.weightHistory().points();
  // An empty history starts low and high at 0, which after widening and padding gives the scale
  // -0.03 to 0.03.
  double low = points.empty() ? 0.0 : points.front().weight;
  double high = low;
  for (const auto& p : points) {
    low = std::min(low, p.weight);
    high = std::max(high, p.weight);
  }
  // Example: weights all at 0.30 give a spread of 0, so the range becomes 0.275 to 0.325; the 10%
  // pad of 0.005 then makes the scale 0.27 to 0.33.
  if (high - low < 0.05) {
    const double mid = (high + low) / 2.0;
    low = mid - 0.025;
    high = mid + 0.025;
  }
  const double pad = (high - low) * 0.1;
  return {low - pad, high + pad};
}

double WeightTraceView::yOf(double weight, const Scale& scale) const {
  const QRectF plot = plotRect();
  // Linear map with scale.low at the plot's bottom and scale.high at its top. scale() always spans
  // at least 0.06, so the divisor is never zero.
  return plot.bottom() - (weight - scale.low) / (scale.high - scale.low) * plot.height();
}

std::vector<WeightTraceView::Segment> WeightTraceView::segments() const {
  using kinetra::WeightHistory;
  const WeightHistory& history = model_.weightHistory();
  std::vector<Segment> out;
  const QRectF plot = plotRect();
  // kSweeps equal columns fill the plot, with the current sweep in the rightmost, so firstSweep is
  // the oldest sweep still drawn.
  const double column = plot.width() / WeightHistory::kSweeps;
  const std::int64_t firstSweep = history.sweep() - WeightHistory::kSweeps + 1;
  // At least 1, so a sweep length of zero does not divide by zero.
  const double ticks = std::max(1, history.sweepTicks());
  auto x = [&](std::int64_t sweep, double tick) {
    // A tick's offset within its column, clamped so that a tick past the sweep's length stays
    // inside it. Example: with columns 50 pixels wide, a point two sweeps after firstSweep at half
    // its sweep's ticks lies 125 pixels from the plot's left.
    const double within = std::clamp(tick / ticks, 0.0, 1.0);
    return plot.left() + (static_cast<double>(sweep - firstSweep) + within) * column;
  };

  // Read once: the history can hold thousands of points.
  const Scale yScale = scale();
  const auto& points = history.points();
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto& p = points[i];
    // Points from sweeps older than the columns shown are skipped.
    if (p.sweep < firstSweep) continue;
    const bool nextInSweep = i + 1 < points.size() && points[i + 1].sweep == p.sweep;
    // Each value holds until the next change, the end of its sweep, or now.
    double endTick = ticks;
    // The next point in the same sweep ends this level. The last point of the current sweep runs
    // to the model's present tick, but never back before its own tick. The last point of an
    // earlier sweep runs to that sweep's end.
    if (nextInSweep)
      endTick = points[i + 1].tick;
    else if (p.sweep == history.sweep())
      endTick = std::max(p.tick, model_.tick());
    const double y = yOf(p.weight, yScale);
    // Red only for a weight below zero; exactly 0 is drawn green.
    out.push_back({QLineF(x(p.sweep, p.tick), y, x(p.sweep, endTick), y), p.weight < 0});
    // A vertical riser joins this level to the next point's and takes the next weight's colour. No
    // riser is drawn across a sweep boundary.
    if (nextInSweep)
      out.push_back({QLineF(x(p.sweep, endTick), y, x(p.sweep, endTick), yOf(points[i + 1].weight, yScale)),
                     points[i + 1].weight < 0});
  }
  return out;
}

void WeightTraceView::refresh() {
  const kinetra::WeightHistory& history = model_.weightHistory();
  // An empty history counts as weight 0.
  const double weight = history.points().empty() ? 0.0 : history.points().back().weight;
  // The current sweep's line grows with the clock; a few pixels' worth of
  // ticks between repaints is plenty.
  const int tick = model_.tick() / 8;
  // The tick is compared in units of 8 ticks, so ticks 16 to 23 count as one and do not each cause
  // a repaint.
  if (history.points().size() == seenPoints_ && history.sweep() == seenSweep_ && weight == seenWeight_ &&
      tick == seenTick_)
    return;
  seenPoints_ = history.points().size();
  seenSweep_ = history.sweep();
  seenWeight_ = weight;
  seenTick_ = tick;
  // update() only schedules a repaint; paintEvent then recomputes the segments.
  update();
}

void WeightTraceView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.setPen(QColor(160, 160, 160));
  p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  QFont small = font();
  // The caption font is one point smaller than the widget's, but not below 6 points.
  small.setPointSizeF(std::max(6.0, small.pointSizeF() - 1.0));
  p.setFont(small);
  p.setPen(QColor(90, 90, 90));
  p.drawText(QRectF(rect()).adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignTop,
             QStringLiteral("weight, last %1 sweeps").arg(kinetra::WeightHistory::kSweeps));

  const QRectF plot = plotRect();
  p.setPen(QPen(QColor(190, 190, 190), 1, Qt::DotLine));
  // There are kSweeps - 1 dotted separators between the columns, and none at the plot's edges.
  for (int s = 1; s < kinetra::WeightHistory::kSweeps; ++s) {
    const double x = plot.left() + plot.width() * s / kinetra::WeightHistory::kSweeps;
    p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
  }
  const std::vector<Segment> lines = segments();
  // With no segment to draw, the frame, caption and separators stay and the zero line is skipped.
  if (lines.empty()) return;
  // The zero level, when the weights kept come near it.
  const double zero = yOf(0.0, scale());
  if (zero >= plot.top() && zero <= plot.bottom()) {
    p.setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
    p.drawLine(QPointF(plot.left(), zero), QPointF(plot.right(), zero));
  }
  // Antialiasing is turned on only after the grid and zero lines are drawn, so it applies to the
  // weight lines alone.
  p.setRenderHint(QPainter::Antialiasing);
  for (const Segment& s : lines) {
    p.setPen(QPen(s.negative ? QColor(220, 0, 0) : QColor(0, 150, 0), 1.5));
    p.drawLine(s.line);
  }
}

// --- SynapseFrameWidget --------------------------------------------------------

SynapseFrameWidget::SynapseFrameWidget(kinetra::SynapsePart& part, QWidget* parent)
    : PartFrameWidget(kinetra::PartFamily::Synapse, parent), part_(part) {
  kinetra::TSynapseFrame& f = part.TSynapseFrame1;
  // A synapse restored as inhibitory is red from the start.
  setFrameColour(toQColor(f.Color));

  auto* kind = new QWidget(this);
  auto* kindRow = new QHBoxLayout(kind);
  kindRow->setContentsMargins(2, 0, 2, 0);
  rbEPSP_ = new QRadioButton(QStringLiteral("EPSP"), kind);
  rbEPSP_->setObjectName(QStringLiteral("rbEPSP"));
  rbIPSP_ = new QRadioButton(QStringLiteral("IPSP"), kind);
  rbIPSP_->setObjectName(QStringLiteral("rbIPSP"));
  // The buttons take the model's flags before their toggled connections exist, so this setup does
  // not run the EPSP or IPSP actions.
  rbEPSP_->setChecked(f.rbEPSP);
  rbIPSP_->setChecked(f.rbIPSP);
  kindRow->addWidget(rbEPSP_);
  kindRow->addWidget(rbIPSP_);
  kindRow->addStretch(1);
  // toggled, not clicked: a restore from the plan file that selects a button
  // runs its action as a click would.
  connect(rbEPSP_, &QRadioButton::toggled, this, [this](bool checked) {
    // Only the button that becomes checked acts; the one unchecked by exclusivity is ignored.
    if (checked) rbEPSPClick();
  });
  connect(rbIPSP_, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked) rbIPSPClick();
  });

  QGroupBox* dims = dimensionsGroup(f, "neCM");

  QGroupBox* io = group(QString(), QStringLiteral("In/Out"));
  QVBoxLayout* ioColumn = groupColumn(io);
  NumLabWidget* input = readOut(f.nlInput, "nlInput", io);
  setHint(input, QStringLiteral("Iinput|Input current [picoA] from source"));
  NumLabWidget* maxInput = readOut(f.nlMaxInput, "nlMaxInput", io);
  setHint(maxInput, QStringLiteral("MaxInput\r\n|Max Input current [picoA] this scan"));
  ioColumn->addWidget(input);
  ioColumn->addWidget(maxInput);
  ioColumn->addWidget(readOut(f.nlOutput, "nlOutput", io));

  QGroupBox* stdp = group(QString(), QStringLiteral("STDP"));
  QVBoxLayout* stdpColumn = groupColumn(stdp);
  stdpColumn->addWidget(readOut(f.nlWeight, "nlWeight", stdp));
  WeightSliderWidget* weight = slider(f.slideWeight, "slideWeight", stdp);
  // The bar colour is read from the model through this callback, so it follows the model's
  // slideWeightBarColor.
  weight->setBarColourSource([this] { return toQColor(part_.TSynapseFrame1.slideWeightBarColor); });
  // A double click puts the weight back to 0 through the model's own handler.
  connect(weight, &WeightSliderWidget::doubleClicked, this, [this] {
    part_.TSynapseFrame1.slideWeightDblClick();
    emit edited();
  });
  stdpColumn->addWidget(weight);
  // The trace holds the model by reference; refreshExtra drives its repaints.
  weightTrace_ = new WeightTraceView(f, stdp);
  weightTrace_->setObjectName(QStringLiteral("weightTrace"));
  setHint(weightTrace_, QStringLiteral("Weight trace|The weight over the last %1 sweeps; dotted lines part the sweeps")
                            .arg(kinetra::WeightHistory::kSweeps));
  stdpColumn->addWidget(weightTrace_);

  stackParts({kind, dims, io, stdp});
}

void SynapseFrameWidget::attachWindow(PartWindow& window) {
  // Once the window is stored, the kind actions can reach the host. Before that, window_ is null
  // and they act on the model alone.
  window_ = &window;
}

void SynapseFrameWidget::setPartOn(bool on) {
  part_.setOn(on);
  // Refreshed at once, so the radio buttons become enabled or disabled with the new On state.
  refreshExtra();
}
bool SynapseFrameWidget::partOn() const {
  return part_.cbOn();
}

void SynapseFrameWidget::rbEPSPClick() {
  chooseKind(QStringLiteral("EPSP "), [this] {
    part_.rbEPSPClick();
    // The icon is recoloured only while the synapse is on, but the model's handler runs either
    // way.
    if (window_ && part_.cbOn())
      window_->host().setIconColours(window_->partName(), kExcitatorySynapse, std::nullopt, std::nullopt);
  });
}

void SynapseFrameWidget::rbIPSPClick() {
  chooseKind(QStringLiteral("IPSP "), [this] {
    part_.rbIPSPClick();
    if (window_ && part_.cbOn())
      window_->host().setIconColours(window_->partName(), kInhibitorySynapse, std::nullopt, std::nullopt);
  });
}

void SynapseFrameWidget::chooseKind(const QString& kind, const std::function<void()>& choose) {
  // The choice marks the synapse's rows in the table, so it is a step of the
  // plan's history like a click on their "ISPS" cells. The group set's own
  // frame has no window and no rows.
  if (window_)
    window_->host().recordEdit(kind + window_->partName(), choose, {window_->partName()});
  else
    choose();
  // Emitted after the choice in both branches, so the other views re-read the model.
  emit edited();
}

void SynapseFrameWidget::refreshExtra() {
  const kinetra::TSynapseFrame& f = part_.TSynapseFrame1;
  weightTrace_->refresh();
  const QColor colour = toQColor(f.Color);
  // f.Color is where a change of kind shows, so the frame colour follows it on each refresh. It is
  // set only when it differs from the one shown.
  if (frameColour() != colour) setFrameColour(colour);
  // Switched off, the synapse ignores a change of kind, so none is offered.
  const bool on = part_.cbOn();
  if (rbEPSP_->isEnabled() != on) {
    rbEPSP_->setEnabled(on);
    rbIPSP_->setEnabled(on);
  }
  if (rbEPSP_->isChecked() != f.rbEPSP || rbIPSP_->isChecked() != f.rbIPSP) {
    // Signals are blocked while the buttons follow the model, so matching them after an undo or a
    // model change does not rerun rbEPSPClick or rbIPSPClick and record another edit.
    const QSignalBlocker a(rbEPSP_), b(rbIPSP_);
    // IPSP is checked when the model has both flags set, and EPSP when it has neither.
    if (f.rbIPSP)
      rbIPSP_->setChecked(true);
    else
      rbEPSP_->setChecked(true);
  }
}

PartFrameWidget* createSynapseFrame(kinetra::Part& part) {
  auto* synapse = dynamic_cast<kinetra::SynapsePart*>(&part);
  // Built with no parent, like the other families' frames; the caller places it.
  return synapse ? new SynapseFrameWidget(*synapse) : nullptr;
}

}  // namespace kinetra::ui
