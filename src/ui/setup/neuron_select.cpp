/*
 * Shows the neuron types as a tree, their constants as labelled sliders, and a picture of the
 * chosen type, all held in step with a NeuronSelect model. User actions go one way: a tree choice
 * calls tvTreeChange, a slider move calls setIndex on its ConstantSlider, and Reset calls
 * btnResetClick. The model reports back through onChanged, which runs refresh() to copy its state
 * into the widgets. Because refresh's own writes emit the same Qt signals, the refreshing_ flag
 * keeps those echoes from going back into the model. rows_ must be filled in the same order as the
 * label texts that refresh() pairs with it by position.
 */
#include "ui/setup/neuron_select.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <mutex>

#include "ui/parts/controls_widgets.h"

// The pictures live in a static library; their registration has to be asked
// for by name, from outside any namespace.
static void registerPictureResources() {
  Q_INIT_RESOURCE(pictures);
}

namespace kinetra::ui {

namespace {
// Both values are stored on column 0 of each tree item; kTextRole is the item's position in
// neuronTypeTree(), which is also its index in items_.
constexpr int kTextRole = Qt::UserRole;      // absolute index
constexpr int kTypeRole = Qt::UserRole + 1;  // type number (0 for groups)
// The left panel keeps this width, so any extra window width goes to the picture's scroll area,
// which has stretch 1.
constexpr int kLeftPanelWidth = 393;
}  // namespace

void initPictureResources() {
  // call_once makes registration happen at most once, however many windows are built and from
  // whichever thread.
  static std::once_flag once;
  std::call_once(once, registerPictureResources);
}

QString picturePath(const QString& code) {
  return QStringLiteral(":/pictures/") + code;
}

TfrmNeuronSelect::TfrmNeuronSelect(kinetra::Circuit& circuit, kinetra::IpspLevel* ipsp, StatusSetter setStatusText,
                                   std::optional<int> savedSelection, QWidget* parent)
    // A tool window of the main window: it stays above it when that is clicked.
    : QWidget(parent, Qt::Tool),
      model_(std::make_unique<kinetra::NeuronSelect>(circuit, ipsp)),
      setStatusText_(std::move(setStatusText)) {
  // Registration has to happen before refresh() loads a picture from a ":/pictures/" path.
  initPictureResources();
  setObjectName(QStringLiteral("frmNeuronSelect"));
  setWindowTitle(QStringLiteral(" Neuron Select"));

  auto* left = new QWidget(this);
  left->setObjectName(QStringLiteral("pnlLeft"));
  left->setFixedWidth(kLeftPanelWidth);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(4, 4, 4, 4);

  auto* gbSelect = new QGroupBox(QStringLiteral("Soma Select"), left);
  gbSelect->setObjectName(QStringLiteral("gbSomaSelect"));
  const QString selectHint = QStringLiteral("Select|Chose which Neuron family to use. Modifies most setups needed");
  setHint(gbSelect, selectHint);
  auto* selectLayout = new QVBoxLayout(gbSelect);
  // buildTree creates tree_, so it must run before tree_ gets its hint and is added to the layout.
  buildTree(gbSelect);
  setHint(tree_, selectHint);
  selectLayout->addWidget(tree_);
  leftLayout->addWidget(gbSelect);

  gbConstants_ = new QGroupBox(QStringLiteral("Constants"), left);
  gbConstants_->setObjectName(QStringLiteral("gbConstants"));
  setHint(gbConstants_,
          QStringLiteral(" \rNeuron Settings|You may adjust the current neuron to taste. Not a perminate setting"));
  auto* grid = new QGridLayout(gbConstants_);
  grid->setVerticalSpacing(2);
  grid->setColumnMinimumWidth(0, 150);
  grid->setColumnStretch(1, 1);
  kinetra::NeuronSelect& m = *model_;
  int r = 0;
  // Rows go in the same order as the texts array in refresh(), which matches label texts to rows_
  // by position. Reordering one without the other would put the wrong text on a slider.
  addSlider(gbConstants_, grid, r++, m.sbCAP, "sbCAP", "lblCAP", {});
  setHint(rows_.back().slider, QStringLiteral("|Membrane Capacitance"));
  addSlider(gbConstants_, grid, r++, m.sbK, "sbK", "lblK", QStringLiteral("k|Constant (1/R [pA.mV-1 (10-9 ohm-1)"));
  addSlider(gbConstants_, grid, r++, m.sbVr, "sbVr", "lblVr", QStringLiteral("vr|Resting membrane potential [mV]"));
  addSlider(gbConstants_, grid, r++, m.sbVt, "sbVt", "lblVt", QStringLiteral("vt|Instantaneous firing threshold [mV]"));
  addSlider(gbConstants_, grid, r++, m.sbA, "sbA", "lblA", QStringLiteral("a|Recovery time Constant [ms-1]"));
  addSlider(gbConstants_, grid, r++, m.sbB, "sbB", "lblB", QStringLiteral("b|constant (1/R [pA.mV-1 (10-9 ohm -1)]"));
  addSlider(gbConstants_, grid, r++, m.sbVpeak, "sbVpeak", "lblVpeak", QStringLiteral("|Peak membrane voltage [mV]"));
  addSlider(gbConstants_, grid, r++, m.sbC, "sbC", "lblC", QStringLiteral("c|Voltage reset point [mV]"));
  addSlider(gbConstants_, grid, r++, m.sbD, "sbD", "lblD",
            QStringLiteral("d|Outward minus inward currents during a spike"));
  leftLayout->addWidget(gbConstants_);

  btnReset_ = new QPushButton(QStringLiteral("Reset Selected Neuron Type"), left);
  btnReset_->setObjectName(QStringLiteral("btnReset"));
  leftLayout->addWidget(btnReset_);
  leftLayout->addStretch(1);

  scrollBox_ = new QScrollArea(this);
  scrollBox_->setObjectName(QStringLiteral("ScrollBox1"));
  // Not resizable, so the label keeps the picture's own size and the area scrolls when the picture
  // is larger than the view.
  scrollBox_->setWidgetResizable(false);
  picture_ = new QLabel;
  picture_->setObjectName(QStringLiteral("imgNeuron"));
  scrollBox_->setWidget(picture_);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(left);
  layout->addWidget(scrollBox_, 1);

  setMinimumSize(100, 100);
  setMaximumSize(1187, 702);
  resize(1092, 662);

  // Both callbacks capture this; the destructor clears them so the model cannot call into a window
  // that is gone.
  model_->setStatusText = [this](int panel, const std::string& text) {
    if (setStatusText_) setStatusText_(panel, QString::fromStdString(text));
  };
  model_->onChanged = [this] { refresh(); };
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
    // refresh() itself sets the current item, which fires this signal; refreshing_ stops the model
    // being told its own choice again. A null item, meaning no current item, is ignored.
    if (refreshing_ || current == nullptr) return;
    model_->tvTreeChange(current->data(0, kTextRole).toInt());
  });
  connect(btnReset_, &QPushButton::clicked, this, [this] {
    const int before = model_->selectedItem();
    model_->btnResetClick();
    refresh();
    // If the reset kept the same selection, focus goes back to the tree. before is negative when
    // nothing was chosen, and then focus is left alone.
    if (before >= 0 && model_->selectedItem() == before) tree_->setFocus();
  });

  // Runs last, after the callbacks and connections exist, so the restored or default type is in
  // force and on show once construction ends.
  restoreSelection(savedSelection);
}

TfrmNeuronSelect::~TfrmNeuronSelect() {
  // The model's callbacks point into this window.
  model_->onChanged = nullptr;
  model_->setStatusText = nullptr;
}

void TfrmNeuronSelect::buildTree(QWidget* parent) {
  tree_ = new QTreeWidget(parent);
  tree_->setObjectName(QStringLiteral("tvTree"));
  tree_->setHeaderHidden(true);
  tree_->setColumnCount(1);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  QTreeWidgetItem* group = nullptr;
  const auto& items = kinetra::neuronTypeTree();
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const kinetra::NeuronTreeItem& it = items[static_cast<std::size_t>(i)];
    QTreeWidgetItem* item = nullptr;
    // A level-0 entry starts a new top-level group, and deeper entries go under the latest group.
    // An entry that is not level 0 but comes before any group also becomes top-level. Levels
    // 0,1,1,0,1 give two groups, with two children and one child.
    if (it.level == 0 || group == nullptr) {
      item = new QTreeWidgetItem(tree_);
      group = item;
    } else {
      item = new QTreeWidgetItem(group);
    }
    item->setText(0, QString::fromStdString(it.text));
    // Items are made in list order, so items_[i] and this stored index i always agree.
    item->setData(0, kTextRole, i);
    item->setData(0, kTypeRole, it.typeNumber);
    items_.push_back(item);
  }
  tree_->expandAll();
  // The height fits every row with no scroll bar, because expandAll ran first and all rows share
  // the first row's height. With 18-pixel rows, 9 items and a 1-pixel frame: 162 + 2 + 4 = 168.
  tree_->setFixedHeight(tree_->sizeHintForRow(0) * static_cast<int>(items_.size()) + 2 * tree_->frameWidth() + 4);
}

void TfrmNeuronSelect::addSlider(QWidget* parent, QGridLayout* grid, int row, kinetra::ConstantSlider& model,
                                 const char* sliderName, const char* labelName, const QString& hint) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(labelName));
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(QLatin1String(sliderName));
  slider->setRange(model.minimumIndex(), model.maximumIndex());
  slider->setSingleStep(1);
  // A page step is a twentieth of the range, but never less than 1. Range 0..100 gives 5; range
  // 0..10 gives 0, which is raised to 1.
  slider->setPageStep(std::max(1, (model.maximumIndex() - model.minimumIndex()) / 20));
  slider->setValue(model.index());
  if (!hint.isEmpty()) {
    setHint(label, hint);
    setHint(slider, hint);
  }
  grid->addWidget(label, row, 0);
  grid->addWidget(slider, row, 1);
  connect(slider, &QSlider::valueChanged, this, [this, &model](int index) {
    // While refresh() sets slider values, the signal is dropped, so the model's index is not
    // written back onto itself.
    if (!refreshing_) model.setIndex(index);
  });
  rows_.push_back({&model, slider, label});
}

void TfrmNeuronSelect::restoreSelection(std::optional<int> savedAbsIndex) {
  model_->restoreSelection(savedAbsIndex);
  refresh();
  tree_->setFocus();
}

QTreeWidgetItem* TfrmNeuronSelect::treeItem(int absIndex) const {
  // A negative index, such as one for no selection, or an index past the end gives nullptr rather
  // than an out-of-range access.
  if (absIndex < 0 || absIndex >= static_cast<int>(items_.size())) return nullptr;
  return items_[static_cast<std::size_t>(absIndex)];
}

void TfrmNeuronSelect::chooseItem(int absIndex) {
  if (QTreeWidgetItem* item = treeItem(absIndex)) tree_->setCurrentItem(item);
}

QSlider* TfrmNeuronSelect::slider(const QString& name) const {
  for (const Row& r : rows_)
    if (r.slider->objectName() == name) return r.slider;
  return nullptr;
}

QLabel* TfrmNeuronSelect::label(const QString& name) const {
  for (const Row& r : rows_)
    if (r.label->objectName() == name) return r.label;
  return nullptr;
}

void TfrmNeuronSelect::refresh() {
  // Setting values below can emit signals that reach the model; if that leads back here through
  // onChanged, the call returns at once instead of recursing.
  if (refreshing_) return;
  refreshing_ = true;
  const kinetra::NeuronSelect& m = *model_;
  const std::string* texts[] = {&m.lblCAP, &m.lblK,     &m.lblVr, &m.lblVt, &m.lblA,
                                &m.lblB,   &m.lblVpeak, &m.lblC,  &m.lblD};
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    Row& r = rows_[i];
    // Widgets are written only when they differ, which avoids needless signals and repaints.
    if (r.slider->value() != r.model->index()) r.slider->setValue(r.model->index());
    const QString text = QString::fromStdString(*texts[i]);
    if (r.label->text() != text) r.label->setText(text);
  }
  // An empty caption from the model falls back to the fixed title.
  const QString caption =
      m.constantsCaption.empty() ? QStringLiteral("Constants") : QString::fromStdString(m.constantsCaption);
  if (gbConstants_->title() != caption) gbConstants_->setTitle(caption);

  if (QTreeWidgetItem* item = treeItem(m.selectedItem()); item != nullptr && tree_->currentItem() != item)
    tree_->setCurrentItem(item);

  const QString code = QString::fromStdString(m.picture());
  // The picture is reloaded only when its code changes. An empty code, or a load that fails,
  // leaves a null pixmap, which clears the label.
  if (code != shownPicture_) {
    shownPicture_ = code;
    QPixmap pm;
    if (!code.isEmpty()) pm.load(picturePath(code));
    picture_->setPixmap(pm);
    picture_->adjustSize();  // natural size; the scroll box scrolls
  }
  refreshing_ = false;
}

}  // namespace kinetra::ui
