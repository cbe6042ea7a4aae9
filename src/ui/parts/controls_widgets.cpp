/*
 * Implements the Qt views over the control models: a spin field, a read-only numeric field, a
 * labelled read-out and a weight slider. Each view keeps in shown_ the last text or position it
 * displayed, so refresh() returns early while the model is unchanged. User input goes into the
 * model first, through enterInto, stepUp/stepDown or setPosition. The view then refreshes from the
 * model and emits edited() only when the model's text or position differs from before. A refused
 * typed text reaches the status bar through showStatusMessage.
 */
#include "ui/parts/controls_widgets.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "ui/common/dialogs.h"

namespace kinetra::ui {

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

// The model sees the trimmed text. Any result other than Entry::Taken becomes the model's refusal
// text for that entry and text, shown from `field`.
bool enterInto(QWidget* field, kinetra::NumSpin& model, const QString& typed) {
  const std::string text = typed.trimmed().toStdString();
  const kinetra::Entry entry = model.enter(text);
  if (entry == kinetra::Entry::Taken) return true;
  showStatusMessage(field, qs(model.refusalText(entry, text)));
  return false;
}

// Only the first bar splits the hint: "a|b|c" gives tooltip "a" and status tip "b|c". Without a
// bar, both tips get the whole text.
void setHint(QWidget* widget, const QString& hint) {
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  if (bar < 0) {
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
    return;
  }
  widget->setToolTip(hint.left(bar));
  widget->setStatusTip(hint.mid(bar + 1));
}

// ---------------------------------------------------------------------------

NumSpinWidget::NumSpinWidget(kinetra::NumSpin& model, QWidget* parent) : QAbstractSpinBox(parent), model_(model) {
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Without keyboard tracking the model hears a typed text only through commitEdit, not on each
  // key.
  setKeyboardTracking(false);
  setAccelerated(false);
  // A typed text goes to the model when the user confirms it or leaves the field.
  connect(this, &QAbstractSpinBox::editingFinished, this, &NumSpinWidget::commitEdit);
  // The filter sees the line edit's presses and releases, which eventFilter uses to select the
  // whole text on a click.
  lineEdit()->installEventFilter(this);
  // With an empty hint, both tips state the limits alone.
  setFieldHint(QString());
  // shown_ starts empty, so this first refresh writes the model's text unless that text is empty
  // as well.
  refresh();
}

void NumSpinWidget::setFieldHint(const QString& hint) {
  // Example: hint "Len|Length of the part" with limits text L gives tooltip "Len (L)" and status
  // tip "Length of the part (L)". An empty part becomes just L.
  const QString limits = qs(model_.limitsText());
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  const QString shortHint = bar < 0 ? hint : hint.left(bar);
  const QString longHint = bar < 0 ? hint : hint.mid(bar + 1);
  auto withLimits = [&limits](const QString& text) {
    return text.isEmpty() ? limits : text + QStringLiteral(" (") + limits + QLatin1Char(')');
  };
  setToolTip(withLimits(shortHint));
  setStatusTip(withLimits(longHint));
}

void NumSpinWidget::refresh() {
  // The enabled state follows the model before the text check, so it updates even when the text
  // has not changed.
  if (isEnabled() != model_.enabled()) setEnabled(model_.enabled());
  // While the model's text equals what was last shown, nothing is written. This keeps display-rate
  // refreshes cheap and leaves a half-typed entry in the line edit alone.
  if (model_.text() == shown_) return;
  shown_ = model_.text();
  lineEdit()->setText(qs(shown_));
  update();  // the arrows' enabled state may have changed with the value
}

QString NumSpinWidget::valueText() const {
  return qs(model_.text());
}

// A restored text goes through the model's restoreText and is judged like a typed one. edited()
// fires only if the model's text ends up different.
void NumSpinWidget::restoreText(const QString& text) {
  const std::string before = model_.text();
  model_.restoreText(text.trimmed().toStdString());
  refresh();
  if (model_.text() != before) emit edited();
}

void NumSpinWidget::commitEdit() {
  const QString typed = lineEdit()->text();
  // When the trimmed text still equals what is shown, nothing was typed. The model is not asked,
  // and no refusal appears, for example when the user leaves an untouched field.
  if (typed.trimmed().toStdString() == shown_) return;
  const std::string before = model_.text();
  enterInto(this, model_, typed);
  // Always show the model's own text again: the value rounded as it is
  // used, or the last value after a refusal.
  shown_.clear();
  refresh();
  // A refused entry, or one that leaves the same text, keeps the model's text as it was and emits
  // nothing.
  if (model_.text() != before) emit edited();
}

void NumSpinWidget::stepBy(int steps) {
  // A pending typed text is committed first, so the step starts from what the user typed rather
  // than the old value.
  commitEdit();
  const std::string before = model_.text();
  // Positive steps call stepUp that many times and negative ones call stepDown. For example, steps
  // = -3 runs only the second loop, three times.
  for (int i = 0; i < steps; ++i) model_.stepUp();
  for (int i = 0; i > steps; --i) model_.stepDown();
  refresh();
  // Selecting the whole text after a step lets the next typed digits replace the value.
  lineEdit()->selectAll();
  if (model_.text() != before) emit edited();
}

// Up is refused only at or above a maximum the model has. Down is allowed only strictly above the
// minimum, so a value equal to the minimum can only step up.
QAbstractSpinBox::StepEnabled NumSpinWidget::stepEnabled() const {
  if (!model_.enabled() || isReadOnly()) return StepNone;
  StepEnabled e = StepUpEnabled;
  if (model_.hasMaximum() && model_.value() >= model_.maximum()) e = StepNone;
  if (model_.value() > model_.minimum()) e |= StepDownEnabled;
  return e;
}

// Invalid is never returned, so QAbstractSpinBox never drops a key. The text is Acceptable when it
// parses with the model's pattern and Intermediate otherwise.
QValidator::State NumSpinWidget::validate(QString& input, int&) const {
  // Every key shows: dropping one silently ("1e9" became 19) takes a number
  // the user never typed. The model judges the text when it is confirmed.
  double v = 0.0;
  return kinetra::parseFloat(input.toStdString(), model_.pattern(), v) ? QValidator::Acceptable
                                                                       : QValidator::Intermediate;
}

bool NumSpinWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit()) {
    // Select everything once the click that gave the field focus is over, so
    // the press does not put a cursor into the selection afterwards.
    if (event->type() == QEvent::MouseButtonPress) {
      // A press only arms the flag; the selection happens on the matching release.
      selectOnRelease_ = true;
    } else if (event->type() == QEvent::MouseButtonRelease && selectOnRelease_) {
      selectOnRelease_ = false;
      setFocus(Qt::MouseFocusReason);
      lineEdit()->selectAll();
      // Returning true keeps the release from the line edit, so it cannot move the cursor and undo
      // the selection just made.
      return true;
    }
  }
  return QAbstractSpinBox::eventFilter(watched, event);
}

QSize NumSpinWidget::sizeHint() const {
  ensurePolished();
  const QFontMetrics fm(font());
  // The width fits the sample "00,000.00" plus 8 pixels. The style then adds the arrows and frame
  // around that content size.
  const int w = fm.horizontalAdvance(QStringLiteral("00,000.00")) + 8;
  QStyleOptionSpinBox opt;
  initStyleOption(&opt);
  const QSize content(w, lineEdit()->sizeHint().height());
  return style()->sizeFromContents(QStyle::CT_SpinBox, &opt, content, this);
}

// The minimum equals the preferred size, so layouts never squeeze the field below room for the
// sample number.
QSize NumSpinWidget::minimumSizeHint() const {
  return sizeHint();
}

// ---------------------------------------------------------------------------

NumEditWidget::NumEditWidget(kinetra::NumEdit& model, QWidget* parent) : QLineEdit(parent), model_(model) {
  // The field is read-only and takes no focus; only the model writes it.
  setReadOnly(true);
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setFocusPolicy(Qt::NoFocus);
  refresh();
}

void NumEditWidget::refresh() {
  // If the widget's text is empty, it is rewritten even when the model's text equals shown_. A
  // field that starts or becomes empty therefore shows the model's text again.
  if (model_.text() == shown_ && !text().isEmpty()) return;
  shown_ = model_.text();
  setText(qs(shown_));
  setCursorPosition(0);  // a number wider than the field shows its leading digits
}

QString NumEditWidget::valueText() const {
  return qs(model_.text());
}

// Unlike the spin field, a restored text is set on the model with setText and is not judged first.
void NumEditWidget::restoreText(const QString& text) {
  model_.setText(text.toStdString());
  refresh();
}

QSize NumEditWidget::sizeHint() const {
  const QFontMetrics fm(font());
  // The width fits the sample "0,000,000.00" plus 10 pixels; the height is the line edit's own.
  return {fm.horizontalAdvance(QStringLiteral("0,000,000.00")) + 10, QLineEdit::sizeHint().height()};
}

// ---------------------------------------------------------------------------

NumLabWidget::NumLabWidget(const kinetra::NumLab& model, QWidget* parent) : QFrame(parent), model_(model) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  // The left and right texts are read once here. Only the value label follows the model on
  // refresh.
  left_ = new QLabel(qs(model.leftText()), this);
  value_ = new QLabel(this);
  value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  value_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  value_->setAutoFillBackground(true);
  QPalette p = value_->palette();
  p.setColor(QPalette::Window, Qt::white);
  p.setColor(QPalette::WindowText, Qt::black);
  value_->setPalette(p);
  // The sunken box is at least wide enough for "-00000.00" plus 8 pixels.
  value_->setMinimumWidth(QFontMetrics(value_->font()).horizontalAdvance(QStringLiteral("-00000.00")) + 8);
  right_ = new QLabel(qs(model.rightText()), this);
  left_->setMinimumWidth(QFontMetrics(left_->font()).horizontalAdvance(QStringLiteral("Output")) + 2);
  right_->setMinimumWidth(QFontMetrics(right_->font()).horizontalAdvance(QStringLiteral("pA ")) + 2);
  row->addWidget(left_);
  // Stretch 1 gives the value box all spare width, so the side texts stay tight around it.
  row->addWidget(value_, 1);
  row->addWidget(right_);
  refresh();
}

void NumLabWidget::refresh() {
  std::string text = model_.valueText();
  // As in NumEditWidget, an empty label is rewritten even when the model's text matches shown_.
  if (text == shown_ && !value_->text().isEmpty()) return;
  shown_ = std::move(text);
  value_->setText(qs(shown_));
}

// This returns the label's displayed text, not a fresh read of the model.
QString NumLabWidget::valueText() const {
  return value_->text();
}
QString NumLabWidget::leftText() const {
  return left_->text();
}
QString NumLabWidget::rightText() const {
  return right_->text();
}

// ---------------------------------------------------------------------------

WeightSliderWidget::WeightSliderWidget(kinetra::SliderModel& model, QWidget* parent)
    : QWidget(parent), model_(model), shown_(model.position()) {
  // shownColour_ starts as an invalid QColor, so the first refresh repaints whenever the bar
  // colour is a valid one.
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void WeightSliderWidget::refresh() {
  const QColor colour = barColour();
  // Both position and colour are compared, because a colour source can change the bar without any
  // move.
  if (model_.position() == shown_ && colour == shownColour_) return;
  shown_ = model_.position();
  shownColour_ = colour;
  update();
}

QColor WeightSliderWidget::barColour() const {
  if (barColourSource_) return barColourSource_();
  // Example: position 0 gives green and -1 gives red.
  return model_.position() >= 0 ? QColor(0, 255, 0) : QColor(255, 0, 0);
}

QSize WeightSliderWidget::sizeHint() const {
  return {160, 22};
}
QSize WeightSliderWidget::minimumSizeHint() const {
  return {60, 22};
}

QRect WeightSliderWidget::trackRect() const {
  const int h = 8;
  // The track is 8 pixels high, centred vertically and inset 6 pixels on each side. Its width is
  // at least 1, so divisions by it stay defined. A 160 x 22 widget gives a track at (6, 7) of size
  // 148 x 8.
  return QRect(6, (height() - h) / 2, std::max(1, width() - 12), h);
}

int WeightSliderWidget::positionAt(int x) const {
  const QRect t = trackRect();
  const int span = model_.maximum() - model_.minimum();
  // x becomes a fraction of the track, clamped to 0..1, then rounded onto the model's range. With
  // minimum -100, maximum 100 and a track at left 6, width 148, x = 80 gives f = 0.5 and position
  // 0.
  const double f = std::clamp(static_cast<double>(x - t.left()) / std::max(1, t.width()), 0.0, 1.0);
  return model_.minimum() + static_cast<int>(std::lround(f * span));
}

void WeightSliderWidget::moveTo(int position) {
  const int before = model_.position();
  // The position goes to the model as computed. edited() fires only if the model's position
  // differs afterwards.
  model_.setPosition(position);
  refresh();
  if (model_.position() != before) emit edited();
}

void WeightSliderWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRect t = trackRect();
  // The span is at least 1, so equal minimum and maximum do not divide by zero.
  const int span = std::max(1, model_.maximum() - model_.minimum());
  // Example with range -100..100 and track left 6, width 148: position 50 gives 150/200 * 148 =
  // 111, so x = 117.
  const int x =
      t.left() + static_cast<int>(std::lround(double(model_.position() - model_.minimum()) / span * t.width()));

  p.setPen(QColor(96, 96, 96));
  p.setBrush(QColor(40, 40, 40));
  p.drawRect(t);
  p.setPen(Qt::NoPen);
  p.setBrush(barColour());
  // The bar runs from just inside the track's left edge to the thumb. Its width never goes below
  // 0.
  p.drawRect(QRect(t.left() + 1, t.top() + 1, std::max(0, x - t.left() - 1), t.height() - 1));

  // A mark at 0, where the weight changes sign.
  const int zero = t.left() + static_cast<int>(std::lround(double(-model_.minimum()) / span * t.width()));
  p.setPen(QColor(200, 200, 200));
  p.drawLine(zero, t.top() - 3, zero, t.top() - 1);
  p.drawLine(zero, t.bottom() + 1, zero, t.bottom() + 3);

  // The thumb.
  const QRect thumb(x - 4, 1, 9, height() - 2);
  // The thumb's outline takes the highlight colour while the slider has focus.
  p.setPen(hasFocus() ? palette().color(QPalette::Highlight) : QColor(64, 64, 64));
  p.setBrush(QColor(224, 224, 224));
  p.drawRoundedRect(thumb, 2, 2);
}

void WeightSliderWidget::mousePressEvent(QMouseEvent* event) {
  // A press jumps the thumb straight to the pointer's position on the track.
  if (event->button() == Qt::LeftButton) moveTo(positionAt(event->position().toPoint().x()));
}

void WeightSliderWidget::mouseMoveEvent(QMouseEvent* event) {
  // Moves count only while the left button is held, so dragging follows the pointer.
  if (event->buttons() & Qt::LeftButton) moveTo(positionAt(event->position().toPoint().x()));
}

void WeightSliderWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // With a listener connected, the listener decides what a double click does, and the slider only
  // refreshes from the model afterwards. Without one, the slider resets itself to 0. The press
  // that began the double click has already moved it.
  if (isSignalConnected(QMetaMethod::fromSignal(&WeightSliderWidget::doubleClicked))) {
    emit doubleClicked();
    refresh();
  } else {
    moveTo(0);
  }
}

void WeightSliderWidget::keyPressEvent(QKeyEvent* event) {
  // Arrows move 1, Page keys move 10, and Home and End go to the model's limits. moveTo passes
  // values past the limits to the model's setPosition as they are.
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
      moveTo(model_.position() - 1);
      break;
    case Qt::Key_Right:
    case Qt::Key_Up:
      moveTo(model_.position() + 1);
      break;
    case Qt::Key_PageDown:
      moveTo(model_.position() - 10);
      break;
    case Qt::Key_PageUp:
      moveTo(model_.position() + 10);
      break;
    case Qt::Key_Home:
      moveTo(model_.minimum());
      break;
    case Qt::Key_End:
      moveTo(model_.maximum());
      break;
    default:
      // Unhandled keys go to QWidget so the parent widgets still receive them.
      QWidget::keyPressEvent(event);
      return;
  }
}

void WeightSliderWidget::wheelEvent(QWheelEvent* event) {
  const int d = event->angleDelta().y();
  // Only the sign of the vertical delta counts, so each wheel event moves one position. An event
  // with no vertical delta moves nothing but is still accepted.
  if (d != 0) moveTo(model_.position() + (d > 0 ? 1 : -1));
  event->accept();
}

}  // namespace kinetra::ui
