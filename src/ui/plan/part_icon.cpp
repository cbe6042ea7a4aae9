#include "ui/plan/part_icon.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kinetra::ui {

namespace {
const QColor kButtonFace(240, 240, 240);

struct FamilyLook {
  QColor fill;
  QColor gradientEnd;
  QColor font;
  PartIcon::Gradient gradient;
  const char* hint;
};

FamilyLook lookOf(const QString& name, PartFamily family) {
  switch (family) {
    case PartFamily::Step:
      return {QColor(128, 0, 128), kButtonFace, Qt::white, PartIcon::Gradient::LeftToRight,
              "Step Input|Generate a voltage or Constant Current"};
    case PartFamily::Synapse:
      return {QColor(192, 192, 192), Qt::white, QColor(0x40, 0x00, 0x40), PartIcon::Gradient::LeftToRight,
              "Synapse|Synapse and Single Dendrite Compartment"};
    case PartFamily::Dendrite:
      return {QColor(0, 128, 128), Qt::white, Qt::white, PartIcon::Gradient::LeftToRight,
              "Dendrite|Dendrite Compartment"};
    case PartFamily::Soma:
      return {Qt::white, QColor(0, 0, 128), Qt::white, PartIcon::Gradient::TopToBottom,
              "Soma |izhikevich Soma & initial segment"};
    case PartFamily::Axon:
      return {QColor(192, 220, 192), Qt::white, Qt::black, PartIcon::Gradient::LeftToRight, "Axon|Axon Compartment"};
    case PartFamily::Scope: {
      QColor fill = Qt::blue;
      if (name == "Scope_Black")
        fill = Qt::black;
      else if (name == "Scope_Red")
        fill = Qt::red;
      else if (name == "Scope_Green")
        fill = QColor(0, 128, 0);
      return {fill, Qt::white, Qt::black, PartIcon::Gradient::LeftToRight, "'Scope|Oscilloscope Trace"};
    }
    case PartFamily::None:
      break;
  }
  return {Qt::lightGray, Qt::white, Qt::black, PartIcon::Gradient::LeftToRight, ""};
}
}  // namespace

QSize PartIcon::familySize(PartFamily family) {
  switch (family) {
    case PartFamily::Step:
      return {66, 21};
    case PartFamily::Synapse:
      return {84, 25};
    case PartFamily::Dendrite:
      return {86, 25};
    case PartFamily::Soma:
      return {70, 25};
    case PartFamily::Axon:
      return {69, 25};
    case PartFamily::Scope:
      return {50, 25};
    case PartFamily::None:
      break;
  }
  return {60, 25};
}

QPoint PartIcon::groupPlace(PartFamily family) {
  switch (family) {
    case PartFamily::Step:
      return {20, 45};
    case PartFamily::Synapse:
      return {13, 24};
    case PartFamily::Dendrite:
      return {11, 32};
    case PartFamily::Soma:
      return {19, 40};
    case PartFamily::Axon:
      return {20, 25};
    case PartFamily::Scope:
    case PartFamily::None:
      break;
  }
  return {7, 20};
}

PartIcon::PartIcon(const QString& partName, QWidget* parent)
    : QWidget(parent), family_(familyOf(partName.toStdString())) {
  setObjectName(partName);
  label_ = QString::fromStdString(partCaption(partName.toStdString()));
  const FamilyLook look = lookOf(partName, family_);
  fill_ = look.fill;
  gradientEnd_ = look.gradientEnd;
  font_ = look.font;
  gradient_ = look.gradient;
  const QString hint = QString::fromLatin1(look.hint);
  const int bar = hint.indexOf('|');
  setToolTip(bar < 0 ? hint : hint.left(bar));
  setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
  QFont f = font();
  f.setPointSize(8);
  f.setBold(true);
  setFont(f);
  resize(familySize(family_));
  setMouseTracking(true);  // the wire-strip cursor follows the pointer without a button held
  setAttribute(Qt::WA_TranslucentBackground);
}

void PartIcon::setFillColor(const QColor& c) {
  fill_ = c;
  update();
}
void PartIcon::setGradientEnd(const QColor& c) {
  gradientEnd_ = c;
  update();
}
void PartIcon::setFontColor(const QColor& c) {
  font_ = c;
  update();
}

QPixmap PartIcon::snapshot() const {
  QPixmap pm(size());
  pm.fill(Qt::transparent);
  const_cast<PartIcon*>(this)->render(&pm, QPoint(), QRegion(), QWidget::DrawChildren);
  return pm;
}

void PartIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient g(r.topLeft(), gradient_ == Gradient::LeftToRight ? r.topRight() : r.bottomLeft());
  g.setColorAt(0.0, fill_);
  g.setColorAt(1.0, gradientEnd_);
  // A rounding of 20 is the diameter of the corner arcs, clipped to the height.
  const qreal radius = std::min<qreal>(10.0, r.height() / 2.0);
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  p.fillPath(path, g);
  p.setPen(QPen(QColor(64, 64, 64), 1.0));
  p.drawPath(path);
  // The label keeps to the icon: a font wider than the one the sizes were
  // chosen for is narrowed rather than clipped.
  // Two words that do not fit side by side ("Scope Blue") go on two lines.
  QFont f = font();
  const int room = width() - 6;
  QString text = label_;
  if (QFontMetrics(f).horizontalAdvance(text) > room && text.contains(' ')) {
    text.replace(' ', '\n');
    for (qreal pt = f.pointSizeF(); pt > 5.0 && QFontMetrics(f).lineSpacing() * 2 > height(); pt -= 0.5)
      f.setPointSizeF(pt - 0.5);
  }
  auto tooWide = [&] {
    const QFontMetrics fm(f);
    for (const QString& line : text.split('\n'))
      if (fm.horizontalAdvance(line) > room) return true;
    return false;
  };
  for (qreal pt = f.pointSizeF(); pt > 5.0 && tooWide(); pt -= 0.5) f.setPointSizeF(pt - 0.5);
  p.setFont(f);
  // Light labels run into the light end of the gradient; a faint shadow keeps
  // them readable there.
  if (font_.lightness() > 160) {
    p.setPen(QColor(0, 0, 0, 110));
    p.drawText(rect().translated(1, 1), Qt::AlignCenter, text);
  }
  p.setPen(font_);
  p.drawText(rect(), Qt::AlignCenter, text);
}

void PartIcon::mousePressEvent(QMouseEvent* event) {
  if (handler_) handler_->iconPressed(*this, *event);
  event->accept();
}
void PartIcon::mouseMoveEvent(QMouseEvent* event) {
  if (handler_) handler_->iconMoved(*this, *event);
  event->accept();
}
void PartIcon::mouseReleaseEvent(QMouseEvent* event) {
  if (handler_) handler_->iconReleased(*this, *event);
  event->accept();
}
// The second of two quick presses arrives as a double-click; on an icon it is
// simply another press.
void PartIcon::mouseDoubleClickEvent(QMouseEvent* event) {
  mousePressEvent(event);
}

void PartIcon::leaveEvent(QEvent* event) {
  if (handler_) handler_->iconLeft(*this);
  QWidget::leaveEvent(event);
}

}  // namespace kinetra::ui
