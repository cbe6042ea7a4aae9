#pragma once
// Crosshair 1 and the mouse read-outs of the oscilloscope. The tracker follows
// the mouse over the chart: inside the plot area it shows the dotted blue
// crosshair at the pointer and writes the pointer's time, its potential and
// that potential above rest into the window's "Mouse" fields; leaving the plot
// area hides the crosshair. The pointer is read in the data coordinates of the
// chart's active layer (the marker layer of the probe that drew last, or the
// one last clicked); the crosshair keeps those of the layer it is bound to.
#include <QObject>
#include <QPoint>

class QLineEdit;

namespace kinetra {
class Circuit;
}  // namespace kinetra

namespace kinetra::ui {

class ScopeChart;

class ScopeTracker : public QObject {
  Q_OBJECT
 public:
  // The window's "Mouse" fields the tracker writes.
  struct Fields {
    QLineEdit* time = nullptr;       // neCrossHairX
    QLineEdit* potential = nullptr;  // neV
    QLineEdit* aboveRest = nullptr;  // neAboveVRest
  };
  // Follows the chart's mouse from now on; lives as long as the chart.
  ScopeTracker(ScopeChart& chart, const kinetra::Circuit& circuit, Fields fields);

  // The layer whose Y scale the crosshair's position is in: 4, so it sits
  // under the mouse whatever layer the read-outs are taken in.
  static constexpr int kCrossHairLayer = 4;
  void setCrossHairVisible(bool on);
  bool crossHairVisible() const { return crossHairOn_; }
  void setCrossHairPos(double x, double y);
  double CrossHairPosX() const { return crossHairX_; }
  double CrossHairPosY() const { return crossHairY_; }
  // The last mouse position, in data coordinates of the active layer.
  double MousePosX() const { return mouseX_; }
  double MousePosY() const { return mouseY_; }

 private:
  class CrossHairPainter;

  void mousePressed(QPoint pixel);
  void mouseMoved(QPoint pixel, bool insidePlot);
  void readMousePos(QPoint pixel);
  void repaint();

  ScopeChart& chart_;
  const kinetra::Circuit& circuit_;
  Fields fields_;
  bool crossHairOn_ = false;
  double crossHairX_ = 0, crossHairY_ = 0;
  double mouseX_ = 0, mouseY_ = 0;
};

}  // namespace kinetra::ui
