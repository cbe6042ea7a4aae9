#include "ui/setup/group_set.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "sim/circuit.h"
#include "sim/part_factory.h"
#include "ui/common/dialogs.h"
#include "ui/common/part_kinds.h"
#include "ui/parts/controls_widgets.h"
#include "ui/parts/part_window.h"
#include "ui/plan/part_icon.h"

namespace kinetra::ui {

using kinetra::PartFamily;

// ---------------------------------------------------------------------------
// TfrmClone

struct TfrmClone::Panel {
  PartFamily kind;
  QString heading;
  QString pnlName, cbOnName, disconnectName, dockName, setName, frameName;
  // Messages for a part window that lacks a control; empty: skipped quietly.
  QString noCbOn, noDisconnect, noDock, noFrame;
  QStringList values;  // copied by Set, in this order
  bool lookUpWeight = false;

  std::unique_ptr<kinetra::Part> templatePart;
  QFrame* pnl = nullptr;
  QCheckBox* cb = nullptr;
  QPushButton* disconnect = nullptr;
  QPushButton* dock = nullptr;
  QPushButton* set = nullptr;
  PartFrameWidget* frame = nullptr;
  QStringList names;
};

namespace {

const QStringList kDimensions{QStringLiteral("nsLength"), QStringLiteral("nsDiameter")};

}  // namespace

TfrmClone::TfrmClone(kinetra::Circuit& circuit, QWidget* parent)
    : QWidget(parent, Qt::Window), SH_(new TStretchHandle(this)) {
  setObjectName(QStringLiteral("frmClone"));
  setWindowTitle(QStringLiteral("Group Set"));
  findWindow_ = [](const QString& objectName) -> QWidget* {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == objectName) return w;
    return nullptr;
  };

  auto add = [this](PartFamily kind, QString heading, QString pnl, QString cb, QString disc, QString dock, QString set,
                    QString frame, QString noCbOn, QString noDisc, QString noDock, QString noFrame, QStringList values,
                    bool weight) {
    auto p = std::make_unique<Panel>();
    p->kind = kind;
    p->heading = std::move(heading);
    p->pnlName = std::move(pnl);
    p->cbOnName = std::move(cb);
    p->disconnectName = std::move(disc);
    p->dockName = std::move(dock);
    p->setName = std::move(set);
    p->frameName = std::move(frame);
    p->noCbOn = std::move(noCbOn);
    p->noDisconnect = std::move(noDisc);
    p->noDock = std::move(noDock);
    p->noFrame = std::move(noFrame);
    p->values = std::move(values);
    p->lookUpWeight = weight;
    panels_.push_back(std::move(p));
  };
  add(PartFamily::Step, "Steps", "pnlCloneSteps", "cbOnSteps", "btnDisconnectSteps", "btnDockSteps", "btnSetSteps",
      "TStepFrame1", {}, {}, {}, "TStepFrame1 Not Found",
      {QStringLiteral("nsCurrent"), QStringLiteral("nsStart"), QStringLiteral("nsWidth")}, false);
  add(PartFamily::Synapse, "Synapses", "pnlCloneSynapse", "cbOnSynapse", "btnDisconnectSynapses", "btnDockSynapses",
      "btnSetSynapse", "TSynapseFrame1", {}, {}, {}, "Error about line 350", kDimensions, true);
  add(PartFamily::Dendrite, "Dendrites", "pnlCloneDendrites", "cbOnDendrite", "btnDisconnectDendrites",
      "btnDockDendrites", "btnSetDendrites", "TDendriteFrame1", "Dendriet cbOn Not Found",
      "Dendrite btnDisconnect not found", "Dendrite btnDockClick not found", "DendriteFrame Not Found", kDimensions,
      false);
  add(PartFamily::Soma, "Somas", "pnlCloneSomas", "cbOnSoma", "btnDisconnectSomas", "btnDockSomas", "btnSetSoma",
      "TSomaFrame1", "SOMA cbOn Not Found", "SOMA btnDisconnect Not Found", "SOMA btnDock Not Found",
      "SomaFrame Not Found", kDimensions, false);
  add(PartFamily::Axon, "Axons", "pnlCloneAxons", "cbOnAxon", "btnDisconnectAxons", "btnDockAxons", "btnSetAxons",
      "TAxonFrame1", {}, {}, {}, {}, kDimensions, false);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 4, 4, 4);
  row->setSpacing(4);
  row->setSizeConstraint(QLayout::SetFixedSize);  // the window takes the width of the panels shown
  for (auto& p : panels_) {
    buildPanel(*p, circuit);
    row->addWidget(p->pnl, 0, Qt::AlignTop);
    p->pnl->hide();
  }
  connect(SH_, &TStretchHandle::dragStarted, this, &TfrmClone::handleDragStarted);
  connect(SH_, &TStretchHandle::dragFinished, this, &TfrmClone::handleDragFinished);
}

TfrmClone::~TfrmClone() {
  handleEdit_.reset();
  // The handle's grab squares live on the field; take them away first.
  SH_->Detach();
  // The frames view the template parts: they go before the parts do.
  for (auto& p : panels_) delete p->pnl;
}

void TfrmClone::buildPanel(Panel& p, kinetra::Circuit& circuit) {
  const std::string templateName = "Clone_" + p.heading.toStdString();
  p.templatePart = kinetra::makePart(p.kind, templateName, circuit);
  if (p.templatePart) p.frame = partKind(p.kind).createFrame(*p.templatePart);

  p.pnl = new QFrame(this);
  p.pnl->setObjectName(p.pnlName);
  p.pnl->setFrameStyle(QFrame::Panel | QFrame::Raised);
  auto* column = new QVBoxLayout(p.pnl);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(4);

  auto* heading = new QLabel(p.heading, p.pnl);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  column->addWidget(heading);

  auto* strip = new QHBoxLayout;
  strip->setSpacing(4);
  p.cb = new QCheckBox(QStringLiteral("On"), p.pnl);
  p.cb->setObjectName(p.cbOnName);
  p.cb->setChecked(true);
  p.disconnect = new QPushButton(QStringLiteral("No Disconnect"), p.pnl);
  p.disconnect->setObjectName(p.disconnectName);
  p.dock = new QPushButton(QStringLiteral("No Dock"), p.pnl);
  p.dock->setObjectName(p.dockName);
  for (QPushButton* b : {p.disconnect, p.dock}) {
    b->setCheckable(true);
    b->setAutoDefault(false);
  }
  connect(p.disconnect, &QPushButton::clicked, this, [this, b = p.disconnect] { btnDisconnectClick(b); });
  connect(p.dock, &QPushButton::clicked, this, [this, b = p.dock] { btnDockClick(b); });
  strip->addWidget(p.cb);
  strip->addWidget(p.disconnect);
  strip->addWidget(p.dock);
  column->addLayout(strip);

  if (p.frame) {
    p.frame->setParent(p.pnl);
    connect(p.frame, &PartFrameWidget::edited, p.frame, &PartFrameWidget::refreshViews);
    p.frame->refreshViews();
    column->addWidget(p.frame, 1);
  }

  p.set = new QPushButton(p.pnl);
  p.set->setObjectName(p.setName);
  p.set->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  p.set->setIconSize(QSize(24, 24));
  p.set->setAutoDefault(false);
  p.set->setToolTip(QStringLiteral("Set every selected part of this kind"));
  const PartFamily kind = p.kind;
  connect(p.set, &QPushButton::clicked, this, [this, kind] { setKind(kind); });
  column->addWidget(p.set, 0, Qt::AlignHCenter);
}

TfrmClone::Panel* TfrmClone::panelOf(PartFamily kind) const {
  for (const auto& p : panels_)
    if (p->kind == kind) return p.get();
  return nullptr;
}

QFrame* TfrmClone::panel(PartFamily kind) const {
  const Panel* p = panelOf(kind);
  return p ? p->pnl : nullptr;
}
QStringList TfrmClone::list(PartFamily kind) const {
  const Panel* p = panelOf(kind);
  return p ? p->names : QStringList{};
}
QCheckBox* TfrmClone::cbOn(PartFamily kind) const {
  const Panel* p = panelOf(kind);
  return p ? p->cb : nullptr;
}
QPushButton* TfrmClone::btnDisconnect(PartFamily kind) const {
  const Panel* p = panelOf(kind);
  return p ? p->disconnect : nullptr;
}
QPushButton* TfrmClone::btnDock(PartFamily kind) const {
  const Panel* p = panelOf(kind);
  return p ? p->dock : nullptr;
}
QPushButton* TfrmClone::btnSet(PartFamily kind) const {
  const Panel* p = panelOf(kind);
  return p ? p->set : nullptr;
}
PartFrameWidget* TfrmClone::frame(PartFamily kind) const {
  const Panel* p = panelOf(kind);
  return p ? p->frame : nullptr;
}

void TfrmClone::Attach(QWidget* item) {
  if (!item) return;
  if (qobject_cast<PartIcon*>(item)) SH_->Attach(item);
  const std::string name = item->objectName().toStdString();
  Panel* p = panelOf(kinetra::familyOf(name));
  if (!p) return;  // scope probes and anything that is not a part
  p->names << item->objectName();
  p->pnl->show();
}

void TfrmClone::Detach() {
  SH_->Detach();
}

void TfrmClone::hidePanels() {
  for (auto& p : panels_) {
    p->pnl->hide();
    p->names.clear();
  }
}

void TfrmClone::btnDisconnectClick(QPushButton* sender) {
  sender->setText(sender->isChecked() ? QStringLiteral("Disconnect All") : QStringLiteral("No Disconnect"));
}

void TfrmClone::btnDockClick(QPushButton* sender) {
  sender->setText(sender->isChecked() ? QStringLiteral("Dock All") : QStringLiteral("No Dock"));
}

void TfrmClone::setKind(PartFamily kind) {
  const Panel* p = panelOf(kind);
  if (!p) return;
  // A copy: docking a part changes the field, never the list being walked.
  const QStringList names = p->names;
  auto set = [&] {
    for (const QString& name : names) setOne(*p, name);
  };
  if (history_)
    history_->record(QStringLiteral("Group Set ") + p->heading, set, names);
  else
    set();
}

void TfrmClone::handleDragStarted() {
  if (history_) handleEdit_ = std::make_unique<PlanHistory::Edit>(*history_);
}

void TfrmClone::handleDragFinished(TStretchHandle::Corner corner) {
  if (!handleEdit_) return;
  const std::vector<QWidget*> marked = SH_->attached();
  const QString what =
      marked.size() == 1 ? marked.front()->objectName() : QString::number(marked.size()) + QStringLiteral(" parts");
  handleEdit_->finish(
      (corner == TStretchHandle::Corner::BottomRight ? QStringLiteral("Resize ") : QStringLiteral("Move ")) + what);
  handleEdit_.reset();
}

void TfrmClone::setOne(const Panel& p, const QString& name) {
  auto report = [this](const QString& text) {
    if (!text.isEmpty()) showMessage(this, text);
  };
  QWidget* window = findWindow_ ? findWindow_(QStringLiteral("frm") + name) : nullptr;
  if (!window) {
    showMessage(this, QStringLiteral("frm") + name + QStringLiteral("Not Found."));
    return;
  }
  auto* partWindow = qobject_cast<PartWindow*>(window);

  // The check box's own setter: the window's On action runs on a change only.
  if (auto* on = window->findChild<QCheckBox*>(QStringLiteral("cbOn")))
    on->setChecked(p.cb->isChecked());
  else
    report(p.noCbOn);

  if (p.disconnect->isChecked()) {
    if (auto* b = window->findChild<QPushButton*>(QStringLiteral("btnDisconnect"))) {
      if (partWindow)
        partWindow->btnDisconnectClick();
      else
        b->click();
    } else {
      report(p.noDisconnect);
    }
  }
  if (p.dock->isChecked()) {
    if (auto* b = window->findChild<QPushButton*>(QStringLiteral("btnDock"))) {
      if (partWindow)
        partWindow->btnDockClick();
      else
        b->click();
    } else {
      report(p.noDock);
    }
  }

  auto* target = window->findChild<PartFrameWidget*>(p.frameName);
  if (!target) {
    report(p.noFrame);
    return;
  }
  // The weight is looked up and left as it is: a group Set never changes
  // what a synapse has learned.
  if (p.lookUpWeight && !target->findChild<WeightSliderWidget*>(QStringLiteral("slideWeight")))
    showMessage(this, QStringLiteral("slideWeight NOT found"));
  for (const QString& value : p.values) {
    auto* to = target->findChild<NumSpinWidget*>(value);
    auto* from = p.frame ? p.frame->findChild<NumSpinWidget*>(value) : nullptr;
    if (!to || !from) {
      showMessage(this, value + QStringLiteral(" NOT found"));
      continue;
    }
    // The model's value setter: the part recomputes as after a user change.
    to->model().setValue(from->model().value());
  }
  if (partWindow)
    partWindow->refreshControls();
  else
    target->refreshViews();
}

}  // namespace kinetra::ui
