#pragma once
// The connection table on screen: a read-only view over kinetra::ConnectionTable.
// Row 0 of the table is the header, so table row r is view row r - 1. The view
// only reports what the user did (a click on a cell, a row dragged onto
// another, the Delete key); the main window makes the edits.
#include <QAbstractTableModel>
#include <QTableView>

#include "sim/connection_table.h"
#include "ui/persistence/grid_adapters.h"

namespace kinetra::ui {

class ConnectionGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ConnectionGridModel(ConnectionTable& table, QObject* parent = nullptr);
  ~ConnectionGridModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  ConnectionTable& table() const { return table_; }

 private:
  ConnectionTable& table_;
  int listener_ = 0;
};

// The grid saver stores it through its own access (gridAccess).
class ConnectionGridView : public QTableView, public GridAccessSource {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 22;
  // The table's width where the window has no room for more, and the widest
  // it grows to show its columns up to "ISPS".
  static constexpr int kTableWidth = 190;
  static constexpr int kMaxTableWidth = 400;

  explicit ConnectionGridView(ConnectionTable& table, QWidget* parent = nullptr);

  ConnectionTable& table() const { return model_->table(); }
  // Table row of the current cell (1..119), 0 when none.
  int currentTableRow() const;
  void setCurrentTableRow(int row);
  // The table cell under a point of the viewport: {column, row}; row 0 = none.
  std::pair<int, int> tableCellAt(const QPoint& viewportPos) const;

  std::unique_ptr<GridAccess> gridAccess() override;
  // The width that shows the columns from "#" to "ISPS" (as their widths
  // stand), so the mark a click sets is in sight without scrolling sideways.
  int widthShowingMarks() const;

 signals:
  // A cell was clicked (released where it was pressed, no row drag).
  void cellClicked(int col, int row);
  void cellDoubleClicked(int col, int row);
  // The Delete key: the main window deletes the current row.
  void deleteRowRequested(int row);
  // A row was dragged from `from` and dropped on row `to`.
  void rowDropped(int from, int to);
  // A column up to "ISPS" changed its width (a plan's widths, or the user's).
  void marksWidthChanged();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  ConnectionGridModel* model_;
  // The press that may become a click or a row drag.
  int sourceCol_ = -1;
  int sourceRow_ = 0;
  QPoint pressPos_;
  bool dragging_ = false;
  bool afterDoubleClick_ = false;
};

}  // namespace kinetra::ui
