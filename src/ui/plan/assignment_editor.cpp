/*
 * A dialog that edits one assignment: its title, its task text, whether checks are hidden, the
 * parts locked against change, and a list of checks built one at a time in a form. The constructor
 * builds the widgets and fills them from the given assignment. kindChanged reshapes the form for
 * the chosen check kind, and formCheck reads the form back into a Check and validates it.
 * addCheck, replaceCheck and removeCheck edit checks_, and refreshList rebuilds the list from it;
 * selecting a row loads that check into the form through showInForm. assignment() returns the
 * result, or nullopt once the user chose to remove the assignment.
 */
#include "ui/plan/assignment_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "sim/neuron_types.h"
#include "sim/part_names.h"
#include "store/value_format.h"

namespace kinetra::ui {

namespace {

using kinetra::assign::Check;
using kinetra::assign::CheckKind;
using kinetra::assign::SettingKey;

// Pairs a check kind with its label in the Kind combo; each item's data is the kind as an int,
// which kindChanged, formCheck and showInForm read or find back.
struct KindChoice {
  CheckKind kind;
  const char* label;
};
// The order here is the order of the Kind combo, so the first entry is the kind a fresh form
// starts with.
constexpr std::array<KindChoice, 10> kKindChoices = {{
    {CheckKind::SpikeRate, "Probe: spike rate in a tick range [Hz]"},
    {CheckKind::SpikeCount, "Probe: spike count in a tick range"},
    {CheckKind::VoltageAt, "Probe: voltage at a tick [mV]"},
    {CheckKind::VoltageMax, "Probe: maximum voltage in a range [mV]"},
    {CheckKind::VoltageMin, "Probe: minimum voltage in a range [mV]"},
    {CheckKind::FirstSpikeLag, "Probe: first spike after another probe's [ticks]"},
    {CheckKind::Setting, "Part: a setting"},
    {CheckKind::SynapseIpsp, "Synapse: EPSP or IPSP"},
    {CheckKind::NeuronType, "Neuron type"},
    {CheckKind::Connection, "Wire present or absent"},
}};

// The settings a Setting check can test; the item data is the SettingKey as an int, found again by
// findData in showInForm.
constexpr std::array<std::pair<SettingKey, const char*>, 5> kSettingChoices = {{
    {SettingKey::Current, "current [pA]"},
    {SettingKey::Start, "start [ticks]"},
    {SettingKey::Width, "width [ticks]"},
    {SettingKey::Length, "length [\u00b5m]"},
    {SettingKey::Diameter, "diameter [\u00b5m]"},
}};

// Keeps allPartNames' order, filtered by family; the callers pass captureless lambdas, which
// convert to this function pointer.
QStringList namesWhere(bool (*keep)(PartFamily)) {
  QStringList names;
  for (const std::string& n : allPartNames())
    if (keep(familyOf(n))) names << QString::fromStdString(n);
  return names;
}

// Empty text means no bound: nullopt with ok left true. A comma counts as the decimal point, so
// "2,5" reads as 2.5. Text that parseFloat rejects sets ok to false, which formCheck turns into a
// message.
std::optional<double> boundOf(const QLineEdit* edit, bool& ok) {
  const QString text = edit->text().trimmed();
  ok = true;
  if (text.isEmpty()) return std::nullopt;
  QString dotted = text;
  dotted.replace(QLatin1Char(','), QLatin1Char('.'));
  const auto value = kinetra::store::parseFloat(dotted.toStdString());
  ok = value.has_value();
  return value;
}

// The inverse of boundOf for showInForm: no bound gives an empty field, which shows the
// placeholder again.
QString boundText(const std::optional<double>& bound) {
  return bound ? QString::fromStdString(kinetra::store::formatFloat(*bound)) : QString();
}

}  // namespace

AssignmentEditor::AssignmentEditor(const std::optional<kinetra::assign::Assignment>& assignment, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("dlgAssignmentEditor"));
  setWindowTitle(QStringLiteral("Assignment"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  layout->addLayout(top, 1);

  // Left: what the student reads, and what they may not touch.
  auto* task = new QVBoxLayout;
  top->addLayout(task, 3);
  task->addWidget(new QLabel(QStringLiteral("Title:"), this));
  edTitle_ = new QLineEdit(this);
  edTitle_->setObjectName(QStringLiteral("edAssignmentTitle"));
  // Caps the title at the same length the assignment type allows, so the editor cannot produce a
  // longer one.
  edTitle_->setMaxLength(static_cast<int>(kinetra::assign::kMaxTitleLength));
  task->addWidget(edTitle_);
  task->addWidget(new QLabel(QStringLiteral("Task (plain text, shown beside the student's field):"), this));
  edText_ = new QPlainTextEdit(this);
  edText_->setObjectName(QStringLiteral("edAssignmentText"));
  task->addWidget(edText_, 1);
  cbHide_ = new QCheckBox(QStringLiteral("Hide the checks: the student sees only \"passed n of m\""), this);
  cbHide_->setObjectName(QStringLiteral("cbHideChecks"));
  task->addWidget(cbHide_);
  task->addWidget(new QLabel(QStringLiteral("Parts locked against change:"), this));
  lstLocked_ = new QListWidget(this);
  lstLocked_->setObjectName(QStringLiteral("lstLockedParts"));
  for (const std::string& n : allPartNames()) {
    // Probes are left out, so a probe can never be locked from this dialog.
    if (familyOf(n) == PartFamily::Scope) continue;  // probes have no settings to lock
    auto* item = new QListWidgetItem(QString::fromStdString(n), lstLocked_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  task->addWidget(lstLocked_, 1);

  // Right: the checks and the form that makes one.
  auto* checks = new QVBoxLayout;
  top->addLayout(checks, 4);
  checks->addWidget(new QLabel(QStringLiteral("Checks (each must pass):"), this));
  lstChecks_ = new QListWidget(this);
  lstChecks_->setObjectName(QStringLiteral("lstEditorChecks"));
  checks->addWidget(lstChecks_, 1);
  // The range test drops row -1, which the list reports when it has no current item.
  connect(lstChecks_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && row < static_cast<int>(checks_.size())) showInForm(checks_[static_cast<std::size_t>(row)]);
  });

  auto* formBox = new QGroupBox(QStringLiteral("Check"), this);
  auto* form = new QFormLayout(formBox);
  cbKind_ = new QComboBox(formBox);
  cbKind_->setObjectName(QStringLiteral("cbCheckKind"));
  for (const KindChoice& k : kKindChoices) cbKind_->addItem(QString::fromLatin1(k.label), static_cast<int>(k.kind));
  form->addRow(QStringLiteral("Kind:"), cbKind_);
  cbPart_ = new QComboBox(formBox);
  cbPart_->setObjectName(QStringLiteral("cbCheckPart"));
  form->addRow(QStringLiteral("Part:"), cbPart_);
  cbOther_ = new QComboBox(formBox);
  cbOther_->setObjectName(QStringLiteral("cbCheckOther"));
  lblOther_ = new QLabel(QStringLiteral("Other:"), formBox);
  form->addRow(lblOther_, cbOther_);
  cbSetting_ = new QComboBox(formBox);
  cbSetting_->setObjectName(QStringLiteral("cbCheckSetting"));
  for (const auto& [key, label] : kSettingChoices) cbSetting_->addItem(QString::fromUtf8(label), static_cast<int>(key));
  lblSetting_ = new QLabel(QStringLiteral("Setting:"), formBox);
  form->addRow(lblSetting_, cbSetting_);
  cbExpect_ = new QComboBox(formBox);
  cbExpect_->setObjectName(QStringLiteral("cbCheckExpect"));
  lblExpect_ = new QLabel(QStringLiteral("Must be:"), formBox);
  form->addRow(lblExpect_, cbExpect_);
  auto* ticks = new QHBoxLayout;
  sbFrom_ = new QSpinBox(formBox);
  sbFrom_->setObjectName(QStringLiteral("sbCheckFrom"));
  sbTo_ = new QSpinBox(formBox);
  sbTo_->setObjectName(QStringLiteral("sbCheckTo"));
  // Both tick fields share the range 0 to kMaxTick; the upper field starts at 999 so a fresh range
  // is not empty.
  for (QSpinBox* sb : {sbFrom_, sbTo_}) sb->setRange(0, kinetra::assign::kMaxTick);
  sbTo_->setValue(999);
  ticks->addWidget(sbFrom_);
  ticks->addWidget(new QLabel(QStringLiteral("to"), formBox));
  ticks->addWidget(sbTo_);
  lblTicks_ = new QLabel(QStringLiteral("Ticks:"), formBox);
  form->addRow(lblTicks_, ticks);
  auto* bounds = new QHBoxLayout;
  edMin_ = new QLineEdit(formBox);
  edMin_->setObjectName(QStringLiteral("edCheckMin"));
  edMin_->setPlaceholderText(QStringLiteral("no lower bound"));
  edMax_ = new QLineEdit(formBox);
  edMax_->setObjectName(QStringLiteral("edCheckMax"));
  edMax_->setPlaceholderText(QStringLiteral("no upper bound"));
  bounds->addWidget(edMin_);
  bounds->addWidget(new QLabel(QStringLiteral("to"), formBox));
  bounds->addWidget(edMax_);
  lblBounds_ = new QLabel(QStringLiteral("Between:"), formBox);
  form->addRow(lblBounds_, bounds);
  checks->addWidget(formBox);
  lblProblem_ = new QLabel(this);
  lblProblem_->setObjectName(QStringLiteral("lblCheckProblem"));
  lblProblem_->setWordWrap(true);
  checks->addWidget(lblProblem_);
  auto* buttons = new QHBoxLayout;
  auto* add = new QPushButton(QStringLiteral("Add check"), this);
  add->setObjectName(QStringLiteral("btnAddCheck"));
  auto* replace = new QPushButton(QStringLiteral("Replace"), this);
  replace->setObjectName(QStringLiteral("btnReplaceCheck"));
  auto* remove = new QPushButton(QStringLiteral("Remove"), this);
  remove->setObjectName(QStringLiteral("btnRemoveCheck"));
  for (QPushButton* b : {add, replace, remove}) {
    // Without this, Enter in a field could press one of these buttons instead of the dialog's
    // default Ok.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  checks->addLayout(buttons);
  connect(add, &QPushButton::clicked, this, [this] { addCheck(); });
  connect(replace, &QPushButton::clicked, this, [this] { replaceCheck(); });
  connect(remove, &QPushButton::clicked, this, [this] { removeCheck(); });
  connect(cbKind_, &QComboBox::currentIndexChanged, this, [this] { kindChanged(); });

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // Accepts rather than rejects, so the caller takes the result, and removed_ makes assignment()
  // return nullopt.
  QPushButton* drop = box->addButton(QStringLiteral("Remove the assignment"), QDialogButtonBox::DestructiveRole);
  drop->setObjectName(QStringLiteral("btnRemoveAssignment"));
  connect(drop, &QPushButton::clicked, this, [this] {
    removed_ = true;
    accept();
  });
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);

  // Locked items are checked by their part name through isLocked; names the assignment holds that
  // are not in the list are not shown.
  if (assignment) {
    edTitle_->setText(QString::fromStdString(assignment->title));
    edText_->setPlainText(QString::fromStdString(assignment->text));
    cbHide_->setChecked(assignment->hideChecks);
    for (int i = 0; i < lstLocked_->count(); ++i) {
      QListWidgetItem* item = lstLocked_->item(i);
      if (assignment->isLocked(item->text().toStdString())) item->setCheckState(Qt::Checked);
    }
    checks_ = assignment->checks;
  }
  // Brings the form in line with the initial kind and fills the list before the dialog is shown.
  kindChanged();
  refreshList();
  resize(900, 560);
}

// The part list depends on the kind: probes for checks that need a run, synapses for SynapseIpsp,
// settable parts for Setting, and every named part for Connection. NeuronType gets no parts, so
// the part combo is disabled and formCheck leaves the part empty.
void AssignmentEditor::kindChanged() {
  const auto kind = static_cast<CheckKind>(cbKind_->currentData().toInt());
  const bool probes = kinetra::assign::needsRun(kind);
  const bool expect = kind == CheckKind::SynapseIpsp || kind == CheckKind::NeuronType || kind == CheckKind::Connection;
  QStringList parts;
  if (probes)
    parts = namesWhere([](PartFamily f) { return f == PartFamily::Scope; });
  else if (kind == CheckKind::SynapseIpsp)
    parts = namesWhere([](PartFamily f) { return f == PartFamily::Synapse; });
  else if (kind == CheckKind::Setting)
    parts = namesWhere([](PartFamily f) { return f != PartFamily::Scope && f != PartFamily::None; });
  else if (kind == CheckKind::Connection)
    parts = namesWhere([](PartFamily f) { return f != PartFamily::None; });
  // The chosen part and other are read before the combos are cleared and set again afterwards. A
  // name the new kind still offers stays selected; otherwise the first entry remains.
  const QString part = cbPart_->currentText();
  const QString other = cbOther_->currentText();
  cbPart_->clear();
  cbPart_->addItems(parts);
  cbPart_->setCurrentText(part);
  cbPart_->setEnabled(!parts.isEmpty());
  cbOther_->clear();
  // FirstSpikeLag compares against another probe, and Connection against any part in the same
  // list.
  cbOther_->addItems(kind == CheckKind::FirstSpikeLag ? namesWhere([](PartFamily f) { return f == PartFamily::Scope; })
                                                      : parts);
  cbOther_->setCurrentText(other);
  const bool hasOther = kind == CheckKind::FirstSpikeLag || kind == CheckKind::Connection;
  lblOther_->setText(kind == CheckKind::Connection ? QStringLiteral("To:") : QStringLiteral("Fires after:"));
  for (QWidget* w : {static_cast<QWidget*>(lblOther_), static_cast<QWidget*>(cbOther_)}) w->setVisible(hasOther);
  for (QWidget* w : {static_cast<QWidget*>(lblSetting_), static_cast<QWidget*>(cbSetting_)})
    w->setVisible(kind == CheckKind::Setting);
  for (QWidget* w : {static_cast<QWidget*>(lblTicks_), static_cast<QWidget*>(sbFrom_), static_cast<QWidget*>(sbTo_)})
    w->setVisible(probes);
  // VoltageAt measures at one tick only, so the upper field is disabled and formCheck copies the
  // lower tick into `to`.
  sbTo_->setEnabled(kind != CheckKind::VoltageAt);
  for (QWidget* w : {static_cast<QWidget*>(lblBounds_), static_cast<QWidget*>(edMin_), static_cast<QWidget*>(edMax_)})
    w->setVisible(!expect);
  for (QWidget* w : {static_cast<QWidget*>(lblExpect_), static_cast<QWidget*>(cbExpect_)}) w->setVisible(expect);
  // Expect items carry the expected value as data: 1 or 0 for IPSP/EPSP and present/absent, and
  // the type number from 1 to kNeuronTypeCount for NeuronType.
  cbExpect_->clear();
  if (kind == CheckKind::SynapseIpsp) {
    cbExpect_->addItem(QStringLiteral("IPSP (inhibitory)"), 1);
    cbExpect_->addItem(QStringLiteral("EPSP (excitatory)"), 0);
  } else if (kind == CheckKind::Connection) {
    cbExpect_->addItem(QStringLiteral("present"), 1);
    cbExpect_->addItem(QStringLiteral("absent"), 0);
  } else if (kind == CheckKind::NeuronType) {
    for (int t = 1; t <= kinetra::kNeuronTypeCount; ++t)
      cbExpect_->addItem(QString::fromLatin1(kinetra::neuronTypeRow(t).code), t);
  }
}

// Builds a check from only the fields that apply to the kind; returns nullopt with a reason in
// `problem` when the bounds are not numbers or assign::checkProblem rejects the check.
std::optional<Check> AssignmentEditor::formCheck(QString* problem) const {
  Check c;
  c.kind = static_cast<CheckKind>(cbKind_->currentData().toInt());
  if (cbPart_->isEnabled()) c.part = cbPart_->currentText().toStdString();
  if (c.kind == CheckKind::FirstSpikeLag || c.kind == CheckKind::Connection)
    c.other = cbOther_->currentText().toStdString();
  if (c.kind == CheckKind::Setting) c.setting = static_cast<SettingKey>(cbSetting_->currentData().toInt());
  if (kinetra::assign::needsRun(c.kind)) {
    c.from = sbFrom_->value();
    c.to = c.kind == CheckKind::VoltageAt ? c.from : sbTo_->value();
  }
  // isVisibleTo is used rather than isVisible so the answer holds while the dialog itself is
  // hidden. An expected value becomes both bounds; for example, EPSP gives min = max = 0.
  if (cbExpect_->isVisibleTo(this) && cbExpect_->count() > 0) {
    c.min = c.max = cbExpect_->currentData().toDouble();
  } else {
    bool okMin = true, okMax = true;
    c.min = boundOf(edMin_, okMin);
    c.max = boundOf(edMax_, okMax);
    if (!okMin || !okMax) {
      if (problem) *problem = QStringLiteral("A bound must be a number, or empty for none.");
      return std::nullopt;
    }
  }
  // checkProblem has the last word, so only a check it accepts reaches checks_.
  if (const auto why = kinetra::assign::checkProblem(c)) {
    if (problem) *problem = QStringLiteral("This check cannot be measured: %1.").arg(QString::fromStdString(*why));
    return std::nullopt;
  }
  return c;
}

// The label gets the form's problem, or is cleared when there is none. Selecting the new last row
// fires currentRowChanged, which loads the stored check back into the form.
bool AssignmentEditor::addCheck() {
  QString problem;
  const auto c = formCheck(&problem);
  lblProblem_->setText(problem);
  if (!c) return false;
  // A check that passes the form is still refused once the list holds kMaxChecks.
  if (checks_.size() >= kinetra::assign::kMaxChecks) {
    lblProblem_->setText(QStringLiteral("An assignment holds at most %1 checks.").arg(kinetra::assign::kMaxChecks));
    return false;
  }
  checks_.push_back(*c);
  refreshList();
  lstChecks_->setCurrentRow(static_cast<int>(checks_.size()) - 1);
  return true;
}

// The form's problem is shown even when no row is selected, but nothing is replaced without a
// valid row.
bool AssignmentEditor::replaceCheck() {
  const int row = lstChecks_->currentRow();
  QString problem;
  const auto c = formCheck(&problem);
  lblProblem_->setText(problem);
  if (!c || row < 0 || row >= static_cast<int>(checks_.size())) return false;
  checks_[static_cast<std::size_t>(row)] = *c;
  refreshList();
  lstChecks_->setCurrentRow(row);
  return true;
}

void AssignmentEditor::removeCheck() {
  const int row = lstChecks_->currentRow();
  if (row < 0 || row >= static_cast<int>(checks_.size())) return;
  // refreshList clears the list with its signals blocked, so no row is current afterwards and the
  // form keeps the removed check's values.
  checks_.erase(checks_.begin() + row);
  refreshList();
}

// The kind is set and kindChanged runs first, so the part, other and expect combos hold that
// kind's entries before its values are selected.
void AssignmentEditor::showInForm(const Check& c) {
  cbKind_->setCurrentIndex(cbKind_->findData(static_cast<int>(c.kind)));
  kindChanged();
  cbPart_->setCurrentText(QString::fromStdString(c.part));
  cbOther_->setCurrentText(QString::fromStdString(c.other));
  cbSetting_->setCurrentIndex(cbSetting_->findData(static_cast<int>(c.setting)));
  sbFrom_->setValue(c.from);
  sbTo_->setValue(c.to);
  edMin_->setText(boundText(c.min));
  edMax_->setText(boundText(c.max));
  // For the expect kinds, min holds the expected value, and this selects the expect item whose
  // data matches it.
  if (c.min) cbExpect_->setCurrentIndex(cbExpect_->findData(*c.min));
}

// Signals are blocked so that clearing and refilling the list does not send row changes into
// showInForm.
void AssignmentEditor::refreshList() {
  const QSignalBlocker block(lstChecks_);
  lstChecks_->clear();
  for (const Check& c : checks_) lstChecks_->addItem(QString::fromStdString(kinetra::assign::describe(c)));
}

// Returns nullopt only after "Remove the assignment"; otherwise it builds the assignment from the
// current widgets and checks_.
std::optional<kinetra::assign::Assignment> AssignmentEditor::assignment() const {
  if (removed_) return std::nullopt;
  kinetra::assign::Assignment a;
  a.title = edTitle_->text().toStdString();
  // The plan keeps the text's bytes within the limit its reader accepts.
  QString text = edText_->toPlainText();
  a.text = text.toStdString();
  // toStdString gives UTF-8, so one character can take several bytes. Each pass chops at least one
  // character, else a quarter of the excess bytes, and measures again. For example, 5010 bytes
  // against a limit of 5000 chops 2 characters and repeats until the text fits.
  while (a.text.size() > kinetra::assign::kMaxTextLength) {
    text.chop(static_cast<qsizetype>(std::max<std::size_t>(1, (a.text.size() - kinetra::assign::kMaxTextLength) / 4)));
    a.text = text.toStdString();
  }
  a.hideChecks = cbHide_->isChecked();
  // Locked parts are collected by their item text, in the list's order.
  for (int i = 0; i < lstLocked_->count(); ++i)
    if (lstLocked_->item(i)->checkState() == Qt::Checked) a.locked.push_back(lstLocked_->item(i)->text().toStdString());
  a.checks = checks_;
  return a;
}

}  // namespace kinetra::ui
