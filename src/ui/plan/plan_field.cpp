#include "ui/plan/plan_field.h"

#include <QPainter>

namespace kinetra::ui {

const QColor PlanField::kSkyBlue(166, 202, 240);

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
    w.line = QLine(a.x() + a.width(), a.y() + a.height() / 2, b.x(), b.y() + b.height() / 2);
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
  if (!caption_.isEmpty()) {
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignCenter, caption_);
  }
  painted_ = wireSource_ ? wireSource_() : std::vector<Wire>{};
  ++paintCount_;
  for (const Wire& w : painted_) {
    p.setPen(QPen(w.inhibitory ? Qt::red : Qt::black, 1));
    p.drawLine(w.line);
  }
  if (selection_) {
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    p.setBrush(kSkyBlue);
    p.drawRect(*selection_);
  }
}

void PlanField::setSelectionRect(std::optional<QRect> rect) {
  if (rect == selection_) return;
  selection_ = rect;
  update();
}

}  // namespace kinetra::ui
