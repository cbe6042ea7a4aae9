/*
 * Builds the floating window of one scope probe and routes its controls to two places: the probe
 * model, found by name in the circuit's directory, and the host that owns the part icons and the
 * undoable edits. The constructor lays out the On/Disconnect/Dock strip and the shift, zoom and
 * reset controls, connects each to a slot, and leaves the window hidden. Each slot changes the
 * model first and then shows the result: icon colours go through the host, and the zoom list is
 * re-read from the model by showZoom. Windows are meant to come from createScopeProbeWindow, which
 * makes sure the circuit has a chart and keeps the icon in step with the oscilloscope's palette.
 */
#include "ui/scope/scope_probe_window.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "ui/common/colours.h"
#include "ui/scope/oscilloscope.h"

namespace kinetra::ui {

namespace {

const QColor kBackground(240, 250, 255);

// Looks the name up in the directory and downcasts it. A part of any other type throws
// std::logic_error with the name in the message, so the constructor fails in its member
// initialiser instead of binding part_ to the wrong part.
kinetra::ScopeProbePart& probeOf(kinetra::Circuit& circuit, const QString& name) {
  auto* part = dynamic_cast<kinetra::ScopeProbePart*>(&circuit.directory.find(name.toStdString()));
  if (part == nullptr) throw std::logic_error("not a scope probe part: " + name.toStdString());
  return *part;
}

}  // namespace

ScopeProbeWindow::ScopeProbeWindow(const QString& name, kinetra::Circuit& circuit, PartWindowHost& host,
                                   QWidget* parent)
    // A tool window of the main window: it stays above it when that is clicked.
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      name_(name),
      part_(probeOf(circuit, name)),
      host_(host) {
  setObjectName(QStringLiteral("frm") + name);
  // A name such as "Scope_Blue" is shown as "Scope Blue". The replacement works on a copy, so
  // name_ keeps the underscores it needs as the key for every host call.
  setWindowTitle(QString(name).replace(QLatin1Char('_'), QLatin1Char(' ')));
  setToolTip(QStringLiteral("'Scope Probe"));
  setStatusTip(QStringLiteral("Try disconnecting probe with a left click. Allows quick probe movement"));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kBackground);
  setPalette(pal);
  setAutoFillBackground(true);

  auto* root = new QVBoxLayout(this);
  root->setSizeConstraint(QLayout::SetFixedSize);  // the window fits its contents
  root->setContentsMargins(4, 4, 4, 4);

  auto* strip = new QFrame(this);
  strip->setObjectName(QStringLiteral("pnlControl"));
  auto* stripRow = new QHBoxLayout(strip);
  stripRow->setContentsMargins(2, 2, 2, 2);
  cbOn_ = new QCheckBox(QStringLiteral("On"), strip);
  cbOn_->setObjectName(QStringLiteral("cbOn"));
  cbOn_->setChecked(true);
  auto* btnDisconnect = new QPushButton(QStringLiteral("Disconnect"), strip);
  btnDisconnect->setObjectName(QStringLiteral("btnDisconnect"));
  auto* btnDock = new QPushButton(QStringLiteral("Dock"), strip);
  btnDock->setObjectName(QStringLiteral("btnDock"));
  stripRow->addWidget(cbOn_);
  stripRow->addWidget(btnDisconnect);
  stripRow->addWidget(btnDock);
  root->addWidget(strip);

  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("TScopeFrame1"));
  frame->setAutoFillBackground(true);
  frame->setPalette(pal);
  auto* frameRow = new QHBoxLayout(frame);
  frameRow->setContentsMargins(4, 4, 4, 4);
  auto* upDown = new QWidget(frame);
  upDown->setObjectName(QStringLiteral("UpDown1"));
  auto* upDownCol = new QVBoxLayout(upDown);
  upDownCol->setContentsMargins(0, 0, 0, 0);
  upDownCol->setSpacing(0);
  auto* up = new QToolButton(upDown);
  up->setObjectName(QStringLiteral("btnUp"));
  up->setArrowType(Qt::UpArrow);
  // Holding an arrow down keeps emitting clicked, and each emission steps the shift once more
  // through UpDown1Click.
  up->setAutoRepeat(true);
  auto* down = new QToolButton(upDown);
  down->setObjectName(QStringLiteral("btnDown"));
  down->setArrowType(Qt::DownArrow);
  down->setAutoRepeat(true);
  for (QToolButton* b : {up, down}) b->setFixedSize(18, 12);
  upDownCol->addWidget(up);
  upDownCol->addWidget(down);
  auto* lblPosition = new QLabel(QStringLiteral("Scale Shift"), frame);
  lblPosition->setObjectName(QStringLiteral("lblPosition"));
  auto* btnReset = new QPushButton(QStringLiteral("Reset"), frame);
  btnReset->setObjectName(QStringLiteral("btnReset"));
  // The vertical zoom: a list, so every choice is one the scale can show.
  cbZoom_ = new QComboBox(frame);
  cbZoom_->setObjectName(QStringLiteral("cbZoom"));
  // Each item shows "×N" and stores N as its data. findData in showZoom and itemData in the
  // activated handler rely on this to map between a list index and a zoom value.
  for (int zoom : kinetra::kScaleZooms) cbZoom_->addItem(QStringLiteral("\u00d7%1").arg(zoom), zoom);
  cbZoom_->setToolTip(QStringLiteral("Zoom"));
  cbZoom_->setStatusTip(QStringLiteral("Zoom: the scale shows a part of its span, rest staying where it is drawn"));
  frameRow->addWidget(upDown);
  frameRow->addWidget(lblPosition);
  frameRow->addStretch(1);
  frameRow->addWidget(cbZoom_);
  frameRow->addWidget(btnReset);
  root->addWidget(frame);

  // toggled also fires when the saved state restores the box, which runs the
  // On action as a click would.
  connect(cbOn_, &QCheckBox::toggled, this, &ScopeProbeWindow::cbOnClick);
  connect(btnDisconnect, &QPushButton::clicked, this, &ScopeProbeWindow::btnDisconnectClick);
  connect(btnDock, &QPushButton::clicked, this, &ScopeProbeWindow::btnDockClick);
  connect(up, &QToolButton::clicked, this, [this] { UpDown1Click(true); });
  connect(down, &QToolButton::clicked, this, [this] { UpDown1Click(false); });
  connect(btnReset, &QPushButton::clicked, this, &ScopeProbeWindow::btnResetClick);
  // activated fires only on a user's choice, not on setCurrentIndex, so showZoom updating the list
  // never loops back into setZoom.
  connect(cbZoom_, &QComboBox::activated, this, [this](int index) { setZoom(cbZoom_->itemData(index).toInt()); });
  showZoom();
  hide();
}

QColor ScopeProbeWindow::colour() const {
  return toQColor(part_.style().colourIn(palette_));
}

void ScopeProbeWindow::setProbePalette(kinetra::ProbePalette palette) {
  // An unchanged palette returns early and skips the host call.
  if (palette == palette_) return;
  palette_ = palette;
  // Only the slot where the icon wears the probe colour is passed: the first while on, the third
  // while off. The other arguments are std::nullopt.
  if (cbOn_->isChecked())
    host_.setIconColours(name_, colour(), std::nullopt, std::nullopt);
  else
    host_.setIconColours(name_, std::nullopt, std::nullopt, colour());
}

// Sets the model first, then recolours the icon. On: the probe colour as the first colour, with
// two whites. Off: a grey first colour, white, then the probe colour.
void ScopeProbeWindow::cbOnClick() {
  const bool on = cbOn_->isChecked();
  part_.setOn(on);
  const QColor colour = this->colour();
  if (on)
    host_.setIconColours(name_, colour, QColor(Qt::white), QColor(Qt::white));
  else
    host_.setIconColours(name_, QColor(128, 128, 128), QColor(Qt::white), colour);
}

void ScopeProbeWindow::btnDisconnectClick() {
  // The removal runs inside recordEdit under the label "Disconnect <name>", and the window then
  // closes.
  host_.recordEdit(QStringLiteral("Disconnect ") + name_, [this] { host_.RemoveEntry(name_); });
  close();
}

void ScopeProbeWindow::btnDockClick() {
  host_.recordEdit(QStringLiteral("Dock ") + name_, [this] {
    host_.RemoveEntry(name_);
    host_.RenumberGrid();
    host_.PositionScopeIcon(name_);
  });
  // Hiding the scale runs after the recorded edit and outside its lambda.
  part_.setScaleVisible(false);
  close();
}

void ScopeProbeWindow::UpDown1Click(bool up) {
  part_.UpDown1Click(up);
}

void ScopeProbeWindow::btnResetClick() {
  part_.btnResetClick();
  // The list is re-read from the model after the reset.
  showZoom();
}

void ScopeProbeWindow::setZoom(int zoom) {
  part_.setZoom(zoom);
  showZoom();
}

void ScopeProbeWindow::showZoom() {
  // A zoom missing from the list gives findData -1, and setCurrentIndex(-1) leaves no item
  // selected.
  cbZoom_->setCurrentIndex(cbZoom_->findData(part_.zoom()));
}

void ScopeProbeWindow::showEvent(QShowEvent* event) {
  // A plan may have set the zoom while the window was hidden.
  showZoom();
  QWidget::showEvent(event);
}

ScopeProbeWindow* createScopeProbeWindow(const QString& name, kinetra::Circuit& circuit, PartWindowHost& host,
                                         TfrmOscilloscope& oscilloscope, QWidget* parent) {
  // The probe model sets up its layer and scale on the chart when it is made.
  if (circuit.chart == nullptr) circuit.chart = &oscilloscope.Scope();
  auto* window = new ScopeProbeWindow(name, circuit, host, parent);
  // Applies the oscilloscope's present palette once. The connection below then delivers each later
  // change, and it ends when this window, its receiver, is destroyed.
  window->setProbePalette(oscilloscope.probePalette());
  QObject::connect(&oscilloscope, &TfrmOscilloscope::probePaletteChanged, window, &ScopeProbeWindow::setProbePalette);
  return window;
}

}  // namespace kinetra::ui
