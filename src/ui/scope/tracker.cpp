#include "ui/scope/tracker.h"

#include <QLineEdit>

#include "sim/circuit.h"
#include "sim/controls.h"
#include "ui/scope/scope_chart.h"

namespace kinetra::ui {

namespace {

const QString kOverlay = QStringLiteral("overlay");

QString readOutText(double value) {
  return QString::fromStdString(kinetra::formatFloat("#0.0#", value));
}

}  // namespace

// Draws the crosshair on the chart's overlay layer, which repaints on its own:
// following the mouse never repaints the traces.
class ScopeTracker::CrossHairPainter : public QCPLayerable {
 public:
  CrossHairPainter(ScopeChart& chart, const ScopeTracker& tracker)
      : QCPLayerable(&chart, kOverlay), chart_(chart), tracker_(tracker) {}

 protected:
  void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
  QRect clipRect() const override { return chart_.axisRect()->rect(); }
  void draw(QCPPainter* painter) override {
    if (!tracker_.crossHairVisible()) return;
    const QRect r = chart_.axisRect()->rect();
    const QPointF p = chart_.R2M(kCrossHairLayer, tracker_.CrossHairPosX(), tracker_.CrossHairPosY());
    painter->setPen(QPen(Qt::blue, 1, Qt::DotLine));
    painter->drawLine(QPointF(p.x(), r.top()), QPointF(p.x(), r.bottom()));
    painter->drawLine(QPointF(r.left(), p.y()), QPointF(r.right(), p.y()));
  }

 private:
  const ScopeChart& chart_;
  const ScopeTracker& tracker_;
};

ScopeTracker::ScopeTracker(ScopeChart& chart, const kinetra::Circuit& circuit, Fields fields)
    : QObject(&chart), chart_(chart), circuit_(circuit), fields_(fields) {
  new CrossHairPainter(chart, *this);  // the chart owns it, and this tracker
  connect(&chart, &ScopeChart::chartMouseDown, this, [this](Qt::MouseButton, QPoint pixel) { mousePressed(pixel); });
  connect(&chart, &ScopeChart::chartMouseMove, this, &ScopeTracker::mouseMoved);
  connect(&chart, &ScopeChart::chartMouseLeave, this, [this] { setCrossHairVisible(false); });
}

void ScopeTracker::setCrossHairVisible(bool on) {
  if (crossHairOn_ == on) return;
  crossHairOn_ = on;
  repaint();
}

void ScopeTracker::setCrossHairPos(double x, double y) {
  crossHairX_ = x;
  crossHairY_ = y;
  if (crossHairOn_) repaint();
}

void ScopeTracker::repaint() {
  chart_.layer(kOverlay)->replot();
}

void ScopeTracker::readMousePos(QPoint pixel) {
  chart_.M2R(chart_.ActiveLayer(), pixel.x(), pixel.y(), mouseX_, mouseY_);
}

void ScopeTracker::mousePressed(QPoint pixel) {
  readMousePos(pixel);
}

void ScopeTracker::mouseMoved(QPoint pixel, bool insidePlot) {
  readMousePos(pixel);
  if (!insidePlot) {
    setCrossHairVisible(false);
    return;
  }
  // The crosshair's X is the pointer's time on any layer; its Y is read on
  // the layer it is bound to, so it sits under the pointer.
  double cx = 0, cy = 0;
  chart_.M2R(kCrossHairLayer, pixel.x(), pixel.y(), cx, cy);
  setCrossHairVisible(true);
  setCrossHairPos(mouseX_, cy);
  fields_.time->setText(readOutText(mouseX_));
  fields_.potential->setText(readOutText(mouseY_));
  fields_.aboveRest->setText(readOutText(mouseY_ - circuit_.FVr));
}

}  // namespace kinetra::ui
