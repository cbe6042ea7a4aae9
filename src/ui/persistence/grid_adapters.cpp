/*
 * Lets the grid saver treat a plain QTableWidget like any other grid, by wrapping it in an
 * adapter, while other widgets can hand over their own access through GridAccessSource. isGrid and
 * gridAccess check the same two cases in the same order, with a QTableWidget taking precedence.
 */
#include "ui/persistence/grid_adapters.h"

#include <QTableWidget>
#include <algorithm>

#include "ui/common/text.h"

namespace kinetra::ui {

namespace {

class TableWidgetAccess : public GridAccess {
 public:
  explicit TableWidgetAccess(QTableWidget& t) : t_(t) {}
  int colCount() const override { return t_.columnCount(); }
  int rowCount() const override { return t_.rowCount(); }
  // A negative count becomes zero, so -3 leaves an empty table.
  void setColCount(int n) override { t_.setColumnCount(std::max(0, n)); }
  void setRowCount(int n) override { t_.setRowCount(std::max(0, n)); }
  int rowHeight(int row) const override { return t_.rowHeight(row); }
  void setRowHeight(int row, int height) override {
    // A height of zero or less is skipped, and the row keeps its current height.
    if (height > 0) t_.setRowHeight(row, height);
  }
  int colWidth(int col) const override { return t_.columnWidth(col); }
  void setColWidth(int col, int width) override { t_.setColumnWidth(col, width); }
  std::string cell(int col, int row) const override {
    // Qt takes the row first, while this interface takes the column first.
    const QTableWidgetItem* item = t_.item(row, col);
    return item ? item->text().toStdString() : std::string();
  }
  void setCells(const std::vector<std::vector<std::optional<std::string>>>& columns) override {
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
      for (int r = 0; r < static_cast<int>(columns[c].size()); ++r) {
        if (!columns[c][r]) continue;
        QTableWidgetItem* item = t_.item(r, c);
        // setItem gives the table ownership of the new item.
        if (!item) t_.setItem(r, c, item = new QTableWidgetItem);
        item->setText(shortened(QString::fromStdString(*columns[c][r])));
      }
  }

 private:
  // Held by reference, so the adapter must not outlive the table.
  QTableWidget& t_;
};

}  // namespace

bool isGrid(const QObject* comp) {
  return qobject_cast<const QTableWidget*>(comp) || dynamic_cast<const GridAccessSource*>(comp);
}

std::unique_ptr<GridAccess> gridAccess(QObject* comp) {
  if (auto* t = qobject_cast<QTableWidget*>(comp)) return std::make_unique<TableWidgetAccess>(*t);
  if (auto* source = dynamic_cast<GridAccessSource*>(comp)) return source->gridAccess();
  return nullptr;
}

}  // namespace kinetra::ui
