/*
 * Builds the dendrite's frame from the part's TDendriteFrame1. The frame has a dimensions group
 * and an In/Out group of three read-outs, stacked in one column by the base class helpers. Here
 * the capacitance display is named "neCm", and the input read-out carries its own hint. The On
 * state goes straight to the part. createDendriteFrame returns a frame only for a DendritePart.
 */
#include "ui/parts/dendrite_frame.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "sim/dendrite.h"
#include "ui/parts/controls_widgets.h"

namespace kinetra::ui {

DendriteFrameWidget::DendriteFrameWidget(kinetra::DendritePart& part, QWidget* parent)
    : PartFrameWidget(kinetra::PartFamily::Dendrite, parent), part_(part) {
  kinetra::TDendriteFrame& f = part.TDendriteFrame1;

  QGroupBox* dims = dimensionsGroup(f, "neCm");

  QGroupBox* io = group(QString(), QStringLiteral("In/Out"));
  QVBoxLayout* ioColumn = groupColumn(io);
  NumLabWidget* input = readOut(f.nlInput, "nlInput", io);
  // The hint is in "short|long" form: tooltip "Iinput", with the longer text in the status bar.
  setHint(input, QStringLiteral("Iinput|Input current [picoA] from source"));
  ioColumn->addWidget(input);
  ioColumn->addWidget(readOut(f.nlMaxInput, "nlMaxInput", io));
  // The read-outs are listed input first, unlike the axon's output-first column.
  ioColumn->addWidget(readOut(f.nlOutput, "nlOutput", io));

  stackParts({dims, io});
}

void DendriteFrameWidget::setPartOn(bool on) {
  part_.setOn(on);
}
bool DendriteFrameWidget::partOn() const {
  return part_.cbOn();
}

PartFrameWidget* createDendriteFrame(kinetra::Part& part) {
  auto* dendrite = dynamic_cast<kinetra::DendritePart*>(&part);
  return dendrite ? new DendriteFrameWidget(*dendrite) : nullptr;
}

}  // namespace kinetra::ui
