/*
 * Paints the plan field and turns the connection table into the wires it draws. Each paint fills
 * the background and border, then shows either the HTML hint (while one is set and no icon is on
 * the field) or the caption. It then asks wireSource_ for the current wires, so they always follow
 * the table, and finally draws any selection rectangle. childEvent repaints whenever a child
 * arrives or leaves, so the hint tracks holdsParts.
 */
#include "ui/plan/plan_field.h"

#include <QChildEvent>
#include <QPainter>
#include <QTextDocument>
#include <algorithm>

#include "ui/plan/part_icon.h"

namespace kinetra::ui {

const QColor PlanField::kSkyBlue(166, 202, 240);

// Row 0 is skipped. A row is drawn only when both its source and sink cells are filled and both
// names resolve to an icon.
std::vector<Wire> computeWires(const ConnectionTable& table, const std::function<QWidget*(const QString&)>& findIcon) {
  std::vector<Wire> wires;
  for (int row = 1; row < ConnectionTable::kRowCount; ++row) {
    const std::string& source = table.cell(ConnectionTable::ColSource, row);
    const std::string& sink = table.cell(ConnectionTable::ColSink, row);
    if (source.empty() || sink.empty()) continue;
    QWidget* from = findIcon(QString::fromStdString(source));
    QWidget* to = findIcon(QString::fromStdString(sink));
    if (!from || !to) continue;
    const QRect a = from->geometry();
    const QRect b = to->geometry();
    // Integer division of the heights, as the icons' own coordinates are.
    Wire w;
    // Runs from the middle of the source's right edge to the middle of the sink's left edge. A
    // source at (10,20) sized 60x25 and a sink at (200,50) sized 60x24 give (70,32) to (200,62).
    w.line = QLine(a.x() + a.width(), a.y() + a.height() / 2, b.x(), b.y() + b.height() / 2);
    // Only the exact text "Yes" makes the wire inhibitory; it is drawn red.
    w.inhibitory = table.cell(ConnectionTable::ColIsps, row) == "Yes";
    wires.push_back(w);
  }
  return wires;
}

PlanField::PlanField(QWidget* parent) : QWidget(parent), color_(kSkyBlue) {
  setObjectName("pnlField");
  setAutoFillBackground(false);
  // A press on the field or an icon takes the keyboard from the table, so a
  // key meant for the table (Delete) never acts on it while the user works here.
  setFocusPolicy(Qt::ClickFocus);
}

void PlanField::setCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  update();
}

void PlanField::setColor(const QColor& color) {
  color_ = color;
  update();
}

void PlanField::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), color_);
  p.setPen(QColor(128, 128, 128));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  if (emptyHintShown()) {
    QTextDocument hint;
    hint.setDefaultFont(font());
    hint.setHtml(emptyHint_);
    hint.setTextWidth(std::min(440, width() - 40));
    const QSizeF size = hint.size();
    const QRectF box(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), size);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 120, 160), 1));
    p.setBrush(QColor(255, 255, 255, 215));
    p.drawRoundedRect(box.adjusted(-12, -10, 12, 10), 8, 8);
    p.translate(box.topLeft());
    hint.drawContents(&p);
    p.restore();
  } else if (!caption_.isEmpty()) {
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignCenter, caption_);
  }
  // painted_ keeps the wires of the latest paint and paintCount_ counts paints; with no wire
  // source installed, no wires are drawn.
  painted_ = wireSource_ ? wireSource_() : std::vector<Wire>{};
  ++paintCount_;
  for (const Wire& w : painted_) {
    p.setPen(QPen(w.inhibitory ? Qt::red : Qt::black, 1));
    p.drawLine(w.line);
  }
  // Drawn after the wires, so the rectangle covers them.
  if (selection_) {
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    p.setBrush(kSkyBlue);
    p.drawRect(*selection_);
  }
}

void PlanField::setEmptyHint(const QString& text) {
  emptyHint_ = text;
  update();
}

// Only PartIcon children count, so other child widgets never hide the hint.
bool PlanField::holdsParts() const {
  for (QObject* o : children())
    if (qobject_cast<PartIcon*>(o)) return true;
  return false;
}

bool PlanField::emptyHintShown() const {
  return !emptyHint_.isEmpty() && !holdsParts();
}

void PlanField::childEvent(QChildEvent* event) {
  // An icon arriving or leaving may show or hide the hint.
  if (event->added() || event->removed()) update();
  QWidget::childEvent(event);
}

void PlanField::setSelectionRect(std::optional<QRect> rect) {
  // An unchanged rectangle, or none replacing none, causes no repaint.
  if (rect == selection_) return;
  selection_ = rect;
  update();
}

}  // namespace kinetra::ui
