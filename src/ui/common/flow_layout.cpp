/*
 * Lays items out in wrapping rows: setGeometry places them in the given rectangle and
 * heightForWidth measures the height a width would need, both through the same arrange pass, so
 * the height asked for matches the layout later given. Empty (hidden) items take no space
 * anywhere.
 */
#include "ui/common/flow_layout.h"

#include <QWidget>
#include <algorithm>
#include <vector>

namespace kinetra::ui {

FlowLayout::FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), horizontal_(horizontalSpacing), vertical_(verticalSpacing) {}

// The layout owns its items; takeAt(0) shrinks the list until it returns null.
FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
  items_.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize FlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_)
    if (!item->isEmpty()) size = size.expandedTo(item->sizeHint());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
  int width = 0, height = 0, shown = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    // Spacing goes only between shown items: widths 40, 50 and 60 with spacing 6 give 162.
    width += item->sizeHint().width() + (shown++ > 0 ? horizontal_ : 0);
    height = std::max(height, item->sizeHint().height());
  }
  const QMargins m = contentsMargins();
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  struct Row {
    std::vector<QLayoutItem*> items;
    int height = 0;
  };
  std::vector<Row> rows(1);
  int x = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    // A row always takes its first item, so one wider than the area sits alone rather than
    // wrapping forever.
    if (!rows.back().items.empty() && x + horizontal_ + hint.width() > area.width()) {
      rows.emplace_back();
      x = 0;
    }
    x += (rows.back().items.empty() ? 0 : horizontal_) + hint.width();
    rows.back().items.push_back(item);
    rows.back().height = std::max(rows.back().height, hint.height());
  }
  int y = area.top();
  for (const Row& row : rows) {
    if (row.items.empty()) continue;
    int left = area.left();
    for (QLayoutItem* item : row.items) {
      const int width = item->sizeHint().width();
      if (place) item->setGeometry(QRect(left, y, width, row.height));
      left += width + horizontal_;
    }
    y += row.height + vertical_;
  }
  // Takes back the spacing added after the last row: rows 20 and 25 high with spacing 4 use 49;
  // with no items, 0.
  const int used = y - area.top() - (y > area.top() ? vertical_ : 0);
  const QMargins m = contentsMargins();
  return used + m.top() + m.bottom();
}

}  // namespace kinetra::ui
