/*
 * Builds the step generator's frame. One grid holds the constant current spin and the voltage
 * display with their unit labels and a reset button, and a second grid holds the pulse start and
 * width. These sit in one column with the output read-out below them and spare room at the bottom.
 * Every value view is made through the base builders, so the window's refresh covers it, while the
 * reset button and the On state act on the StepPart model directly.
 */
#include "ui/parts/step_frame.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "sim/step.h"
#include "ui/parts/controls_widgets.h"

namespace kinetra::ui {

StepFrameWidget::StepFrameWidget(kinetra::StepPart& part, QWidget* parent)
    : PartFrameWidget(kinetra::PartFamily::Step, parent), part_(part) {
  kinetra::TStepFrame& f = part.TStepFrame1;

  QGroupBox* current = group(QString(), QStringLiteral("Constant Current [picoAmp]"));
  auto* cg = new QGridLayout(current);
  cg->setContentsMargins(6, 4, 6, 6);
  cg->setHorizontalSpacing(4);
  cg->setVerticalSpacing(4);
  NumSpinWidget* nsCurrent = spin(f.nsCurrent, "nsCurrent", current);
  // Named for screen readers and the lab report: no label stands on their left.
  nsCurrent->setAccessibleName(QStringLiteral("Current"));
  nsCurrent->setFieldHint(
      QStringLiteral("Select Current|Choose the output from the constant current generator, in steps of 0.1 pA"));
  cg->addWidget(nsCurrent, 0, 0);
  // The [pA] label spans columns 1 and 2, so row 0 lines up with row 1, where [mV] and " (above
  // Vr)" take one column each.
  cg->addWidget(label(QStringLiteral("[pA]"), current), 0, 1, 1, 2);
  NumEditWidget* vOut = display(f.neVOut, "neVOut", current);
  vOut->setAccessibleName(QStringLiteral("Voltage"));
  cg->addWidget(vOut, 1, 0);
  cg->addWidget(label(QStringLiteral("[mV]"), current), 1, 1);
  cg->addWidget(label(QStringLiteral(" (above Vr)"), current), 1, 2);
  auto* reset = new QPushButton(QStringLiteral("Reset (Constant Current 10pA)"), current);
  reset->setObjectName(QStringLiteral("btnResetCurrent"));
  reset->setAutoDefault(false);
  // The reset runs the model's own handler, which changes the current without going through the
  // spin view. Emitting edited lets the window bring every view back in line with the model.
  connect(reset, &QPushButton::clicked, this, [this] {
    part_.TStepFrame1.btnResetCurrentClick();
    emit edited();
  });
  cg->addWidget(reset, 2, 0, 1, 3);
  // Column 2 takes the spare width, keeping the numbers and units packed at the left.
  cg->setColumnStretch(2, 1);

  QGroupBox* pulse = group(QString(), QStringLiteral("Pulse"));
  auto* pg = new QGridLayout(pulse);
  pg->setContentsMargins(6, 4, 6, 6);
  pg->setHorizontalSpacing(6);
  pg->setVerticalSpacing(4);
  pg->addWidget(label(QStringLiteral("Start [mSec]"), pulse), 0, 0);
  pg->addWidget(spin(f.nsStart, "nsStart", pulse), 0, 1);
  pg->addWidget(label(QStringLiteral("Width [mSec]"), pulse), 1, 0);
  pg->addWidget(spin(f.nsWidth, "nsWidth", pulse), 1, 1);
  // The label column stretches, so the start and width spins stay at the right edge.
  pg->setColumnStretch(0, 1);

  // The output read-out sits outside both groups, directly in the frame's column.
  NumLabWidget* out = readOut(f.nlOutput, "nlOutput", this);
  setHint(out, QStringLiteral("Out|Output Voltage [mV]"));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(6, 6, 6, 6);
  column->setSpacing(6);
  column->addWidget(current);
  column->addWidget(pulse);
  column->addWidget(out);
  column->addStretch(1);
}

void StepFrameWidget::setPartOn(bool on) {
  part_.setOn(on);
}
bool StepFrameWidget::partOn() const {
  return part_.cbOn();
}

PartFrameWidget* createStepFrame(kinetra::Part& part) {
  auto* step = dynamic_cast<kinetra::StepPart*>(&part);
  return step ? new StepFrameWidget(*step) : nullptr;
}

}  // namespace kinetra::ui
