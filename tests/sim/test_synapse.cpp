#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "sim/circuit.h"
#include "sim/dispatcher.h"
#include "sim/step.h"
#include "sim/synapse.h"
#include "tick_messages.h"

namespace kinetra {
namespace {

constexpr double kRm = 6366197.7;  // 100 x 0.5 um [kOhm]
constexpr double kRa = 509295.8;

// Drives one synapse by hand, the way the dispatcher would for the rows
// "feeder -> Synapse_1" then "Synapse_1 -> sink".
struct SynapseRig {
  Circuit circuit;
  SynapsePart syn{"Synapse_1", circuit};
  TSynapseFrame& f = syn.TSynapseFrame1;

  void begin(int tick, bool resetX = false, bool resetY = true) {
    circuit.FTick = tick;
    syn.ProcessResetFunctionMessage(TResetMessage{resetX, resetY});
  }
  void deliver(SignalValue v, bool ipsp = false) {
    syn.ProcessSetFunctionMessage(tick_messages::sinkCall(circuit.FTick, v, "Step_1", "Synapse_1", ipsp));
  }
  double compute() {
    syn.ProcessSetFunctionMessage(tick_messages::sourceCall(circuit.FTick, "Synapse_1", "Dendrite_1"));
    return syn.Tag().mV.toDouble();
  }
  // A tick in which one inhibitory delivery pushes exactly IPSP - FVr.
  double tickWithLevel(int tick, float level) {
    circuit.FVr = 0.0f;
    circuit.IPSP = level;
    begin(tick);
    deliver(1.0, true);
    return compute();
  }
};

TEST(Synapse, StepIntoFreshSynapseChargesAndDecaysWithTenMilliseconds) {
  Circuit circuit;
  circuit.directory.registerClass("Step_1",
                                  [&](const std::string& n) { return std::make_unique<StepPart>(n, circuit); });
  circuit.directory.registerClass("Synapse_1",
                                  [&](const std::string& n) { return std::make_unique<SynapsePart>(n, circuit); });
  circuit.directory.registerClass("Dendrite_1", [&](const std::string& n) {
    return std::make_unique<SynapsePart>(n, circuit);  // any sink will do
  });
  TSourceIcon src{"Step_1", "0", 0, 0};
  TSinkIcon snk{"Synapse_1", "0", 0, 0};
  circuit.Grid.WriteConnectionRow(1, src, snk);
  src.Name = "Synapse_1";
  snk.Name = "Dendrite_1";
  circuit.Grid.WriteConnectionRow(2, src, snk);
  TickDispatcher dispatcher(circuit);

  auto& syn = static_cast<SynapsePart&>(circuit.directory.find("Synapse_1"));
  // Before any message the window publishes its own empty record; the frame
  // holds Rm + Ra from Init.
  EXPECT_TRUE(syn.Tag().Rin.isEmpty());
  EXPECT_NEAR(syn.TSynapseFrame1.TagRec.Rin.toDouble(), kRm + kRa, 1.0);

  circuit.FTick = 0;
  dispatcher.Dispatcher(true, true);
  EXPECT_EQ(syn.Tag().mV, SignalValue(0.0));
  EXPECT_NEAR(syn.Tag().Rin.toDouble(), kRm, 1.0);

  double pushed = 0.0, at5 = 0.0;
  for (int t = 1; t <= 20; ++t) {
    circuit.FTick = t;
    dispatcher.Dispatcher(false, true);
    const double out = syn.Tag().mV.toDouble();
    if (t <= 5) {
      EXPECT_NEAR(syn.TSynapseFrame1.nlInput.value(), 10.0, 1e-4) << t;  // 63.66 mV into 6,366,198 kOhm
      ASSERT_EQ(syn.TSynapseFrame1.arrMvIn.size(), 1u);
      pushed = syn.TSynapseFrame1.arrMvIn[0];
      EXPECT_NEAR(pushed, 63.662 * (1.0 - kRa / kRm), 1e-2);  // about 58.6 mV
      EXPECT_NEAR(out, pushed * (1.0 - std::exp(-t / 10.0)), 1e-4) << t;
      at5 = out;
    } else {
      EXPECT_EQ(syn.TSynapseFrame1.nlInput.value(), 0.0);
      EXPECT_NEAR(out, at5 * std::exp(-(t - 5) / 10.0), 1e-4) << t;
    }
  }
  EXPECT_NEAR(syn.TSynapseFrame1.nlMaxInput.value(), 10.0, 1e-3);
}

TEST(Synapse, TheFirstDeliveryAfterResizingSeesRmPlusRa) {
  SynapseRig r;
  r.begin(1);
  r.deliver(kRm * 10e-6);  // 63.66 mV
  EXPECT_NEAR(r.f.nlInput.value(), 10.0, 1e-4);
  // The published Rin was still Rm + Ra, so the drop uses that current.
  EXPECT_NEAR(r.f.ppInput.at(0), 63.662 * (1.0 - kRa / (kRm + kRa)), 1e-3);
  r.deliver(kRm * 10e-6);
  EXPECT_NEAR(r.f.ppInput.at(1), 63.662 * (1.0 - kRa / kRm), 1e-3);
}

TEST(Synapse, InputsOfOneTickAddAndInhibitoryRowsPushTheLevel) {
  SynapseRig r;
  r.circuit.FVr = -60.0f;
  r.circuit.IPSP = -10.0f;
  r.begin(0, true);
  r.compute();
  r.begin(1);
  r.deliver(999.0, true);                // the signal does not matter
  r.deliver(SignalValue(), true);        // empty counts as 0 but still pushes the level
  r.deliver(SignalValue::null(), true);  // null pushes 0
  EXPECT_EQ(r.f.ppInput.size(), 3u);
  EXPECT_EQ(r.f.ppInput[0], 50.0f);
  EXPECT_EQ(r.f.ppInput[1], 50.0f);
  EXPECT_EQ(r.f.ppInput[2], 0.0f);
  EXPECT_NEAR(r.compute(), 100.0 * (1.0 - std::exp(-0.1)), 1e-9);
}

TEST(Synapse, SourceRowBeforeItsFeederSumsAnEmptyStack) {
  SynapseRig r;
  r.begin(0, true);
  for (int t = 1; t < 5; ++t) {
    r.begin(t);
    EXPECT_EQ(r.compute(), 0.0);
    r.deliver(50.0);
  }
}

TEST(Synapse, OnlyChangesOfTheSumAboveOneHundredthStartAPhase) {
  struct Case {
    float step;
    bool charging, discharging, newPhase;
  };
  const Case cases[] = {
      {0.005f, true, false, false},
      {-0.005f, true, false, false},
      {0.02f, true, false, true},
      {-0.02f, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    SynapseRig r;
    r.begin(0, true);
    r.compute();
    for (int t = 1; t <= 20; ++t) r.tickWithLevel(t, 40.0f);
    ASSERT_TRUE(r.f.Charging);
    const int cnt = r.f.ChargeCnt;
    // A constant input starts no phase after its first tick and is approached.
    EXPECT_EQ(cnt, 0);
    EXPECT_NEAR(r.f.Vm.toDouble(), 40.0 * (1.0 - std::exp(-2.0)), 1e-4);

    const double out = r.tickWithLevel(21, 40.0f + c.step);
    EXPECT_EQ(r.f.Charging, c.charging);
    EXPECT_EQ(r.f.Discharging, c.discharging);
    if (!c.newPhase) {
      // The running phase follows the new sum with its old amplitude.
      EXPECT_EQ(r.f.ChargeCnt, cnt);
      EXPECT_NEAR(out, 40.0 * (1.0 - std::exp(-2.1)) + c.step, 1e-4);
    } else {
      EXPECT_EQ(c.charging ? r.f.ChargeCnt : r.f.DischargeCnt, 20);
    }
  }
}

TEST(Synapse, WeightScalesThePublishedOutput) {
  SynapseRig r;
  // The slider shows 1, but the weight is 0 until it first moves.
  EXPECT_EQ(r.f.slideWeight.position(), 1);
  EXPECT_EQ(r.f.nlWeight.value(), 0.0);
  r.begin(0, true);
  r.compute();
  const double plain = r.tickWithLevel(1, 40.0f);

  SynapseRig weighted;
  weighted.f.slideWeight.setPosition(50);
  EXPECT_DOUBLE_EQ(weighted.f.nlWeight.value(), 0.5);
  weighted.begin(0, true);
  weighted.compute();
  EXPECT_DOUBLE_EQ(weighted.tickWithLevel(1, 40.0f), plain * 1.5);
  // A sink call scales the held output again.
  weighted.deliver(1.0, true);
  EXPECT_DOUBLE_EQ(weighted.syn.Tag().mV.toDouble(), plain * 1.5 * 1.5);

  SynapseRig silenced;
  silenced.f.slideWeight.setPosition(-100);
  silenced.begin(0, true);
  silenced.compute();
  for (int t = 1; t < 5; ++t) EXPECT_EQ(silenced.tickWithLevel(t, 40.0f), 0.0);
}

TEST(Synapse, SliderColourAndDoubleClick) {
  SynapseRig r;
  EXPECT_EQ(r.f.slideWeightBarColor, TSynapseFrame::kGreen);
  r.f.slideWeight.setPosition(-1);
  EXPECT_EQ(r.f.slideWeightBarColor, TSynapseFrame::kRed);
  EXPECT_DOUBLE_EQ(r.f.nlWeight.value(), -0.01);
  r.f.slideWeightDblClick();
  EXPECT_EQ(r.f.slideWeight.position(), 0);
  EXPECT_EQ(r.f.slideWeightBarColor, TSynapseFrame::kGreen);
  EXPECT_EQ(r.f.nlWeight.value(), 0.0);
}

TEST(Synapse, BackPropagatingSpikesLowerTheWeightOnlyWithStdp) {
  SynapseRig r;
  TbAPMessage spike{"Soma_1", 30.0f, 500.0f, 7, "Soma_1"};
  r.syn.ProcesssetAPFunctionMessage(spike);
  EXPECT_EQ(r.f.slideWeight.position(), 1);
  EXPECT_TRUE(r.f.bAPMessage.Source.empty());

  r.circuit.STDP = true;
  for (int i = 0; i < 5; ++i) {
    r.syn.ProcesssetAPFunctionMessage(spike);
    // Green down to 0, red from -1 on.
    EXPECT_EQ(r.f.slideWeightBarColor, i == 0 ? TSynapseFrame::kGreen : TSynapseFrame::kRed) << i;
  }
  EXPECT_EQ(r.f.slideWeight.position(), -4);
  EXPECT_DOUBLE_EQ(r.f.nlWeight.value(), -0.04);
  EXPECT_EQ(r.f.bAPMessage.Tick, 7);

  r.f.slideWeight.setPosition(-100);
  r.syn.ProcesssetAPFunctionMessage(spike);
  EXPECT_EQ(r.f.slideWeight.position(), -100);
}

// The weight's history for the window's trace: one start per restart of the
// clock (however many rows reset the synapse in that call), a point per
// change with its tick, the last five sweeps kept, the sweep's length taken
// from the wrap.
TEST(Synapse, WeightHistoryFollowsChangesOverTheLastSweeps) {
  SynapseRig r;
  r.circuit.STDP = true;
  TbAPMessage spike{"Soma_1", 30.0f, 500.0f, 7, "Soma_1"};
  auto restart = [&](int tick) {
    r.begin(tick, true, tick == 0);
    r.begin(tick, true, tick == 0);  // a second row resets it again
  };
  auto spikeAt = [&](int tick) {
    r.begin(tick);
    r.syn.ProcesssetAPFunctionMessage(spike);
  };
  auto points = [&] {
    std::vector<std::string> out;
    for (const WeightHistory::Point& p : r.f.weightHistory().points())
      out.push_back(std::to_string(p.sweep) + "@" + std::to_string(p.tick) + "=" +
                    std::to_string(std::lround(p.weight * 100)));
    return out;
  };

  r.syn.ProcesssetAPFunctionMessage(spike);  // before the first restart: no sweep yet
  EXPECT_TRUE(r.f.weightHistory().points().empty());
  restart(0);
  spikeAt(10);
  spikeAt(20);
  spikeAt(30);
  EXPECT_EQ(points(), (std::vector<std::string>{"1@0=0", "1@10=-1", "1@20=-2", "1@30=-3"}));
  EXPECT_EQ(r.f.weightHistory().sweepTicks(), WeightHistory::kDefaultSweepTicks);

  restart(501);  // the wrap after a right end of 500
  EXPECT_EQ(r.f.weightHistory().sweep(), 2);
  EXPECT_EQ(r.f.weightHistory().sweepTicks(), 501);
  r.begin(40);
  r.f.slideWeight.setPosition(50);  // the user's slider counts too
  EXPECT_EQ(points().back(), "2@40=50");

  for (int sweep = 3; sweep <= 7; ++sweep) {
    restart(501);
    spikeAt(100);
  }
  EXPECT_EQ(r.f.weightHistory().sweep(), 7);
  EXPECT_EQ(r.f.weightHistory().points().front().sweep, 3);
  EXPECT_EQ(points().back(), "7@100=45");
}

TEST(Synapse, SwitchedOffPublishesZeroAndTakesNothingIn) {
  SynapseRig r;
  r.begin(0, true);
  r.compute();
  r.tickWithLevel(1, 40.0f);
  r.syn.setOn(false);
  for (int t = 2; t < 5; ++t) {
    r.begin(t);
    r.deliver(50.0);
    EXPECT_TRUE(r.f.ppInput.empty());
    EXPECT_EQ(r.syn.Tag().mV, SignalValue(0.0));
    EXPECT_EQ(r.compute(), 0.0);
    EXPECT_NEAR(r.syn.Tag().Rin.toDouble(), kRm, 1.0);
  }
  EXPECT_EQ(r.f.nlOutput.value(), 0.0);
}

TEST(Synapse, FailedDivisionOrExponentialRestoresDefaultDimensions) {
  enum Role { Sink, Source };
  struct Case {
    const char* what;
    float TSynapseFrame::*field;
    Role role;
  };
  const Case cases[] = {
      {"Rm", &CableCompartment::Rm, Sink},
      {"Ra", &CableCompartment::Ra, Source},
      {"TM", &CableCompartment::TM, Source},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SynapseRig r;
    r.begin(0, true);
    r.compute();
    r.f.*c.field = 0.0f;
    r.begin(1);
    r.deliver(20.0);
    if (c.role == Source) r.compute();
    EXPECT_EQ(r.f.nsLength.text(), "100.0");
    EXPECT_EQ(r.f.nsDiameter.text(), "1.5");
    EXPECT_NEAR(r.f.kohmRm, 2122066, 1.0);
    EXPECT_TRUE(std::isfinite(r.syn.Tag().mV.toDouble()));
    // And it computes normally from then on.
    r.begin(2);
    r.deliver(20.0);
    EXPECT_TRUE(std::isfinite(r.compute()));
    EXPECT_GT(r.syn.Tag().mV.toDouble(), 0.0);
  }
}

TEST(Synapse, PhaseStartedOnAWrapTickStaysAtZeroWhenTheTickRestartsLow) {
  SynapseRig r;
  r.begin(99990, true);
  r.compute();
  for (int t = 99991; t <= 99995; ++t) r.tickWithLevel(t, 40.0f);
  // Wrap tick: the run restarts, the stack is emptied, a discharging phase of
  // amplitude 0 starts at the old tick count.
  r.begin(99996, true, false);
  r.deliver(1.0, true);
  EXPECT_EQ(r.compute(), 0.0);
  ASSERT_TRUE(r.f.Discharging);
  for (int t = 1; t <= 3; ++t) {
    r.begin(t);
    EXPECT_EQ(r.compute(), 0.0);
    EXPECT_TRUE(r.syn.Tag().mV.isNumber());
  }
  EXPECT_EQ(r.f.nsDiameter.text(), "0.5");  // no recovery ran
}

TEST(Synapse, EpspAndIpspMarkTheSynapsesOwnRows) {
  Circuit circuit;
  int redraws = 0;
  circuit.events.drawWires = [&] { ++redraws; };
  SynapsePart syn("Synapse_1", circuit);
  const char* rows[][2] = {
      {"Step_1", "Synapse_1"}, {"Synapse_1", "Dendrite_1"}, {"Synapse_2", "Dendrite_1"}, {"Synapse_1", "Soma_1"}};
  for (int i = 0; i < 4; ++i) {
    circuit.Grid.setCell(ConnectionTable::ColSource, i + 1, rows[i][0]);
    circuit.Grid.setCell(ConnectionTable::ColSink, i + 1, rows[i][1]);
  }
  auto isps = [&](int row) { return circuit.Grid.cell(ConnectionTable::ColIsps, row); };

  syn.rbIPSPClick();
  EXPECT_EQ(isps(1), "");
  EXPECT_EQ(isps(2), "Yes");
  EXPECT_EQ(isps(3), "");
  EXPECT_EQ(isps(4), "Yes");
  EXPECT_EQ(syn.TSynapseFrame1.Color, TSynapseFrame::kRed);
  EXPECT_TRUE(syn.TSynapseFrame1.rbIPSP);
  EXPECT_EQ(redraws, 1);

  syn.rbEPSPClick();
  EXPECT_EQ(isps(2), "");
  EXPECT_EQ(isps(4), "");
  EXPECT_EQ(syn.TSynapseFrame1.Color, TSynapseFrame::kSilver);
  EXPECT_EQ(redraws, 2);

  // Switched off: the radio buttons change, the rows do not; EPSP still redraws.
  syn.setOn(false);
  syn.rbIPSPClick();
  EXPECT_TRUE(syn.TSynapseFrame1.rbIPSP);
  EXPECT_EQ(isps(2), "");
  EXPECT_EQ(syn.TSynapseFrame1.Color, TSynapseFrame::kSilver);
  EXPECT_EQ(redraws, 2);
  circuit.Grid.setCell(ConnectionTable::ColIsps, 2, "Yes");
  syn.rbEPSPClick();
  EXPECT_EQ(isps(2), "Yes");
  EXPECT_EQ(redraws, 3);
}

}  // namespace
}  // namespace kinetra
