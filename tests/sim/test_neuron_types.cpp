// Neuron type selection: the type table through the sliders into the circuit,
// snapping and clamping, labels, status texts, the probes' scales and Reset.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "sim/circuit.h"
#include "sim/neuron_types.h"
#include "sim/recording_chart.h"

using namespace kinetra;

namespace {
struct NeuronSelectFixture : ::testing::Test {
  Circuit circuit;
  RecordingChart chart;
  NeuronSelect select{circuit};
  std::map<int, std::string> status;
  // The chart is attached before any selection because the tests read the probe scales from it
  // after each change; status keeps only the latest text for each panel number.
  NeuronSelectFixture() {
    circuit.chart = &chart;
    select.setStatusText = [this](int panel, const std::string& text) { status[panel] = text; };
  }
};
}  // namespace

TEST_F(NeuronSelectFixture, EachTypeWritesItsRowIntoTheCircuit) {
  struct Expect {
    int treeIndex, type;
    float cap, k, vr, vt, a, b, c, d, vpeak;
    const char* picture;
  };
  // Rows pair a tree index with the type number it selects; indices 6 and 8 are groups and are
  // skipped, so from TC on the two differ, e.g. index 9 gives type 7.
  const Expect rows[] = {
      {1, 1, 100, 0.7f, -60, -40, 0.03f, -2, -50, 100, 35, "RS"},
      {2, 2, 150, 1.2f, -75, -45, 0.01f, 5, -56, 130, 50, "IB"},
      {3, 3, 50, 1.5f, -60, -40, 0.03f, 1, -40, 150, 25, "CH"},
      {4, 4, 100, 1, -56, -42, 0.03f, 8, -53, 20, 40, "LTS"},
      {5, 5, 20, 1, -55, -40, 0.2f, -2, -45, -55, 25, "FS"},
      {7, 6, 200, 1.6f, -60, -50, 0.01f, 10, -60, 10, 35, "TC"},  // b limited to 10 by its slider
      {9, 7, 40, 0.25f, -65, -45, 0.015f, 10, -55, 50, 0, "RTN"},
  };
  for (const Expect& e : rows) {
    select.tvTreeChange(e.treeIndex);
    SCOPED_TRACE(e.picture);
    EXPECT_EQ(circuit.FSomaType, e.type);
    EXPECT_EQ(circuit.FCap, e.cap);
    EXPECT_EQ(circuit.Fk, e.k);
    EXPECT_EQ(circuit.FVr, e.vr);
    EXPECT_EQ(circuit.FVt, e.vt);
    EXPECT_EQ(circuit.Fa, e.a);
    EXPECT_EQ(circuit.Fb, e.b);
    EXPECT_EQ(circuit.Fc, e.c);
    EXPECT_EQ(circuit.Fd, e.d);
    EXPECT_EQ(circuit.FVpeak, e.vpeak);
    EXPECT_EQ(select.picture(), e.picture);
    EXPECT_EQ(select.getSelectedNodeIndexAbs(), e.treeIndex);
    // Panel 5 shows the chosen item's text taken straight from the tree table.
    EXPECT_EQ(status[5], neuronTypeTree()[static_cast<std::size_t>(e.treeIndex)].text);
    // Each of probe scales 1 to 4 spans vr − 20 to vpeak + 10; for RTN, with vpeak 0 and vr −65,
    // that is −85 to 10.
    for (int s = 1; s <= 4; ++s) {
      EXPECT_EQ(chart.scale(s).rangeHigh, e.vpeak + 10.0);
      EXPECT_EQ(chart.scale(s).rangeLow, e.vr - 20.0);
    }
  }
}

TEST_F(NeuronSelectFixture, FreshStartChoosesRegularSpiking) {
  // No saved selection falls back to RS, tree item 1.
  select.restoreSelection(std::nullopt);
  EXPECT_EQ(circuit.FSomaType, 1);
  EXPECT_EQ(status[1], "-60");
  EXPECT_EQ(status[5], "[RS]]Regular Spiking (fig 8.12)");
  EXPECT_EQ(select.lblCAP, "Cap:100 [pF] (suggested)");
  EXPECT_EQ(select.lblK, "k: 0.7");
  EXPECT_EQ(select.lblVr, "vr: -60 [mV]");
  EXPECT_EQ(select.lblVt, "Vt: -40 [mV]");
  EXPECT_EQ(select.lblA, "a: 0.03");
  EXPECT_EQ(select.lblB, "b: -2");
  EXPECT_EQ(select.lblVpeak, "Vpeak: 35 [mV]");
  EXPECT_EQ(select.lblC, "c: -50");
  EXPECT_EQ(select.lblD, "d: 100");
  EXPECT_EQ(select.constantsCaption, "Constants for Type 1 Soma");
  // For RS, 35 + 10 = 45 and −60 − 20 = −80.
  EXPECT_EQ(chart.scale(1).rangeHigh, 45.0);
  EXPECT_EQ(chart.scale(1).rangeLow, -80.0);

  NeuronSelect restored(circuit);
  restored.restoreSelection(9);
  EXPECT_EQ(circuit.FSomaType, 7);
  EXPECT_EQ(circuit.FVpeak, 0.0f);
  NeuronSelect junk(circuit);
  junk.restoreSelection(42);  // names no item: RS as with no saved value
  EXPECT_EQ(circuit.FSomaType, 1);
}

TEST_F(NeuronSelectFixture, GroupsChangeNothing) {
  select.tvTreeChange(4);  // LTS
  // Cleared so that any status text written while choosing the groups would be caught.
  status.clear();
  // Indices 0, 6, 8 and 10 are groups; choosing one leaves the LTS type, constants, picture and
  // selected index in place.
  for (int group : {0, 6, 8, 10}) select.tvTreeChange(group);
  EXPECT_EQ(circuit.FSomaType, 4);
  EXPECT_EQ(circuit.FVr, -56.0f);
  EXPECT_EQ(select.picture(), "LTS");
  EXPECT_TRUE(status.empty());
  EXPECT_EQ(select.getSelectedNodeIndexAbs(), 4);
}

TEST_F(NeuronSelectFixture, MovingOneSliderAppliesAtOnceAndResetDiscardsIt) {
  select.tvTreeChange(1);
  select.sbD.setPosition(80.4);  // snaps to 80
  EXPECT_EQ(circuit.Fd, 80.0f);
  EXPECT_EQ(select.lblD, "d: 80");
  select.sbK.setPosition(1.5);
  EXPECT_EQ(circuit.Fk, 1.5f);

  // Reset reapplies the selected item's table row, discarding both slider moves.
  select.btnResetClick();
  EXPECT_EQ(circuit.Fk, 0.7f);
  EXPECT_EQ(circuit.Fd, 100.0f);
  EXPECT_EQ(select.selectedItem(), 1);

  // With a group chosen, Reset does nothing.
  select.sbK.setPosition(1.2);
  // With group 0 chosen there is no type row, so Reset leaves k at the slider's 1.2.
  select.tvTreeChange(0);
  select.btnResetClick();
  EXPECT_EQ(circuit.Fk, 1.2f);
}

TEST(ConstantSlider, SnapsToItsStepClampsToItsRangeAndReportsOnlyMoves) {
  ConstantSlider a(-0.5, 0.4, 0.001);
  int changes = 0;
  a.onChange = [&] { ++changes; };
  // The range is −0.5 to 0.4 with step 0.001, so 0.0304 snaps to 0.03.
  a.setPosition(0.0304);
  EXPECT_DOUBLE_EQ(a.position(), 0.03);
  EXPECT_EQ(changes, 1);
  // onChange fires only when the snapped position moves: 0.03, then the clamps to 0.4 and −0.5,
  // make three, and this repeat adds none.
  a.setPosition(0.0301);  // same snapped position
  EXPECT_EQ(changes, 1);
  a.setPosition(3.0);
  EXPECT_DOUBLE_EQ(a.position(), 0.4);
  a.setPosition(-9.0);
  EXPECT_DOUBLE_EQ(a.position(), -0.5);
  EXPECT_EQ(changes, 3);

  ConstantSlider k(0.01, 2, 0.01);
  // The float 0.7f is not exactly 0.7; snapping to the 0.01 step yields the double 0.7, so both
  // the equality and the "0.7" text hold.
  k.setPosition(0.7f);  // the table's Single
  EXPECT_EQ(k.position(), 0.7);
  EXPECT_EQ(shortestDecimal(k.position()), "0.7");
}
