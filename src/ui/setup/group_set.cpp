/*
 * Builds the Group Set window: for each family in kFamilies a hidden panel holding an On box,
 * Disconnect and Dock toggles, an editable frame over a private template part, and a Set button.
 * The plan field calls hidePanels, then Attach for each selected control, which lists the name
 * under its family and shows that panel. Set filters the list through the refusal hook and records
 * a step in the edit history when one is set. For each name it then finds the part window "frm" +
 * name and drives that window's own check box, buttons and spin models from the panel. Drags of
 * the stretch handle are recorded as Move or Resize edits.
 */
#include "ui/setup/group_set.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "sim/circuit.h"
#include "sim/part_factory.h"
#include "ui/common/dialogs.h"
#include "ui/common/part_families.h"
#include "ui/parts/controls_widgets.h"
#include "ui/parts/part_frames.h"
#include "ui/parts/part_window.h"

namespace kinetra::ui {

using kinetra::PartFamily;

// ---------------------------------------------------------------------------
// TfrmClone

struct TfrmClone::Panel {
  // Key for panelOf; each family in kFamilies gets exactly one panel.
  PartFamily family;
  const GroupSetPanel& facts;  // names and messages, from the family's row
  QString heading;
  QString frameName;
  // A row string "a  b" gives {"a", "b"}: doubled spaces leave no empty names. Each is the object
  // name of a NumSpinWidget looked up in both the template frame and the target frame.
  QStringList values;  // copied by Set, in this order

  // Owned here; null when makePart returns none, and then the panel has no frame.
  std::unique_ptr<kinetra::Part> templatePart{};
  QFrame* pnl = nullptr;
  QCheckBox* cb = nullptr;
  QPushButton* disconnect = nullptr;
  QPushButton* dock = nullptr;
  QPushButton* set = nullptr;
  PartFrameWidget* frame = nullptr;
  // Object names of the parts attached since the last hidePanels, in attach order; a name attached
  // twice is listed twice and set twice.
  QStringList names{};
};

TfrmClone::TfrmClone(kinetra::Circuit& circuit, QWidget* parent)
    // A tool window of the main window: it stays above it when that is clicked.
    : QWidget(parent, Qt::Tool), SH_(new TStretchHandle(this)) {
  setObjectName(QStringLiteral("frmClone"));
  setWindowTitle(QStringLiteral("Group Set"));
  // The default finder returns the first top-level widget with exactly that object name, or
  // nullptr; setWindowFinder can replace it.
  findWindow_ = [](const QString& objectName) -> QWidget* {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == objectName) return w;
    return nullptr;
  };

  // Panels are created in kFamilies order, which is also their left-to-right order in the row.
  for (PartFamily family : kFamilies) {
    const FamilyFacts& row = familyFacts(family);
    panels_.push_back(std::unique_ptr<Panel>(new Panel{
        .family = family,
        .facts = row.groupSet,
        .heading = QString::fromLatin1(row.paletteCaption),
        .frameName = QString::fromLatin1(row.frame.name),
        .values = QString::fromLatin1(row.groupSet.values).split(QLatin1Char(' '), Qt::SkipEmptyParts),
    }));
  }

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 4, 4, 4);
  row->setSpacing(4);
  row->setSizeConstraint(QLayout::SetFixedSize);  // the window takes the width of the panels shown
  for (auto& p : panels_) {
    buildPanel(*p, circuit);
    row->addWidget(p->pnl, 0, Qt::AlignTop);
    // Every panel starts hidden; Attach shows one when a part of its family is selected.
    p->pnl->hide();
  }
  connect(SH_, &TStretchHandle::dragStarted, this, &TfrmClone::handleDragStarted);
  connect(SH_, &TStretchHandle::dragFinished, this, &TfrmClone::handleDragFinished);
}

TfrmClone::~TfrmClone() {
  // An edit still open from a drag that never finished is dropped before the handle is detached.
  handleEdit_.reset();
  // The handle's grab squares live on the field; take them away first.
  SH_->Detach();
  // The frames view the template parts: they go before the parts do.
  for (auto& p : panels_) delete p->pnl;
}

void TfrmClone::buildPanel(Panel& p, kinetra::Circuit& circuit) {
  // The template part is named "Clone_" plus the panel heading.
  const std::string templateName = "Clone_" + p.heading.toStdString();
  p.templatePart = kinetra::makePart(p.family, templateName, circuit);
  if (p.templatePart) p.frame = createPartFrame(p.family, *p.templatePart);

  p.pnl = new QFrame(this);
  p.pnl->setObjectName(QString::fromLatin1(p.facts.panel));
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
  p.cb->setObjectName(QString::fromLatin1(p.facts.on));
  // Starts checked, so an untouched panel switches every selected part on.
  p.cb->setChecked(true);
  p.disconnect = new QPushButton(QStringLiteral("No Disconnect"), p.pnl);
  p.disconnect->setObjectName(QString::fromLatin1(p.facts.disconnect));
  p.dock = new QPushButton(QStringLiteral("No Dock"), p.pnl);
  p.dock->setObjectName(QString::fromLatin1(p.facts.dock));
  for (QPushButton* b : {p.disconnect, p.dock}) {
    b->setCheckable(true);
    b->setAutoDefault(false);
  }
  // The lambdas pass the pressed button so the shared handlers relabel the right panel's button.
  connect(p.disconnect, &QPushButton::clicked, this, [this, b = p.disconnect] { btnDisconnectClick(b); });
  connect(p.dock, &QPushButton::clicked, this, [this, b = p.dock] { btnDockClick(b); });
  strip->addWidget(p.cb);
  strip->addWidget(p.disconnect);
  strip->addWidget(p.dock);
  column->addLayout(strip);

  if (p.frame) {
    p.frame->setParent(p.pnl);
    // With no part window around it, the frame refreshes its own views after each edit of the
    // template.
    connect(p.frame, &PartFrameWidget::edited, p.frame, &PartFrameWidget::refreshViews);
    p.frame->refreshViews();
    column->addWidget(p.frame, 1);
  }

  p.set = new QPushButton(p.pnl);
  p.set->setObjectName(QString::fromLatin1(p.facts.set));
  p.set->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  p.set->setIconSize(QSize(24, 24));
  p.set->setAutoDefault(false);
  p.set->setToolTip(QStringLiteral("Set every selected part of this kind"));
  const PartFamily family = p.family;
  // Captures the family, not the panel, and looks the panel up again when clicked.
  connect(p.set, &QPushButton::clicked, this, [this, family] { setFamily(family); });
  column->addWidget(p.set, 0, Qt::AlignHCenter);
}

// Linear search over the panels; nullptr for a family outside kFamilies.
TfrmClone::Panel* TfrmClone::panelOf(PartFamily family) const {
  for (const auto& p : panels_)
    if (p->family == family) return p.get();
  return nullptr;
}

QFrame* TfrmClone::panel(PartFamily family) const {
  const Panel* p = panelOf(family);
  return p ? p->pnl : nullptr;
}
QStringList TfrmClone::list(PartFamily family) const {
  const Panel* p = panelOf(family);
  // Returns a copy of the names; an unknown family gives an empty list.
  return p ? p->names : QStringList{};
}
QCheckBox* TfrmClone::cbOn(PartFamily family) const {
  const Panel* p = panelOf(family);
  return p ? p->cb : nullptr;
}
QPushButton* TfrmClone::btnDisconnect(PartFamily family) const {
  const Panel* p = panelOf(family);
  return p ? p->disconnect : nullptr;
}
QPushButton* TfrmClone::btnDock(PartFamily family) const {
  const Panel* p = panelOf(family);
  return p ? p->dock : nullptr;
}
QPushButton* TfrmClone::btnSet(PartFamily family) const {
  const Panel* p = panelOf(family);
  return p ? p->set : nullptr;
}
PartFrameWidget* TfrmClone::frame(PartFamily family) const {
  const Panel* p = panelOf(family);
  return p ? p->frame : nullptr;
}

void TfrmClone::Attach(QWidget* item) {
  if (!item) return;
  const std::string name = item->objectName().toStdString();
  // The family comes from the object name alone, through familyOf.
  Panel* p = panelOf(kinetra::familyOf(name));
  if (!p) return;  // scope probes and anything that is not a part
  p->names << item->objectName();
  p->pnl->show();
}

// Only the stretch handle lets go; the panels and their lists stay until hidePanels.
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
  // The caption follows the toggle: checked reads "Disconnect All", so Set will disconnect;
  // unchecked reads "No Disconnect".
  sender->setText(sender->isChecked() ? QStringLiteral("Disconnect All") : QStringLiteral("No Disconnect"));
}

void TfrmClone::btnDockClick(QPushButton* sender) {
  sender->setText(sender->isChecked() ? QStringLiteral("Dock All") : QStringLiteral("No Dock"));
}

void TfrmClone::setFamily(PartFamily family) {
  const Panel* p = panelOf(family);
  if (!p) return;
  // A copy: docking a part changes the field, never the list being walked.
  QStringList names;
  // Each name is offered to the refusal hook with the action "Group Set"; with no hook set, every
  // name passes.
  for (const QString& name : p->names)
    if (!refuse_ || !refuse_(name, QStringLiteral("Group Set"))) names << name;
  // When every name is refused or none were attached, nothing is set and no history step is
  // recorded.
  if (names.isEmpty()) return;
  auto set = [&] {
    for (const QString& name : names) setOne(*p, name);
  };
  // The step is labelled "Group Set " plus the panel heading and names the parts it touches;
  // without a history the lambda runs at once.
  if (history_)
    history_->record(QStringLiteral("Group Set ") + p->heading, set, names);
  else
    set();
}

void TfrmClone::handleDragStarted() {
  // Without a history no edit is opened, and handleDragFinished then records nothing.
  if (history_) handleEdit_ = history_->open();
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
  auto report = [this](const char* text) {
    // A message text left empty in the family's row stays silent.
    if (*text) showMessage(this, QString::fromLatin1(text));
  };
  QWidget* window = findWindow_ ? findWindow_(QStringLiteral("frm") + name) : nullptr;
  // With no window for the name, this part is skipped with a message and the rest of the list goes
  // on.
  if (!window) {
    showMessage(this, QStringLiteral("frm") + name + QStringLiteral("Not Found."));
    return;
  }
  // Null when the window is not a PartWindow; the buttons are then clicked instead of calling its
  // handlers.
  auto* partWindow = qobject_cast<PartWindow*>(window);

  // The check box's own setter: the window's On action runs on a change only.
  if (auto* on = window->findChild<QCheckBox*>(QStringLiteral("cbOn")))
    on->setChecked(p.cb->isChecked());
  else
    report(p.facts.noOn);

  // Disconnect and dock run only while the panel's toggle is checked; a button missing from the
  // window is reported through the row's message.
  if (p.disconnect->isChecked()) {
    if (auto* b = window->findChild<QPushButton*>(QStringLiteral("btnDisconnect"))) {
      if (partWindow)
        partWindow->btnDisconnectClick();
      else
        b->click();
    } else {
      report(p.facts.noDisconnect);
    }
  }
  if (p.dock->isChecked()) {
    if (auto* b = window->findChild<QPushButton*>(QStringLiteral("btnDock"))) {
      if (partWindow)
        partWindow->btnDockClick();
      else
        b->click();
    } else {
      report(p.facts.noDock);
    }
  }

  // The frame is found by the name from the family's row; without it no value is copied and the
  // window is not refreshed, though On, disconnect and dock have already been applied.
  auto* target = window->findChild<PartFrameWidget*>(p.frameName);
  if (!target) {
    if (*p.facts.noFrame) showMessage(this, QString::fromLatin1(p.facts.noFrame).arg(p.frameName));
    return;
  }
  // The weight is looked up and left as it is: a group Set never changes
  // what a synapse has learned.
  if (p.facts.looksUpWeight && !target->findChild<WeightSliderWidget*>(QStringLiteral("slideWeight")))
    showMessage(this, QStringLiteral("slideWeight NOT found"));
  for (const QString& value : p.values) {
    auto* to = target->findChild<NumSpinWidget*>(value);
    auto* from = p.frame ? p.frame->findChild<NumSpinWidget*>(value) : nullptr;
    // Without a template frame every value reports "NOT found"; one missing spin box skips only
    // that value.
    if (!to || !from) {
      showMessage(this, value + QStringLiteral(" NOT found"));
      continue;
    }
    // The model's value setter: the part recomputes as after a user change.
    to->model().setValue(from->model().value());
  }
  // A part window refreshes all its controls; any other window refreshes only the frame whose
  // values changed.
  if (partWindow)
    partWindow->refreshControls();
  else
    target->refreshViews();
}

}  // namespace kinetra::ui
