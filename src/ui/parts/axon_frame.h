#pragma once
// The axon segment's frame: dimensions and the input/output read-outs.
#include "ui/parts/part_window.h"

namespace kinetra {
class Part;
class AxonPart;
}  // namespace kinetra

namespace kinetra::ui {

class AxonFrameWidget : public PartFrameWidget {
  Q_OBJECT
 public:
  explicit AxonFrameWidget(kinetra::AxonPart& part, QWidget* parent = nullptr);
  void setPartOn(bool on) override;
  bool partOn() const override;

 private:
  kinetra::AxonPart& part_;
};

// The frame for an axon part; nullptr when the part is of another family.
PartFrameWidget* createAxonFrame(kinetra::Part& part);

}  // namespace kinetra::ui
