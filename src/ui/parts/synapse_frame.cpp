#include "ui/parts/synapse_frame.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "sim/synapse.h"
#include "ui/common/colours.h"
#include "ui/parts/controls_widgets.h"

namespace kinetra::ui {

SynapseFrameWidget::SynapseFrameWidget(kinetra::SynapsePart& part, QWidget* parent)
    : PartFrameWidget(QStringLiteral("TSynapseFrame1"), toQColor(part.TSynapseFrame1.Color), Qt::black, parent),
      part_(part) {
  kinetra::TSynapseFrame& f = part.TSynapseFrame1;

  auto* kind = new QWidget(this);
  auto* kindRow = new QHBoxLayout(kind);
  kindRow->setContentsMargins(2, 0, 2, 0);
  rbEPSP_ = new QRadioButton(QStringLiteral("EPSP"), kind);
  rbEPSP_->setObjectName(QStringLiteral("rbEPSP"));
  rbIPSP_ = new QRadioButton(QStringLiteral("IPSP"), kind);
  rbIPSP_->setObjectName(QStringLiteral("rbIPSP"));
  rbEPSP_->setChecked(f.rbEPSP);
  rbIPSP_->setChecked(f.rbIPSP);
  kindRow->addWidget(rbEPSP_);
  kindRow->addWidget(rbIPSP_);
  kindRow->addStretch(1);
  // toggled, not clicked: a restore from the plan file that selects a button
  // runs its action as a click would.
  connect(rbEPSP_, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked) rbEPSPClick();
  });
  connect(rbIPSP_, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked) rbIPSPClick();
  });

  QGroupBox* dims = dimensionsGroup(f, "neCM");

  QGroupBox* io = group(QString(), QStringLiteral("In/Out"));
  QVBoxLayout* ioColumn = groupColumn(io);
  NumLabWidget* input = readOut(f.nlInput, "nlInput", io);
  setHint(input, QStringLiteral("Iinput|Input current [picoA] from source"));
  NumLabWidget* maxInput = readOut(f.nlMaxInput, "nlMaxInput", io);
  setHint(maxInput, QStringLiteral("MaxInput\r\n|Max Input current [picoA] this scan"));
  ioColumn->addWidget(input);
  ioColumn->addWidget(maxInput);
  ioColumn->addWidget(readOut(f.nlOutput, "nlOutput", io));

  QGroupBox* stdp = group(QString(), QStringLiteral("STDP"));
  QVBoxLayout* stdpColumn = groupColumn(stdp);
  stdpColumn->addWidget(readOut(f.nlWeight, "nlWeight", stdp));
  WeightSliderWidget* weight = slider(f.slideWeight, "slideWeight", stdp);
  weight->setBarColourSource([this] { return toQColor(part_.TSynapseFrame1.slideWeightBarColor); });
  // A double click puts the weight back to 0 through the model's own handler.
  connect(weight, &WeightSliderWidget::doubleClicked, this, [this] {
    part_.TSynapseFrame1.slideWeightDblClick();
    emit edited();
  });
  stdpColumn->addWidget(weight);

  stackParts({kind, dims, io, stdp});
}

void SynapseFrameWidget::attachWindow(PartWindow& window) {
  window_ = &window;
}

void SynapseFrameWidget::setPartOn(bool on) {
  part_.setOn(on);
  refreshExtra();
}
bool SynapseFrameWidget::partOn() const {
  return part_.cbOn();
}

void SynapseFrameWidget::rbEPSPClick() {
  chooseKind(QStringLiteral("EPSP "), [this] {
    part_.rbEPSPClick();
    if (window_ && part_.cbOn())
      window_->host().setIconColours(window_->partName(), QColor(192, 192, 192), std::nullopt, std::nullopt);
  });
}

void SynapseFrameWidget::rbIPSPClick() {
  chooseKind(QStringLiteral("IPSP "), [this] {
    part_.rbIPSPClick();
    if (window_ && part_.cbOn())
      window_->host().setIconColours(window_->partName(), QColor(255, 0, 0), std::nullopt, std::nullopt);
  });
}

void SynapseFrameWidget::chooseKind(const QString& kind, const std::function<void()>& choose) {
  // The choice marks the synapse's rows in the table, so it is a step of the
  // plan's history like a click on their "ISPS" cells. The group set's own
  // frame has no window and no rows.
  if (window_)
    window_->host().recordEdit(kind + window_->partName(), choose, {window_->partName()});
  else
    choose();
  emit edited();
}

void SynapseFrameWidget::refreshExtra() {
  const kinetra::TSynapseFrame& f = part_.TSynapseFrame1;
  const QColor colour = toQColor(f.Color);
  if (frameColour() != colour) setFrameColour(colour);
  // Switched off, the synapse ignores a change of kind, so none is offered.
  const bool on = part_.cbOn();
  if (rbEPSP_->isEnabled() != on) {
    rbEPSP_->setEnabled(on);
    rbIPSP_->setEnabled(on);
  }
  if (rbEPSP_->isChecked() != f.rbEPSP || rbIPSP_->isChecked() != f.rbIPSP) {
    const QSignalBlocker a(rbEPSP_), b(rbIPSP_);
    if (f.rbIPSP)
      rbIPSP_->setChecked(true);
    else
      rbEPSP_->setChecked(true);
  }
}

PartFrameWidget* createSynapseFrame(kinetra::Part& part) {
  auto* synapse = dynamic_cast<kinetra::SynapsePart*>(&part);
  return synapse ? new SynapseFrameWidget(*synapse) : nullptr;
}

}  // namespace kinetra::ui
