/*
 * Shows the connection table in a QTableView through a model that hides table row 0 (the header)
 * and maps view row r to table row r + 1, and turns the user's gestures into signals. The model
 * registers a listener on the table when it is built and removes it when destroyed, and any table
 * change repaints every cell. The view records a left press in sourceCol_, sourceRow_ and
 * pressPos_, and on move and release turns it into either a row drag (rowDropped) or a click
 * (cellClicked). A double-click sets afterDoubleClick_ so that its closing release emits nothing.
 * ConnectionGridAccess gives the grid saver the view's sizes and the table's cells, with the
 * header height standing for row 0.
 */
#include "ui/plan/grid_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace kinetra::ui {

namespace {

// The connection table: fixed 120 rows by 10 columns, row 0 the header.
class ConnectionGridAccess : public GridAccess {
 public:
  explicit ConnectionGridAccess(ConnectionGridView& view) : view_(view) {}
  int colCount() const override { return ConnectionTable::kColCount; }
  int rowCount() const override { return ConnectionTable::kRowCount; }
  // Row 0 is the horizontal header's height, and table row r is vertical header section r - 1.
  int rowHeight(int row) const override {
    return row == 0 ? view_.horizontalHeader()->height() : view_.verticalHeader()->sectionSize(row - 1);
  }
  void setRowHeight(int row, int height) override {
    // A zero or negative height leaves the row as it is.
    if (height <= 0) return;
    if (row == 0)
      view_.horizontalHeader()->setFixedHeight(height);
    else
      view_.verticalHeader()->resizeSection(row - 1, height);
  }
  int colWidth(int col) const override { return view_.columnWidth(col); }
  void setColWidth(int col, int width) override { view_.setColumnWidth(col, width); }
  std::string cell(int col, int row) const override { return view_.table().cell(col, row); }
  // Columns are indexed by column, then row. An empty optional leaves its cell unchanged, so only
  // the cells that are present get overwritten.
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

}  // namespace

// The model holds the table by reference and keeps the listener id so that the destructor can
// remove it.
ConnectionGridModel::ConnectionGridModel(ConnectionTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
  // The row count never changes, so every edit is a change of cell contents.
  listener_ = table_.addListener(
      [this] { emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole}); });
}

ConnectionGridModel::~ConnectionGridModel() {
  // The listener's lambda captures this, so it has to be removed before the model goes away.
  table_.removeListener(listener_);
}

int ConnectionGridModel::rowCount(const QModelIndex& parent) const {
  // This is one fewer than the table's rows, because table row 0 appears as the horizontal header.
  // A valid parent gets 0 because the model is flat.
  return parent.isValid() ? 0 : ConnectionTable::kRowCount - 1;
}
int ConnectionGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ConnectionTable::kColCount;
}

QVariant ConnectionGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // View row r reads table row r + 1, so view row 0 shows table row 1.
  if (role == Qt::DisplayRole) return QString::fromStdString(table_.cell(index.column(), index.row() + 1));
  // Only the ISPS column is coloured, and it turns red only when its cell reads exactly "Yes".
  if (role == Qt::ForegroundRole && index.column() == ConnectionTable::ColIsps &&
      table_.cell(ConnectionTable::ColIsps, index.row() + 1) == "Yes")
    return QColor(Qt::red);
  return {};
}

QVariant ConnectionGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return QString::fromLatin1(ConnectionTable::headers().at(section));
  // Vertical sections are numbered from 1, matching the table rows, even though the vertical
  // header is hidden.
  return section + 1;
}

Qt::ItemFlags ConnectionGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Cells can be selected but never edited here. Edits come from the main window in response to
  // the signals.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

ConnectionGridView::ConnectionGridView(ConnectionTable& table, QWidget* parent)
    : QTableView(parent), model_(new ConnectionGridModel(table, this)) {
  setObjectName("Grid");
  setModel(model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(false);  // row drags are ours, started on the press
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The rows and the horizontal header share the same 22-pixel height.
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  horizontalHeader()->setFixedHeight(kRowHeight);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setMinimumSectionSize(10);
  // These are the starting widths in pixels, one per column. They sum to 537, which is well over
  // the fixed 190-pixel width, so the table scrolls sideways.
  const int widths[ConnectionTable::kColCount] = {30, 70, 70, 40, 69, 57, 57, 56, 44, 44};
  for (int c = 0; c < ConnectionTable::kColCount; ++c) setColumnWidth(c, widths[c]);
  setFixedWidth(kTableWidth);
  // Only columns 0 to ColIsps count in widthShowingMarks, so only their resizes are reported.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
    if (column <= ConnectionTable::ColIsps) emit marksWidthChanged();
  });
  setWordWrap(false);
  setCornerButtonEnabled(false);
}

int ConnectionGridView::widthShowingMarks() const {
  int columns = 0;
  for (int c = 0; c <= ConnectionTable::ColIsps; ++c) columns += columnWidth(c);
  // The vertical scroll bar is always there: 119 rows never fit.
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
  // For example, if the mark columns sum to 380, the scroll bar is 16 and the frame is 1, the
  // result is 380 + 16 + 2 = 398, which is under the 400 cap.
  return std::min(kMaxTableWidth, columns + scrollBar + 2 * frameWidth());
}

int ConnectionGridView::currentTableRow() const {
  const QModelIndex i = currentIndex();
  // The row is converted back to table numbering. 0 means there is no current cell, since table
  // row 0 is never shown.
  return i.isValid() ? i.row() + 1 : 0;
}

void ConnectionGridView::setCurrentTableRow(int row) {
  // Rows outside 1 to kRowCount - 1 are ignored. The current column is kept, so changing the row
  // does not move the cursor sideways.
  if (row < 1 || row >= ConnectionTable::kRowCount) return;
  const int col = currentIndex().isValid() ? currentIndex().column() : 0;
  setCurrentIndex(model_->index(row - 1, col));
}

std::unique_ptr<GridAccess> ConnectionGridView::gridAccess() {
  return std::make_unique<ConnectionGridAccess>(*this);
}

std::pair<int, int> ConnectionGridView::tableCellAt(const QPoint& viewportPos) const {
  const QModelIndex i = indexAt(viewportPos);
  // A point off every cell gives column -1 and row 0, which callers treat as no cell.
  if (!i.isValid()) return {-1, 0};
  return {i.column(), i.row() + 1};
}

void ConnectionGridView::mousePressEvent(QMouseEvent* event) {
  // The base class handles the press first, so the selection follows the click before the press is
  // recorded.
  QTableView::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  // A press off the cells records row 0, which turns off both drag and click handling for the
  // moves and release that follow.
  const auto [col, row] = tableCellAt(event->position().toPoint());
  sourceCol_ = col;
  sourceRow_ = row;
  pressPos_ = event->position().toPoint();
  dragging_ = false;
}

void ConnectionGridView::mouseMoveEvent(QMouseEvent* event) {
  // Only a press on a real row, with the left button still held, can become a row drag.
  if (sourceRow_ > 0 && (event->buttons() & Qt::LeftButton)) {
    if (!dragging_ &&
        (event->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
      dragging_ = true;
      viewport()->setCursor(Qt::DragMoveCursor);
    }
    if (dragging_) {
      const auto [col, row] = tableCellAt(event->position().toPoint());
      // Column 0 does not count as a target, so the cursor refuses drops there and on empty space.
      viewport()->setCursor(col > 0 && row > 0 ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
      return;  // no rubber-band selection while a row is being dragged
    }
  }
  QTableView::mouseMoveEvent(event);
}

void ConnectionGridView::mouseReleaseEvent(QMouseEvent* event) {
  QTableView::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || sourceRow_ == 0) return;
  const auto [col, row] = tableCellAt(event->position().toPoint());
  const int from = sourceRow_;
  const int fromCol = sourceCol_;
  const bool wasDragging = dragging_;
  // The press state is cleared before any signal is emitted, so slots run with no press in
  // progress.
  sourceRow_ = 0;
  dragging_ = false;
  viewport()->unsetCursor();
  if (wasDragging) {
    // A drop off the cells or on column 0 is discarded. A drop back on the source row still emits
    // rowDropped(from, from).
    if (col > 0 && row > 0) emit rowDropped(from, row);
    viewport()->update();
    return;
  }
  if (afterDoubleClick_) {
    // The release that ends a double-click is not a further click.
    afterDoubleClick_ = false;
    return;
  }
  // A click needs the release on the same cell that was pressed. Releasing on another cell of the
  // same row emits nothing.
  if (row == from && col == fromCol) emit cellClicked(col, row);
}

void ConnectionGridView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The double-click replaces the press state, and afterDoubleClick_ swallows the release that
  // follows.
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const auto [col, row] = tableCellAt(event->position().toPoint());
  sourceCol_ = col;
  sourceRow_ = row;
  pressPos_ = event->position().toPoint();
  afterDoubleClick_ = true;
  if (row > 0) emit cellDoubleClicked(col, row);
}

void ConnectionGridView::keyPressEvent(QKeyEvent* event) {
  // Delete is consumed even when there is no current row, so the base view never receives it.
  if (event->key() == Qt::Key_Delete) {
    const int row = currentTableRow();
    if (row > 0) emit deleteRowRequested(row);
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

}  // namespace kinetra::ui
