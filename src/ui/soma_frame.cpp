/*
 * Builds the editing panel for a soma part: a dimensions group bound to the part's frame, then a
 * column with a bold heading and three read-outs for input current, maximum input current this
 * scan and output voltage, all stacked above a stretch. The read-outs and the on switch work on
 * the SomaPart given at construction; only a reference is kept, so the part must outlive the
 * widget.
 */
#include "ui/soma_frame.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "sim/soma.h"
#include "ui/controls_widgets.h"

namespace kinetra::ui {

SomaFrameWidget::SomaFrameWidget(kinetra::SomaPart& part, QWidget* parent)
    : PartFrameWidget(QStringLiteral("TSomaFrame1"), QColor(240, 251, 255), Qt::black, parent), part_(part) {
  kinetra::TSomaFrame& f = part.TSomaFrame1;

  QGroupBox* dims = dimensionsGroup(f, "neCM");

  QGroupBox* io = group(QString(), QString());
  auto* ioColumn = new QVBoxLayout(io);
  ioColumn->setContentsMargins(6, 2, 6, 6);
  ioColumn->setSpacing(3);
  QLabel* heading = label(QStringLiteral(" Soma I/O"), io);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  ioColumn->addWidget(heading);
  NumLabWidget* input = readOut(f.nlInput, "nlInput", io);
  // Each hint joins a short text and a longer one with a bar.
  setHint(input, QStringLiteral("Iinput|Input current [picoA]"));
  NumLabWidget* maxInput = readOut(f.nlMaxInput, "nlMaxInput", io);
  setHint(maxInput, QStringLiteral("MaxIn|Maximum Input current [picoA] this scan"));
  NumLabWidget* output = readOut(f.nlOutput, "nlOutput", io);
  setHint(output, QStringLiteral("Out|Output voltage [mV]"));
  ioColumn->addWidget(input);
  ioColumn->addWidget(maxInput);
  ioColumn->addWidget(output);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(6, 4, 6, 6);
  column->setSpacing(4);
  column->addWidget(dims);
  column->addWidget(io);
  // The stretch keeps both groups packed at the top when the frame is taller than they need.
  column->addStretch(1);
}

void SomaFrameWidget::setPartOn(bool on) { part_.setOn(on); }
bool SomaFrameWidget::partOn() const { return part_.cbOn(); }

PartFrameWidget* createSomaFrame(kinetra::Part& part) {
  auto* soma = dynamic_cast<kinetra::SomaPart*>(&part);
  // Any other kind of part gives nullptr, which the caller has to handle.
  return soma ? new SomaFrameWidget(*soma) : nullptr;
}

}  // namespace kinetra::ui
