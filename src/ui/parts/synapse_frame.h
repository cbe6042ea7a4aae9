#pragma once
// The synapse's frame: EPSP/IPSP choice, dimensions, in/out read-outs and the
// STDP weight slider.
#include <QLineF>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/parts/part_window.h"

class QRadioButton;

namespace kinetra {
class Part;
class SynapsePart;
class TSynapseFrame;
}  // namespace kinetra

namespace kinetra::ui {

// The weight over the last sweeps, drawn small in the "STDP" group: one
// column per sweep (the current one on the right), the weight as a step
// line, green at 0 or more and red below, with the zero level dashed when in view. It
// draws from the model's history at display rate, never from a tick.
class WeightTraceView : public QWidget {
  Q_OBJECT
 public:
  explicit WeightTraceView(const kinetra::TSynapseFrame& model, QWidget* parent = nullptr);

  struct Segment {
    QLineF line;
    bool negative = false;  // drawn red
  };
  // The line as it is drawn now, in the widget's pixels.
  std::vector<Segment> segments() const;
  // Repaints when the history has changed since the last look.
  void refresh();

  QSize sizeHint() const override { return {160, 54}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRectF plotRect() const;
  // The weights the widget's height spans, from the history kept.
  struct Scale {
    double low = 0.0, high = 0.0;
  };
  Scale scale() const;
  // Where a weight stands on that scale.
  double yOf(double weight, const Scale& scale) const;
  const kinetra::TSynapseFrame& model_;
  std::size_t seenPoints_ = 0;
  std::int64_t seenSweep_ = -1;
  double seenWeight_ = 0.0;
  int seenTick_ = -1;
};

class SynapseFrameWidget : public PartFrameWidget {
  Q_OBJECT
 public:
  explicit SynapseFrameWidget(kinetra::SynapsePart& part, QWidget* parent = nullptr);
  void setPartOn(bool on) override;
  bool partOn() const override;
  void attachWindow(PartWindow& window) override;

  QRadioButton* rbEPSP() const { return rbEPSP_; }
  QRadioButton* rbIPSP() const { return rbIPSP_; }

  // The window-level EPSP and IPSP actions: the model marks or clears the
  // rows and asks for the wires; the view recolours the frame and the icon.
  void rbEPSPClick();
  void rbIPSPClick();

 protected:
  void refreshExtra() override;

 private:
  void chooseKind(const QString& kind, const std::function<void()>& choose);
  kinetra::SynapsePart& part_;
  PartWindow* window_ = nullptr;
  WeightTraceView* weightTrace_ = nullptr;
  QRadioButton* rbEPSP_;
  QRadioButton* rbIPSP_;
};

// The frame for a synapse part; nullptr when the part is of another family.
PartFrameWidget* createSynapseFrame(kinetra::Part& part);

}  // namespace kinetra::ui
