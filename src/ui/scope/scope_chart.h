#pragma once
// The oscilloscope chart: 16 drawing layers over one QCustomPlot. Drawing calls
// only append to per-layer buffers (the probes call them inside a tick); the
// widget repaints from those buffers on its own display-rate timer, so a tick
// never paints and a burst of ticks costs one repaint.
//
// The traces' paint buffer is kept from frame to frame: a frame paints only
// what the probes drew since the last one, over the strip of the plot it
// covers, and the widget recomposes only that strip. The strip is painted
// the way a full repaint paints it (every trace that crosses it, in order,
// clipped at the plot as always) and then copied in, so the kept picture is
// the picture a full repaint gives. A full repaint happens only when the
// whole picture changes: a resize, a range, scale or palette change, a wrap
// (a trace layer cleared), the kept last sweep going.
//
// Layers 1-4 are the probes' traces, 5-8 their marker layers (chart_layers).
// Every layer's X is the time axis Scale1X; a probe's trace and marker layers
// share its Y scale. Layers 9-16 carry nothing and follow Scale1X / Scale1Y.
//
// What the chart keeps of a sweep beside its drawing (samples for the export,
// spikes, the kept last sweep) is its SweepRecorder's; the crosshair and the
// mouse read-outs are a ScopeTracker's, which follows the chart's mouse signals.
#include <qcustomplot.h>

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QTimer>
#include <array>
#include <vector>

#include "sim/chart_sink.h"
#include "sim/clock.h"
#include "sim/scope_measurements.h"
#include "sim/scope_probe.h"
#include "ui/scope/sweep_recorder.h"

namespace kinetra::ui {

enum class MarkSymbol { LeftMarker, RightMarker };

// The data x a painting of the chart covers: everything, or the trace
// segments that reach into [low, high].
struct ChartXWindow {
  bool all = true;
  double low = 0, high = 0;
};
enum class TextAlign { Left, Right };

class ScopeChart : public QCustomPlot, public kinetra::ChartSink, public kinetra::ClockChart {
  Q_OBJECT
 public:
  static constexpr int kLayerCount = kinetra::chart_layers::kCount;
  static constexpr int kScaleCount = 4;
  // Display rate of the repaint timer [ms].
  static constexpr int kFrameIntervalMs = 33;

  using Run = TraceRun;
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
    Piece piece;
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
  // Ranges of a layer's scales (x of Scale1X, y of the layer's Y scale).
  void SetRange(int layer, double xLow, double yLow, double xHigh, double yHigh);
  void SetXRange(double low, double high);
  double XLow() const;
  double XHigh() const;
  // Pixel (widget coordinates) to data coordinates of a layer.
  void M2R(int layer, double px, double py, double& x, double& y) const;
  // Data coordinates of a layer to pixels.
  QPointF R2M(int layer, double x, double y) const;

  // --- instrument ------------------------------------------------------------
  // The sweep's samples, spikes and the kept last sweep.
  const SweepRecorder& recorder() const { return recorder_; }
  // "Keep last sweep": at each wrap a probe layer's traces are kept and drawn
  // faint under the next sweep, one sweep deep. Off forgets them.
  void setKeepLastSweep(bool on);
  void clearLastSweep();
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

  // Where the ticks of the current sweep come from (the circuit's counter), so
  // a tick held at "Pause At:" replaces its drawing and the export can tell
  // which tick drew what. Without it the export keys on x.
  void setTickSource(std::function<int()> source) { recorder_.setTickSource(std::move(source)); }

  // Inspection (tests, export).
  const Layer& chartLayer(int n) const { return layers_.at(n - 1); }
  int itemCount(int layer) const;
  QCPAxis* scaleY(int scale) const { return scales_.at(scale - 1); }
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

 signals:
  // The chart's mouse, in pixels: the window's handlers and the tracker take
  // it from here.
  void chartMouseDown(Qt::MouseButton button, QPoint pixel, Qt::KeyboardModifiers modifiers);
  void chartMouseMove(QPoint pixel, bool insidePlot);
  void chartMouseLeave();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  class LayerPainter;
  friend class LayerPainter;

  Layer& activeLayerBuffers() { return layers_[activeLayer_ - 1]; }
  QCPAxis* layerYAxis(int layer) const;
  // Whether a pixel lies inside the plot area.
  bool insidePlot(const QPointF& px) const;
  void touch(int layer);
  void beginPiece(Layer& lay);
  void endSweep(int layer);
  void layoutScales();
  using XWindow = ChartXWindow;
  void paintLayer(QCPPainter* painter, int layer, const XWindow& window = {}) const;
  void paintLastSweep(QCPPainter* painter, const XWindow& window = {}) const;
  // A full repaint of the traces' buffer just ran on `painter`.
  void tracesRepainted(const QCPPainter& painter);
  // Paints what the probes drew since the last frame into the kept buffer
  // and recomposes only its strip; false when it cannot (and a full repaint
  // of the traces must).
  bool paintNewTraces();
  // A held tick's earlier drawing left a trace layer: the x it covered must
  // be painted again.
  void forgetPainted(int traceLayer, const Layer& lay);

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
  bool tracesFull_ = false;  // the traces' buffer must be repainted whole
  int paintCount_ = 0;
  QTimer frameTimer_;

  QCPLayer* tracesLayer_ = nullptr;
  QCPLayer* markersLayer_ = nullptr;
  LayerPainter* tracesPainter_ = nullptr;
  LayerPainter* markersPainter_ = nullptr;

  // What the kept traces' buffer shows of each trace layer: its first `runs`
  // runs, the last of them up to `points` points.
  struct Painted {
    std::size_t runs = 0;
    std::size_t points = 0;
  };
  std::array<Painted, kinetra::chart_layers::kProbeCount> painted_{};
  // Data x of drawing taken away since the last frame (a held tick drawn
  // anew); empty while staleLow_ > staleHigh_.
  double staleLow_ = 0, staleHigh_ = -1;
  int widestTrace_ = 1;  // widest pen on a trace layer [pixels]
  // Where the last full repaint of the traces painted and how: the plot's
  // paint buffer (only compared with those the plot holds, never followed
  // unless it is one of them), the clip and the painter's settings.
  const QCPAbstractPaintBuffer* tracesBuffer_ = nullptr;
  QRect tracesClip_;
  QPainter::RenderHints tracesHints_;
  QCPPainter::PainterModes tracesModes_;
  QImage strip_;  // where a frame's strip is painted before it is copied in

  SweepRecorder recorder_;
  kinetra::ProbePalette palette_ = kinetra::ProbePalette::Classic;
};

}  // namespace kinetra::ui
