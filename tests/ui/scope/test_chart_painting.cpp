// The chart paints only what the probes drew since the last frame, over the
// strip of the plot it covers: the picture must be the one a full repaint of
// the same state gives, pixel for pixel, through sweeps, wraps, markers, scale
// changes and a held tick drawn anew.
#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QTest>
#include <array>
#include <cmath>
#include <functional>

#include "ui/scope/scope_chart.h"
#include "ui_test_registry.h"

using namespace kinetra::ui;
using kinetra::PenStyle;
using kinetra::Rgb;

namespace {

// Records where the chart was last repainted.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) region = static_cast<QPaintEvent*>(event)->region().boundingRect();
    return false;
  }
  QRect region;
};

// The tick being drawn: the chart's tick source.
int drawingTick = 0;

// A probe's signal: slow waves with spikes beyond the top of the scale and
// dips beyond the bottom, different on each layer.
double signal(int layer, int tick) {
  if (tick % (29 + 7 * layer) == 0) return 90.0;
  if (tick % (41 + 5 * layer) == 0) return -160.0;
  return -65.0 + 12.0 * std::sin(tick * 0.05 * layer) + 3.0 * layer;
}

// Draws ticks [from, to) on the four trace layers as the probes do, each
// layer in a pen of its own: layer 3 dotted for a stretch, layer 4 two
// pixels wide.
void drawTicks(ScopeChart& chart, int& tick, int to, double offset = 0.0) {
  const Rgb colours[] = {{0, 0, 255}, {255, 0, 0}, {0, 128, 0}, {0, 0, 0}};
  for (; tick < to; ++tick) {
    drawingTick = tick;
    chart.beginDispatch();
    for (int layer = 1; layer <= 4; ++layer) {
      chart.SetActiveLayer(layer);
      chart.SetDataColor(colours[layer - 1]);
      chart.SetLineWidth(layer == 4 ? 2 : 1);
      chart.SetPenStyle(layer == 3 && tick > 120 && tick < 200 ? PenStyle::Dot : PenStyle::Solid);
      chart.MoveTo(tick, signal(layer, tick - 1) + offset);
      chart.DrawTo(tick + 1, signal(layer, tick) + offset);
    }
  }
}

int differingPixels(const QImage& a, const QImage& b, QPoint* first) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y) && n++ == 0) *first = QPoint(x, y);
  return n;
}

}  // namespace

class TestChartPainting : public QObject {
  Q_OBJECT

  // Frames of 32 ticks (what the display rate sees at real time) up to
  // `to`; after each, what shows must equal a full repaint, and the frame
  // must have repainted a strip, not the chart.
  void framesMatchFullRepaint(ScopeChart& chart, int& tick, int to, const char* what,
                              const std::function<void(int)>& betweenTicks = {}) {
    PaintWatch watch(&chart);
    QCoreApplication::processEvents();  // what a full repaint before queued
    while (tick < to) {
      const int end = std::min(to, tick + 32);
      while (tick < end) {
        drawTicks(chart, tick, tick + 1);
        if (betweenTicks) betweenTicks(tick);
      }
      watch.region = QRect();
      chart.flushFrame();
      QCoreApplication::processEvents();
      QVERIFY2(watch.region.isValid() && watch.region.width() < chart.width() / 4,
               qPrintable(QStringLiteral("%1: frame at tick %2 repainted %3 pixels wide")
                              .arg(what)
                              .arg(tick)
                              .arg(watch.region.width())));
      const QImage incremental = chart.grab().toImage();
      chart.replot(QCustomPlot::rpImmediateRefresh);
      const QImage full = chart.grab().toImage();
      QPoint at;
      const int differing = differingPixels(incremental, full, &at);
      QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1: %2 pixels differ at tick %3, first at %4,%5")
                                              .arg(what)
                                              .arg(differing)
                                              .arg(tick)
                                              .arg(at.x())
                                              .arg(at.y())));
    }
  }

 private slots:
  void theKeptPictureIsTheFullRepaint() {
    ScopeChart chart;
    chart.resize(700, 420);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    for (int scale = 1; scale <= 4; ++scale) {
      chart.SetScaleVisible(scale, true);
      chart.SetScaleRange(scale, 40, -100);
    }
    chart.SetXRange(0, 400);
    int tick = 0;
    // The tick source the oscilloscope gives: a held tick replaces its drawing.
    chart.setTickSource([] { return drawingTick; });
    chart.flushFrame();

    framesMatchFullRepaint(chart, tick, 160, "sweep");

    // A scale change repaints whole; the frames after it go on in strips.
    chart.SetScaleRange(2, 20, -90);
    chart.flushFrame();
    framesMatchFullRepaint(chart, tick, 230, "after a scale change");

    // Markers and their labels on the marker layers, set while it runs.
    chart.SetActiveLayer(5);
    chart.SetDataColor(Rgb{0, 0, 255});
    chart.MarkAt(100, -60, MarkSymbol::LeftMarker);
    chart.Text(100, -60, 8, QStringLiteral("12.5 mV"), 4, 4, TextAlign::Left);
    chart.flushFrame();
    framesMatchFullRepaint(chart, tick, 300, "with a marker");

    // Held: every tick from 310 on is drawn three times over, each time with
    // other values, as a held tick whose model goes on; what it drew before
    // goes.
    framesMatchFullRepaint(chart, tick, 360, "held tick", [&chart](int next) {
      if (next < 310) return;
      for (int again = 1; again <= 2; ++again) {
        int held = next - 1;
        drawTicks(chart, held, next, 15.0 * again);
      }
    });

    // A wrap with the last sweep kept: the sweep goes faint under the next.
    chart.setKeepLastSweep(true);
    for (int layer = 1; layer <= 4; ++layer) chart.clearLayer(layer);
    tick = 0;
    chart.flushFrame();
    QVERIFY(chart.recorder().hasLastSweep());
    framesMatchFullRepaint(chart, tick, 200, "after a wrap");
  }
};

KINETRA_UI_TEST(TestChartPainting)
#include "test_chart_painting.moc"
