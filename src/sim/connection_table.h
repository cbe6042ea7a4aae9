#pragma once
// The connection table: the circuit itself. Row 0 is the header row, rows 1 to
// 119 hold connections; the row order is the dispatcher's processing order.
// Every cell holds text, because the plan file stores the cells as they are.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/records.h"

namespace kinetra {

// A row of the table as it stood before it was removed.
struct RemovedRow {
  int row = 0;  // its number in the table at the time
  std::string source;
  std::string sink;
};

// What the user is told about rows removed for naming something that is not a
// part: one line per row with its number and both names.
std::string removedRowsMessage(const std::vector<RemovedRow>& rows);

class ConnectionTable {
 public:
  static constexpr int kRowCount = 120;  // including the header row
  static constexpr int kColCount = 10;
  static constexpr int kMaxConnections = 119;

  enum Column {
    ColNumber = 0,      // "#"
    ColSource = 1,      // "Source"
    ColSink = 2,        // "Sink"
    ColIsps = 3,        // "ISPS": "Yes" marks an inhibitory connection
    ColSourcePort = 4,  // "SourcePort": "1" hands on the source's Uout
    ColSourceX = 5,
    ColSourceY = 6,
    ColSinkPort = 7,
    ColSinkX = 8,
    ColSinkY = 9,
  };

  ConnectionTable();

  static const std::array<const char*, kColCount>& headers();

  // Cell access; rows and columns outside the grid read as "" and ignore writes.
  const std::string& cell(int col, int row) const;
  void setCell(int col, int row, const std::string& text);

  // Source and Sink of a row; an index outside 1..119 gives an empty connection.
  TConnect getConnection(int index) const;
  // The first row among 1..119 whose Source or Sink is empty; kRowCount when all
  // 119 rows are in use.
  int FirstFreeRow() const;
  bool isFull() const { return FirstFreeRow() >= kRowCount; }
  // Writes 1, 2, 3 ... into the "#" column of every data row.
  void RenumberGrid();
  // Deletes every row naming `name` as source or sink (walking upwards).
  void RemoveEntry(const std::string& name);
  // Fills one row from the pending wire ends, excitatory (the ISPS cell
  // emptied); returns row + 1.
  int WriteConnectionRow(int row, const TSourceIcon& source, const TSinkIcon& sink);
  // Deletes a data row; the rows below move up and a blank row enters at 119.
  void deleteRow(int row);
  // The Delete key: deleteRow, then RenumberGrid, notified once.
  void deleteConnection(int row);
  // Moves row `from` to position `to`; the rows between shift by one.
  void moveRow(int from, int to);
  // A row dropped after a drag: moveRow, then RenumberGrid, notified once.
  void dropRow(int from, int to);
  // "Yes" <-> empty in the ISPS column of a row that holds a connection;
  // false (and nothing changed) for any other row: the mark belongs to the
  // connection.
  bool toggleIsps(int row);
  // Empties every cell of the data rows (the header stays).
  void clear();
  // Deletes every row whose Source or Sink names something that is not one of
  // the 164 parts (a damaged or hand-edited plan: no tick could run it), then
  // renumbers. Returns the rows removed, in table order, with their numbers.
  std::vector<RemovedRow> removeRowsNamingUnknownParts();

  // The data rows as they stand, for putting the table back exactly (undo).
  // The rows at the end that hold nothing but their own number are left out:
  // a plan uses a handful of the 119 rows.
  struct Snapshot {
    std::vector<std::array<std::string, kColCount>> rows;  // from row 1 on
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
  };
  Snapshot snapshot() const;
  // Every data row as the snapshot has it; notified once.
  void restore(const Snapshot& snapshot);

  // Notified after every change, so the grid view and the wires can follow.
  // Returns an id for removeListener.
  int addListener(std::function<void()> listener);
  void removeListener(int id);
  // Changes with every edit; cheap to compare for caches (the dispatcher).
  std::uint64_t version() const { return version_; }

  // Batch edits notify once at the end.
  class Batch {
   public:
    explicit Batch(ConnectionTable& t);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    ConnectionTable& table_;
  };

 private:
  void changed();
  void notify();
  std::array<std::array<std::string, kColCount>, kRowCount> rows_;
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextListenerId_ = 1;
  int batchDepth_ = 0;
  bool pending_ = false;
  std::uint64_t version_ = 0;
};

}  // namespace kinetra
