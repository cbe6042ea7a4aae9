// Whole circuits of real part models run by the dispatcher, tick by tick:
// what one part does to another over many ticks (spikes sent back through
// branching dendrites, sizes kept from the first tick on).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/axon.h"
#include "sim/circuit.h"
#include "sim/dendrite.h"
#include "sim/dispatcher.h"
#include "sim/neuron_types.h"
#include "sim/part_factory.h"
#include "sim/part_names.h"
#include "sim/soma.h"
#include "sim/step.h"
#include "sim/synapse.h"
#include "table_fixture.h"

namespace kinetra {
namespace {

using Rows = std::vector<table_fixture::Pair>;

struct CircuitRig {
  Circuit circuit;
  NeuronSelect select{circuit};
  TickDispatcher dispatcher{circuit};

  explicit CircuitRig(const Rows& rows) {
    registerPartModels(circuit);
    select.restoreSelection(std::nullopt);  // regular spiking
    table_fixture::fill(circuit.Grid, rows);
  }
  template <class P>
  P& part(const std::string& name) {
    return static_cast<P&>(circuit.directory.find(name));
  }
  CableCompartment& cable(const std::string& name) {
    switch (familyOf(name)) {
      case PartFamily::Synapse:
        return part<SynapsePart>(name).TSynapseFrame1;
      case PartFamily::Dendrite:
        return part<DendritePart>(name).TDendriteFrame1;
      case PartFamily::Soma:
        return part<SomaPart>(name).TSomaFrame1;
      default:
        return part<AxonPart>(name).TAxonFrame1;
    }
  }
  // The clock's ticks: the restart on tick 0, then ordinary ticks.
  void tick(int t) {
    circuit.FTick = t;
    if (t == 0) dispatcher.Dispatcher(true, true);
    dispatcher.Dispatcher(false, true);
  }
};

// However many paths lead from a soma back to a synapse, each spike of the
// soma lowers the synapse's weight by exactly one step.
TEST(Circuits, EachSomaSpikeLowersEachSynapseOnce) {
  struct Wiring {
    const char* what;
    Rows rows;
  };
  const Wiring wirings[] = {
      {"two dendrites of one soma fed by one dendrite",
       {{"Synapse_1", "Dendrite_1"},
        {"Dendrite_1", "Dendrite_2"},
        {"Dendrite_1", "Dendrite_3"},
        {"Dendrite_2", "Soma_1"},
        {"Dendrite_3", "Soma_1"}}},
      {"one dendrite fed by two dendrites fed by one",
       {{"Synapse_1", "Dendrite_1"},
        {"Dendrite_1", "Dendrite_2"},
        {"Dendrite_1", "Dendrite_3"},
        {"Dendrite_2", "Dendrite_4"},
        {"Dendrite_3", "Dendrite_4"},
        {"Dendrite_4", "Soma_1"}}},
      {"two dendrites of one soma fed by one synapse",
       {{"Synapse_1", "Dendrite_1"}, {"Synapse_1", "Dendrite_2"}, {"Dendrite_1", "Soma_1"}, {"Dendrite_2", "Soma_1"}}},
      {"the synapse also feeding the soma directly",
       {{"Synapse_1", "Dendrite_1"}, {"Synapse_1", "Soma_1"}, {"Dendrite_1", "Soma_1"}}},
      // Twelve diamonds in a row: 4096 paths from the soma to the synapse.
      // Walking each would hang a longer ladder; the spike passes each
      // dendrite once.
      {"a ladder of diamonds",
       [] {
         Rows rows{{"Synapse_1", "Dendrite_1"}};
         int top = 1;
         for (int level = 0; level < 12; ++level) {
           const std::string from = "Dendrite_" + std::to_string(top);
           const std::string left = "Dendrite_" + std::to_string(top + 1);
           const std::string right = "Dendrite_" + std::to_string(top + 2);
           const std::string join = "Dendrite_" + std::to_string(top + 3);
           rows.insert(rows.end(), {{from, left}, {from, right}, {left, join}, {right, join}});
           top += 3;
         }
         rows.emplace_back("Dendrite_" + std::to_string(top), "Soma_1");
         return rows;
       }()},
  };
  for (const Wiring& w : wirings) {
    SCOPED_TRACE(w.what);
    Rows rows{{"Step_1", "Synapse_1"}};  // a long pulse
    rows.insert(rows.end(), w.rows.begin(), w.rows.end());
    rows.emplace_back("Soma_1", "Scope_Red");  // a soma steps only as a source
    CircuitRig rig(rows);
    rig.circuit.STDP = true;
    auto& step = rig.part<StepPart>("Step_1").TStepFrame1;
    step.nsCurrent.setValue(5);
    step.nsStart.setValue(1);
    step.nsWidth.setValue(200);
    auto& soma = rig.part<SomaPart>("Soma_1").TSomaFrame1;
    auto& weight = rig.part<SynapsePart>("Synapse_1").TSynapseFrame1.slideWeight;
    int spikes = 0;
    for (int t = 0; t < 200; ++t) {
      soma.bAPMessage.Source.clear();
      const int before = weight.position();
      rig.tick(t);
      const bool fired = !soma.bAPMessage.Source.empty();
      spikes += fired ? 1 : 0;
      ASSERT_EQ(before - weight.position(), fired ? 1 : 0) << "tick " << t;
    }
    EXPECT_GE(spikes, 3);
  }
}

// A part restored at a size other than its designed one keeps that size and
// its constants through the first ticks: nothing fails for want of a
// resistance, so nothing resets it. The step publishes into it from the
// first tick of its pulse.
TEST(Circuits, RestoredSizesHoldFromTheFirstTick) {
  struct Case {
    const char* part;
    const char* length;
    const char* diameter;
    bool publishesRmOnly;  // synapses and dendrites publish Rm after a message
  };
  const Case cases[] = {
      {"Dendrite_1", "200", "1.0", true}, {"Dendrite_1", "100", "1.5", true}, {"Synapse_1", "40", "2.5", true},
      {"Soma_1", "60", "45", false},      {"Soma_1", "50", "50", false},      {"Axon_1", "50", "50", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.part << " " << c.length << " x " << c.diameter);
    const std::string part = c.part;
    CircuitRig rig({{"Step_1", part}, {part, "Scope_Red"}});
    CableCompartment& cable = rig.cable(part);
    ASSERT_TRUE(cable.nsLength.restoreText(c.length));
    ASSERT_TRUE(cable.nsDiameter.restoreText(c.diameter));
    const float rm = cable.Rm;
    ASSERT_GT(rm, 0.0f);
    const double rin = cable.inputResistance();
    EXPECT_EQ(rig.circuit.directory.find(part).Tag().Rin.toDouble(), rin);

    for (int t = 0; t <= 3; ++t) {
      rig.tick(t);
      EXPECT_EQ(cable.nsLength.value(), std::stod(c.length));
      EXPECT_EQ(cable.nsDiameter.value(), std::stod(c.diameter));
      EXPECT_EQ(cable.Rm, rm) << "tick " << t;
      EXPECT_EQ(rig.circuit.directory.find(part).Tag().Rin.toDouble(), c.publishesRmOnly ? rm : rin);
    }
    // The step's pulse (ticks 1 to 5) met the restored resistance.
    const double mv = rig.part<StepPart>("Step_1").Tag().mV.toDouble();
    EXPECT_NEAR(mv, static_cast<double>(static_cast<float>(c.publishesRmOnly ? rm : rin)) * 10.0 * 1e-6, 1e-9);
  }
}

// A plan written before its parts ran holds the sizes they were created with;
// restored, those are no saved size, and the circuit runs exactly as the same
// circuit built new: the same record from every part on every tick, spikes
// down the axon included.
TEST(Circuits, CreatedSizesRestoredRunAsANewCircuit) {
  const Rows rows = {{"Step_1", "Synapse_1"}, {"Synapse_1", "Dendrite_1"}, {"Dendrite_1", "Soma_1"},
                     {"Soma_1", "Axon_1"},    {"Axon_1", "Axon_2"},        {"Axon_2", "Scope_Red"}};
  const std::vector<std::string> parts = {"Synapse_1", "Dendrite_1", "Soma_1", "Axon_1", "Axon_2"};
  CircuitRig fresh(rows), restored(rows);
  for (CircuitRig* rig : {&fresh, &restored}) {
    StepPart& step = rig->part<StepPart>("Step_1");
    step.TStepFrame1.nsCurrent.setValue(5);
    step.TStepFrame1.nsStart.setValue(10);
    step.TStepFrame1.nsWidth.setValue(600);
  }
  for (const std::string& name : parts) {
    CableCompartment& cable = restored.cable(name);
    ASSERT_TRUE(cable.nsLength.restoreText(cable.nsLength.text()));
    ASSERT_TRUE(cable.nsDiameter.restoreText(cable.nsDiameter.text()));
  }
  int axonSpikes = 0;
  for (int t = 0; t < 700; ++t) {
    fresh.tick(t);
    restored.tick(t);
    for (const std::string& name : parts) {
      const TTagRec a = fresh.circuit.directory.find(name).Tag();
      const TTagRec b = restored.circuit.directory.find(name).Tag();
      ASSERT_TRUE(a.mV == b.mV && a.Uout == b.Uout && a.Rin == b.Rin) << name << " tick " << t;
    }
    if (fresh.circuit.directory.find("Axon_2").Tag().spikeOut) ++axonSpikes;
  }
  // The fresh axon segments take their default size and pass the soma's spikes.
  EXPECT_GT(axonSpikes, 5);
  EXPECT_NEAR(restored.cable("Axon_1").nsLength.value(), 50.0, 1e-3);
}

}  // namespace
}  // namespace kinetra
