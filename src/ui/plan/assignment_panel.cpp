/*
 * Builds the student's assignment panel and keeps it in step with a plan. load reads the
 * assignment from the store, and setAssignment shows its title and text and passes its locked
 * parts to applyLocks. check stores a fresh evaluation in evaluation_. showChecks redraws the
 * summary and list from assignment_ and evaluation_, so both setAssignment and check end by
 * calling it. lockPartWindow marks each control it disables, so unlocking re-enables only those
 * controls.
 */
#include "ui/plan/assignment_panel.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "sim/circuit.h"
#include "store/prop_save_file.h"
#include "ui/common/dialogs.h"
#include "ui/parts/controls_widgets.h"

namespace kinetra::ui {

namespace {

constexpr int kPanelWidth = 240;
const QColor kPassedColour(0, 110, 0);
const QColor kFailedColour(170, 0, 0);

}  // namespace

AssignmentPanel::AssignmentPanel(kinetra::Circuit& circuit, QWidget* parent) : QWidget(parent), circuit_(circuit) {
  setObjectName(QStringLiteral("pnlAssignment"));
  setFixedWidth(kPanelWidth);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);

  lblTitle_ = new QLabel(this);
  lblTitle_->setObjectName(QStringLiteral("lblAssignmentTitle"));
  lblTitle_->setWordWrap(true);
  // With plain text, markup in a title is shown as typed and not rendered.
  lblTitle_->setTextFormat(Qt::PlainText);
  QFont bold = lblTitle_->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 1);
  lblTitle_->setFont(bold);
  layout->addWidget(lblTitle_);

  // The task as the lecturer typed it: plain text, so nothing in a plan can
  // make the panel fetch a picture or follow a link.
  lblText_ = new QLabel(this);
  lblText_->setObjectName(QStringLiteral("lblAssignmentText"));
  lblText_->setWordWrap(true);
  lblText_->setTextFormat(Qt::PlainText);
  lblText_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  lblText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(lblText_);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  layout->addWidget(scroll, 2);

  btnCheck_ = new QPushButton(QStringLiteral("Check my circuit"), this);
  btnCheck_->setObjectName(QStringLiteral("btnCheckCircuit"));
  btnCheck_->setStatusTip(
      QStringLiteral("Runs a copy of your circuit with its present settings and measures each check; the "
                     "oscilloscope's sweep goes on undisturbed"));
  connect(btnCheck_, &QPushButton::clicked, this, &AssignmentPanel::check);
  layout->addWidget(btnCheck_);

  lblSummary_ = new QLabel(this);
  lblSummary_->setObjectName(QStringLiteral("lblAssignmentSummary"));
  lblSummary_->setWordWrap(true);
  layout->addWidget(lblSummary_);

  lstChecks_ = new QListWidget(this);
  lstChecks_->setObjectName(QStringLiteral("lstAssignmentChecks"));
  lstChecks_->setWordWrap(true);
  // The list only reports results, so it takes neither selection nor focus.
  lstChecks_->setSelectionMode(QAbstractItemView::NoSelection);
  lstChecks_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(lstChecks_, 3);
  // The panel starts hidden, and setAssignment shows it only when an assignment is present.
  hide();
}

void AssignmentPanel::load(kinetra::store::TPropSaveFile& store) {
  kinetra::assign::ReadResult read = kinetra::assign::readAssignment(store);
  // The problem is reported first, and whatever assignment was read is still set, including none.
  if (!read.problem.empty()) showMessage(window(), QString::fromStdString(read.problem));
  setAssignment(std::move(read.assignment));
}

void AssignmentPanel::setAssignment(std::optional<kinetra::assign::Assignment> assignment) {
  assignment_ = std::move(assignment);
  // Results of an earlier check belong to the previous assignment, so they are dropped before the
  // list is redrawn.
  evaluation_.reset();
  if (assignment_) {
    lblTitle_->setText(QString::fromStdString(assignment_->title));
    lblTitle_->setVisible(!assignment_->title.empty());
    lblText_->setText(QString::fromStdString(assignment_->text));
  }
  // With no checks there is nothing to measure; showChecks then says the assignment has none.
  btnCheck_->setEnabled(assignment_ && !assignment_->checks.empty());
  showChecks();
  setVisible(assignment_.has_value());
  // When there is no assignment an empty list is passed, so locks from an earlier assignment are
  // lifted.
  if (applyLocks) applyLocks(assignment_ ? assignment_->locked : std::vector<std::string>{});
}

void AssignmentPanel::check() {
  if (!assignment_) return;
  // Without a sweepEnd callback, checks are bounded by kMaxTick.
  evaluation_ = kinetra::assign::evaluate(*assignment_, circuit_, sweepEnd ? sweepEnd() : kinetra::assign::kMaxTick);
  showChecks();
}

void AssignmentPanel::showChecks() {
  // Clearing first means every path below, including the early returns, leaves no rows from an
  // earlier call.
  lstChecks_->clear();
  if (!assignment_) return;
  const auto& checks = assignment_->checks;
  const int count = static_cast<int>(checks.size());
  if (count == 0) {
    lblSummary_->setText(QStringLiteral("This assignment has no checks."));
    lstChecks_->hide();
    return;
  }
  // With hidden checks only a one-line summary remains: passedText after a run, or for example "4
  // checks, not shown." for four checks not yet run.
  if (assignment_->hideChecks) {
    lstChecks_->hide();
    lblSummary_->setText(evaluation_ ? QString::fromStdString(kinetra::assign::passedText(*evaluation_)) + "."
                                     : QStringLiteral("%1 checks, not shown.").arg(count));
    return;
  }
  lstChecks_->show();
  lblSummary_->setText(evaluation_ ? QString::fromStdString(kinetra::assign::passedText(*evaluation_)) + ":"
                                   : QStringLiteral("%1 checks, not yet run:").arg(count));
  for (int i = 0; i < count; ++i) {
    const auto& c = checks[static_cast<std::size_t>(i)];
    QString line = QString::fromStdString(kinetra::assign::describe(c));
    auto* item = new QListWidgetItem(lstChecks_);
    if (evaluation_) {
      // Result i is taken to belong to check i, because evaluation_ is always built from the
      // current assignment_.
      const auto& r = evaluation_->results[static_cast<std::size_t>(i)];
      // When the check produced no value, the result's note is shown in place of a measurement.
      const QString measured = r.value ? QString::fromStdString(kinetra::assign::describeValue(c, *r.value))
                                       : QString::fromStdString(r.note);
      line = (r.passed ? QStringLiteral("\u2714 passed: ") : QStringLiteral("\u2718 failed: ")) + line +
             QStringLiteral(" \u2014 ") + measured;
      item->setForeground(r.passed ? kPassedColour : kFailedColour);
    } else {
      line = QStringLiteral("\u2022 ") + line;
    }
    item->setText(line);
  }
}

void lockPartWindow(QWidget* window, bool locked) {
  if (window == nullptr) return;
  // This property marks the controls this function disabled, so unlocking enables only them and
  // leaves alone the controls the window had disabled itself.
  static const char* const kLockedByUs = "kinetraLockedByAssignment";
  const QList<QWidget*> controls = window->findChildren<QWidget*>();
  for (QWidget* w : controls) {
    // Only widgets that take input are touched; labels and containers keep their state.
    const bool input = qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                       qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSlider*>(w) || qobject_cast<QComboBox*>(w);
    if (!input) continue;
    // A number field follows its model's enabled mark at every refresh, so
    // the mark is where the lock goes.
    auto* spin = qobject_cast<NumSpinWidget*>(w);
    // A control that is already disabled gets no mark, so a later unlock leaves it disabled.
    if (locked && w->isEnabled()) {
      w->setProperty(kLockedByUs, true);
      if (spin) spin->model().setEnabled(false);
      w->setEnabled(false);
    } else if (!locked && w->property(kLockedByUs).toBool()) {
      w->setProperty(kLockedByUs, QVariant());
      if (spin) spin->model().setEnabled(true);
      w->setEnabled(true);
    }
  }
  // Unlocking clears the tip, because the empty string replaces it.
  window->setStatusTip(locked ? QStringLiteral("Locked by the assignment: this part's settings cannot be changed")
                              : QString());
}

}  // namespace kinetra::ui
