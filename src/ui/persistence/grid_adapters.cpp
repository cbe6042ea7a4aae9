#include "ui/persistence/grid_adapters.h"

#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>

#include "sim/connection_table.h"
#include "ui/plan/grid_view.h"

namespace kinetra::ui {

namespace {

// The connection table: fixed 120 rows by 10 columns, row 0 the header.
class ConnectionGridAccess : public GridAccess {
 public:
  explicit ConnectionGridAccess(ConnectionGridView& view) : view_(view) {}
  int colCount() const override { return ConnectionTable::kColCount; }
  int rowCount() const override { return ConnectionTable::kRowCount; }
  int rowHeight(int row) const override {
    return row == 0 ? view_.horizontalHeader()->height() : view_.verticalHeader()->sectionSize(row - 1);
  }
  void setRowHeight(int row, int height) override {
    if (height <= 0) return;
    if (row == 0)
      view_.horizontalHeader()->setFixedHeight(height);
    else
      view_.verticalHeader()->resizeSection(row - 1, height);
  }
  int colWidth(int col) const override { return view_.columnWidth(col); }
  void setColWidth(int col, int width) override { view_.setColumnWidth(col, width); }
  std::string cell(int col, int row) const override { return view_.table().cell(col, row); }
  void setCells(const std::vector<std::vector<std::optional<std::string>>>& columns) override {
    ConnectionTable& table = view_.table();
    ConnectionTable::Batch batch(table);  // one notification for the whole plan
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
      for (int r = 0; r < static_cast<int>(columns[c].size()); ++r)
        if (columns[c][r]) table.setCell(c, r, *columns[c][r]);
  }

 private:
  ConnectionGridView& view_;
};

class TableWidgetAccess : public GridAccess {
 public:
  explicit TableWidgetAccess(QTableWidget& t) : t_(t) {}
  int colCount() const override { return t_.columnCount(); }
  int rowCount() const override { return t_.rowCount(); }
  void setColCount(int n) override { t_.setColumnCount(std::max(0, n)); }
  void setRowCount(int n) override { t_.setRowCount(std::max(0, n)); }
  int rowHeight(int row) const override { return t_.rowHeight(row); }
  void setRowHeight(int row, int height) override {
    if (height > 0) t_.setRowHeight(row, height);
  }
  int colWidth(int col) const override { return t_.columnWidth(col); }
  void setColWidth(int col, int width) override { t_.setColumnWidth(col, width); }
  std::string cell(int col, int row) const override {
    const QTableWidgetItem* item = t_.item(row, col);
    return item ? item->text().toStdString() : std::string();
  }
  void setCells(const std::vector<std::vector<std::optional<std::string>>>& columns) override {
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
      for (int r = 0; r < static_cast<int>(columns[c].size()); ++r) {
        if (!columns[c][r]) continue;
        QTableWidgetItem* item = t_.item(r, c);
        if (!item) t_.setItem(r, c, item = new QTableWidgetItem);
        item->setText(QString::fromStdString(*columns[c][r]));
      }
  }

 private:
  QTableWidget& t_;
};

}  // namespace

bool isGrid(const QObject* comp) {
  return qobject_cast<const ConnectionGridView*>(comp) || qobject_cast<const QTableWidget*>(comp);
}

std::unique_ptr<GridAccess> gridAccess(QObject* comp) {
  if (auto* v = qobject_cast<ConnectionGridView*>(comp)) return std::make_unique<ConnectionGridAccess>(*v);
  if (auto* t = qobject_cast<QTableWidget*>(comp)) return std::make_unique<TableWidgetAccess>(*t);
  return nullptr;
}

}  // namespace kinetra::ui
