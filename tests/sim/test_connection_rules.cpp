// Wiring by mouse presses: which end a press chooses, every refusal with its
// text, the clearing of a scope's input, and the two reorderings.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sim/connection_rules.h"
#include "table_fixture.h"

using namespace kinetra;
using namespace kinetra::table_fixture;

namespace {

using Col = ConnectionTable::Column;

// Exercises ConnectionRules, which turns presses on part icons into rows of a ConnectionTable. A
// press in an icon's right strip picks that part as the source, one in its left strip picks it as
// the sink, and the second end completes or refuses the wire. Each ConnectResult says whether the
// press succeeded, where its text goes (nowhere, status bar or message box) and which grid row is
// current. FoundSource and FoundSink hold the pending end between presses. The fixture counts
// drawWires calls, and the last tests reorder rows with OrderConnections and SortConnections. Icon
// size: the right strip is X > 60 and the left strip is X < 20.
constexpr int W = 80;  // icon size: right strip X > 60, left strip X < 20
constexpr int H = 30;

// x 75 lies in the right strip and picks the source, while pressSink's x 5 lies in the left strip.
// y 10 is outside port 1's spot, so the source port is 0.
ConnectResult pressSource(ConnectionRules& r, const std::string& name) {
  return r.ConnectByClick(name, W, H, 75, 10);
}
ConnectResult pressSink(ConnectionRules& r, const std::string& name) {
  return r.ConnectByClick(name, W, H, 5, 10);
}

struct Fixture {
  ConnectionTable grid;
  ConnectionRules rules{grid};
  int wiresDrawn = 0;
  Fixture() {
    rules.drawWires = [this] { ++wiresDrawn; };
  }
  // Returns only the sink press's result, the one that completes or refuses the wire.
  ConnectResult wire(const std::string& source, const std::string& sink) {
    pressSource(rules, source);
    return pressSink(rules, sink);
  }
};

}  // namespace

TEST(ConnectionRules, EitherPressOrderMakesTheSameRowAtTheTop) {
  for (bool sinkFirst : {false, true}) {
    SCOPED_TRACE(sinkFirst ? "sink first" : "source first");
    Fixture f;
    ASSERT_TRUE(f.wire("Synapse_2", "Soma_1").result);
    ConnectResult first = sinkFirst ? pressSink(f.rules, "Dendrite_1") : pressSource(f.rules, "Step_1");
    EXPECT_TRUE(first.result);
    EXPECT_EQ(first.where, MessageTarget::None);
    EXPECT_TRUE(sinkFirst ? f.rules.FoundSink : f.rules.FoundSource);
    ConnectResult second = sinkFirst ? pressSource(f.rules, "Step_1") : pressSink(f.rules, "Dendrite_1");
    EXPECT_TRUE(second.result);
    EXPECT_EQ(second.where, MessageTarget::None);

    // Whichever end is pressed first, the Step wire ends in row 1 and the earlier wire moves to
    // row 2. Row 1 keeps both press points and port 0 at each end, and the number cell is filled.
    EXPECT_EQ(connections(f.grid), (std::vector<Pair>{{"Step_1", "Dendrite_1"}, {"Synapse_2", "Soma_1"}}));
    const std::vector<std::string> row1 = {"1", "Step_1", "Dendrite_1", "", "0", "75", "10", "0", "5", "10"};
    for (int c = 0; c < ConnectionTable::kColCount; ++c) EXPECT_EQ(f.grid.cell(c, 1), row1[c]) << c;
    EXPECT_EQ(f.grid.cell(Col::ColNumber, 2), "2");
    EXPECT_FALSE(f.rules.FoundSource || f.rules.FoundSink);
    EXPECT_EQ(f.wiresDrawn, 2);
  }
}

TEST(ConnectionRules, PortOneSpotInTheRightStrip) {
  struct Case {
    int x, y;
    const char* port;
  } cases[] = {
      {W - 18, H - 5, "1"},                         // the spot
      {W - 19, H - 9, "1"},  {W - 15, H - 5, "0"},  // its right edge is outside
      {W - 18, H - 10, "0"},                        // its top edge is outside
      {W - 2, H - 5, "0"},   {W - 18, 5, "0"},
  };
  // With W 80 and H 30 the spot holds (62,25) and (61,21) but not x 65 or y 20. The source X cell
  // holds the press x in every case.
  for (const Case& c : cases) {
    Fixture f;
    f.rules.ConnectByClick("Soma_1", W, H, c.x, c.y);
    pressSink(f.rules, "Scope_Red");
    EXPECT_EQ(f.grid.cell(Col::ColSourcePort, 1), c.port) << c.x << "," << c.y;
    EXPECT_EQ(f.grid.cell(Col::ColSourceX, 1), std::to_string(c.x));
  }
}

TEST(ConnectionRules, KindTableOfEveryPair) {
  const char* sources[] = {"Step_1", "Synapse_1", "Dendrite_1", "Soma_1", "Axon_1", "Scope_Blue"};
  const char* sinks[] = {"Step_2", "Synapse_2", "Dendrite_2", "Soma_2", "Axon_2", "Scope_Red"};
  const std::string ok = "ok";
  const std::string noSink = " Step's cannot sink";
  const std::string noSource = " Scope's cannot source";
  const std::string synOut = "Synapses can only output to Scopes, Soma's and Dendrites";
  const std::string synIn = "Synapses can only receive input from Axons or Steps";
  // Rows: source kind; columns: sink kind (Step, Synapse, Dendrite, Soma, Axon, Scope).
  const std::string expected[6][6] = {
      {noSink, ok, ok, ok, ok, ok},
      {noSink, synOut, ok, ok, synOut, ok},
      {noSink, synIn, ok, ok, "Dendrites cannot drive Axons ", ok},
      {noSink, synIn, "Somas cannot drive Dendrites. Use Axon, Synapse then Dendrite",
       "Somas cannot directly interconnect", ok, ok},
      {noSink, ok, "Axons cannot drive Dendrites directly. Use Synapse then Dendrite",
       "Axons cannot drive Somas directly. Use Synapse then Soma", ok, ok},
      {noSource, noSource, noSource, noSource, noSource, noSource},
  };
  for (int s = 0; s < 6; ++s) {
    for (int k = 0; k < 6; ++k) {
      SCOPED_TRACE(std::string(sources[s]) + " -> " + sinks[k]);
      Fixture f;
      const ConnectResult first = pressSource(f.rules, sources[s]);
      const ConnectResult second = pressSink(f.rules, sinks[k]);
      // A scope pressed as source is refused at the first press, and every other refusal comes
      // with the sink press, so the test reads whichever result carries a target.
      const ConnectResult& shown = first.where != MessageTarget::None ? first : second;
      const std::string& want = expected[s][k];
      if (want == ok) {
        EXPECT_TRUE(first.result && second.result);
        EXPECT_EQ(shown.where, MessageTarget::None);
        EXPECT_EQ(connections(f.grid), (std::vector<Pair>{{sources[s], sinks[k]}}));
        continue;
      }
      EXPECT_EQ(shown.text, want);
      EXPECT_FALSE(shown.result);
      const bool status = want == noSink || want == noSource;
      // Refusing a Step as sink or a Scope as source goes to the status bar, and kind rules go to
      // a message box. No refusal writes a row.
      EXPECT_EQ(shown.where, status ? MessageTarget::StatusBar : MessageTarget::MessageBox);
      EXPECT_EQ(f.grid.FirstFreeRow(), 1);
    }
  }
}

TEST(ConnectionRules, RefusalsDropTheWholePendingWire) {
  {  // a refused pair: the next press does not reuse the source
    Fixture f;
    pressSource(f.rules, "Soma_1");
    const ConnectResult r = pressSink(f.rules, "Soma_2");
    EXPECT_EQ(r.text, "Somas cannot directly interconnect");
    // The refusal left nothing pending, so this sink press only waits for a source and writes no
    // row.
    EXPECT_TRUE(pressSink(f.rules, "Dendrite_1").result);
    EXPECT_EQ(f.grid.FirstFreeRow(), 1);
    EXPECT_EQ(f.wiresDrawn, 0);
  }
  {  // a scope pressed as source drops a pending sink
    Fixture f;
    pressSink(f.rules, "Dendrite_1");
    const ConnectResult r = pressSource(f.rules, "Scope_Blue");
    EXPECT_FALSE(r.result);
    EXPECT_EQ(r.where, MessageTarget::StatusBar);
    EXPECT_EQ(r.text, " Scope's cannot source");
    pressSource(f.rules, "Step_1");
    EXPECT_EQ(f.grid.FirstFreeRow(), 1);
  }
  {  // a step pressed as sink drops a pending source
    Fixture f;
    pressSource(f.rules, "Axon_1");
    EXPECT_EQ(pressSink(f.rules, "Step_1").text, " Step's cannot sink");
    pressSink(f.rules, "Synapse_1");
    EXPECT_EQ(f.grid.FirstFreeRow(), 1);
  }
  {  // a press outside both strips chooses nothing; the pending end stays
    Fixture f;
    pressSource(f.rules, "Step_1");
    // x 40 is in neither strip, so the press succeeds, picks nothing and keeps Step_1 pending for
    // the next sink press.
    EXPECT_TRUE(f.rules.ConnectByClick("Synapse_1", W, H, 40, 10).result);
    pressSink(f.rules, "Synapse_1");
    EXPECT_EQ(connections(f.grid), (std::vector<Pair>{{"Step_1", "Synapse_1"}}));
  }
}

TEST(ConnectionRules, SamePartAndDuplicateAreRefusedWithoutText) {
  Fixture f;
  pressSource(f.rules, "Dendrite_1");
  // Joining a part to itself is refused with no text and writes nothing.
  ConnectResult r = pressSink(f.rules, "Dendrite_1");
  EXPECT_FALSE(r.result);
  EXPECT_EQ(r.where, MessageTarget::None);
  EXPECT_EQ(f.grid.FirstFreeRow(), 1);

  ASSERT_TRUE(f.wire("Step_1", "Synapse_1").result);
  const auto version = f.grid.version();
  r = f.wire("Step_1", "Synapse_1");
  EXPECT_FALSE(r.result);
  EXPECT_EQ(r.where, MessageTarget::None);
  // An identical second wire changes no cell and draws nothing more, yet it still clears both
  // pending ends.
  EXPECT_EQ(f.grid.version(), version);
  EXPECT_EQ(f.wiresDrawn, 1);
  EXPECT_FALSE(f.rules.FoundSource || f.rules.FoundSink);
}

TEST(ConnectionRules, ScopeKeepsOneInput) {
  Fixture f;
  ASSERT_TRUE(f.wire("Step_1", "Scope_Blue").result);
  const int drawn = f.wiresDrawn;

  // The grid's current row is the user's: a press that moves nothing leaves it.
  EXPECT_EQ(f.rules.ConnectByClick("Axon_1", W, H, 75, 10, 3).currentRow, 3);
  // Removing the scope's input moves it up by one.
  const ConnectResult cleared = f.rules.ConnectByClick("Scope_Blue", W, H, 5, 10, 3);
  EXPECT_TRUE(cleared.result);  // removes the old input, adds nothing
  // Pressing a scope that already has an input as sink, with Axon_1 pending, removes that input
  // row instead of wiring Axon_1. Nothing stays pending, so Axon_1 must be picked again.
  EXPECT_EQ(f.grid.FirstFreeRow(), 1);
  EXPECT_FALSE(f.rules.FoundSource || f.rules.FoundSink);
  EXPECT_EQ(cleared.currentRow, 2);
  EXPECT_GT(f.wiresDrawn, drawn);

  ASSERT_TRUE(f.wire("Axon_1", "Scope_Blue").result);
  EXPECT_EQ(connections(f.grid), (std::vector<Pair>{{"Axon_1", "Scope_Blue"}}));
}

TEST(ConnectionRules, ClearingAScopeInputKeepsRowsIntoThePressedPart) {
  // A scope is the pending sink when its input row appears (a restored plan);
  // the press that finds it is on another icon. Only the scope's row may go.
  Fixture f;
  fill(f.grid, {{"Step_1", "Axon_1"}, {"Step_2", "Scope_Blue"}});
  f.rules.SinkIcon.Name = "Scope_Blue";
  f.rules.FoundSink = true;
  // Pressing Axon_1 as source, with the scope pending, removes only the row into Scope_Blue and
  // succeeds. The row into Axon_1 stays.
  EXPECT_TRUE(pressSource(f.rules, "Axon_1").result);
  EXPECT_EQ(connections(f.grid), (std::vector<Pair>{{"Step_1", "Axon_1"}}));
  EXPECT_FALSE(f.rules.FoundSource || f.rules.FoundSink);
}

TEST(ConnectionRules, CompletedPairDropsRowsWithoutPortsEvenWhenRefused) {
  Fixture f;
  fill(f.grid, {{"Synapse_1", "Dendrite_1"}, {"Step_3", "Synapse_3"}, {"Dendrite_1", "Soma_1"}});
  // Row 2 loses its sink port.
  f.grid.setCell(Col::ColSinkPort, 2, "");
  pressSource(f.rules, "Soma_1");
  EXPECT_EQ(f.grid.FirstFreeRow(), 4);  // one end alone tidies nothing
  // The pair is refused as Soma to Soma, yet completing it still drops row 2, which lacks a port,
  // and the rows below close up.
  EXPECT_FALSE(pressSink(f.rules, "Soma_2").result);
  EXPECT_EQ(connections(f.grid), (std::vector<Pair>{{"Synapse_1", "Dendrite_1"}, {"Dendrite_1", "Soma_1"}}));
}

TEST(ConnectionRules, FullTableRefusesAWireAndChangesNothing) {
  Fixture f;
  std::vector<Pair> rows(ConnectionTable::kMaxConnections, Pair{"Step_1", "Synapse_1"});
  fill(f.grid, rows);
  f.grid.RenumberGrid();
  const auto version = f.grid.version();
  pressSource(f.rules, "Step_2");
  const ConnectResult r = pressSink(f.rules, "Dendrite_1");
  EXPECT_FALSE(r.result);
  EXPECT_EQ(r.where, MessageTarget::MessageBox);
  // The refusal leaves the version as it was, so no cell changed, and it clears both pending ends.
  EXPECT_EQ(r.text, ConnectionRules::kTableFull);
  EXPECT_EQ(f.grid.version(), version);
  EXPECT_FALSE(f.rules.FoundSource || f.rules.FoundSink);
  EXPECT_EQ(f.wiresDrawn, 0);
}

TEST(ConnectionRules, OrderConnectionsMovesStepsUpAndScopesDown) {
  struct Case {
    const char* name;
    std::vector<Pair> before, after;
  } cases[] = {
      {"scope row further up goes directly above the last row",
       {{"Soma_1", "Scope_Red"}, {"Dendrite_1", "Soma_1"}, {"Synapse_1", "Dendrite_1"}},
       {{"Dendrite_1", "Soma_1"}, {"Soma_1", "Scope_Red"}, {"Synapse_1", "Dendrite_1"}}},
      {"scope row directly above the last row changes places with it",
       {{"Synapse_1", "Dendrite_1"}, {"Soma_1", "Scope_Red"}, {"Dendrite_1", "Soma_1"}},
       {{"Synapse_1", "Dendrite_1"}, {"Dendrite_1", "Soma_1"}, {"Soma_1", "Scope_Red"}}},
      {"step rows go to the top; a step into a scope stays",
       {{"Synapse_1", "Dendrite_1"},
        {"Dendrite_1", "Soma_1"},
        {"Soma_1", "Axon_2"},
        {"Step_1", "Axon_1"},
        {"Step_1", "Scope_Blue"}},
       {{"Step_1", "Axon_1"},
        {"Synapse_1", "Dendrite_1"},
        {"Dendrite_1", "Soma_1"},
        {"Soma_1", "Axon_2"},
        {"Step_1", "Scope_Blue"}}},
  };
  for (const Case& c : cases) {
    Fixture f;
    fill(f.grid, c.before);
    f.rules.OrderConnections();
    EXPECT_EQ(connections(f.grid), c.after) << c.name;
  }

  Fixture f;  // rows without a port are dropped at the end
  fill(f.grid, {{"Synapse_1", "Dendrite_1"}, {"Dendrite_1", "Soma_1"}});
  // Row 1 loses its source port, so ordering discards it.
  f.grid.setCell(Col::ColSourcePort, 1, "");
  f.rules.OrderConnections();
  EXPECT_EQ(connections(f.grid), (std::vector<Pair>{{"Dendrite_1", "Soma_1"}}));
}

TEST(ConnectionRules, SortConnectionsPutsFeedersFirst) {
  {
    Fixture f;
    fill(f.grid, {{"Dendrite_1", "Soma_1"}, {"Synapse_1", "Dendrite_1"}});
    // Sorting moved the row feeding Dendrite_1 above the row that reads Dendrite_1. The pass count
    // includes the last pass, which finds nothing to move.
    const SortResult s = f.rules.SortConnections();
    EXPECT_EQ(connections(f.grid), (std::vector<Pair>{{"Synapse_1", "Dendrite_1"}, {"Dendrite_1", "Soma_1"}}));
    EXPECT_EQ(s.passes, 2);  // the second pass moves nothing
    EXPECT_FALSE(s.loopFound);
    EXPECT_EQ(s.currentRow, 2);                          // where the moved row landed becomes current
    EXPECT_EQ(f.rules.SortConnections().currentRow, 0);  // nothing moved: the current row stays
  }
  {
    Fixture f;
    fill(f.grid, {{"Soma_1", "Scope_Red"}, {"Dendrite_1", "Soma_1"}, {"Synapse_1", "Dendrite_1"}});
    f.rules.OrderConnections();
    // Ordering first leaves Dendrite to Soma, Soma to Scope, Synapse to Dendrite, which takes
    // three passes to sort.
    const SortResult s = f.rules.SortConnections();
    EXPECT_EQ(connections(f.grid),
              (std::vector<Pair>{{"Synapse_1", "Dendrite_1"}, {"Dendrite_1", "Soma_1"}, {"Soma_1", "Scope_Red"}}));
    EXPECT_EQ(s.passes, 3);
  }
}

TEST(ConnectionRules, ClosedLoopKeepsTheWireAndSaysSo) {
  Fixture f;
  ASSERT_TRUE(f.wire("Synapse_1", "Dendrite_1").result);
  ASSERT_TRUE(f.wire("Dendrite_1", "Soma_1").result);
  ASSERT_TRUE(f.wire("Soma_1", "Axon_1").result);
  // The fourth wire closes Synapse, Dendrite, Soma, Axon into a loop. It is still written in row 4
  // and the press succeeds, with the loop text sent to a message box.
  const ConnectResult r = f.wire("Axon_1", "Synapse_1");
  EXPECT_TRUE(r.result);
  EXPECT_EQ(r.where, MessageTarget::MessageBox);
  EXPECT_EQ(r.text, "Infinate Loop Found. Exiting");
  EXPECT_EQ(f.grid.FirstFreeRow(), 5);
  bool found = false;
  for (const auto& p : connections(f.grid)) found |= p == Pair{"Axon_1", "Synapse_1"};
  EXPECT_TRUE(found);

  // A loop never settles, so sorting stops after 401 passes and reports the loop.
  const SortResult s = f.rules.SortConnections();
  EXPECT_TRUE(s.loopFound);
  EXPECT_EQ(s.passes, 401);
}
