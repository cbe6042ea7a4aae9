// Step current generator: pulse timing, the voltage it produces at its sink,
// its read-outs, and what it does when switched off or wired as a sink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/circuit.h"
#include "sim/step.h"
#include "tick_messages.h"

using namespace kinetra;

namespace {

// The row "Step_1 -> Synapse_1", the synapse's input resistance `sinkRm` [kOhm].
TSetMessage sourceCall(int tick, float sinkRm) {
  return tick_messages::sourceCall(tick, "Step_1", "Synapse_1", sinkRm);
}

struct StepFixture : ::testing::Test {
  Circuit circuit;
  std::vector<std::string> messages;
  StepFixture() {
    circuit.FVr = -60.0f;
    circuit.events.showMessage = [this](const std::string& t) { messages.push_back(t); };
  }
};

}  // namespace

TEST_F(StepFixture, TenPicoampsIntoTheSynapseResistanceGive63_66mV) {
  StepPart step("Step_1", circuit);
  auto& f = step.TStepFrame1;
  step.ProcessResetFunctionMessage({false, true});
  step.ProcessSetFunctionMessage(sourceCall(1, 6366198.0f));
  ASSERT_TRUE(step.Tag().mV.isNumber());
  EXPECT_NEAR(step.Tag().mV.toDouble(), 63.66198, 1e-9);
  EXPECT_EQ(f.nlOutput.valueText(), "63.66");
  EXPECT_EQ(f.neVOut.text(), "63.662");
  EXPECT_TRUE(step.Tag().Uout.isEmpty());
  EXPECT_TRUE(step.Tag().Rin.isEmpty());

  // A load still empty reads as 0 and gives 0 mV inside the pulse.
  step.ProcessSetFunctionMessage(sourceCall(2, 0.0f));
  EXPECT_EQ(step.Tag().mV, SignalValue(0.0));
}

TEST_F(StepFixture, PulseCoversStartToStartPlusWidthMinusOne) {
  struct Case {
    double start, width;
    std::vector<int> inPulse;  // ticks 0..12 that carry a value
  };
  const Case cases[] = {
      {1, 5, {1, 2, 3, 4, 5}},  // the defaults
      {0, 1, {0}},
      {2.5, 1, {2}},  // halves go to the even neighbour
      {3.5, 1, {4}},
      {10, 3, {10, 11, 12}},
  };
  for (const Case& c : cases) {
    StepPart step("Step_1", circuit);
    step.TStepFrame1.nsStart.setValue(c.start);
    step.TStepFrame1.nsWidth.setValue(c.width);
    std::vector<int> got;
    for (int t = 0; t <= 12; ++t) {
      step.ProcessResetFunctionMessage({t == 0, t != 0});
      step.ProcessSetFunctionMessage(sourceCall(t, 1000.0f));
      if (!step.Tag().mV.isNull()) got.push_back(t);
    }
    EXPECT_EQ(got, c.inPulse) << "start " << c.start << " width " << c.width;
  }
}

// Start and width have no natural end, but their whole-tick forms and the
// pulse's last tick must stay integers: both stop at a million ticks, which
// no sweep reaches.
TEST_F(StepFixture, HugeStartsAndWidthsStopAtAMillionTicks) {
  struct Case {
    const char* start;
    const char* width;
    const char* shownStart;
    const char* shownWidth;
    std::vector<int> inPulse;  // of the ticks below
  };
  const int ticks[] = {0, 1, 999, 1000};
  const Case cases[] = {
      {"0", "1e12", "0", "1000000", {0, 1, 999, 1000}},
      {"1e12", "5", "1000000", "5", {}},
      {"2147483647", "2147483647", "1000000", "1000000", {}},
      {"999", "1e300", "999", "1000000", {999, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.width);
    StepPart step("Step_1", circuit);
    ASSERT_TRUE(step.TStepFrame1.nsStart.setText(c.start));
    ASSERT_TRUE(step.TStepFrame1.nsWidth.setText(c.width));
    EXPECT_EQ(step.TStepFrame1.nsStart.text(), c.shownStart);
    EXPECT_EQ(step.TStepFrame1.nsWidth.text(), c.shownWidth);
    std::vector<int> got;
    for (const int t : ticks) {
      step.ProcessSetFunctionMessage(sourceCall(t, 1000.0f));
      if (!step.Tag().mV.isNull()) got.push_back(t);
    }
    EXPECT_EQ(got, c.inPulse);
  }
}

// A current read back beyond the field's limit is brought to it; one so large
// that its voltage is no number (a state no field can reach any more) still
// publishes no value.
TEST_F(StepFixture, AVoltageBeyondAnyNumberIsNotPublished) {
  StepPart step("Step_1", circuit);
  ASSERT_TRUE(step.TStepFrame1.nsCurrent.setText("1e300"));
  EXPECT_EQ(step.TStepFrame1.nsCurrent.text(), "10000.00");
  EXPECT_EQ(step.TStepFrame1.nsCurrent.enter("1e300"), Entry::OutOfRange);
  step.TStepFrame1.nsCurrent.restoreState({1e300, "1e300"});
  step.ProcessSetFunctionMessage(sourceCall(1, 3e38f));
  EXPECT_TRUE(step.Tag().mV.isNull());
  EXPECT_EQ(step.TStepFrame1.nlOutput.value(), 0.0);
}

// The read-out is above rest like the pulse's voltage: 0 when nothing goes out.
TEST_F(StepFixture, OutsideThePulseOrSwitchedOffTheReadOutShowsNothingAboveRest) {
  StepPart step("Step_1", circuit);
  auto& f = step.TStepFrame1;
  step.ProcessSetFunctionMessage(sourceCall(3, 6366198.0f));
  EXPECT_EQ(f.neVOut.text(), "63.662");

  step.ProcessSetFunctionMessage(sourceCall(9, 6366198.0f));
  EXPECT_TRUE(step.Tag().mV.isNull());
  EXPECT_EQ(f.nlOutput.value(), 0.0);

  step.setOn(false);
  EXPECT_FALSE(f.FOn);
  step.ProcessSetFunctionMessage(sourceCall(3, 6366198.0f));
  EXPECT_TRUE(step.Tag().mV.isNull());
  EXPECT_EQ(f.nlOutput.value(), 0.0);
  EXPECT_EQ(f.neVOut.text(), "63.662");  // the last in-pulse value stays shown

  step.setOn(true);
  step.ProcessSetFunctionMessage(sourceCall(3, 1000.0f));
  EXPECT_NEAR(step.Tag().mV.toDouble(), 0.01, 1e-12);
}

TEST_F(StepFixture, WiredAsASinkComplainsAndKeepsItsRecord) {
  StepPart step("Step_1", circuit);
  step.ProcessSetFunctionMessage(sourceCall(2, 6366198.0f));
  const TTagRec before = step.Tag();

  TSetMessage sink = sourceCall(3, 0.0f);
  sink.Command = false;
  sink.mvSourceIn = 5.0;
  step.ProcessSetFunctionMessage(sink);
  step.ProcessSetFunctionMessage(sink);
  EXPECT_EQ(messages, (std::vector<std::string>{"Receive command in Step error.", "Receive command in Step error."}));
  EXPECT_EQ(step.Tag().mV, before.mV);
}

TEST_F(StepFixture, PublishesItsWindowRecordUntilTheFirstMessage) {
  StepPart step("Step_1", circuit);
  const TTagRec* windowRecord = &step.Tag();
  EXPECT_TRUE(step.Tag().mV.isEmpty());
  step.ProcessResetFunctionMessage({true, true});
  EXPECT_EQ(&step.Tag(), &step.TStepFrame1.TagRec);
  EXPECT_NE(&step.Tag(), windowRecord);
  EXPECT_EQ(step.TStepFrame1.ThisBodyPart, "Step_1");
}

TEST_F(StepFixture, ResetButtonRestoresTenPicoampsAndEnablesTheField) {
  StepPart step("Step_1", circuit);
  auto& f = step.TStepFrame1;
  f.nsCurrent.setValue(0.0);  // the minimum of 0.1 is enforced
  EXPECT_EQ(f.nsCurrent.value(), 0.1);
  f.nsCurrent.setEnabled(false);
  f.btnResetCurrentClick();
  EXPECT_EQ(f.nsCurrent.value(), 10.0);
  EXPECT_TRUE(f.nsCurrent.enabled());
}
