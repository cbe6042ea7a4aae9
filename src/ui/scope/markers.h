#pragma once
// The oscilloscope's measurement markers. Four shapes choose a probe's marker
// layer (5 Blue, 6 Red, 7 Green, 8 Black) and a fifth resets them all. On the
// chosen layer a left click on the chart sets the left point and a right
// click the right point, each labelled with its tick and mV above rest; once
// both are set a line joins them. Each layer remembers its two points, so
// setting one side draws the other again.
#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>

#include "sim/chart_sink.h"
#include "sim/scope_probe.h"

namespace kinetra {
class Circuit;
}  // namespace kinetra

namespace kinetra::ui {

class ScopeChart;

// A small square with a white-to-colour gradient; clicking it chooses a
// marker layer (or resets the markers).
class MarkerShape : public QWidget {
  Q_OBJECT
 public:
  MarkerShape(const QString& objectName, const QString& text, QWidget* parent);
  void setFillColour(const QColor& c);
  void setGradientEndColour(const QColor& c);
  QColor fillColour() const { return fill_; }
  QColor gradientEndColour() const { return gradientEnd_; }
  bool selected = false;  // the shape's tag: its selected flag
  QSize sizeHint() const override { return {24, 22}; }

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QString text_;
  QColor fill_ = Qt::white;
  QColor gradientEnd_ = Qt::white;
};

// The row of five shapes (`gbMarkLayers`) and the points they set.
class ScopeMarkers : public QWidget {
  Q_OBJECT
 public:
  // Remembered points of one marker layer: 0 in a coordinate means none.
  struct Memory {
    float leftX = 0, leftY = 0, rightX = 0, rightY = 0;
    QString labelLeft, labelRight;
  };

  ScopeMarkers(ScopeChart& chart, const kinetra::Circuit& circuit, QWidget* parent);

  // The marker layer clicks on the chart act on: a shape chooses its own, the
  // reset shape none (chart_layers::kNoMarker).
  int chosenLayer() const { return chosen_; }
  // Chooses a marker layer or none as the shapes do, without touching them;
  // any other layer is ignored.
  void choose(int markLayer);
  const Memory& memory(int markLayer) const { return memory_.at(kinetra::chart_layers::probeIndex(markLayer)); }
  // Whether both markers of a marker layer are on the chart. Toggling the
  // colour off or clearing the layer or the chart hides them, though their
  // points stay remembered.
  bool bothShown(int markLayer) const;
  // A click on the chart at a pixel while `markLayer` (5..8) is chosen: the
  // layer is cleared, then the button's side is set there. Another button
  // only clears the layer. With `snap` the side goes to the peak or trough
  // of the probe's present sweep nearest to the click (where the probe drew
  // none, to the click). The caller repaints.
  void place(int markLayer, Qt::MouseButton button, QPoint pixel, bool snap = false);
  // Draws the shapes in the probes' colours of `palette`.
  void setProbePalette(kinetra::ProbePalette palette);

 signals:
  // A remembered point was set or forgotten.
  void markersChanged();
  // The reset shape was clicked (after the choice went back to none).
  void markersReset();

 private:
  void shapeClicked(int markLayer);
  void reset();
  Memory& memoryOf(int markLayer) { return memory_.at(kinetra::chart_layers::probeIndex(markLayer)); }
  MarkerShape* shapeOf(int markLayer) const { return shapes_[kinetra::chart_layers::probeIndex(markLayer)]; }
  QColor colourOf(int markLayer) const;

  ScopeChart& chart_;
  const kinetra::Circuit& circuit_;
  std::array<MarkerShape*, 4> shapes_{};  // Blue, Red, Green, Black
  MarkerShape* resetShape_ = nullptr;
  std::array<Memory, 4> memory_{};
  int chosen_ = kinetra::chart_layers::kNoMarker;
  kinetra::ProbePalette palette_ = kinetra::ProbePalette::Classic;
};

}  // namespace kinetra::ui
