// Scope probes: what they draw for each combination of this tick's and the
// previous tick's value, their published resistance, and their Y scale.
#include <gtest/gtest.h>

#include <vector>

#include "sim/circuit.h"
#include "sim/recording_chart.h"
#include "sim/scope_probe.h"
#include "sim/step.h"
#include "tick_messages.h"

using namespace kinetra;

namespace {

using Op = RecordingChart::Op;

struct Pt {
  Op op;
  double x, y;
  friend bool operator==(const Pt&, const Pt&) = default;
};

std::ostream& operator<<(std::ostream& os, const Pt& p) {
  return os << (p.op == Op::MoveTo ? "M(" : "D(") << p.x << "," << p.y << ")";
}

// The row "Soma_1 -> Scope_Red" delivering `mv`.
TSetMessage sinkCall(int tick, SignalValue mv) {
  return tick_messages::sinkCall(tick, mv, "Soma_1", "Scope_Red");
}

struct ProbeFixture : ::testing::Test {
  Circuit circuit;
  RecordingChart chart;
  ProbeFixture() {
    circuit.FVr = -60.0f;
    circuit.chart = &chart;
  }
  // Points drawn since the last call, with the pen they were drawn with.
  std::vector<Pt> take(PenStyle expectedPen, int layer = 2) {
    std::vector<Pt> out;
    for (const auto& s : chart.strokes()) {
      EXPECT_EQ(s.layer, layer);
      EXPECT_EQ(s.pen, expectedPen);
      EXPECT_EQ(s.lineWidth, 1);
      out.push_back({s.op, s.x, s.y});
    }
    chart.clearStrokes();
    return out;
  }
};

}  // namespace

TEST_F(ProbeFixture, CreationPublishesItsResistanceAndSetsItsScaleAroundRest) {
  ScopeProbePart probe("Scope_Green", circuit);
  EXPECT_EQ(probe.Tag().Rin, SignalValue(127402.54));
  EXPECT_TRUE(probe.Tag().mV.isEmpty());
  EXPECT_TRUE(probe.Tag().Uout.isEmpty());
  EXPECT_EQ(chart.scale(3).rangeHigh, 40.0);  // FVr + 100
  EXPECT_EQ(chart.scale(3).rangeLow, -75.0);  // FVr - 15
  EXPECT_TRUE(chart.layerVisible(3));
  EXPECT_EQ(probe.TScopeFrame1.SetActiveLayer, 3);
  EXPECT_EQ(probe.TScopeFrame1.SetDataColor, (Rgb{0, 128, 0}));

  // From the first set message on it publishes the frame's copy: same values.
  probe.ProcessResetFunctionMessage({true, true});
  probe.ProcessSetFunctionMessage(sinkCall(0, 1.0));
  EXPECT_EQ(&probe.Tag(), &probe.TScopeFrame1.TagRec);
  EXPECT_EQ(probe.Tag().Rin, SignalValue(127402.54));
  EXPECT_TRUE(probe.Tag().mV.isEmpty());
}

TEST_F(ProbeFixture, DrawsEachOfTheFourCasesOnItsTraceLayer) {
  ScopeProbePart probe("Scope_Red", circuit);
  probe.ProcessResetFunctionMessage({true, true});
  EXPECT_TRUE(probe.TScopeFrame1.Previous.isNull());

  // Null after null: a dotted rest line reaching one tick back and forward.
  probe.ProcessSetFunctionMessage(sinkCall(4, SignalValue::null()));
  EXPECT_EQ(take(PenStyle::Dot),
            (std::vector<Pt>{{Op::MoveTo, 4, -60}, {Op::DrawTo, 3, -60}, {Op::DrawTo, 4, -60}, {Op::DrawTo, 5, -60}}));
  // The marker layer is left active for the oscilloscope's mouse read-outs.
  EXPECT_EQ(chart.ActiveLayer(), 6);

  // A value after null: a jump from rest, then a flat step.
  probe.ProcessSetFunctionMessage(sinkCall(5, 10.0));
  EXPECT_EQ(take(PenStyle::Solid), (std::vector<Pt>{{Op::MoveTo, 5, -60}, {Op::DrawTo, 5, -50}, {Op::DrawTo, 6, -50}}));

  // A value after a value: a ramp one tick long.
  probe.ProcessSetFunctionMessage(sinkCall(6, 25.0));
  EXPECT_EQ(take(PenStyle::Solid), (std::vector<Pt>{{Op::MoveTo, 6, -50}, {Op::DrawTo, 7, -35}}));

  // Null after a value: a drop to rest, then a flat step at rest.
  probe.ProcessSetFunctionMessage(sinkCall(7, SignalValue::null()));
  EXPECT_EQ(take(PenStyle::Solid), (std::vector<Pt>{{Op::MoveTo, 7, -35}, {Op::DrawTo, 7, -60}, {Op::DrawTo, 8, -60}}));

  // An empty input counts as 0 above rest; the colour is the probe's.
  probe.ProcessSetFunctionMessage(sinkCall(8, SignalValue()));
  EXPECT_EQ(chart.strokes().front().colour, (Rgb{255, 0, 0}));
  EXPECT_EQ(take(PenStyle::Solid), (std::vector<Pt>{{Op::MoveTo, 8, -60}, {Op::DrawTo, 8, -60}, {Op::DrawTo, 9, -60}}));

  // ResetY alone leaves Previous; ResetX starts a new trace.
  probe.ProcessResetFunctionMessage({false, true});
  EXPECT_EQ(probe.TScopeFrame1.Previous, SignalValue(-60.0));
  probe.ProcessResetFunctionMessage({true, false});
  EXPECT_TRUE(probe.TScopeFrame1.Previous.isNull());
}

TEST_F(ProbeFixture, JoiningMidRunRampsFromZeroAbsolute) {
  ScopeProbePart probe("Scope_Blue", circuit);
  EXPECT_TRUE(probe.TScopeFrame1.Previous.isEmpty());
  probe.ProcessResetFunctionMessage({false, true});
  probe.ProcessSetFunctionMessage(sinkCall(30, 5.0));
  EXPECT_EQ(take(PenStyle::Solid, 1), (std::vector<Pt>{{Op::MoveTo, 30, 0}, {Op::DrawTo, 31, -55}}));
}

TEST_F(ProbeFixture, SwitchedOffItDrawsNothingAndResumesFromTheOldValue) {
  ScopeProbePart probe("Scope_Black", circuit);
  probe.ProcessResetFunctionMessage({true, true});
  probe.ProcessSetFunctionMessage(sinkCall(1, 5.0));
  chart.clearStrokes();

  probe.setOn(false);
  EXPECT_FALSE(chart.scale(4).visible);
  EXPECT_FALSE(probe.TScopeFrame1.InputEnable);
  probe.ProcessSetFunctionMessage(sinkCall(2, 20.0));
  probe.ProcessSetFunctionMessage(sinkCall(3, SignalValue::null()));
  EXPECT_TRUE(chart.strokes().empty());
  EXPECT_EQ(probe.TScopeFrame1.Previous, SignalValue(-55.0));

  probe.setOn(true);
  EXPECT_TRUE(chart.scale(4).visible);
  probe.ProcessSetFunctionMessage(sinkCall(4, 20.0));
  EXPECT_EQ(take(PenStyle::Solid, 4), (std::vector<Pt>{{Op::MoveTo, 4, -55}, {Op::DrawTo, 5, -40}}));
}

TEST_F(ProbeFixture, ScaleShiftMovesBothEndsAndResetRestoresSixtyToMinusEighty) {
  ScopeProbePart probe("Scope_Red", circuit);
  probe.UpDown1Click(true);
  EXPECT_EQ(chart.scale(2).rangeHigh, 39.0);
  EXPECT_EQ(chart.scale(2).rangeLow, -76.0);
  probe.UpDown1Click(false);
  probe.UpDown1Click(false);
  EXPECT_EQ(chart.scale(2).rangeHigh, 41.0);
  EXPECT_EQ(chart.scale(2).rangeLow, -74.0);
  for (int i = 0; i < 3; ++i) probe.UpDown1Click(true);
  probe.btnResetClick();
  EXPECT_EQ(chart.scale(2).rangeHigh, 60.0);
  EXPECT_EQ(chart.scale(2).rangeLow, -80.0);
  // Other probes' scales are not touched.
  EXPECT_EQ(chart.scale(1).rangeHigh, 0.0);
}

TEST_F(ProbeFixture, NeuronTypeScalesAllFourProbes) {
  circuit.FVpeak = 0.0f;
  circuit.FVr = -65.0f;
  setVrVPeak(circuit);
  for (int s = 1; s <= 4; ++s) {
    EXPECT_EQ(chart.scale(s).rangeHigh, 10.0);
    EXPECT_EQ(chart.scale(s).rangeLow, -85.0);
  }
}

TEST_F(ProbeFixture, AStepWiredStraightToAProbeSeesItsResistance) {
  ScopeProbePart probe("Scope_Blue", circuit);
  StepPart step("Step_1", circuit);
  TSetMessage m;
  m.Command = true;
  m.Tick = 1;
  m.kohmSinkRm = probe.Tag().Rin.toSingle();
  step.ProcessSetFunctionMessage(m);
  m.Command = false;
  m.mvSourceIn = step.Tag().mV;
  probe.ProcessResetFunctionMessage({true, true});
  probe.ProcessSetFunctionMessage(m);
  EXPECT_NEAR(step.Tag().mV.toDouble(), 1.274, 1e-3);
  EXPECT_NEAR(probe.TScopeFrame1.Previous.toDouble(), -60.0 + 1.274, 1e-3);
}

TEST(ScopeProbeStyle, OnlyTheFourColoursAreProbes) {
  EXPECT_EQ(scopeProbeStyle("Scope_Blue").traceLayer, 1);
  EXPECT_EQ(scopeProbeStyle("Scope_Black").markerLayer(), 8);
  EXPECT_THROW(scopeProbeStyle("Scope_White"), std::invalid_argument);
}

TEST(ScopeProbeWithoutChart, StillTracksItsInput) {
  Circuit circuit;
  ScopeProbePart probe("Scope_Red", circuit);
  probe.ProcessResetFunctionMessage({true, true});
  probe.ProcessSetFunctionMessage(sinkCall(1, 3.0));
  EXPECT_EQ(probe.TScopeFrame1.Previous, SignalValue(3.0));
}
