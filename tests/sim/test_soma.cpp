// Soma: the neuron step for every type against an independent integration,
// rest, spikes and their back-propagation, inputs, switching off and recovery
// from constants that were never computed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "sim/axon.h"
#include "sim/circuit.h"
#include "sim/dendrite.h"
#include "sim/dispatcher.h"
#include "sim/neuron_types.h"
#include "sim/part_factory.h"
#include "sim/part_names.h"
#include "sim/recording_chart.h"
#include "sim/scope_probe.h"
#include "sim/soma.h"
#include "sim/step.h"
#include "sim/synapse.h"
#include "tick_messages.h"

using namespace kinetra;

namespace {

// Stands in for a part that fed the soma: remembers the spikes sent back.
class SpikeListener : public Part {
 public:
  explicit SpikeListener(const std::string& name) : Part(name) {}
  void ProcessResetFunctionMessage(const TResetMessage&) override {}
  void ProcessSetFunctionMessage(const TSetMessage&) override {}
  void ProcesssetAPFunctionMessage(const TbAPMessage& m) override { received.push_back(m); }
  std::vector<TbAPMessage> received;
};

// `source` delivering to Soma_1, and Soma_1's step for the row "Soma_1 -> Scope_Red".
TSetMessage inputCall(int tick, SignalValue mv, const std::string& source, bool inhibitory = false) {
  return tick_messages::sinkCall(tick, mv, source, "Soma_1", inhibitory);
}
TSetMessage stepCall(int tick) {
  return tick_messages::sourceCall(tick, "Soma_1", "Scope_Red");
}

struct SomaFixture : ::testing::Test {
  Circuit circuit;
  NeuronSelect select{circuit};
  std::vector<std::string> messages;

  SomaFixture() {
    circuit.events.showMessage = [this](const std::string& t) { messages.push_back(t); };
    for (const char* name : {"Synapse_1", "Dendrite_1", "Step_9"})
      circuit.directory.registerClass(name, [](const std::string& n) { return std::make_unique<SpikeListener>(n); });
    select.restoreSelection(std::nullopt);  // RS
  }
  SpikeListener& listener(const std::string& name) { return static_cast<SpikeListener&>(circuit.directory.find(name)); }
  // One tick as the dispatcher runs it for "Synapse_1 -> Soma_1 -> probe".
  void tick(SomaPart& soma, int t, SignalValue drive) {
    soma.ProcessResetFunctionMessage({t == 0, t != 0});
    soma.ProcessSetFunctionMessage(inputCall(t, drive, "Synapse_1"));
    soma.ProcessSetFunctionMessage(stepCall(t));
  }
};

// The neuron model written out afresh: explicit Euler with tau = 1, every
// state value kept as a 32-bit float between steps, as the model stores them.
std::vector<int> referenceSpikeTicks(const NeuronTypeRow& row, float bSlider, double I, double C, int ticks) {
  float v = row.vr, u = 0.0f;
  std::vector<int> spikes;
  for (int t = 1; t < ticks; ++t) {  // tick 0 never steps
    const double v0 = v, u0 = u;
    const float v1 = static_cast<float>(v0 + (row.k * (v0 - row.vr) * (v0 - row.vt) - u0 + I) / C);
    double b = bSlider;
    if (row.code == std::string("TC")) b = v1 > -65 ? 0 : 15;
    if (row.code == std::string("RTN")) b = v1 > -65 ? 2 : 10;
    float u1;
    if (row.code == std::string("FS"))
      u1 = static_cast<float>(v1 < row.d ? u0 - row.a * u0 : u0 + row.a * (0.025 * std::pow(v0 - row.d, 3) - u0));
    else
      u1 = static_cast<float>(u0 + row.a * (b * (v0 - row.vr) - u0));
    v = v1;
    u = u1;
    const std::string code = row.code;
    if (code == "LTS") {
      if (v1 > row.vpeak - 0.1 * u1) {
        spikes.push_back(t);
        v = static_cast<float>(row.c + 0.04 * u1);
        u = u0 + row.d < 670 ? static_cast<float>(u1 + row.d) : 670.0f;
      }
    } else if (code == "TC") {
      if (v1 > row.vpeak + 0.1 * u1) {
        spikes.push_back(t);
        v = static_cast<float>(row.c - 0.1 * u1);
        u = static_cast<float>(u0 + row.d);
      }
    } else if (v1 > row.vpeak) {
      spikes.push_back(t);
      v = row.c;
      if (code != "FS") u = static_cast<float>(u1 + row.d);
    }
  }
  return spikes;
}

}  // namespace

TEST_F(SomaFixture, RegularSpikingSomaAtRestStaysAtRest) {
  SomaPart soma("Soma_1", circuit);
  auto& f = soma.TSomaFrame1;
  EXPECT_TRUE(soma.Tag().Rin.isEmpty());                     // the window's own record until the first message
  EXPECT_EQ(soma.TSomaFrame1.TagRec.Rin, SignalValue(0.0));  // nothing computed at creation
  for (int t = 0; t < 50; ++t) {
    soma.ProcessResetFunctionMessage({t == 0, t != 0});
    soma.ProcessSetFunctionMessage(stepCall(t));
    ASSERT_EQ(soma.Tag().mV, SignalValue(0.0)) << "tick " << t;
    ASSERT_EQ(soma.Tag().Uout, SignalValue(0.0));
  }
  // The first step found no resistance and restored the default 50 x 50 um.
  EXPECT_EQ(f.nsLength.text(), "50.0");
  EXPECT_EQ(f.nsDiameter.text(), "50.0");
  EXPECT_NEAR(f.Cm * 1e6, 78.54, 0.01);
  EXPECT_NEAR(soma.Tag().Rin.toDouble(), 127324 + 25.5, 1.0);
  EXPECT_EQ(f.Vout, -60.0f);
  EXPECT_TRUE(messages.empty());
}

TEST_F(SomaFixture, SpikeTimesMatchAnIndependentIntegrationForEveryType) {
  struct Case {
    int treeIndex;
    double driveMv;
  };
  for (const Case c : {Case{1, 10}, Case{2, 60}, Case{3, 30}, Case{4, 30}, Case{5, 30}, Case{7, 10}, Case{9, 30}}) {
    select.tvTreeChange(c.treeIndex);
    const NeuronTypeRow& row = neuronTypeRow(circuit.FSomaType);
    SCOPED_TRACE(row.code);
    SomaPart soma("Soma_1", circuit);
    soma.TSomaFrame1.btnResetDimensionsClick();
    auto& listenerPart = listener("Synapse_1");
    listenerPart.received.clear();
    constexpr int kTicks = 400;
    for (int t = 0; t < kTicks; ++t) {
      tick(soma, t, c.driveMv);
      ASSERT_TRUE(std::isfinite(soma.Tag().mV.toDouble()));
    }
    std::vector<int> got;
    for (const auto& m : listenerPart.received) got.push_back(m.Tick);

    // The input as it reaches the membrane: what is left behind Ra, over Rin.
    const double rm = soma.TSomaFrame1.Rm, ra = soma.TSomaFrame1.Ra, rin = rm + ra;
    const float behindRa = static_cast<float>(c.driveMv - c.driveMv / rin * ra);
    const double I = behindRa / rin * 1e6;
    const double C = static_cast<double>(soma.TSomaFrame1.Cm) * 1e6;
    const float bSlider = static_cast<float>(select.sbB.position());
    const std::vector<int> expected = referenceSpikeTicks(row, bSlider, I, C, kTicks);
    EXPECT_GE(expected.size(), 2u);
    EXPECT_EQ(got, expected);
  }
}

TEST_F(SomaFixture, ConstantDriveFiresAndSendsTheSpikeBack) {
  SomaPart soma("Soma_1", circuit);
  soma.TSomaFrame1.btnResetDimensionsClick();
  auto& synapse = listener("Synapse_1");
  double previousU = 0.0;
  int t = 0;
  for (; t < 200 && synapse.received.empty(); ++t) {
    previousU = soma.Tag().Uout.toDouble();
    tick(soma, t, 10.0);
  }
  ASSERT_EQ(synapse.received.size(), 1u);
  const TbAPMessage& spike = synapse.received.front();
  EXPECT_EQ(spike.Tick, t - 1);
  EXPECT_GT(spike.mvOut, 35.0f);  // the super-threshold potential
  EXPECT_EQ(spike.Source, "Soma_1");
  EXPECT_EQ(spike.SomaName, "Soma_1");
  EXPECT_FLOAT_EQ(spike.SourceLength, 50.0f);
  // The published trace drops to c - vr; u jumps by d (plus one small recovery step).
  EXPECT_EQ(soma.Tag().mV, SignalValue(10.0));
  EXPECT_NEAR(soma.Tag().Uout.toDouble() - previousU, 100.0, 5.0);
}

TEST_F(SomaFixture, StepsAtMostOncePerTickAndNotOnTheFirstTick) {
  SomaPart soma("Soma_1", circuit);
  soma.TSomaFrame1.btnResetDimensionsClick();
  tick(soma, 0, 20.0);
  EXPECT_EQ(soma.TSomaFrame1.Vout, -60.0f);  // tick 0 == LastTick 0

  tick(soma, 1, 20.0);
  const TTagRec first = soma.Tag();
  EXPECT_NE(first.mV, SignalValue(0.0));
  soma.ProcessSetFunctionMessage(stepCall(1));  // a second row fed by the soma
  EXPECT_EQ(soma.Tag().mV, first.mV);
  EXPECT_EQ(soma.Tag().Uout, first.Uout);
}

TEST_F(SomaFixture, InputsNullAndInhibitoryAndTheirSources) {
  SomaPart soma("Soma_1", circuit);
  auto& f = soma.TSomaFrame1;
  f.btnResetDimensionsClick();
  soma.ProcessResetFunctionMessage({true, true});
  soma.ProcessSetFunctionMessage(inputCall(1, SignalValue::null(), "Step_9"));
  EXPECT_EQ(f.ppInput, (std::vector<float>{0.0f}));
  soma.ProcessSetFunctionMessage(inputCall(1, 10.0, "Synapse_1"));
  const double pa = f.nlInput.value();
  EXPECT_NEAR(pa, 10.0 / (f.Rm + static_cast<double>(f.Ra)) * 1e6, 1e-6);
  EXPECT_EQ(f.nlMaxInput.value(), static_cast<float>(pa));
  soma.ProcessSetFunctionMessage(inputCall(1, 99.0, "Dendrite_1", true));
  EXPECT_EQ(f.ppInput.back(), circuit.IPSP - circuit.FVr);
  EXPECT_EQ(f.nlInput.value(), pa);                                 // inhibition leaves the read-outs alone
  soma.ProcessSetFunctionMessage(inputCall(1, 10.0, "Synapse_1"));  // recorded once
  EXPECT_EQ(f.ppSource, (std::vector<std::string>{"Step_9", "Synapse_1", "Dendrite_1"}));

  // A spike reaches every recorded source, in order; one that cannot be
  // resolved is reported and the others still hear of it.
  soma.ProcessSetFunctionMessage(inputCall(1, 1.0, "Nowhere_1"));
  f.Vout = 100.0f;  // well above the cut-off
  soma.ProcessSetFunctionMessage(stepCall(1));
  EXPECT_EQ(listener("Step_9").received.size(), 1u);
  EXPECT_EQ(listener("Synapse_1").received.size(), 1u);
  EXPECT_EQ(listener("Dendrite_1").received.size(), 1u);
  EXPECT_EQ(messages, (std::vector<std::string>{" Error in STDP Soma Frame"}));

  // A part whose window was destroyed since is recreated and hears the next spike.
  circuit.directory.destroy("Synapse_1");
  f.Vout = 100.0f;
  soma.ProcessSetFunctionMessage(stepCall(2));
  EXPECT_EQ(listener("Synapse_1").received.size(), 1u);
  EXPECT_EQ(listener("Step_9").received.size(), 2u);
  EXPECT_EQ(messages.size(), 2u);

  // A restart forgets the sources and the inputs and puts the soma at rest.
  soma.ProcessResetFunctionMessage({true, false});
  EXPECT_TRUE(f.ppSource.empty());
  EXPECT_TRUE(f.ppInput.empty());
  EXPECT_EQ(f.Vout, -60.0f);
  EXPECT_EQ(f.Uout, 0.0f);
  EXPECT_EQ(f.MaxInput, 0.0f);
  EXPECT_EQ(f.nlMaxInput.value(), static_cast<float>(pa));  // shown until a new maximum
}

TEST_F(SomaFixture, LowThresholdSpikingCapsRecoveryAt670) {
  select.tvTreeChange(4);
  SomaPart soma("Soma_1", circuit);
  soma.TSomaFrame1.btnResetDimensionsClick();
  soma.ProcessResetFunctionMessage({true, true});
  soma.TSomaFrame1.Uout = 660.0f;  // u + d = 680
  soma.TSomaFrame1.Vout = 100.0f;
  soma.ProcessSetFunctionMessage(stepCall(1));
  EXPECT_EQ(soma.TSomaFrame1.Uout, 670.0f);
  EXPECT_EQ(soma.Tag().Uout, SignalValue(670.0));
}

TEST_F(SomaFixture, SwitchedOffPublishesRestAndFreezes) {
  SomaPart soma("Soma_1", circuit);
  soma.TSomaFrame1.btnResetDimensionsClick();
  for (int t = 0; t < 5; ++t) tick(soma, t, 20.0);
  const float v = soma.TSomaFrame1.Vout, u = soma.TSomaFrame1.Uout;
  const SignalValue rin = soma.Tag().Rin;
  soma.setOn(false);
  for (int t = 5; t < 10; ++t) tick(soma, t, 20.0);
  EXPECT_EQ(soma.Tag().mV, SignalValue(0.0));
  EXPECT_EQ(soma.Tag().Uout, SignalValue(static_cast<double>(u)));
  EXPECT_EQ(soma.Tag().Rin, rin);
  EXPECT_EQ(soma.TSomaFrame1.Vout, v);
  soma.setOn(true);
  tick(soma, 10, 20.0);
  EXPECT_NE(soma.TSomaFrame1.Vout, v);
}

TEST_F(SomaFixture, JoiningARunningSimulationStartsFromZeroMillivolts) {
  SomaPart soma("Soma_1", circuit);
  soma.TSomaFrame1.btnResetDimensionsClick();
  soma.ProcessResetFunctionMessage({false, true});
  soma.ProcessSetFunctionMessage(stepCall(7));
  EXPECT_EQ(soma.TSomaFrame1.Vin, 0.0f);
  EXPECT_EQ(soma.TSomaFrame1.Uin, 0.0f);
  EXPECT_GT(soma.Tag().mV.toDouble(), 60.0);
}

TEST_F(SomaFixture, ThalamicTypesRewriteTheSharedB) {
  select.tvTreeChange(7);  // TC, b slider at 10
  SomaPart soma("Soma_1", circuit);
  soma.TSomaFrame1.btnResetDimensionsClick();
  tick(soma, 0, 0.0);
  tick(soma, 1, 0.0);  // at rest (-60 > -65): b := 0
  EXPECT_EQ(circuit.Fb, 0.0f);
  select.tvTreeChange(9);  // RTN, rest -65: not above -65, so b := 10
  tick(soma, 2, 0.0);
  soma.ProcessResetFunctionMessage({true, false});
  tick(soma, 3, 0.0);
  EXPECT_EQ(circuit.Fb, 10.0f);
}

// ---------------------------------------------------------------------------
// The soma inside a real circuit: every family built by the part factory and
// driven by the dispatcher along step, synapse, dendrite, soma, axon, probe.

TEST(PartFactory, EveryNameGetsItsFamilysModel) {
  Circuit circuit;
  registerPartModels(circuit);
  for (const std::string& name : allPartNames()) {
    Part& part = circuit.directory.find(name);
    EXPECT_EQ(part.name(), name);
    bool right = false;
    switch (familyOf(name)) {
      case PartFamily::Step:
        right = dynamic_cast<StepPart*>(&part) != nullptr;
        break;
      case PartFamily::Synapse:
        right = dynamic_cast<SynapsePart*>(&part) != nullptr;
        break;
      case PartFamily::Dendrite:
        right = dynamic_cast<DendritePart*>(&part) != nullptr;
        break;
      case PartFamily::Soma:
        right = dynamic_cast<SomaPart*>(&part) != nullptr;
        break;
      case PartFamily::Axon:
        right = dynamic_cast<AxonPart*>(&part) != nullptr;
        break;
      case PartFamily::Scope:
        right = dynamic_cast<ScopeProbePart*>(&part) != nullptr;
        break;
      case PartFamily::None:
        break;
    }
    EXPECT_TRUE(right) << name;
  }
  EXPECT_EQ(circuit.directory.parts().size(), 164u);
  EXPECT_THROW(circuit.directory.find("Step_26"), ClassNotFound);
  EXPECT_THROW(circuit.directory.find("Scope_White"), ClassNotFound);
}

TEST(PartFactory, AChainFromStepToProbeRunsThroughTheDispatcher) {
  Circuit circuit;
  RecordingChart chart;
  circuit.chart = &chart;
  NeuronSelect select(circuit);
  select.restoreSelection(std::nullopt);
  registerPartModels(circuit);
  const char* chain[] = {"Step_1", "Synapse_1", "Dendrite_1", "Soma_1", "Axon_1", "Scope_Red"};
  for (int row = 1; row <= 5; ++row) {
    circuit.Grid.setCell(ConnectionTable::ColSource, row, chain[row - 1]);
    circuit.Grid.setCell(ConnectionTable::ColSink, row, chain[row]);
  }
  auto& step = static_cast<StepPart&>(circuit.directory.find("Step_1"));
  step.TStepFrame1.nsWidth.setValue(150);
  step.TStepFrame1.nsCurrent.setValue(400);
  auto& soma = static_cast<SomaPart&>(circuit.directory.find("Soma_1"));
  soma.TSomaFrame1.btnResetDimensionsClick();
  auto& axon = static_cast<AxonPart&>(circuit.directory.find("Axon_1"));
  axon.TAxonFrame1.btnResetDimensionsClick();

  TickDispatcher dispatcher(circuit);
  double highest = 0.0;
  for (int t = 0; t < 200; ++t) {
    circuit.FTick = t;
    dispatcher.Dispatcher(t == 0, t != 0);
    highest = std::max(highest, soma.Tag().mV.toDouble());
    for (const char* name : chain) {
      const TTagRec rec = circuit.directory.find(name).Tag();
      ASSERT_TRUE(std::isfinite(rec.mV.toDouble()) && std::isfinite(rec.Rin.toDouble())) << name << " tick " << t;
    }
  }
  EXPECT_GT(highest, 5.0);  // the drive reached the soma
  const auto trace = chart.strokesOn(2);
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back().x, 200.0);  // one tick ahead of the last value
}
