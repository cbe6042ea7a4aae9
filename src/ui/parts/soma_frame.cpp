/*
 * Builds the soma's frame as two stacked groups: the shared dimensions group, whose capacitance
 * display is named neCM, and an untitled I/O group that carries its own bold heading label in
 * place of a title. Each read-out is made through the base class builders, so the window's refresh
 * reaches all of them. The On state passes straight through to the SomaPart model.
 */
#include "ui/parts/soma_frame.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "sim/soma.h"
#include "ui/parts/controls_widgets.h"

namespace kinetra::ui {

SomaFrameWidget::SomaFrameWidget(kinetra::SomaPart& part, QWidget* parent)
    : PartFrameWidget(kinetra::PartFamily::Soma, parent), part_(part) {
  kinetra::TSomaFrame& f = part.TSomaFrame1;

  QGroupBox* dims = dimensionsGroup(f, "neCM");

  QGroupBox* io = group(QString(), QString());
  // A top margin of 2 instead of the default 4, since the group has no title and the heading label
  // sits at its top.
  QVBoxLayout* ioColumn = groupColumn(io, 2);
  QLabel* heading = label(QStringLiteral(" Soma I/O"), io);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  ioColumn->addWidget(heading);
  NumLabWidget* input = readOut(f.nlInput, "nlInput", io);
  setHint(input, QStringLiteral("Iinput|Input current [picoA]"));
  NumLabWidget* maxInput = readOut(f.nlMaxInput, "nlMaxInput", io);
  setHint(maxInput, QStringLiteral("MaxIn|Maximum Input current [picoA] this scan"));
  NumLabWidget* output = readOut(f.nlOutput, "nlOutput", io);
  setHint(output, QStringLiteral("Out|Output voltage [mV]"));
  ioColumn->addWidget(input);
  ioColumn->addWidget(maxInput);
  ioColumn->addWidget(output);

  stackParts({dims, io});
}

void SomaFrameWidget::setPartOn(bool on) {
  part_.setOn(on);
}
bool SomaFrameWidget::partOn() const {
  return part_.cbOn();
}

PartFrameWidget* createSomaFrame(kinetra::Part& part) {
  auto* soma = dynamic_cast<kinetra::SomaPart*>(&part);
  // The frame is built with no parent; the caller places it in the window.
  return soma ? new SomaFrameWidget(*soma) : nullptr;
}

}  // namespace kinetra::ui
