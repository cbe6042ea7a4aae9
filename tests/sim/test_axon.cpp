// Axon segment: steps with no input on a run restart, passes a spike on along
// a chain within one tick, freezes when off, and recovers from an overflowing
// voltage step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sim/axon.h"
#include "sim/circuit.h"
#include "sim/neuron_types.h"
#include "tick_messages.h"

using namespace kinetra;
using kinetra::tick_messages::sinkCall;
using kinetra::tick_messages::sourceCall;

namespace {

struct AxonFixture : ::testing::Test {
  Circuit circuit;
  NeuronSelect select{circuit};
  AxonFixture() { select.restoreSelection(std::nullopt); }  // RS
};

}  // namespace

TEST_F(AxonFixture, OnARunRestartItStepsWithNoInput) {
  AxonPart axon("Axon_1", circuit);
  axon.TAxonFrame1.btnResetDimensionsClick();
  auto run = [&](int t, TResetMessage reset) {
    axon.ProcessResetFunctionMessage(reset);
    axon.ProcessSetFunctionMessage(sinkCall(t, 30.0, "Soma_1", "Axon_1"));
    axon.ProcessSetFunctionMessage(sourceCall(t, "Axon_1"));
  };
  run(0, {true, true});
  EXPECT_EQ(axon.Tag().mV, SignalValue(0.0));  // tick 0 never steps
  run(1, {false, true});
  EXPECT_GT(axon.Tag().mV.toDouble(), 0.0);
  run(2, {false, true});

  // The clock wraps back to tick 0: the segment is at rest and ignores the
  // input it has just received.
  run(0, {true, false});
  EXPECT_TRUE(axon.TAxonFrame1.arrMvIn.empty());
  EXPECT_EQ(axon.Tag().mV, SignalValue(0.0));
  EXPECT_EQ(axon.TAxonFrame1.LastTick, 0);
  run(1, {false, true});
  EXPECT_EQ(axon.TAxonFrame1.arrMvIn.size(), 1u);
  EXPECT_GT(axon.Tag().mV.toDouble(), 0.0);
}

TEST_F(AxonFixture, ASpikeIsPassedOnWithinTheSameTick) {
  AxonPart first("Axon_1", circuit), second("Axon_2", circuit);
  first.TAxonFrame1.btnResetDimensionsClick();
  second.TAxonFrame1.btnResetDimensionsClick();
  const auto& f2 = second.TAxonFrame1;
  const double rin2 = static_cast<double>(f2.Rm) + f2.Ra;
  bool fired = false;
  for (int t = 0; t < 300 && !fired; ++t) {
    first.ProcessResetFunctionMessage({t == 0, t != 0});
    second.ProcessResetFunctionMessage({t == 0, t != 0});
    first.ProcessSetFunctionMessage(sinkCall(t, 10.0, "Soma_1", "Axon_1"));
    first.ProcessSetFunctionMessage(sourceCall(t, "Axon_1"));
    second.ProcessSetFunctionMessage(sinkCall(t, first.Tag().mV, "Axon_1", "Axon_2"));
    second.ProcessSetFunctionMessage(sourceCall(t, "Axon_2"));
    if (first.Tag().mV == SignalValue(10.0)) {  // c - vr: the first segment fired
      fired = true;
      ASSERT_EQ(f2.arrMvIn.size(), 1u);
      EXPECT_EQ(f2.arrMvIn[0], static_cast<float>(10.0 - 10.0 / rin2 * f2.Ra));
    }
  }
  EXPECT_TRUE(fired);
}

TEST_F(AxonFixture, SwitchedOffPublishesRestAndKeepsItsState) {
  AxonPart axon("Axon_1", circuit);
  axon.TAxonFrame1.btnResetDimensionsClick();
  for (int t = 0; t < 4; ++t) {
    axon.ProcessResetFunctionMessage({t == 0, t != 0});
    axon.ProcessSetFunctionMessage(sinkCall(t, 20.0, "Soma_1", "Axon_1"));
    axon.ProcessSetFunctionMessage(sourceCall(t, "Axon_1"));
  }
  const float v = axon.TAxonFrame1.Vout;
  axon.setOn(false);
  axon.ProcessResetFunctionMessage({false, true});
  axon.ProcessSetFunctionMessage(sinkCall(4, 20.0, "Soma_1", "Axon_1"));
  axon.ProcessSetFunctionMessage(sourceCall(4, "Axon_1"));
  EXPECT_EQ(axon.Tag().mV, SignalValue(0.0));
  EXPECT_EQ(axon.TAxonFrame1.Vout, v);
}

TEST_F(AxonFixture, AnOverflowingVoltageStepRestoresTheDefaultDimensions) {
  AxonPart axon("Axon_1", circuit);
  auto& f = axon.TAxonFrame1;
  f.nsLengthValueChanged();  // constants of the created 20 x 20 um
  EXPECT_EQ(f.nsLength.text(), "20.0");
  axon.ProcessResetFunctionMessage({true, true});
  f.Vout = 1e20f;  // k v^2 no longer fits a float
  axon.ProcessSetFunctionMessage(sourceCall(1, "Axon_1"));
  EXPECT_EQ(f.nsLength.text(), "50.0");
  EXPECT_EQ(f.nsDiameter.text(), "50.0");
  ASSERT_TRUE(axon.Tag().mV.isNumber());
  EXPECT_TRUE(std::isfinite(axon.Tag().mV.toDouble()));
  EXPECT_TRUE(std::isfinite(axon.Tag().Uout.toDouble()));
  EXPECT_EQ(f.Vout, circuit.Fc);  // the refused step still crossed the cut-off
}
