#include "ui/plan/part_icon.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "sim/scope_probe.h"
#include "ui/common/colours.h"

namespace kinetra::ui {

PartIcon::PartIcon(const QString& partName, QWidget* parent)
    : QWidget(parent), family_(familyOf(partName.toStdString())) {
  setObjectName(partName);
  label_ = QString::fromStdString(partCaption(partName.toStdString()));
  const IconLook& look = familyFacts(family_).icon;
  fill_ = look.fill;
  // A probe's icon wears its trace colour.
  if (const kinetra::ScopeProbeStyle* probe = kinetra::findScopeProbeStyle(partName.toStdString()))
    fill_ = toQColor(probe->colour);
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
  resize(familyFacts(family_).iconSize);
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

std::optional<QColor> PartIcon::labelHalo() const {
  return kinetra::ui::labelHalo(fill_, gradientEnd_, font_);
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
  QLinearGradient g(r.topLeft(), gradient_ == IconGradient::LeftToRight ? r.topRight() : r.bottomLeft());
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
  // A label that runs into a shade of its own lightness (white text on the
  // white end, black text on the black probe's fill) gets an outline of the
  // opposite colour all round, so it reads on every part of the gradient.
  if (const std::optional<QColor> halo = labelHalo()) {
    p.setPen(*halo);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (dx != 0 || dy != 0) p.drawText(rect().translated(dx, dy), Qt::AlignCenter, text);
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
