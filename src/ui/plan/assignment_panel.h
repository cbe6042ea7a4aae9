#pragma once
// The student's side of an assignment: beside the field, the task and a
// "Check my circuit" button that measures a copy of the circuit and lists
// each check passed or failed with its value (only the count when the
// lecturer hid the checks). Folded away while the plan holds no assignment.
#include <QWidget>
#include <functional>
#include <optional>

#include "assign/assignment.h"
#include "assign/evaluation.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace kinetra {
class Circuit;
}
namespace kinetra::store {
class TPropSaveFile;
}

namespace kinetra::ui {

class AssignmentPanel : public QWidget {
  Q_OBJECT
 public:
  AssignmentPanel(kinetra::Circuit& circuit, QWidget* parent = nullptr);

  // The last tick of the oscilloscope's sweep, which bounds what a check can
  // measure.
  std::function<int()> sweepEnd;
  // Called with the parts an assignment locks whenever it changes.
  std::function<void(const std::vector<std::string>& locked)> applyLocks;

  // Reads the plan's assignment; a section that is refused or partly left
  // out is reported once in a message box.
  void load(kinetra::store::TPropSaveFile& store);
  const std::optional<kinetra::assign::Assignment>& assignment() const { return assignment_; }
  // Shows `assignment` (none folds the panel away) and applies its locks.
  void setAssignment(std::optional<kinetra::assign::Assignment> assignment);

  // "Check my circuit".
  void check();
  const std::optional<kinetra::assign::Evaluation>& lastEvaluation() const { return evaluation_; }

  QPushButton* checkButton() const { return btnCheck_; }
  QListWidget* results() const { return lstChecks_; }
  QLabel* summary() const { return lblSummary_; }

 private:
  void showChecks();

  kinetra::Circuit& circuit_;
  std::optional<kinetra::assign::Assignment> assignment_;
  std::optional<kinetra::assign::Evaluation> evaluation_;
  QLabel* lblTitle_ = nullptr;
  QLabel* lblText_ = nullptr;
  QPushButton* btnCheck_ = nullptr;
  QLabel* lblSummary_ = nullptr;
  QListWidget* lstChecks_ = nullptr;
};

// Disables (or enables again) every control of a part window that changes the
// part, for a part the assignment locks; controls the window had disabled
// itself stay as they were.
void lockPartWindow(QWidget* window, bool locked);

}  // namespace kinetra::ui
