#include "ui/scope/scope_chart.h"

#include <QMouseEvent>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>

#include "ui/common/colours.h"

namespace kinetra::ui {

namespace {

namespace layers = kinetra::chart_layers;

QCPScatterStyle markStyle(MarkSymbol symbol, const QColor& colour) {
  // Two clearly different shapes: the left marker points down onto the trace,
  // the right marker is a diamond.
  const auto shape =
      symbol == MarkSymbol::LeftMarker ? QCPScatterStyle::ssTriangleInverted : QCPScatterStyle::ssDiamond;
  return QCPScatterStyle(shape, colour, colour, 9);
}

}  // namespace

// Paints a contiguous band of chart layers from their buffers.
class ScopeChart::LayerPainter : public QCPLayerable {
 public:
  LayerPainter(ScopeChart* chart, int first, int last, const QString& layerName)
      : QCPLayerable(chart, layerName), chart_(chart), first_(first), last_(last) {}

 protected:
  void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
  QRect clipRect() const override { return chart_->axisRect()->rect(); }
  void draw(QCPPainter* painter) override {
    // The kept sweep lies under everything the present one draws.
    if (first_ == layers::kFirstTrace) {
      chart_->tracesRepainted(*painter);
      chart_->paintLastSweep(painter);
    }
    for (int n = first_; n <= last_; ++n) chart_->paintLayer(painter, n);
  }

 private:
  ScopeChart* chart_;
  int first_, last_;
};

ScopeChart::ScopeChart(QWidget* parent) : QCustomPlot(parent) {
  setObjectName(QStringLiteral("Scope"));
  setMouseTracking(true);
  setInteractions(QCP::Interactions());  // no zoom, no pan, no selection
  setBackground(Qt::white);
  setNotAntialiasedElements(QCP::aeAll);
  setPlottingHint(QCP::phFastPolylines, true);

  QCPAxisRect* rect = axisRect();
  rect->setAutoMargins(QCP::msNone);
  rect->setBackground(Qt::white);

  // Scale1X: the one time axis, in ticks.
  xAxis->setRange(0, 1000);
  xAxis->setNumberFormat(QStringLiteral("f"));
  xAxis->setNumberPrecision(0);
  xAxis->grid()->setVisible(false);
  xAxis->setTickLabelColor(Qt::black);
  xAxis2->setVisible(false);
  yAxis->grid()->setVisible(false);
  yAxis2->grid()->setVisible(false);

  // Scale1Y left next to the plot, Scale4Y further left; Scale2Y right next to
  // the plot with caption "2", Scale3Y further right.
  QCPAxis* s1 = yAxis;
  QCPAxis* s2 = yAxis2;
  QCPAxis* s4 = rect->addAxis(QCPAxis::atLeft);
  QCPAxis* s3 = rect->addAxis(QCPAxis::atRight);
  scales_ = {s1, s2, s3, s4};
  QFont bold = font();
  bold.setBold(true);
  for (QCPAxis* a : scales_) {
    a->setVisible(true);
    a->setRange(-75, 40);
    a->grid()->setVisible(false);
    a->setTickLabelFont(bold);
    a->setLabelFont(bold);
  }
  s2->setLabel(QStringLiteral("2"));
  setProbePalette(kinetra::ProbePalette::Classic);
  layoutScales();

  // The time caption sits at the lower right of the chart.
  auto* caption = new QCPItemText(this);
  caption->setLayer(QStringLiteral("axes"));
  caption->setClipToAxisRect(false);
  caption->position->setType(QCPItemPosition::ptViewportRatio);
  caption->position->setCoords(1.0, 1.0);
  caption->setPositionAlignment(Qt::AlignRight | Qt::AlignBottom);
  caption->setPadding(QMargins(0, 0, 8, 4));
  caption->setText(QStringLiteral("time (mSec)"));

  // Traces get a paint buffer of their own so new trace data repaints only
  // that buffer; markers and the tracker's crosshair (on "overlay") are cheap
  // layers above it.
  addLayer(QStringLiteral("traces"), layer(QStringLiteral("main")), limAbove);
  addLayer(QStringLiteral("markers"), layer(QStringLiteral("traces")), limAbove);
  tracesLayer_ = layer(QStringLiteral("traces"));
  markersLayer_ = layer(QStringLiteral("markers"));
  tracesLayer_->setMode(QCPLayer::lmBuffered);
  markersLayer_->setMode(QCPLayer::lmBuffered);
  tracesPainter_ = new LayerPainter(this, layers::kFirstTrace, layers::kLastTrace, QStringLiteral("traces"));
  markersPainter_ = new LayerPainter(this, layers::kFirstMarker, kLayerCount, QStringLiteral("markers"));

  frameTimer_.setInterval(kFrameIntervalMs);
  connect(&frameTimer_, &QTimer::timeout, this, &ScopeChart::flushFrame);
  frameTimer_.start();
}

ScopeChart::~ScopeChart() = default;

void ScopeChart::touch(int layer) {
  if (layers::isTrace(layer))
    tracesDirty_ = true;
  else
    markersDirty_ = true;
}

QCPAxis* ScopeChart::layerYAxis(int layer) const {
  // A probe's trace and marker layers share its scale.
  if (layers::isTrace(layer) || layers::isMarker(layer)) return scales_[layers::probeIndex(layer)];
  return scales_[0];
}

// --- drawing ----------------------------------------------------------------

void ScopeChart::SetActiveLayer(int layer) {
  if (layer >= 1 && layer <= kLayerCount) activeLayer_ = layer;
}

void ScopeChart::SetDataColor(kinetra::Rgb colour) {
  colour_ = toQColor(colour);
}
void ScopeChart::SetDataColor(const QColor& colour) {
  colour_ = colour;
}
void ScopeChart::SetLineWidth(int width) {
  width_ = std::max(1, width);
}
void ScopeChart::SetPenStyle(kinetra::PenStyle style) {
  style_ = style;
}

void ScopeChart::MoveTo(double x, double y) {
  pen_ = QPointF(x, y);
}

void ScopeChart::beginPiece(Layer& lay) {
  if (lay.piece.open && lay.piece.pass == pass_) return;  // this call's piece goes on
  const int tick = recorder_.currentTick();
  Piece& piece = lay.piece;
  if (piece.open && piece.tick == tick) {
    // The same tick again: what its earlier run drew goes, so holding a tick
    // costs no more than running, for as long as it is held.
    forgetPainted(activeLayer_, lay);
    lay.runs.resize(piece.runs);
    if (!lay.runs.empty()) lay.runs.back().points.resize(piece.points);
    lay.segments = piece.segments;
    // The model went on meanwhile: join the new piece to where the tick before
    // ended, as its first drawing was.
    if (!lay.runs.empty()) {
      Run& run = lay.runs.back();
      if (run.points.back() != pen_ && run.points.back().x() == pen_.x() && run.colour == colour_ &&
          run.width == width_ && run.style == style_) {
        run.points.push_back(pen_);
        ++lay.segments;
      }
    }
  } else {
    piece.tick = tick;
    piece.runs = lay.runs.size();
    piece.points = lay.runs.empty() ? 0 : lay.runs.back().points.size();
    piece.segments = lay.segments;
  }
  piece.open = true;
  piece.pass = pass_;
}

void ScopeChart::DrawTo(double x, double y) {
  Layer& lay = activeLayerBuffers();
  const bool trace = layers::isTrace(activeLayer_);
  if (trace && recorder_.followsTicks()) beginPiece(lay);
  const QPointF to(x, y);
  Run* run = lay.runs.empty() ? nullptr : &lay.runs.back();
  if (!run || run->points.back() != pen_ || run->colour != colour_ || run->width != width_ || run->style != style_) {
    lay.runs.push_back(Run{colour_, width_, style_, {pen_}});
    run = &lay.runs.back();
  }
  run->points.push_back(to);
  ++lay.segments;
  pen_ = to;
  if (trace) {
    widestTrace_ = std::max(widestTrace_, width_);
    recorder_.recordSample(activeLayer_, x, y);
  }
  touch(activeLayer_);
}

void ScopeChart::MarkSpike(double x) {
  // Marked while the probe's trace layer is active.
  recorder_.markSpike(activeLayer_, x);
}

void ScopeChart::Line(double x1, double y1, double x2, double y2) {
  MoveTo(x1, y1);
  Layer& lay = activeLayerBuffers();
  lay.runs.push_back(Run{colour_, width_, style_, {QPointF(x1, y1), QPointF(x2, y2)}});
  ++lay.segments;
  if (layers::isTrace(activeLayer_)) widestTrace_ = std::max(widestTrace_, width_);
  pen_ = QPointF(x2, y2);
  touch(activeLayer_);
}

void ScopeChart::MarkAt(double x, double y, MarkSymbol symbol) {
  Layer& lay = activeLayerBuffers();
  // Duplicate marks are suppressed: a mark of the same symbol within one pixel
  // of an existing one adds nothing.
  const QPointF p = R2M(activeLayer_, x, y);
  for (const Mark& m : lay.marks) {
    const QPointF q = R2M(activeLayer_, m.at.x(), m.at.y());
    if (m.symbol == symbol && std::abs(p.x() - q.x()) <= 1.0 && std::abs(p.y() - q.y()) <= 1.0) return;
  }
  lay.marks.push_back(Mark{QPointF(x, y), symbol, colour_});
  if (layers::isTrace(activeLayer_)) tracesFull_ = true;
  touch(activeLayer_);
}

void ScopeChart::Text(double x, double y, int size, const QString& text, int dx, int dy, TextAlign align) {
  Layer& lay = activeLayerBuffers();
  lay.labels.push_back(Label{QPointF(x, y), size, text, dx, dy, align, colour_});
  if (layers::isTrace(activeLayer_)) tracesFull_ = true;
  touch(activeLayer_);
}

void ScopeChart::RemoveItemsByLayer(int layer) {
  if (layer < 1 || layer > kLayerCount) return;
  Layer& lay = layers_[layer - 1];
  lay.runs.clear();
  lay.marks.clear();
  lay.labels.clear();
  lay.segments = 0;
  lay.piece.open = false;
  recorder_.clear(layer);
  if (layers::isTrace(layer)) tracesFull_ = true;
  touch(layer);
}

void ScopeChart::ClearGraf() {
  for (int n = 1; n <= kLayerCount; ++n) RemoveItemsByLayer(n);
  clearLastSweep();
}

// --- the last sweep ----------------------------------------------------------

void ScopeChart::endSweep(int layer) {
  if (layer >= 1 && layer <= kLayerCount) recorder_.endSweep(layer, layers_[layer - 1].runs);
  RemoveItemsByLayer(layer);
}

void ScopeChart::setKeepLastSweep(bool on) {
  if (!on) clearLastSweep();
  recorder_.setKeepLastSweep(on);
}

void ScopeChart::clearLastSweep() {
  if (recorder_.clearLastSweep()) tracesFull_ = true;
}

// --- palette and measurements --------------------------------------------------

void ScopeChart::setProbePalette(kinetra::ProbePalette palette) {
  palette_ = palette;
  for (const kinetra::ScopeProbeStyle& probe : kinetra::scopeProbeStyles()) {
    const QColor c = toQColor(probe.colourIn(palette_));
    QCPAxis* a = scales_[probe.scale() - 1];
    a->setTickLabelColor(c);
    a->setBasePen(QPen(c));
    a->setTickPen(QPen(c));
    a->setSubTickPen(QPen(c));
    a->setLabelColor(c);
  }
  fullDirty_ = true;
}

QColor ScopeChart::layerColour(int layer, const QColor& drawn) const {
  if (!layers::isTrace(layer) && !layers::isMarker(layer)) return drawn;
  const int traceLayer = layers::isMarker(layer) ? layers::traceOf(layer) : layer;
  for (const kinetra::ScopeProbeStyle& probe : kinetra::scopeProbeStyles())
    if (probe.traceLayer == traceLayer) return toQColor(probe.colourIn(palette_));
  return drawn;
}

int ScopeChart::itemCount(int layer) const {
  const Layer& lay = layers_.at(layer - 1);
  return lay.segments + static_cast<int>(lay.marks.size() + lay.labels.size());
}

void ScopeChart::ShowGraf() {
  fullDirty_ = true;
}

void ScopeChart::SuppressPaint() {
  suppressed_ = true;
}
void ScopeChart::ReleasePaint() {
  suppressed_ = false;
}

// --- scales -----------------------------------------------------------------

void ScopeChart::SetScaleRange(int scale, double rangeHigh, double rangeLow) {
  if (scale < 1 || scale > kScaleCount) return;
  scales_[scale - 1]->setRange(rangeLow, rangeHigh);
  fullDirty_ = true;
}

double ScopeChart::ScaleRangeHigh(int scale) const {
  return scale >= 1 && scale <= kScaleCount ? scales_[scale - 1]->range().upper : 0.0;
}

double ScopeChart::ScaleRangeLow(int scale) const {
  return scale >= 1 && scale <= kScaleCount ? scales_[scale - 1]->range().lower : 0.0;
}

void ScopeChart::SetScaleVisible(int scale, bool visible) {
  if (scale < 1 || scale > kScaleCount) return;
  scales_[scale - 1]->setVisible(visible);
  fullDirty_ = true;
}

void ScopeChart::SetLayerVisible(int layer, bool visible) {
  if (layer < 1 || layer > kLayerCount) return;
  layers_[layer - 1].visible = visible;
  if (layers::isTrace(layer)) tracesFull_ = true;
  touch(layer);
}

void ScopeChart::SetRange(int layer, double xLow, double yLow, double xHigh, double yHigh) {
  SetXRange(xLow, xHigh);
  layerYAxis(layer)->setRange(yLow, yHigh);
  fullDirty_ = true;
}

void ScopeChart::SetXRange(double low, double high) {
  xAxis->setRange(low, high);
  fullDirty_ = true;
}

double ScopeChart::XLow() const {
  return xAxis->range().lower;
}
double ScopeChart::XHigh() const {
  return xAxis->range().upper;
}

void ScopeChart::M2R(int layer, double px, double py, double& x, double& y) const {
  x = xAxis->pixelToCoord(px);
  y = layerYAxis(layer)->pixelToCoord(py);
}

QPointF ScopeChart::R2M(int layer, double x, double y) const {
  return QPointF(xAxis->coordToPixel(x), layerYAxis(layer)->coordToPixel(y));
}

bool ScopeChart::insidePlot(const QPointF& px) const {
  return axisRect()->rect().contains(px.toPoint());
}

// --- mouse --------------------------------------------------------------------

void ScopeChart::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  emit chartMouseDown(event->button(), p, event->modifiers());
  event->accept();
}

void ScopeChart::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  emit chartMouseMove(p, insidePlot(p));
  event->accept();
}

void ScopeChart::leaveEvent(QEvent* event) {
  emit chartMouseLeave();
  QCustomPlot::leaveEvent(event);
}

// --- painting ---------------------------------------------------------------

void ScopeChart::flushFrame() {
  if (suppressed_ || !isVisible()) return;
  if (fullDirty_) {
    fullDirty_ = tracesDirty_ = markersDirty_ = tracesFull_ = false;
    replot(rpQueuedRefresh);
    ++paintCount_;
    return;
  }
  if (!tracesDirty_ && !markersDirty_ && !tracesFull_) return;
  if (tracesFull_ || (tracesDirty_ && !paintNewTraces())) tracesLayer_->replot();
  if (markersDirty_) markersLayer_->replot();
  tracesDirty_ = markersDirty_ = tracesFull_ = false;
  ++paintCount_;
}

namespace {

// The pixmap of a paint buffer: the plot hands out only painters on it, and a
// frame must paint its strip into the buffer a full repaint painted in.
struct BufferPixmap : QCPPaintBufferPixmap {
  static QPixmap* of(QCPPaintBufferPixmap* buffer) { return &(buffer->*(&BufferPixmap::mBuffer)); }
};

}  // namespace

void ScopeChart::tracesRepainted(const QCPPainter& painter) {
  // Only a repaint of the plot's own buffer counts; an export paints the
  // same layers into a picture of its own.
  QCPAbstractPaintBuffer* found = nullptr;
  for (const QSharedPointer<QCPAbstractPaintBuffer>& buffer : mPaintBuffers) {
    auto* pixmapBuffer = dynamic_cast<QCPPaintBufferPixmap*>(buffer.data());
    if (pixmapBuffer && BufferPixmap::of(pixmapBuffer) == painter.device()) found = buffer.data();
  }
  if (!found) return;
  tracesBuffer_ = found;
  tracesClip_ = painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect() : axisRect()->rect();
  tracesHints_ = painter.renderHints();
  tracesModes_ = painter.modes();
  for (int n = layers::kFirstTrace; n <= layers::kLastTrace; ++n) {
    const Layer& lay = layers_[n - 1];
    painted_[layers::probeIndex(n)] = {lay.runs.size(), lay.runs.empty() ? 0 : lay.runs.back().points.size()};
  }
  staleLow_ = 0;
  staleHigh_ = -1;
}

void ScopeChart::forgetPainted(int traceLayer, const Layer& lay) {
  // Called before the layer goes back to where its piece began.
  const Piece& piece = lay.piece;
  const auto cover = [this](double x) {
    if (staleLow_ > staleHigh_) {
      staleLow_ = staleHigh_ = x;
    } else {
      staleLow_ = std::min(staleLow_, x);
      staleHigh_ = std::max(staleHigh_, x);
    }
  };
  for (std::size_t r = piece.runs > 0 ? piece.runs - 1 : 0; r < lay.runs.size(); ++r) {
    const std::vector<QPointF>& points = lay.runs[r].points;
    // From the piece's first point: the segment that joined it goes too.
    const std::size_t from = r + 1 == piece.runs && piece.points > 0 ? piece.points - 1 : 0;
    for (std::size_t i = from; i < points.size(); ++i) cover(points[i].x());
  }
  Painted& painted = painted_[layers::probeIndex(traceLayer)];
  if (painted.runs > piece.runs || (painted.runs == piece.runs && painted.points > piece.points))
    painted = {piece.runs, piece.points};
}

bool ScopeChart::paintNewTraces() {
  // The buffer the last full repaint painted in, while the plot still has it
  // (it replaces its buffers only in a replot, which repaints the traces and
  // so tells which is theirs).
  QPixmap* buffer = nullptr;
  for (const QSharedPointer<QCPAbstractPaintBuffer>& held : mPaintBuffers)
    if (held.data() == tracesBuffer_) buffer = BufferPixmap::of(static_cast<QCPPaintBufferPixmap*>(held.data()));
  if (!buffer || buffer->isNull()) return false;

  // The data x of what is new since the last frame, and of what went.
  double low = staleLow_, high = staleHigh_;
  bool any = staleLow_ <= staleHigh_;
  for (int n = layers::kFirstTrace; n <= layers::kLastTrace; ++n) {
    const Layer& lay = layers_[n - 1];
    // Marks and labels on a trace layer are rare: those frames paint whole.
    if (!lay.marks.empty() || !lay.labels.empty()) return false;
    const Painted& painted = painted_[layers::probeIndex(n)];
    if (painted.runs > lay.runs.size()) return false;
    for (std::size_t r = painted.runs > 0 ? painted.runs - 1 : 0; r < lay.runs.size(); ++r) {
      const std::vector<QPointF>& points = lay.runs[r].points;
      std::size_t from = 0;
      if (r + 1 == painted.runs) {
        if (points.size() <= painted.points) continue;
        from = painted.points > 0 ? painted.points - 1 : 0;  // from the point it goes on from
      }
      for (std::size_t i = from; i < points.size(); ++i) {
        const double x = points[i].x();
        if (!any) {
          low = high = x;
          any = true;
        } else {
          low = std::min(low, x);
          high = std::max(high, x);
        }
      }
    }
  }
  if (any) {
    const double a = xAxis->coordToPixel(low), b = xAxis->coordToPixel(high);
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    // The strip: the new segments, their pens and the edge marks they may
    // bring (an arrowhead reaches 4 pixels either side), the plot's height.
    const int margin = 2 * widestTrace_ + 8;
    const QRect strip = QRect(QPoint(static_cast<int>(std::floor(std::min(a, b))) - margin, tracesClip_.top()),
                              QPoint(static_cast<int>(std::ceil(std::max(a, b))) + margin, tracesClip_.bottom())) &
                        tracesClip_;
    if (!strip.isEmpty()) {
      // Every segment whose pen may reach into the strip is painted whole,
      // under the same clip as a full repaint: clipping at the strip would
      // move a pixel of a line now and then. Only the strip is copied in.
      const double reach = widestTrace_ + 6;
      const double wa = xAxis->pixelToCoord(strip.left() - reach);
      const double wb = xAxis->pixelToCoord(strip.right() + 1 + reach);
      const XWindow window{false, std::min(wa, wb), std::max(wa, wb)};
      const qreal ratio = buffer->devicePixelRatio();
      if (strip_.size() != buffer->size() || strip_.devicePixelRatio() != ratio) {
        strip_ = QImage(buffer->size(), QImage::Format_ARGB32_Premultiplied);
        strip_.setDevicePixelRatio(ratio);
      }
      {
        QCPPainter painter(&strip_);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(strip, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHints(painter.renderHints(), false);
        painter.setRenderHints(tracesHints_, true);
        painter.setModes(tracesModes_);
        painter.setClipRect(tracesClip_);
        painter.setAntialiasing(false);
        paintLastSweep(&painter, window);
        for (int n = layers::kFirstTrace; n <= layers::kLastTrace; ++n) paintLayer(&painter, n, window);
      }
      {
        QPainter copy(buffer);
        copy.setCompositionMode(QPainter::CompositionMode_Source);
        copy.drawImage(QRectF(strip), strip_,
                       QRectF(strip.x() * ratio, strip.y() * ratio, strip.width() * ratio, strip.height() * ratio));
      }
      update(strip);
    }
  }
  for (int n = layers::kFirstTrace; n <= layers::kLastTrace; ++n) {
    const Layer& lay = layers_[n - 1];
    painted_[layers::probeIndex(n)] = {lay.runs.size(), lay.runs.empty() ? 0 : lay.runs.back().points.size()};
  }
  staleLow_ = 0;
  staleHigh_ = -1;
  return true;
}

namespace {

// The runs, or of each run the stretch whose segments reach into the data x
// window [low, high] with one segment more on either side: the joins inside
// the window are then those of the whole line and its ends lie outside. A
// dotted run is painted from its start, so its dots fall where they always do.
void paintRuns(QCPPainter* painter, const std::vector<ScopeChart::Run>& runs, const QCPAxis* x, const QCPAxis* y,
               bool all, double low, double high, const std::function<QColor(const QColor&)>& colourOf) {
  std::vector<QPointF> pixels;
  for (const ScopeChart::Run& run : runs) {
    const std::vector<QPointF>& points = run.points;
    std::size_t from = 0, to = points.size();
    if (!all) {
      std::size_t first = points.size(), last = 0;
      for (std::size_t i = 0; i < points.size(); ++i) {
        const double a = points[i].x();
        const double b = i + 1 < points.size() ? points[i + 1].x() : a;
        if (std::max(a, b) >= low && std::min(a, b) <= high) {
          if (first == points.size()) first = i;
          last = i;
        }
      }
      if (first == points.size()) continue;
      from = run.style == kinetra::PenStyle::Dot || first == 0 ? 0 : first - 1;
      to = std::min(points.size(), last + 3);
    }
    QPen pen(colourOf(run.colour), run.width, run.style == kinetra::PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    pen.setCosmetic(true);
    painter->setPen(pen);
    pixels.resize(to - from);
    for (std::size_t i = from; i < to; ++i)
      pixels[i - from] = QPointF(x->coordToPixel(points[i].x()), y->coordToPixel(points[i].y()));
    painter->drawPolyline(pixels.data(), static_cast<int>(pixels.size()));
  }
}

// A kept sweep's colour: the probe's, faded most of the way to the white
// plot, so it reads as a shadow of the present trace and needs no blending.
QColor faded(const QColor& c) {
  constexpr double keep = 0.3;
  auto mix = [](int channel) { return static_cast<int>(std::lround(255.0 - (255.0 - channel) * keep)); };
  return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
}

}  // namespace

void ScopeChart::paintLastSweep(QCPPainter* painter, const XWindow& window) const {
  if (!recorder_.hasLastSweep()) return;
  for (int n = layers::kFirstTrace; n <= layers::kLastTrace; ++n) {
    if (!layers_[n - 1].visible) continue;
    const QColor colour = faded(layerColour(n, Qt::black));
    paintRuns(painter, recorder_.lastSweep(n).runs, xAxis, layerYAxis(n), window.all, window.low, window.high,
              [&colour](const QColor&) { return colour; });
  }
}

void ScopeChart::paintLayer(QCPPainter* painter, int n, const XWindow& window) const {
  const Layer& lay = layers_[n - 1];
  if (!lay.visible) return;
  QCPAxis* yA = layerYAxis(n);
  paintRuns(painter, lay.runs, xAxis, yA, window.all, window.low, window.high,
            [this, n](const QColor& drawn) { return layerColour(n, drawn); });
  if (layers::isTrace(n)) {
    // A small arrowhead inside the plot, its tip on the edge the trace left by.
    painter->setPen(Qt::NoPen);
    for (const EdgeMark& m : offScaleMarks(n)) {
      if (!window.all && (m.x < window.low || m.x > window.high)) continue;
      const double px = xAxis->coordToPixel(m.x);
      const double edge = yA->coordToPixel(m.top ? yA->range().upper : yA->range().lower);
      const double base = m.top ? edge + 7 : edge - 7;
      const QPointF head[3] = {{px, edge}, {px - 4, base}, {px + 4, base}};
      painter->setBrush(layerColour(n, m.colour));
      painter->drawPolygon(head, 3);
    }
    painter->setBrush(Qt::NoBrush);
  }
  for (const Mark& m : lay.marks)
    markStyle(m.symbol, layerColour(n, m.colour))
        .drawShape(painter, xAxis->coordToPixel(m.at.x()), yA->coordToPixel(m.at.y()));
  for (const Label& l : lay.labels) {
    QFont f = font();
    f.setPointSize(l.size);
    painter->setFont(f);
    const QRectF r = labelBox(n, l);
    // On a white card of its own, so a trace running behind never crosses
    // the numbers.
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(255, 255, 255, 235));
    painter->drawRect(r.adjusted(-2, -1, 2, 1));
    painter->setBrush(Qt::NoBrush);
    painter->setPen(layerColour(n, l.colour));
    painter->drawText(r, (l.align == TextAlign::Right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, l.text);
  }
}

std::vector<ScopeChart::EdgeMark> ScopeChart::offScaleMarks(int n) const {
  std::vector<EdgeMark> marks;
  if (!layers::isTrace(n)) return marks;
  const QCPRange range = layerYAxis(n)->range();
  const auto side = [&range](double y) { return y > range.upper ? 1 : (y < range.lower ? -1 : 0); };
  // Runs that continue one another (a change of pen) share one stretch
  // beyond the edge, and so one mark.
  int before = 0;
  const QPointF* last = nullptr;
  for (const Run& run : layers_[n - 1].runs) {
    for (std::size_t i = 0; i < run.points.size(); ++i) {
      const QPointF& p = run.points[i];
      const QPointF* from = i > 0 ? &run.points[i - 1] : nullptr;
      if (i == 0 && !(last && *last == p)) before = 0;
      const int now = side(p.y());
      if (now != 0 && now != before) {
        double x = p.x();
        if (from && from->y() != p.y()) {
          const double edge = now > 0 ? range.upper : range.lower;
          x = from->x() + (p.x() - from->x()) * (edge - from->y()) / (p.y() - from->y());
        }
        marks.push_back({x, now > 0, run.colour});
      }
      before = now;
    }
    if (!run.points.empty()) last = &run.points.back();
  }
  return marks;
}

QRectF ScopeChart::labelBox(int layer, const Label& l) const {
  QFont f = font();
  f.setPointSize(l.size);
  const QCPAxis* yA = layerYAxis(layer);
  const QPointF anchor(xAxis->coordToPixel(l.at.x()) + l.dx, yA->coordToPixel(l.at.y()) - l.dy);
  // The text block sits above-left (right-aligned) or above-right
  // (left-aligned) of the shifted anchor.
  const QFontMetrics fm(f);
  const QRect box = fm.boundingRect(QRect(0, 0, 1000, 1000), Qt::AlignLeft | Qt::AlignTop, l.text);
  QRectF r(anchor.x(), anchor.y() - box.height(), box.width(), box.height());
  if (l.align == TextAlign::Right) r.moveRight(anchor.x());
  // A point near an edge of the plot keeps its label whole: the card moves
  // in rather than being cut by the edge.
  const QRectF plot = QRectF(axisRect()->rect()).adjusted(3, 2, -3, -2);
  if (r.right() > plot.right()) r.moveRight(plot.right());
  if (r.left() < plot.left()) r.moveLeft(plot.left());
  if (r.bottom() > plot.bottom()) r.moveBottom(plot.bottom());
  if (r.top() < plot.top()) r.moveTop(plot.top());
  return r;
}

// --- scale layout -------------------------------------------------------------

void ScopeChart::layoutScales() {
  // Two scales stand on each side: the inner one at the plot, the outer one
  // far enough out that the inner scale's labels, its caption and the outer
  // scale's ticks never touch. The widest label a probe scale shows, even
  // shifted a long way, is about "-188".
  const QFontMetrics fm(scales_[0]->tickLabelFont());
  const int label = fm.horizontalAdvance(QStringLiteral("-188"));
  const int pad = scales_[0]->tickLabelPadding();
  const int ticksIn = scales_[0]->tickLengthIn();
  constexpr int gap = 6;
  // The inner scales stand close to the plot, the right one a pixel further
  // out than the left: kept, the chart has always been laid out so.
  const int blue = 4, red = 5;
  const int black = blue + pad + label + gap + ticksIn;
  const int caption = scales_[1]->labelPadding() + QFontMetrics(scales_[1]->labelFont()).height();
  const int green = red + pad + label + caption + gap + ticksIn;
  scales_[0]->setOffset(blue);
  scales_[1]->setOffset(red);
  scales_[2]->setOffset(green);
  scales_[3]->setOffset(black);
  constexpr int edge = 4;
  const QMargins margins(black + pad + label + edge, 20, green + pad + label + edge, 40);
  axisRect()->setMargins(margins);
  setMinimumSize(margins.left() + margins.right() + 120, margins.top() + margins.bottom() + 120);
  fullDirty_ = true;
}

}  // namespace kinetra::ui
