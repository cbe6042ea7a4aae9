#pragma once
// The soma's frame: dimensions and the input/output read-outs.
#include "ui/parts/part_window.h"

namespace kinetra {
class Part;
class SomaPart;
}  // namespace kinetra

namespace kinetra::ui {

class SomaFrameWidget : public PartFrameWidget {
  Q_OBJECT
 public:
  explicit SomaFrameWidget(kinetra::SomaPart& part, QWidget* parent = nullptr);
  void setPartOn(bool on) override;
  bool partOn() const override;

 private:
  kinetra::SomaPart& part_;
};

// The frame for a soma part; nullptr when the part is of another family.
PartFrameWidget* createSomaFrame(kinetra::Part& part);

}  // namespace kinetra::ui
