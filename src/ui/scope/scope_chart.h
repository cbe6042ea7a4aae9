#pragma once
// The oscilloscope chart: 16 drawing layers over one QCustomPlot. Drawing calls
// only append to per-layer buffers (the probes call them inside a tick); the
// widget repaints from those buffers on its own display-rate timer, so a tick
// never paints and a burst of ticks costs one repaint.
//
// Layers 1-4 are the probes' traces, 5-8 their marker layers. Every layer's X is
// the time axis Scale1X; layer n (1-4) and n+4 share the Y scale n. Layers 9-16
// carry nothing and follow Scale1X / Scale1Y.
#include <qcustomplot.h>

#include <QColor>
#include <QPointF>
#include <QString>
#include <QTimer>
#include <array>
#include <vector>

#include "sim/chart_sink.h"
#include "sim/clock.h"
#include "sim/scope_measurements.h"
#include "sim/scope_probe.h"

namespace kinetra::ui {

enum class MarkSymbol { LeftMarker, RightMarker };
enum class TextAlign { Left, Right };

class ScopeChart : public QCustomPlot, public kinetra::ChartSink, public kinetra::ClockChart {
  Q_OBJECT
 public:
  static constexpr int kLayerCount = 16;
  static constexpr int kScaleCount = 4;
  // Display rate of the repaint timer [ms].
  static constexpr int kFrameIntervalMs = 33;

  // One polyline drawn with one pen: consecutive MoveTo/DrawTo that continue
  // from the pen position with an unchanged pen extend the same run, so a whole
  // sweep of one probe is usually a handful of runs.
  struct Run {
    QColor colour;
    int width = 1;
    kinetra::PenStyle style = kinetra::PenStyle::Solid;
    std::vector<QPointF> points;
  };
  struct Mark {
    QPointF at;
    MarkSymbol symbol;
    QColor colour;
  };
  struct Label {
    QPointF at;
    int size = 8;
    QString text;
    int dx = 0, dy = 0;  // pixels: positive dx to the right, positive dy up
    TextAlign align = TextAlign::Left;
    QColor colour;
  };
  // Where the drawing of one dispatcher call began on a trace layer, so a
  // tick that runs again (held at "Pause At:") replaces what it drew before
  // instead of adding to it.
  struct Piece {
    bool open = false;
    int tick = 0;
    unsigned pass = 0;
    std::size_t runs = 0;    // runs before the piece
    std::size_t points = 0;  // points of the last of them before the piece
    int segments = 0;
  };
  struct Layer {
    bool visible = true;
    std::vector<Run> runs;
    std::vector<Mark> marks;
    std::vector<Label> labels;
    int segments = 0;  // line segments drawn (MoveTo starts none)
    // The last y a DrawTo left at each tick of the sweep, for the CSV export.
    std::vector<double> samples;
    std::vector<bool> sampled;
    Piece piece;
    // The ticks of the sweep at which the part the probe shows fired.
    std::vector<bool> spikes;
  };
  // What a probe layer drew in the sweep before the present one.
  struct Sweep {
    std::vector<Run> runs;
    std::vector<double> samples;
    std::vector<bool> sampled;
  };

  explicit ScopeChart(QWidget* parent = nullptr);
  ~ScopeChart() override;

  // --- kinetra::ChartSink ---------------------------------------------------
  void SetActiveLayer(int layer) override;
  int ActiveLayer() const override { return activeLayer_; }
  void SetDataColor(kinetra::Rgb colour) override;
  void SetLineWidth(int width) override;
  void SetPenStyle(kinetra::PenStyle style) override;
  void MoveTo(double x, double y) override;
  void DrawTo(double x, double y) override;
  void MarkSpike(double x) override;
  void SetScaleRange(int scale, double rangeHigh, double rangeLow) override;
  double ScaleRangeHigh(int scale) const override;
  double ScaleRangeLow(int scale) const override;
  void SetScaleVisible(int scale, bool visible) override;
  void SetLayerVisible(int layer, bool visible) override;

  // --- kinetra::ClockChart --------------------------------------------------
  void suppressPainting() override { SuppressPaint(); }
  void releasePainting() override { ReleasePaint(); }
  // The clock clears a trace layer only when the sweep wraps.
  void clearLayer(int layer) override { endSweep(layer); }
  void eraseAll() override { ClearGraf(); }
  double firstScaleLow() const override { return ScaleRangeLow(1); }
  double firstScaleHigh() const override { return ScaleRangeHigh(1); }
  void setLayerRange(int layer, double xLow, double xHigh, double yLow, double yHigh) override {
    SetRange(layer, xLow, yLow, xHigh, yHigh);
  }
  void beginDispatch() override { ++pass_; }

  // --- the rest of the chart's operations ----------------------------------
  void SetDataColor(const QColor& colour);
  QColor DataColor() const { return colour_; }
  int LineWidth() const { return width_; }
  kinetra::PenStyle CurrentPenStyle() const { return style_; }
  bool LayerVisible(int layer) const;
  void Line(double x1, double y1, double x2, double y2);
  void MarkAt(double x, double y, MarkSymbol symbol);
  void Text(double x, double y, int size, const QString& text, int dx, int dy, TextAlign align);
  void RemoveItemsByLayer(int layer);
  void ClearGraf();
  // Marks the chart for a repaint at the next frame.
  void ShowGraf();
  // While suppressed the frame timer does not repaint; release lets it again.
  void SuppressPaint();
  void ReleasePaint();
  bool paintSuppressed() const { return suppressed_; }
  // Ranges of a layer's scales (x of Scale1X, y of the layer's Y scale).
  void SetRange(int layer, double xLow, double yLow, double xHigh, double yHigh);
  void SetXRange(double low, double high);
  double XLow() const;
  double XHigh() const;
  // Pixel (widget coordinates) to data coordinates of a layer.
  void M2R(int layer, double px, double py, double& x, double& y) const;
  // Data coordinates of a layer to pixels.
  QPointF R2M(int layer, double x, double y) const;
  // Whether a pixel lies inside the plot area.
  bool insidePlot(const QPointF& px) const;

  // Crosshair 1: both lines, dotted, blue; its position is in data coordinates
  // of the layer it is bound to (4).
  void setCrossHairVisible(bool on);
  bool crossHairVisible() const { return crossHairOn_; }
  void setCrossHairPos(double x, double y);
  double CrossHairPosX() const { return crossHairX_; }
  double CrossHairPosY() const { return crossHairY_; }
  static constexpr int kCrossHairLayer = 4;
  // The last mouse position, in data coordinates of the active layer.
  double MousePosX() const { return mouseX_; }
  double MousePosY() const { return mouseY_; }

  // --- instrument ------------------------------------------------------------
  // "Keep last sweep": at each wrap a probe layer's traces are kept and drawn
  // faint under the next sweep, one sweep deep. Off forgets them.
  void setKeepLastSweep(bool on);
  bool keepLastSweep() const { return keepLastSweep_; }
  void clearLastSweep();
  bool hasLastSweep() const { return hasLastSweep_; }
  const Sweep& lastSweep(int traceLayer) const { return lastSweep_.at(traceLayer - 1); }
  // Probe layers 1-8 (traces and markers) are painted in their probe's colour
  // of this palette, so a change recolours what is already drawn; the scales
  // follow.
  void setProbePalette(kinetra::ProbePalette palette);
  kinetra::ProbePalette probePalette() const { return palette_; }
  // Where a label of a layer is painted [pixels]: beside its point, inside
  // the plot.
  QRectF labelBox(int layer, const Label& label) const;
  // The colour a layer is painted in (probe layers: their palette colour).
  QColor layerColour(int layer, const QColor& drawn) const;
  // Spikes marked on a trace layer (1-4) within the visible time range.
  kinetra::SpikeTally spikesInView(int traceLayer, double msPerTick) const;

  // Where the ticks of the current sweep come from (the circuit's counter), so
  // the export can tell which tick drew what. Without it the export keys on x.
  void setTickSource(std::function<int()> source) { tickSource_ = std::move(source); }

  // Inspection (tests, export).
  const Layer& chartLayer(int n) const { return layers_.at(n - 1); }
  int itemCount(int layer) const;
  QCPAxis* scaleX() const { return xAxis; }
  QCPAxis* scaleY(int scale) const { return scales_.at(scale - 1); }
  QCPAxis* layerYAxis(int layer) const;
  // How often the chart actually painted (repaint coalescing is measured on it).
  int paintCount() const { return paintCount_; }
  // Repaints now if anything changed and painting is not suppressed.
  void flushFrame();

  // Where a trace left its probe's scale: the time at which it crossed the
  // top or the bottom edge. Each is drawn as a mark on that edge, so a signal
  // beyond the scale still shows where it went.
  struct EdgeMark {
    double x = 0;
    bool top = false;
    QColor colour;
  };
  // The marks of a trace layer (1-4) on its scale's present range.
  std::vector<EdgeMark> offScaleMarks(int layer) const;

  // The value each probe layer (1-4) showed at each tick of the sweep:
  // "tick,<names...>" with absolute mV, empty where nothing was drawn. With
  // `withLastSweep`, four more columns "<name>.last" hold the kept sweep.
  QString tracesCsv(const QStringList& columnNames, bool withLastSweep = false) const;

 signals:
  void chartMouseDown(Qt::MouseButton button, QPoint pixel);
  void chartMouseMove(QPoint pixel, bool insidePlot);
  void chartMouseLeave();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  class LayerPainter;
  class CrossHairPainter;
  friend class LayerPainter;
  friend class CrossHairPainter;

  Layer& L(int n);
  void touch(int layer);
  int sampleTick(double x) const;
  void recordSample(double x, double y);
  void beginPiece(Layer& lay);
  void endSweep(int layer);
  void layoutScales();
  void paintLayer(QCPPainter* painter, int layer) const;
  void paintLastSweep(QCPPainter* painter) const;

  std::array<Layer, kLayerCount> layers_;
  std::array<QCPAxis*, kScaleCount> scales_{};
  int activeLayer_ = 1;
  QColor colour_ = Qt::black;
  int width_ = 1;
  kinetra::PenStyle style_ = kinetra::PenStyle::Solid;
  QPointF pen_{0, 0};
  unsigned pass_ = 0;  // dispatcher calls begun

  bool suppressed_ = false;
  bool tracesDirty_ = false;
  bool markersDirty_ = false;
  bool fullDirty_ = true;
  int paintCount_ = 0;
  QTimer frameTimer_;

  QCPLayer* tracesLayer_ = nullptr;
  QCPLayer* markersLayer_ = nullptr;
  LayerPainter* tracesPainter_ = nullptr;
  LayerPainter* markersPainter_ = nullptr;
  CrossHairPainter* crossHairPainter_ = nullptr;
  bool crossHairOn_ = false;
  double crossHairX_ = 0, crossHairY_ = 0;
  double mouseX_ = 0, mouseY_ = 0;
  std::function<int()> tickSource_;

  bool keepLastSweep_ = false;
  bool hasLastSweep_ = false;
  std::array<Sweep, 4> lastSweep_;
  kinetra::ProbePalette palette_ = kinetra::ProbePalette::Classic;
};

}  // namespace kinetra::ui
