#pragma once
// The neuron type window: the seven types in a tree, their nine constants on
// sliders, and a reference picture of the chosen type's firing. The model
// (sim/neuron_types.h) writes the circuit's shared constants; this window only
// shows it and hands the user's choices back.
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/neuron_types.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QTreeWidget;
class QTreeWidgetItem;

namespace kinetra {
class IpspLevel;
}

namespace kinetra::ui {

// Registers the reference pictures compiled into the library (":/pictures/RS"
// ... ":/pictures/RTN"); safe to call more than once.
void initPictureResources();
// The resource path of a type's picture ("RS" -> ":/pictures/RS").
QString picturePath(const QString& code);

class TfrmNeuronSelect : public QWidget {
  Q_OBJECT
 public:
  // Writes main window status bar panels 1 (rest) and 5 (the type's name).
  using StatusSetter = std::function<void(int panel, const QString& text)>;

  // `ipsp` (may be null) follows every change of rest. `savedSelection` is the
  // absolute tree index kept in the plan; without one RS is chosen, so a type
  // is in force from creation on, before any probe window exists.
  TfrmNeuronSelect(kinetra::Circuit& circuit, kinetra::IpspLevel* ipsp, StatusSetter setStatusText,
                   std::optional<int> savedSelection = std::nullopt, QWidget* parent = nullptr);
  ~TfrmNeuronSelect() override;

  kinetra::NeuronSelect& model() { return *model_; }

  // The plan file's "SelectedNodeIndexAbs".
  int getSelectedNodeIndexAbs() const { return model_->getSelectedNodeIndexAbs(); }
  // Restoring from a plan: choose (and focus) the saved item, or RS.
  void restoreSelection(std::optional<int> savedAbsIndex);

  QTreeWidget* tvTree() const { return tree_; }
  // The tree item at an absolute (depth-first) index, or nullptr.
  QTreeWidgetItem* treeItem(int absIndex) const;
  // Chooses a tree item as a click would.
  void chooseItem(int absIndex);
  QSlider* slider(const QString& name) const;  // "sbCAP" ... "sbD"
  QLabel* label(const QString& name) const;    // "lblCAP" ... "lblD"
  QGroupBox* constantsGroup() const { return gbConstants_; }
  QPushButton* btnReset() const { return btnReset_; }
  QLabel* picture() const { return picture_; }
  // The code of the picture shown ("RS" ...), "" before a type was chosen.
  QString pictureCode() const { return shownPicture_; }

  // Brings every control up to date with the model.
  void refresh();

 private:
  void buildTree(QWidget* parent);
  void addSlider(QWidget* parent, QGridLayout* grid, int row, kinetra::ConstantSlider& model, const char* sliderName,
                 const char* labelName, const QString& hint);

  std::unique_ptr<kinetra::NeuronSelect> model_;
  StatusSetter setStatusText_;
  QTreeWidget* tree_ = nullptr;
  std::vector<QTreeWidgetItem*> items_;  // by absolute index
  QGroupBox* gbConstants_ = nullptr;
  QPushButton* btnReset_ = nullptr;
  QScrollArea* scrollBox_ = nullptr;
  QLabel* picture_ = nullptr;
  QString shownPicture_;
  struct Row {
    kinetra::ConstantSlider* model;
    QSlider* slider;
    QLabel* label;
  };
  std::vector<Row> rows_;
  bool refreshing_ = false;
};

}  // namespace kinetra::ui
