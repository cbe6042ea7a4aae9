/*
 * Provides the frame base class that part frames build on and the tool window that shows one
 * frame. The frame's helper factories create each control view, keep field text dark, forward spin
 * and slider edits to the frame's edited(), and register every view so refreshViews() updates them
 * together. PartWindow puts a control strip above the frame and refreshes the frame every 33 ms
 * while shown, and at once after each edit. It reports On changes, disconnects and docks to its
 * PartWindowHost. createPartWindow finds the part, builds the frame and the window, syncs the On
 * box to the part, and runs the On action when the family asks for it.
 */
#include "ui/parts/part_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <optional>

#include "sim/cable_constants.h"
#include "ui/common/part_families.h"
#include "ui/parts/controls_widgets.h"
#include "ui/parts/part_frames.h"

namespace kinetra::ui {

namespace {

constexpr int kDisplayIntervalMs = 33;  // about 30 refreshes a second

}  // namespace

// ---------------------------------------------------------------------------

PartFrameWidget::PartFrameWidget(kinetra::PartFamily family, QWidget* parent) : QFrame(parent) {
  // Family facts supply the frame's object name, label text colour and background colour.
  const PartFrameLook& look = familyFacts(family).frame;
  setObjectName(QString::fromLatin1(look.name));
  setAutoFillBackground(true);
  // The frame keeps its own text colour, so a window-wide font colour (the
  // soma's) does not make its labels unreadable.
  QPalette p = palette();
  p.setColor(QPalette::WindowText, look.text);
  setPalette(p);
  setFrameColour(look.colour);
}

void PartFrameWidget::setFrameColour(const QColor& colour) {
  QPalette p = palette();
  p.setColor(QPalette::Window, colour);
  setPalette(p);
}

QColor PartFrameWidget::frameColour() const {
  return palette().color(QPalette::Window);
}

// Every registered view refreshes first; refreshExtra then lets the subclass update anything that
// is not a ControlView.
void PartFrameWidget::refreshViews() {
  for (ControlView* v : views_) v->refresh();
  refreshExtra();
}

// A view refreshes with the frame only once it is registered here; each helper below registers the
// widget it creates.
void PartFrameWidget::addView(ControlView* view) {
  views_.push_back(view);
}

namespace {

// Fields keep dark text and arrows whatever colour the frame's labels take.
void keepDarkText(QWidget* w) {
  // Window, button and field text turn black, so a light label colour on the frame does not spread
  // into the numbers and spin arrows.
  QPalette p = w->palette();
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    p.setColor(role, Qt::black);
  w->setPalette(p);
}

}  // namespace

// Only spins and sliders forward edited(); displays and read-outs are written by the model alone.
NumSpinWidget* PartFrameWidget::spin(kinetra::NumSpin& model, const char* name, QWidget* parent) {
  auto* w = new NumSpinWidget(model, parent);
  keepDarkText(w);
  w->setObjectName(QString::fromLatin1(name));
  connect(w, &NumSpinWidget::edited, this, &PartFrameWidget::edited);
  addView(w);
  return w;
}

NumEditWidget* PartFrameWidget::display(kinetra::NumEdit& model, const char* name, QWidget* parent) {
  auto* w = new NumEditWidget(model, parent);
  keepDarkText(w);
  w->setObjectName(QString::fromLatin1(name));
  addView(w);
  return w;
}

NumLabWidget* PartFrameWidget::readOut(const kinetra::NumLab& model, const char* name, QWidget* parent) {
  auto* w = new NumLabWidget(model, parent);
  w->setObjectName(QString::fromLatin1(name));
  addView(w);
  return w;
}

WeightSliderWidget* PartFrameWidget::slider(kinetra::SliderModel& model, const char* name, QWidget* parent) {
  auto* w = new WeightSliderWidget(model, parent);
  w->setObjectName(QString::fromLatin1(name));
  connect(w, &WeightSliderWidget::edited, this, &PartFrameWidget::edited);
  addView(w);
  return w;
}

QLabel* PartFrameWidget::label(const QString& text, QWidget* parent) {
  return new QLabel(text, parent);
}

// An empty name leaves the group's object name untouched.
QGroupBox* PartFrameWidget::group(const QString& name, const QString& title) {
  auto* g = new QGroupBox(title, this);
  if (!name.isEmpty()) g->setObjectName(name);
  return g;
}

// Builds the dimensions group shared by cable compartments: length and diameter spins, five
// derived constant displays and a reset button. capacitanceName sets the object name of the Cm
// display, which differs between families.
QGroupBox* PartFrameWidget::dimensionsGroup(kinetra::CableCompartment& cable, const char* capacitanceName) {
  QGroupBox* g = group(QString(), QStringLiteral("Dimensions"));
  auto* column = new QVBoxLayout(g);
  column->setContentsMargins(5, 4, 5, 5);
  column->setSpacing(3);

  // The two fields the user sets, then the constants derived from them; the
  // displays get their own grid so the long field captions do not squeeze
  // them in the narrow soma and axon windows.
  auto* fields = new QGridLayout;
  fields->setHorizontalSpacing(4);
  fields->setVerticalSpacing(3);
  // Only the length field gets a hint of its own; the diameter field's hint states its limits
  // alone.
  NumSpinWidget* length = spin(cable.nsLength, "nsLength", g);
  length->setFieldHint(QStringLiteral("Lengeth|Very short (0.01 cm) to quite long (0.1 cm) may reach 1.0 cm and more"));
  NumSpinWidget* diameter = spin(cable.nsDiameter, "nsDiameter", g);
  fields->addWidget(label(QStringLiteral("Length [um]"), g), 0, 0);
  fields->addWidget(length, 0, 1);
  fields->addWidget(label(QStringLiteral("Diameter [um]"), g), 1, 0);
  fields->addWidget(diameter, 1, 1);
  fields->setColumnStretch(1, 1);
  column->addLayout(fields);

  auto* constants = new QGridLayout;
  constants->setHorizontalSpacing(4);
  constants->setVerticalSpacing(3);
  int row = 0;
  // Each display takes the next grid row. A unit label goes into column 2 only when the unit is
  // non-empty; Rm and Cm carry their units in the caption instead.
  auto addDisplay = [&](const QString& caption, const QString& unit, kinetra::NumEdit& model, const char* name) {
    constants->addWidget(label(caption, g), row, 0);
    constants->addWidget(display(model, name, g), row, 1);
    if (!unit.isEmpty()) constants->addWidget(label(unit, g), row, 2);
    ++row;
  };
  addDisplay(QStringLiteral("Rm [kOhm]"), QString(), cable.neRm, "neRm");
  addDisplay(QStringLiteral("Cm [pF]"), QString(), cable.neCm, capacitanceName);
  addDisplay(QStringLiteral("Ra"), QStringLiteral(" [kOhm]"), cable.neRa, "neRa");
  addDisplay(QStringLiteral("TC"), QStringLiteral("[ms]"), cable.neTC, "neTC");
  addDisplay(QStringLiteral("Lamda"), QStringLiteral("[cm]"), cable.neLamda, "neLamda");
  constants->setColumnStretch(1, 1);
  column->addLayout(constants);

  auto* rst = new QPushButton(QStringLiteral("Rst"), g);
  rst->setObjectName(QStringLiteral("btnResetDimensions"));
  rst->setAutoDefault(false);
  setHint(rst, QStringLiteral("Reset|Restore default demensions"));
  // The button holds a reference to cable, so the compartment has to outlive the button. The
  // edited() that follows makes the window refresh and show the reset values.
  connect(rst, &QPushButton::clicked, this, [this, &cable] {
    cable.btnResetDimensionsClick();
    emit edited();
  });
  column->addWidget(rst, 0, Qt::AlignRight);
  return g;
}

// Only the top margin varies between groups; the sides and bottom are always 6 pixels.
QVBoxLayout* PartFrameWidget::groupColumn(QGroupBox* group, int top) {
  auto* column = new QVBoxLayout(group);
  column->setContentsMargins(6, top, 6, 6);
  column->setSpacing(3);
  return column;
}

// Lays the groups out top to bottom on the frame itself. The trailing stretch keeps them at the
// top when the window is taller than they need. A widget takes one layout, so this is called once
// per frame.
void PartFrameWidget::stackParts(std::initializer_list<QWidget*> parts) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(6, 4, 6, 6);
  column->setSpacing(4);
  for (QWidget* part : parts) column->addWidget(part);
  column->addStretch(1);
}

// ---------------------------------------------------------------------------

PartWindow::PartWindow(const QString& partName, PartFamily family, Part& part, Circuit& circuit, PartWindowHost& host,
                       QWidget* parent)
    // A tool window of the main window: it stays above it when that is clicked.
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      partName_(partName),
      family_(family),
      part_(part),
      circuit_(circuit),
      host_(host) {
  setObjectName(QStringLiteral("frm") + partName);
  setWindowTitle(partName);
  setAutoFillBackground(true);
  QPalette wp = palette();
  // The window's background follows the family; the frame paints its own colour over its area.
  wp.setColor(QPalette::Window, familyFacts(family).windowColour);
  setPalette(wp);

  pnlControl_ = new QFrame(this);
  pnlControl_->setObjectName(QStringLiteral("pnlControl"));
  pnlControl_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  pnlControl_->setAutoFillBackground(true);
  QPalette sp = pnlControl_->palette();
  // The control strip is the same grey with black text for every family.
  sp.setColor(QPalette::Window, QColor(212, 208, 200));
  sp.setColor(QPalette::WindowText, Qt::black);
  pnlControl_->setPalette(sp);
  cbOn_ = new QCheckBox(QStringLiteral("On"), pnlControl_);
  cbOn_->setObjectName(QStringLiteral("cbOn"));
  // The box starts checked; createPartWindow then sets it from the part with its signals blocked.
  cbOn_->setChecked(true);
  btnDisconnect_ = new QPushButton(QStringLiteral("Disconnect"), pnlControl_);
  btnDisconnect_->setObjectName(QStringLiteral("btnDisconnect"));
  btnDock_ = new QPushButton(QStringLiteral("Dock"), pnlControl_);
  btnDock_->setObjectName(QStringLiteral("btnDock"));
  for (QPushButton* b : {btnDisconnect_, btnDock_}) {
    b->setAutoDefault(false);
    // With TabFocus only, a mouse click on these buttons does not take the focus from the field
    // being edited.
    b->setFocusPolicy(Qt::TabFocus);
  }
  auto* strip = new QHBoxLayout(pnlControl_);
  strip->setContentsMargins(6, 3, 6, 3);
  strip->setSpacing(4);
  strip->addWidget(cbOn_);
  strip->addStretch(1);
  strip->addWidget(btnDisconnect_);
  strip->addWidget(btnDock_);
  // Only soma windows get the Phase plane button, which asks the host to open a phase plane for
  // this part name.
  if (family_ == kinetra::PartFamily::Soma) {
    auto* phase = new QPushButton(QStringLiteral("Phase plane"), pnlControl_);
    phase->setObjectName(QStringLiteral("btnPhasePlane"));
    phase->setToolTip(QStringLiteral("The v\u2013u phase plane of this soma, live"));
    phase->setAutoDefault(false);
    phase->setFocusPolicy(Qt::TabFocus);
    strip->addWidget(phase);
    connect(phase, &QPushButton::clicked, this, [this] { host_.openPhasePlane(partName_); });
  }

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(pnlControl_);

  // toggled, not clicked: a restore from the plan file that changes the box
  // must run the same action as the user's click.
  connect(cbOn_, &QCheckBox::toggled, this, [this] { cbOnClick(); });
  connect(btnDisconnect_, &QPushButton::clicked, this, [this] { btnDisconnectClick(); });
  connect(btnDock_, &QPushButton::clicked, this, [this] { btnDockClick(); });

  // The interval is set here, but the timer runs only between showEvent and hideEvent.
  displayTimer_.setInterval(kDisplayIntervalMs);
  connect(&displayTimer_, &QTimer::timeout, this, &PartWindow::refreshControls);
}

// The constructor's layout must already exist. The frame goes below the strip with stretch 1, and
// its edits trigger a refresh. Size limits are computed last, from the filled layout.
void PartWindow::setFrame(PartFrameWidget* frame) {
  frame_ = frame;
  frame_->setParent(this);
  // The cast relies on the constructor having installed a QVBoxLayout on this window.
  static_cast<QVBoxLayout*>(layout())->addWidget(frame_, 1);
  connect(frame_, &PartFrameWidget::edited, this, &PartWindow::refreshControls);
  refreshControls();
  applySizeLimits();
}

// An empty minimum means the window is sized by its content. Equal minimum and maximum fix the
// size. Otherwise the window is resizable between them and starts at the initial size.
void PartWindow::applySizeLimits() {
  const WindowSize& size = familyFacts(family_).windowSize;
  if (size.minimum.isEmpty()) {
    // Sized by content, and never less than 200 x 200.
    setMinimumSize(layout()->minimumSize().expandedTo(QSize(200, 200)));
    // The window starts at its preferred size, raised to the minimum where that is larger.
    resize(sizeHint().expandedTo(minimumSize()));
  } else if (size.minimum == size.maximum) {
    setFixedSize(size.minimum);
  } else {
    setMinimumSize(size.minimum);
    setMaximumSize(size.maximum);
    resize(size.initial);
  }
}

void PartWindow::refreshControls() {
  // Without a frame there is nothing to refresh.
  if (frame_) frame_->refreshViews();
}

void PartWindow::showOnState(bool on) {
  const FamilyFacts& facts = familyFacts(family_);
  // Only a family that gives a colour for this state changes the text colour; otherwise the
  // palette stays as it is.
  if (const std::optional<QColor>& text = on ? facts.windowTextOn : facts.windowTextOff) {
    // The window's own font follows the state; the frame and the strip keep
    // their own colours.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, *text);
    setPalette(p);
  }
}

// The order is: the window's text colour, the icon colours through the host, the part's own state,
// hiding for families that hide when off, and finally a refresh.
void PartWindow::cbOnClick() {
  const bool on = cbOn_->isChecked();
  const FamilyFacts& facts = familyFacts(family_);
  showOnState(on);
  const IconColours& c = on ? facts.iconOn : facts.iconOff;
  host_.setIconColours(partName_, c.fill, c.gradientEnd, c.font);
  if (frame_) frame_->setPartOn(on);
  if (facts.hideWhenOff && !on) hide();
  refreshControls();
}

// After a restore the part's state wins over the box. The box is set with its signals blocked, so
// cbOnClick does not run; only the text colour and visibility follow the state, and the icon
// colours are left as they are.
void PartWindow::settingsRestored() {
  const bool on = frame_ ? frame_->partOn() : cbOn_->isChecked();
  {
    const QSignalBlocker block(cbOn_);
    cbOn_->setChecked(on);
  }
  showOnState(on);
  if (familyFacts(family_).hideWhenOff && !on) hide();
  refreshControls();
}

void PartWindow::btnDisconnectClick() {
  // The removal runs through the host's recordEdit under a label naming the part. The window hides
  // right after the call.
  host_.recordEdit(QStringLiteral("Disconnect ") + partName_, [this] { host_.RemoveEntry(partName_); });
  hide();
}

void PartWindow::btnDockClick() {
  // Inside one recorded edit, the entry is removed, the grid renumbered and the icon docked, in
  // that order.
  host_.recordEdit(QStringLiteral("Dock ") + partName_, [this] {
    host_.RemoveEntry(partName_);
    host_.RenumberGrid();
    host_.dockIcon(partName_);
  });
  hide();
}

void PartWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Refreshing at once on show means the window never displays values up to one interval old.
  refreshControls();
  displayTimer_.start();
}

void PartWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A hidden window stops its timer, so it costs nothing at display rate.
  displayTimer_.stop();
}

// ---------------------------------------------------------------------------

PartWindow* createPartWindow(const QString& partName, Circuit& circuit, PartWindowHost& host, QWidget* parent) {
  const std::string name = partName.toStdString();
  const PartFamily family = familyOf(name);
  const FamilyFacts& facts = familyFacts(family);
  // Scope and None are turned away before the part is looked up in the directory.
  if (family == PartFamily::Scope || family == PartFamily::None) return nullptr;
  Part& part = circuit.directory.find(name);
  PartFrameWidget* frame = createPartFrame(family, part);
  // No frame means the part is not of the type its name's family expects, so no window is built.
  if (!frame) return nullptr;

  auto* window = new PartWindow(partName, family, part, circuit, host, parent);
  // The frame must be in place before the box is synced, because the sync reads the part's state
  // through the frame.
  window->setFrame(frame);
  {
    // Start from the model's state (a restore may have switched it off)
    // without running the On action yet.
    QSignalBlocker block(window->cbOn());
    // With signals blocked, setting the box does not trigger cbOnClick and its host calls.
    window->cbOn()->setChecked(frame->partOn());
  }
  // The frame is attached only once the window holds it and its box matches the part.
  frame->attachWindow(*window);
  // Families that ask for it run the full On action once, so icon colours and visibility match the
  // part from the start.
  if (facts.applyOnAtCreation) window->cbOnClick();
  return window;
}

}  // namespace kinetra::ui
