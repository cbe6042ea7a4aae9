/*
 * Builds the roll-out parts palette and draws its header. The constructor makes an inner panel,
 * pnlStatusRollout, and stacks one PaletteGroup per family in it in palette order. expand and
 * collapse switch the fixed width, show or hide that panel and emit expandedChanged only when the
 * state really changes. A left press inside the header toggles the state, and paintEvent draws the
 * header as a horizontal strip when expanded or as a vertical bar when collapsed.
 */
#include "ui/plan/palette.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/common/colours.h"
#include "ui/common/part_families.h"
#include "ui/common/text.h"

namespace kinetra::ui {

namespace {
// Height of the expanded header strip; resizeEvent places the group panel just below it.
constexpr int kHeaderHeight = 20;
constexpr int kGroupSpacing = 5;
}  // namespace

PaletteGroup::PaletteGroup(const QString& objectName, const QString& caption, PartFamily family, QWidget* parent)
    : QGroupBox(caption, parent), family_(family) {
  setObjectName(objectName);
  setFixedSize(RollOutPalette::kGroupWidth, RollOutPalette::kGroupHeight);
  // The icons are placed by coordinates, never by a layout.
  setFlat(false);
}

RollOutPalette::RollOutPalette(QWidget* parent) : QWidget(parent) {
  setObjectName("rollBodyParts");
  caption_ = QStringLiteral("                  B o d y    P a r t s");
  setToolTip("Body Parts");
  setStatusTip("Click to rollout Components");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kSilver);
  setPalette(pal);
  setFixedWidth(kExpandedWidth);

  pnlStatusRollout_ = new QWidget(this);
  pnlStatusRollout_->setObjectName("pnlStatusRollout");
  const std::vector<FamilyFacts>& families = paletteFamilies();
  // Stops at the shorter of the six group slots and the family list.
  for (int i = 0; i < static_cast<int>(groups_.size()) && i < static_cast<int>(families.size()); ++i) {
    const FamilyFacts& facts = families[static_cast<std::size_t>(i)];
    groups_[i] = new PaletteGroup(facts.paletteGroup, facts.paletteCaption, facts.family, pnlStatusRollout_);
    // Groups sit 85 pixels apart (80 high plus 5 spacing), so group i's top is at 5 + i * 85, for
    // example 430 for the sixth group.
    groups_[i]->move(5, 5 + i * (kGroupHeight + kGroupSpacing));
  }
}

PaletteGroup* RollOutPalette::group(PartFamily family) const {
  for (PaletteGroup* g : groups_)
    if (g->family() == family) return g;
  return nullptr;
}

QRect RollOutPalette::headerRect() const {
  // Collapsed, the whole narrow bar counts as header, so a left press anywhere on it unfolds the
  // palette.
  return expanded_ ? QRect(0, 0, width(), kHeaderHeight) : rect();
}

void RollOutPalette::expand() {
  if (expanded_) return;
  expanded_ = true;
  setFixedWidth(kExpandedWidth);
  pnlStatusRollout_->show();
  update();
  emit expandedChanged(true);
}

void RollOutPalette::collapse() {
  if (!expanded_) return;
  expanded_ = false;
  pnlStatusRollout_->hide();
  setFixedWidth(kCollapsedWidth);
  update();
  emit expandedChanged(false);
}

void RollOutPalette::toggle() {
  expanded_ ? collapse() : expand();
}

void RollOutPalette::resizeEvent(QResizeEvent*) {
  // The panel keeps the expanded width even while collapsed, and its height is clamped at zero
  // when the palette is shorter than the header.
  pnlStatusRollout_->setGeometry(0, kHeaderHeight, kExpandedWidth, std::max(0, height() - kHeaderHeight));
}

void RollOutPalette::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && headerRect().contains(event->position().toPoint())) toggle();
}

void RollOutPalette::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect h = headerRect();
  // Shades top to bottom across the expanded strip and left to right across the collapsed bar.
  QLinearGradient g(h.topLeft(), expanded_ ? h.bottomLeft() : h.topRight());
  g.setColorAt(0.0, QColor(250, 250, 250));
  g.setColorAt(1.0, QColor(170, 170, 170));
  p.fillRect(h, g);
  p.setPen(QColor(110, 110, 110));
  p.drawRect(h.adjusted(0, 0, -1, -1));
  QFont f = font();
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::black);
  if (expanded_) {
    // The caption's leading blanks centred it on a wider header; centre the words.
    p.drawText(h.adjusted(4, 0, -16, 0), Qt::AlignCenter, caption_.trimmed());
    // The fold arrow says which way a click goes.
    p.drawText(h.adjusted(4, 0, -6, 0), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("\u25B6"));
  } else {
    p.save();
    // The text is drawn in a frame rotated about the bar's centre, with the rectangle's width and
    // height swapped; a 22 by 400 bar gives the rectangle (-200, -11, 400, 22).
    p.translate(h.center());
    p.rotate(90);
    const QString text = caption_.trimmed();
    const QRect tr(-h.height() / 2, -h.width() / 2, h.height(), h.width());
    p.drawText(tr, Qt::AlignCenter, text);
    p.restore();
  }
}

}  // namespace kinetra::ui
