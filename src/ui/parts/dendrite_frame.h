#pragma once
// The dendrite's frame: dimensions and the input/output read-outs.
#include "ui/parts/part_window.h"

namespace kinetra {
class Part;
class DendritePart;
}  // namespace kinetra

namespace kinetra::ui {

class DendriteFrameWidget : public PartFrameWidget {
  Q_OBJECT
 public:
  explicit DendriteFrameWidget(kinetra::DendritePart& part, QWidget* parent = nullptr);
  void setPartOn(bool on) override;
  bool partOn() const override;

 private:
  kinetra::DendritePart& part_;
};

// The frame for a dendrite part; nullptr when the part is of another family.
PartFrameWidget* createDendriteFrame(kinetra::Part& part);

}  // namespace kinetra::ui
