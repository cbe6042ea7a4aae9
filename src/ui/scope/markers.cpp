#include "ui/scope/markers.h"

#include <QGridLayout>
#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "sim/circuit.h"
#include "sim/scope_measurements.h"
#include "sim/scope_probe.h"
#include "ui/common/colours.h"
#include "ui/common/text.h"
#include "ui/scope/scope_chart.h"
#include "ui/scope/scope_hint.h"

namespace kinetra::ui {

namespace layers = kinetra::chart_layers;

namespace {

// The colour of the probe whose markers live on `markLayer` (5 ... 8).
QColor markerColour(int markLayer, kinetra::ProbePalette palette) {
  for (const kinetra::ScopeProbeStyle& probe : kinetra::scopeProbeStyles())
    if (probe.markerLayer() == markLayer) return toQColor(probe.colourIn(palette));
  return QColor(Qt::black);
}

const QColor kResetGradientEnd(255, 251, 240);

QString formatX(double x, bool grouping) {
  QLocale loc;
  loc.setNumberOptions(grouping ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
  // One decimal; beyond eight significant digits the number turns scientific.
  if (std::abs(x) >= 1e7) return loc.toString(x, 'g', 8);
  return loc.toString(x, 'f', 1);
}

// The two sides mirror each other: the left point's label stands 4 px to its
// left, right-aligned, the right point's 5 px to its right, left-aligned.
enum class Side { Left, Right };

struct SideLook {
  MarkSymbol symbol;
  int dx;
  TextAlign align;
};

SideLook lookOf(Side side) {
  return side == Side::Left ? SideLook{MarkSymbol::LeftMarker, -4, TextAlign::Right}
                            : SideLook{MarkSymbol::RightMarker, 5, TextAlign::Left};
}

// One side's remembered point and label in a layer's memory.
struct SidePoint {
  float& x;
  float& y;
  QString& label;
};

SidePoint pointOf(ScopeMarkers::Memory& m, Side side) {
  return side == Side::Left ? SidePoint{m.leftX, m.leftY, m.labelLeft} : SidePoint{m.rightX, m.rightY, m.labelRight};
}

void drawPoint(ScopeChart& chart, Side side, double x, double y, const QString& label) {
  const SideLook look = lookOf(side);
  chart.MarkAt(x, y, look.symbol);
  chart.Text(x, y, 8, label, look.dx, 3, look.align);
}

}  // namespace

// --- MarkerShape --------------------------------------------------------------

MarkerShape::MarkerShape(const QString& objectName, const QString& text, QWidget* parent)
    : QWidget(parent), text_(text) {
  setObjectName(objectName);
  setFixedSize(text.isEmpty() ? QSize(22, 22) : QSize(44, 22));
  setCursor(Qt::PointingHandCursor);
}

void MarkerShape::setFillColour(const QColor& c) {
  fill_ = c;
  update();
}

void MarkerShape::setGradientEndColour(const QColor& c) {
  gradientEnd_ = c;
  update();
}

void MarkerShape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, fill_);
  g.setColorAt(1, gradientEnd_);
  p.setBrush(g);
  p.setPen(QPen(QColor(90, 90, 90)));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  if (!text_.isEmpty()) {
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignCenter, text_);
  }
}

void MarkerShape::mousePressEvent(QMouseEvent*) {
  emit clicked();
}

// --- ScopeMarkers -------------------------------------------------------------

ScopeMarkers::ScopeMarkers(ScopeChart& chart, const kinetra::Circuit& circuit, QWidget* parent)
    : QWidget(parent), chart_(chart), circuit_(circuit) {
  setObjectName(QStringLiteral("gbMarkLayers"));
  setScopeHint(this, QStringLiteral("|Place Measurements (left clk, Right clk)"));
  // The four colours on one row, Reset under them.
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  int column = 0;
  for (const kinetra::ScopeProbeStyle& probe : kinetra::scopeProbeStyles()) {
    const QString colour = latin1(probe.colourName());
    const int markLayer = probe.markerLayer();
    auto* shape = new MarkerShape(QStringLiteral("shLayer") + colour, QString(), this);
    shape->setGradientEndColour(colourOf(markLayer));
    setScopeHint(shape, QStringLiteral("| Set ") + colour + QStringLiteral(" Scope Probe"));
    connect(shape, &MarkerShape::clicked, this, [this, markLayer] { shapeClicked(markLayer); });
    shapes_[layers::probeIndex(markLayer)] = shape;
    grid->addWidget(shape, 0, column++);
  }
  resetShape_ = new MarkerShape(QStringLiteral("shLayerNone"), QStringLiteral("Reset"), this);
  resetShape_->setGradientEndColour(kResetGradientEnd);
  setScopeHint(resetShape_, QStringLiteral("Clear|Clear Markers"));
  connect(resetShape_, &MarkerShape::clicked, this, &ScopeMarkers::reset);
  grid->addWidget(resetShape_, 1, 0, 1, 2, Qt::AlignLeft);
}

QColor ScopeMarkers::colourOf(int markLayer) const {
  return markerColour(markLayer, palette_);
}

void ScopeMarkers::setProbePalette(kinetra::ProbePalette palette) {
  if (palette == palette_) return;
  const kinetra::ProbePalette before = palette_;
  palette_ = palette;
  // A shape's colours that were its probe's follow the new palette; white
  // stays white.
  for (int markLayer = layers::kFirstMarker; markLayer <= layers::kLastMarker; ++markLayer) {
    MarkerShape* shape = shapeOf(markLayer);
    const QColor old = markerColour(markLayer, before);
    if (shape->fillColour() == old) shape->setFillColour(colourOf(markLayer));
    if (shape->gradientEndColour() == old) shape->setGradientEndColour(colourOf(markLayer));
  }
}

void ScopeMarkers::choose(int markLayer) {
  if (markLayer == layers::kNoMarker || layers::isMarker(markLayer)) chosen_ = markLayer;
}

bool ScopeMarkers::bothShown(int markLayer) const {
  const std::vector<ScopeChart::Mark>& marks = chart_.chartLayer(markLayer).marks;
  const auto shows = [&marks](MarkSymbol symbol) {
    return std::any_of(marks.begin(), marks.end(), [symbol](const ScopeChart::Mark& m) { return m.symbol == symbol; });
  };
  return shows(MarkSymbol::LeftMarker) && shows(MarkSymbol::RightMarker);
}

void ScopeMarkers::shapeClicked(int markLayer) {
  MarkerShape* shape = shapeOf(markLayer);
  const QColor colour = colourOf(markLayer);
  if (!shape->selected) {
    chosen_ = markLayer;
    shape->setFillColour(colour);
    shape->setGradientEndColour(colour);
    shape->selected = true;
  } else {
    // The layer stays chosen: further clicks on the chart still mark it.
    chart_.RemoveItemsByLayer(markLayer);
    shape->setGradientEndColour(Qt::white);
    shape->selected = false;
    // The points stay remembered, but nothing is drawn between them now.
    emit markersChanged();
  }
}

void ScopeMarkers::reset() {
  chosen_ = layers::kNoMarker;
  for (int layer = layers::kFirstMarker; layer <= layers::kLastMarker; ++layer) chart_.RemoveItemsByLayer(layer);
  for (MarkerShape* shape : shapes_) {
    shape->setFillColour(Qt::white);
    shape->selected = false;
  }
  resetShape_->setFillColour(Qt::white);
  resetShape_->setGradientEndColour(kResetGradientEnd);
  // The labels stay: only the points are forgotten.
  for (Memory& m : memory_) m.leftX = m.leftY = m.rightX = m.rightY = 0;
  emit markersChanged();
  emit markersReset();
}

void ScopeMarkers::place(int markLayer, Qt::MouseButton button, QPoint pixel, bool snap) {
  double x = 0, y = 0;
  chart_.M2R(markLayer, pixel.x(), pixel.y(), x, y);
  if (snap) {
    // A tick's value is drawn where its segment ends, one tick on.
    const SweepRecorder::Track& track = chart_.recorder().track(layers::traceOf(markLayer));
    const int clicked = static_cast<int>(std::lround(x)) - 1;
    const int first = static_cast<int>(std::ceil(chart_.XLow()));
    const int last = static_cast<int>(std::floor(chart_.XHigh()));
    if (const std::optional<int> turn = kinetra::nearestTurn(track.samples, track.sampled, clicked, first, last)) {
      x = *turn + 1;
      y = track.samples[static_cast<std::size_t>(*turn)];
    }
  }
  // The marker layer stays active after the click, so the mouse read-outs
  // are taken on this probe's scale until a probe draws again.
  chart_.SetActiveLayer(markLayer);
  chart_.RemoveItemsByLayer(markLayer);
  // Drawn in the classic colour whatever the palette: the chart paints a
  // probe's layers in the palette's colour, so a later change of palette
  // recolours these marks too.
  chart_.SetDataColor(markerColour(markLayer, kinetra::ProbePalette::Classic));
  chart_.SetPenStyle(kinetra::PenStyle::Solid);
  if (button != Qt::LeftButton && button != Qt::RightButton) {
    emit markersChanged();
    return;
  }

  // Only the Blue layer groups the digits of its time: kept, the labels have
  // always read so.
  const bool groupTime = markLayer == layers::kFirstMarker;
  const QString label = QStringLiteral("X: ") + formatX(x, groupTime) + QChar(10) + QStringLiteral("Y:") +
                        formatX(y - circuit_.FVr, true);
  const Side side = button == Qt::LeftButton ? Side::Left : Side::Right;
  const Side other = side == Side::Left ? Side::Right : Side::Left;
  Memory& m = memoryOf(markLayer);
  drawPoint(chart_, side, x, y, label);
  SidePoint here = pointOf(m, side);
  here.label = label;
  here.x = static_cast<float>(x);
  here.y = static_cast<float>(y);

  const SidePoint there = pointOf(m, other);
  // 0 in either coordinate means "no marker", so a partner set exactly at
  // x = 0 or y = 0 is not drawn again: kept, the remembered points have no
  // other way to say none.
  if (there.x != 0 && there.y != 0) {
    drawPoint(chart_, other, there.x, there.y, there.label);
    // The line always runs from the left point to the right one; the point
    // just set keeps its unrounded coordinates.
    const QPointF set(x, y);
    const QPointF kept(there.x, there.y);
    const QPointF& from = side == Side::Left ? set : kept;
    const QPointF& to = side == Side::Left ? kept : set;
    chart_.Line(from.x(), from.y(), to.x(), to.y());
  }
  emit markersChanged();
}

}  // namespace kinetra::ui
