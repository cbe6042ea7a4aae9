// The connection table: row operations, renumbering and change notification.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "sim/connection_table.h"
#include "table_fixture.h"

using namespace kinetra;
using namespace kinetra::table_fixture;

// Checks ConnectionTable, a grid with header row 0 and data rows 1 to 119. Its ten columns hold a
// row number, the source and sink names, an ISPS mark, and each end's port and press point. Edits
// go through setCell and row operations that shift rows up or down, renumber, and blank the row
// freed at the bottom. Each edit that changes text bumps version() and notifies listeners, while a
// Batch holds the notices until its outermost scope ends. Tests fill rows through the shared
// fixture and read them back as source/sink pairs.
TEST(ConnectionTable, HeadersAndBounds) {
  ConnectionTable t;
  const std::vector<std::string> expected = {"#",        "Source",   "Sink",     "ISPS",   "SourcePort",
                                             "Source X", "Source Y", "SinkPort", "Sink X", "Sink Y"};
  for (int c = 0; c < ConnectionTable::kColCount; ++c) EXPECT_EQ(t.cell(c, 0), expected[c]);

  fill(t, {{"Step_1", "Scope_Blue"}});
  // Outside the data rows: empty connections, reads as "", writes ignored.
  for (int index : {0, 120, 121, -1}) {
    TConnect c = t.getConnection(index);
    EXPECT_TRUE(c.Source.empty() && c.Sink.empty()) << index;
  }
  const auto v = t.version();
  t.setCell(ConnectionTable::ColSource, 120, "Step_2");
  // Column 10 is one past the last column.
  t.setCell(10, 1, "x");
  EXPECT_EQ(t.cell(ConnectionTable::ColSource, 120), "");
  // Neither out-of-range write changed anything, so the version is unchanged.
  EXPECT_EQ(t.version(), v);
}

TEST(ConnectionTable, FirstFreeRowIsTheFirstHalfEmptyRow) {
  ConnectionTable t;
  EXPECT_EQ(t.FirstFreeRow(), 1);
  fill(t, {{"Step_1", "Synapse_1"}, {"Synapse_1", "Dendrite_1"}, {"Dendrite_1", "Soma_1"}});
  t.setCell(ConnectionTable::ColSink, 2, "");  // a source without a sink is free
  EXPECT_EQ(t.FirstFreeRow(), 2);
  // connections lists only the rows above the first free one, so full row 3 goes unread.
  EXPECT_EQ(connections(t).size(), 1u);

  ConnectionTable full;
  for (int r = 1; r <= ConnectionTable::kMaxConnections; ++r) {
    full.setCell(ConnectionTable::ColSource, r, "Step_1");
    full.setCell(ConnectionTable::ColSink, r, "Scope_Red");
  }
  // With every data row holding both names there is no free data row, so FirstFreeRow returns
  // kRowCount, one past the last.
  EXPECT_EQ(full.FirstFreeRow(), ConnectionTable::kRowCount);
  EXPECT_TRUE(full.isFull());
  full.deleteRow(50);
  // Deleting row 50 shifts the rows below it up, leaving row 119 blank and first free.
  EXPECT_EQ(full.FirstFreeRow(), 119);
}

TEST(ConnectionTable, DeleteKeyRemovesOneRowAndRenumbers) {
  ConnectionTable t;
  fill(t, {{"Step_1", "Synapse_1"},
           {"Step_2", "Synapse_2"},
           {"Step_3", "Synapse_3"},
           {"Step_4", "Synapse_4"},
           {"Step_5", "Synapse_5"}});
  t.toggleIsps(3);
  t.RenumberGrid();
  int notified = 0;
  t.addListener([&] { ++notified; });

  // Removes row 2, closes the rows below it up, renumbers them, and notifies once for the whole
  // change.
  t.deleteConnection(2);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(connections(t),
            (std::vector<Pair>{
                {"Step_1", "Synapse_1"}, {"Step_3", "Synapse_3"}, {"Step_4", "Synapse_4"}, {"Step_5", "Synapse_5"}}));
  // The whole row moves, ISPS with it; the row entering at the bottom is blank.
  EXPECT_EQ(t.cell(ConnectionTable::ColIsps, 2), "Yes");
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(t.cell(ConnectionTable::ColNumber, r), std::to_string(r));
  for (int c = 1; c < ConnectionTable::kColCount; ++c) EXPECT_EQ(t.cell(c, 119), "");
}

TEST(ConnectionTable, MoveRowShiftsTheRowsBetween) {
  ConnectionTable t;
  const std::vector<Pair> rows = {
      {"Step_1", "Synapse_1"}, {"Step_2", "Synapse_2"}, {"Step_3", "Synapse_3"}, {"Step_4", "Synapse_4"}};
  fill(t, rows);
  // Inserts row 4 at row 1 and pushes rows 1 to 3 down by one.
  t.dropRow(4, 1);  // dragging row 4 onto row 1
  EXPECT_EQ(connections(t), (std::vector<Pair>{rows[3], rows[0], rows[1], rows[2]}));
  EXPECT_EQ(t.cell(ConnectionTable::ColNumber, 4), "4");
  t.moveRow(1, 4);  // and back down
  EXPECT_EQ(connections(t), rows);
  // Moving a row onto its neighbour swaps the two.
  t.moveRow(2, 3);
  EXPECT_EQ(connections(t), (std::vector<Pair>{rows[0], rows[2], rows[1], rows[3]}));
}

TEST(ConnectionTable, RemoveEntryDeletesEveryRowNamingThePart) {
  ConnectionTable t;
  fill(t, {{"Dendrite_1", "Soma_1"},
           {"Step_1", "Synapse_1"},
           {"Synapse_1", "Dendrite_1"},
           {"Soma_1", "Axon_1"},
           {"Soma_1", "Scope_Red"},
           {"Axon_1", "Synapse_2"}});
  t.toggleIsps(3);
  int notified = 0;
  t.addListener([&] { ++notified; });
  // The three rows naming Soma_1 as source or sink go. The rest close up, keep their ISPS marks,
  // and listeners hear once.
  t.RemoveEntry("Soma_1");
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(connections(t),
            (std::vector<Pair>{{"Step_1", "Synapse_1"}, {"Synapse_1", "Dendrite_1"}, {"Axon_1", "Synapse_2"}}));
  EXPECT_EQ(t.cell(ConnectionTable::ColIsps, 2), "Yes");
  EXPECT_EQ(t.cell(ConnectionTable::ColNumber, 3), "3");

  // Rows after a gap are removed too.
  t.setCell(ConnectionTable::ColSource, 10, "Axon_1");
  t.setCell(ConnectionTable::ColSink, 10, "Scope_Blue");
  // Row 10 lies below the gap after row 3, and RemoveEntry removes it along with row 3's Axon_1
  // row.
  t.RemoveEntry("Axon_1");
  EXPECT_EQ(t.FirstFreeRow(), 3);
  EXPECT_EQ(t.cell(ConnectionTable::ColSource, 10), "");
}

TEST(ConnectionTable, RowsNamingUnknownPartsAreRemovedAndListed) {
  ConnectionTable t;
  fill(t, {{"Step_26", "Synapse_1"},
           {"Step_1", "Synapse_1"},
           {"Synapse_1", "Dendrite_1"},
           {"Dendrite_1", "Scope_Yellow"},
           {"Soma_11", "step_1"},
           {"Soma_1", "Scope_Red"}});
  // Below a gap the rows are not run, but a bad name there goes too; an
  // empty cell is no name.
  t.setCell(ConnectionTable::ColSource, 8, "Axon_26");
  t.setCell(ConnectionTable::ColSink, 9, "Axon_2");
  // Step_26, Scope_Yellow, Soma_11 and the lowercase step_1 count as unknown, and Axon_2 is kept.
  // Row 8 goes for its source alone.
  const std::vector<RemovedRow> removed = t.removeRowsNamingUnknownParts();
  std::vector<std::tuple<int, std::string, std::string>> got;
  // Each removed row keeps its number from before removal, so row 8 is reported as 8 even though
  // rows above it went.
  for (const RemovedRow& r : removed) got.emplace_back(r.row, r.source, r.sink);
  EXPECT_EQ(got, (std::vector<std::tuple<int, std::string, std::string>>{{1, "Step_26", "Synapse_1"},
                                                                         {4, "Dendrite_1", "Scope_Yellow"},
                                                                         {5, "Soma_11", "step_1"},
                                                                         {8, "Axon_26", ""}}));
  EXPECT_EQ(connections(t),
            (std::vector<Pair>{{"Step_1", "Synapse_1"}, {"Synapse_1", "Dendrite_1"}, {"Soma_1", "Scope_Red"}}));
  EXPECT_EQ(t.cell(ConnectionTable::ColNumber, 3), "3");
  // The kept rows close up: Axon_2's half row moves from 9 to 5, after three kept rows and blank
  // row 7, now row 4.
  EXPECT_EQ(t.cell(ConnectionTable::ColSink, 5), "Axon_2");
  EXPECT_EQ(removedRowsMessage(removed),
            "The plan's connection table names parts that do not exist. These connections were removed:\n"
            "Row 1: Step_26 to Synapse_1\n"
            "Row 4: Dendrite_1 to Scope_Yellow\n"
            "Row 5: Soma_11 to step_1\n"
            "Row 8: Axon_26 to (empty)");
  // A sound table is left alone.
  const auto version = t.version();
  EXPECT_TRUE(t.removeRowsNamingUnknownParts().empty());
  EXPECT_EQ(t.version(), version);
}

TEST(ConnectionTable, ANewConnectionStartsExcitatory) {
  ConnectionTable t;
  t.setCell(ConnectionTable::ColIsps, 1, "Yes");  // a stray mark, as a plan from elsewhere may hold
  // Stores both ends' names, ports and press points, clears the ISPS mark, leaves the number cell
  // blank, and returns the next row to write.
  const int next = t.WriteConnectionRow(1, TSourceIcon{"Soma_1", "1", 62, 25}, TSinkIcon{"Scope_Red", "0", 5, -3});
  EXPECT_EQ(next, 2);
  const std::vector<std::string> expected = {"", "Soma_1", "Scope_Red", "", "1", "62", "25", "0", "5", "-3"};
  for (int c = 0; c < ConnectionTable::kColCount; ++c) EXPECT_EQ(t.cell(c, 1), expected[c]) << c;
}

TEST(ConnectionTable, IspsToggleAndClear) {
  ConnectionTable t;
  fill(t, {{"Synapse_1", "Dendrite_1"}});
  t.setCell(ConnectionTable::ColIsps, 1, "yes");  // anything but "Yes" becomes "Yes"
  EXPECT_TRUE(t.toggleIsps(1));
  EXPECT_EQ(t.cell(ConnectionTable::ColIsps, 1), "Yes");
  EXPECT_TRUE(t.toggleIsps(1));
  EXPECT_EQ(t.cell(ConnectionTable::ColIsps, 1), "");

  // Only a row holding a connection takes the mark.
  t.setCell(ConnectionTable::ColSource, 3, "Synapse_2");  // half a row
  int notified = 0;
  t.addListener([&] { ++notified; });
  // Header row 0, empty row 2, half row 3, blank row 119 and out-of-range row 120 are all refused,
  // left unchanged and unannounced.
  for (const int row : {0, 2, 3, 119, 120}) EXPECT_FALSE(t.toggleIsps(row)) << row;
  for (const int row : {0, 2, 3, 119}) EXPECT_EQ(t.cell(ConnectionTable::ColIsps, row), row == 0 ? "ISPS" : "");
  EXPECT_EQ(notified, 0);

  // clear empties the data rows but keeps the header.
  t.clear();
  EXPECT_EQ(t.FirstFreeRow(), 1);
  EXPECT_EQ(t.cell(ConnectionTable::ColSource, 0), "Source");
}

TEST(ConnectionTable, NotificationVersionAndBatch) {
  ConnectionTable t;
  int a = 0, b = 0;
  const int ida = t.addListener([&] { ++a; });
  t.addListener([&] { ++b; });

  auto v = t.version();
  t.setCell(ConnectionTable::ColSource, 1, "Step_1");
  EXPECT_GT(t.version(), v);
  EXPECT_EQ(a, 1);
  v = t.version();
  t.setCell(ConnectionTable::ColSource, 1, "Step_1");  // same text: no change
  EXPECT_EQ(t.version(), v);
  EXPECT_EQ(a, 1);

  {
    // Edits under nested batches bump the version at once, but each listener gets a single notice
    // when the outer batch ends.
    ConnectionTable::Batch outer(t);
    t.setCell(ConnectionTable::ColSink, 1, "Synapse_1");
    {
      ConnectionTable::Batch inner(t);
      t.toggleIsps(1);
    }
    EXPECT_EQ(a, 1);            // nothing until the outermost batch ends
    EXPECT_GT(t.version(), v);  // but caches see every edit at once
  }
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);

  { ConnectionTable::Batch idle(t); }
  EXPECT_EQ(a, 2);  // a batch without edits says nothing

  // Removed by the id addListener returned, listener a no longer hears the toggle, while b still
  // does.
  t.removeListener(ida);
  t.toggleIsps(1);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 3);
}

namespace {

// Copies every cell, header row included, so a restore can be compared exactly.
std::vector<std::vector<std::string>> allCells(const ConnectionTable& t) {
  std::vector<std::vector<std::string>> out;
  for (int r = 0; r < ConnectionTable::kRowCount; ++r) {
    out.emplace_back();
    for (int c = 0; c < ConnectionTable::kColCount; ++c) out.back().push_back(t.cell(c, r));
  }
  return out;
}

}  // namespace

TEST(ConnectionTable, SnapshotPutsEveryCellBackExactly) {
  // A fresh table (no row numbered yet), a renumbered one with a gap row, an
  // inhibitory mark and a stray number, and a full one.
  ConnectionTable fresh;
  ConnectionTable gapped;
  fill(gapped, {{"Step_1", "Synapse_1"}, {"Synapse_1", "Dendrite_1"}, {"", ""}, {"Dendrite_1", "Soma_1"}});
  gapped.toggleIsps(2);
  gapped.RenumberGrid();
  // Row 60's number cell gets text that is not its own number.
  gapped.setCell(ConnectionTable::ColNumber, 60, "x");
  ConnectionTable full;
  for (int r = 1; r <= ConnectionTable::kMaxConnections; ++r) {
    full.setCell(ConnectionTable::ColSource, r, "Step_" + std::to_string(r));
    full.setCell(ConnectionTable::ColSink, r, "Scope_Red");
  }
  for (ConnectionTable* t : {&fresh, &gapped, &full}) {
    const auto cells = allCells(*t);
    const ConnectionTable::Snapshot s = t->snapshot();
    int notified = 0;
    t->addListener([&notified] { ++notified; });
    const auto version = t->version();
    t->clear();
    fill(*t, {{"Axon_1", "Synapse_9"}});
    t->RenumberGrid();
    // Snapshots compare by value, so the changed table no longer matches the copy.
    EXPECT_NE(t->snapshot(), s);
    notified = 0;
    // restore rewrites every cell, header and stray number included, sends one notice, and leaves
    // a version unlike the one before clear.
    t->restore(s);
    EXPECT_EQ(allCells(*t), cells);
    EXPECT_EQ(notified, 1);
    EXPECT_NE(t->version(), version);  // the dispatcher's cache looks again
  }
  // The rows after the last one in use, holding only their number, are not kept.
  EXPECT_EQ(gapped.snapshot().rows.size(), 60u);
}
