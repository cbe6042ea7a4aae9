#pragma once
// The lecturer's side of an assignment ("Body Plan ▸ Assignment ▸ Edit…"):
// a title, the task text, checks picked from lists, and the lock options.
// OK puts the assignment into the plan (kept at the next save) and shows it
// in the student's panel.
#include <QDialog>
#include <optional>

#include "assign/assignment.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace kinetra::ui {

class AssignmentEditor : public QDialog {
  Q_OBJECT
 public:
  AssignmentEditor(const std::optional<kinetra::assign::Assignment>& assignment, QWidget* parent = nullptr);

  // What the dialog holds now; none once "Remove" was pressed.
  std::optional<kinetra::assign::Assignment> assignment() const;

  // The check the form below the list describes; a problem (shown under the
  // form) when it cannot be measured.
  std::optional<kinetra::assign::Check> formCheck(QString* problem = nullptr) const;
  // "Add check": the form's check at the end of the list.
  bool addCheck();
  // "Replace": the selected check becomes the form's.
  bool replaceCheck();
  void removeCheck();
  // The form shows `check`.
  void showInForm(const kinetra::assign::Check& check);

  QLineEdit* titleEdit() const { return edTitle_; }
  QPlainTextEdit* textEdit() const { return edText_; }
  QCheckBox* hideBox() const { return cbHide_; }
  QListWidget* lockList() const { return lstLocked_; }
  QListWidget* checkList() const { return lstChecks_; }
  QComboBox* kindBox() const { return cbKind_; }
  QComboBox* partBox() const { return cbPart_; }
  QComboBox* otherBox() const { return cbOther_; }
  QComboBox* settingBox() const { return cbSetting_; }
  QComboBox* expectBox() const { return cbExpect_; }
  QSpinBox* fromBox() const { return sbFrom_; }
  QSpinBox* toBox() const { return sbTo_; }
  QLineEdit* minEdit() const { return edMin_; }
  QLineEdit* maxEdit() const { return edMax_; }
  QLabel* problemLabel() const { return lblProblem_; }

 private:
  void kindChanged();
  void refreshList();

  std::vector<kinetra::assign::Check> checks_;
  bool removed_ = false;
  QLineEdit* edTitle_ = nullptr;
  QPlainTextEdit* edText_ = nullptr;
  QCheckBox* cbHide_ = nullptr;
  QListWidget* lstLocked_ = nullptr;
  QListWidget* lstChecks_ = nullptr;
  QComboBox* cbKind_ = nullptr;
  QComboBox* cbPart_ = nullptr;
  QComboBox* cbOther_ = nullptr;
  QComboBox* cbSetting_ = nullptr;
  QComboBox* cbExpect_ = nullptr;
  QSpinBox* sbFrom_ = nullptr;
  QSpinBox* sbTo_ = nullptr;
  QLineEdit* edMin_ = nullptr;
  QLineEdit* edMax_ = nullptr;
  QLabel* lblProblem_ = nullptr;
  QLabel* lblOther_ = nullptr;
  QLabel* lblSetting_ = nullptr;
  QLabel* lblExpect_ = nullptr;
  QLabel* lblTicks_ = nullptr;
  QLabel* lblBounds_ = nullptr;
};

}  // namespace kinetra::ui
