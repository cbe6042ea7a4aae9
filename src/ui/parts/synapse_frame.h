#pragma once
// The synapse's frame: EPSP/IPSP choice, dimensions, in/out read-outs and the
// STDP weight slider.
#include <functional>

#include "ui/parts/part_window.h"

class QRadioButton;

namespace kinetra {
class Part;
class SynapsePart;
}  // namespace kinetra

namespace kinetra::ui {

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
  QRadioButton* rbEPSP_;
  QRadioButton* rbIPSP_;
};

// The frame for a synapse part; nullptr when the part is of another kind.
PartFrameWidget* createSynapseFrame(kinetra::Part& part);

}  // namespace kinetra::ui
