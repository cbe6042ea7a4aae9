#pragma once
// A string grid as the grid saver (TGridsPropSave) sees it: the connection
// table's view and plain QTableWidgets behind one interface, so the saver
// writes counts, row heights, column widths and cells the same way for both.
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QObject;

namespace kinetra::ui {

class GridAccess {
 public:
  virtual ~GridAccess() = default;
  virtual int colCount() const = 0;
  virtual int rowCount() const = 0;
  // Grids of a fixed shape ignore these.
  virtual void setColCount(int) {}
  virtual void setRowCount(int) {}
  virtual int rowHeight(int row) const = 0;
  virtual void setRowHeight(int row, int height) = 0;
  virtual int colWidth(int col) const = 0;
  virtual void setColWidth(int col, int width) = 0;
  virtual std::string cell(int col, int row) const = 0;
  // Column by column; an empty entry leaves its cell as it is.
  virtual void setCells(const std::vector<std::vector<std::optional<std::string>>>& columns) = 0;
};

// A grid widget of a folder above this one (the connection table's view)
// hands the saver its own access.
class GridAccessSource {
 public:
  virtual ~GridAccessSource() = default;
  virtual std::unique_ptr<GridAccess> gridAccess() = 0;
};

// True for the widgets a GridAccess exists for.
bool isGrid(const QObject* comp);
// The access to `comp`, or nullptr when it is no grid.
std::unique_ptr<GridAccess> gridAccess(QObject* comp);

}  // namespace kinetra::ui
