#pragma once
// The step generator's frame: current, last in-pulse voltage, pulse start and
// width, and the output read-out.
#include "ui/parts/part_window.h"

namespace kinetra {
class Part;
class StepPart;
}  // namespace kinetra

namespace kinetra::ui {

class StepFrameWidget : public PartFrameWidget {
  Q_OBJECT
 public:
  explicit StepFrameWidget(kinetra::StepPart& part, QWidget* parent = nullptr);
  void setPartOn(bool on) override;
  bool partOn() const override;

 private:
  kinetra::StepPart& part_;
};

// The frame for a step part; nullptr when the part is of another family.
PartFrameWidget* createStepFrame(kinetra::Part& part);

}  // namespace kinetra::ui
