/*
 * Builds the axon's frame from the part's TAxonFrame1. The frame has a dimensions group and an
 * In/Out group of three read-outs, and the base class helpers stack both in one column. The On
 * state is read from and written to the part directly. createAxonFrame returns a frame only when
 * the part's dynamic type is an AxonPart.
 */
#include "ui/parts/axon_frame.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "sim/axon.h"
#include "ui/parts/controls_widgets.h"

namespace kinetra::ui {

AxonFrameWidget::AxonFrameWidget(kinetra::AxonPart& part, QWidget* parent)
    : PartFrameWidget(kinetra::PartFamily::Axon, parent), part_(part) {
  kinetra::TAxonFrame& f = part.TAxonFrame1;

  QGroupBox* dims = dimensionsGroup(f, "neCM");

  QGroupBox* io = group(QString(), QStringLiteral("In/Out"));
  QVBoxLayout* ioColumn = groupColumn(io);
  ioColumn->addWidget(readOut(f.nlOutput, "nlOutput", io));
  ioColumn->addWidget(readOut(f.nlMaxInput, "nlMaxInput", io));
  ioColumn->addWidget(readOut(f.nlInput, "nlInput", io));

  stackParts({dims, io});
}

void AxonFrameWidget::setPartOn(bool on) {
  part_.setOn(on);
}
bool AxonFrameWidget::partOn() const {
  return part_.cbOn();
}

PartFrameWidget* createAxonFrame(kinetra::Part& part) {
  auto* axon = dynamic_cast<kinetra::AxonPart*>(&part);
  return axon ? new AxonFrameWidget(*axon) : nullptr;
}

}  // namespace kinetra::ui
