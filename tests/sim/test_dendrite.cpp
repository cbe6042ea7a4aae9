/*
 * Tests the dendrite part by driving it directly rather than through the dispatcher. A rig builds
 * a circuit whose directory makes a dendrite or a synapse for names with those prefixes, and a
 * recording part for every other name. The rig then hands the parts reset messages, sink calls,
 * source calls and back-propagating spikes. The recording parts add each spike they receive to one
 * shared log, so a test can count which upstream sources a spike reached and how often.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "sim/circuit.h"
#include "sim/dendrite.h"
#include "sim/synapse.h"
#include "tick_messages.h"

namespace kinetra {
namespace {

// A source that only notes the back-propagating spikes it receives.
struct SpikeLog {
  // One received spike: receiver is the part that got it; the other three fields are copied from
  // the message.
  struct Entry {
    std::string receiver, somaName, source;
    int tick;
  };
  std::vector<Entry> entries;
};

class RecordingPart : public Part {
 public:
  // Holds a reference to the rig's log, so every recording part writes into the one list the tests
  // read.
  RecordingPart(const std::string& name, SpikeLog& log) : Part(name), log_(log) {}
  void ProcessResetFunctionMessage(const TResetMessage&) override {}
  void ProcessSetFunctionMessage(const TSetMessage&) override {}
  // Stores the receiver's own name next to the message's soma name, source and tick, so a test can
  // tell which upstream part was reached.
  void ProcesssetAPFunctionMessage(const TbAPMessage& msg) override {
    log_.entries.push_back({name(), msg.SomaName, msg.Source, msg.Tick});
  }

 private:
  SpikeLog& log_;
};

struct DendriteRig {
  Circuit circuit;
  SpikeLog log;

  DendriteRig() {
    // rfind(prefix, 0) == 0 is a starts-with test, so "Step_1", "Soma_1" and any other name become
    // recording parts.
    circuit.directory.registerAll([this](const std::string& name) -> std::unique_ptr<Part> {
      if (name.rfind("Dendrite_", 0) == 0) return std::make_unique<DendritePart>(name, circuit);
      if (name.rfind("Synapse_", 0) == 0) return std::make_unique<SynapsePart>(name, circuit);
      return std::make_unique<RecordingPart>(name, log);
    });
  }
  // The static_cast is right only for names starting with "Dendrite_", the only names the factory
  // turns into a DendritePart.
  DendritePart& dendrite(const std::string& name) { return static_cast<DendritePart&>(circuit.directory.find(name)); }
  // `source` delivers to `sink` as the dispatcher would on a sink call.
  void deliver(const std::string& source, const std::string& sink, SignalValue v, int tick = 1) {
    // Builds the sink-call message and calls the sink's set handler directly, without a connection
    // table.
    circuit.directory.find(sink).ProcessSetFunctionMessage(tick_messages::sinkCall(tick, v, source, sink));
  }
  // Sets the circuit tick before the call, sends a source call with Soma_1 as the sink, then
  // returns the mV the dendrite published.
  double compute(const std::string& name, int tick) {
    circuit.FTick = tick;
    Part& p = circuit.directory.find(name);
    p.ProcessSetFunctionMessage(tick_messages::sourceCall(tick, name, "Soma_1"));
    return p.Tag().mV.toDouble();
  }
  void spike(const std::string& dendriteName) {
    // Every spike carries Soma_1, 30 mV, 500 and tick 9; the forwarding test shows the dendrite
    // replaces that tick with its last set message's tick.
    dendrite(dendriteName).ProcesssetAPFunctionMessage(TbAPMessage{"Soma_1", 30.0f, 500.0f, 9, "Soma_1"});
  }
};

// A fresh dendrite has Rm 0 until its first source call gives it length 100.0, diameter 1.5 and Rm
// near 2122066.
TEST(Dendrite, FreshDendriteAsSourceRecoversToDefaultDimensions) {
  DendriteRig r;
  DendritePart& d = r.dendrite("Dendrite_1");
  TDendriteFrame& f = d.TDendriteFrame1;
  EXPECT_EQ(f.kohmRm, 0.0f);
  d.ProcessResetFunctionMessage(TResetMessage{true, true});
  EXPECT_TRUE(d.Tag().Rin.isEmpty());  // a feeding step reads 0

  r.compute("Dendrite_1", 0);
  EXPECT_EQ(f.nsLength.text(), "100.0");
  EXPECT_EQ(f.nsDiameter.text(), "1.5");
  EXPECT_NEAR(f.kohmRm, 2122066, 1.0);
  // Nothing feeds it: no weight turns the empty sum into a number.
  for (int t = 1; t < 3; ++t) {
    // With no input, mV stays empty, not 0, on every later tick, and the output reads 0.
    d.ProcessResetFunctionMessage(TResetMessage{false, true});
    r.compute("Dendrite_1", t);
    EXPECT_TRUE(d.Tag().mV.isEmpty());
    EXPECT_EQ(f.nlOutput.value(), 0.0);
  }
}

TEST(Dendrite, FreshDendriteFedByAStepReceivesZeroThenTwentyOneMillivolts) {
  DendriteRig r;
  DendritePart& d = r.dendrite("Dendrite_1");
  TDendriteFrame& f = d.TDendriteFrame1;
  for (int t = 1; t <= 2; ++t) {
    // On tick 1 the Rin is still empty, so the step sends 10 * 0 = 0; by tick 2 it reads about
    // 2122066, giving 10 * 2122066 * 1e-6 ≈ 21.22 mV.
    d.ProcessResetFunctionMessage(TResetMessage{t == 1, true});
    // The step multiplies its 10 pA by the Rin it reads (empty reads 0).
    const double v = 10.0 * d.Tag().Rin.toSingle() * 1e-6;
    r.deliver("Step_1", "Dendrite_1", v, t);
    if (t == 1) {
      EXPECT_EQ(v, 0.0);
      EXPECT_EQ(f.nsDiameter.text(), "1.5");
      EXPECT_NEAR(d.Tag().Rin.toDouble(), 2122066, 1.0);
    } else {
      EXPECT_NEAR(v, 21.22, 0.01);
      EXPECT_NEAR(f.nlInput.value(), 10.0, 1e-4);
    }
  }
  // No weight on the output: the plain charging curve.
  const double pushed = f.ppInput.at(0);
  // The result is the input pushed on tick 2 times (1 - e^-0.1), about 9.5 % of it.
  EXPECT_NEAR(r.compute("Dendrite_1", 2), pushed * (1.0 - std::exp(-0.1)), 1e-9);
}

TEST(Dendrite, RecordsEachSourceOnceInOrderOfFirstDelivery) {
  DendriteRig r;
  DendritePart& d = r.dendrite("Dendrite_1");
  for (int t = 1; t <= 3; ++t) {
    r.deliver("Synapse_2", "Dendrite_1", 5.0, t);
    r.deliver("Synapse_1", "Dendrite_1", 5.0, t);
  }
  // Once the dendrite is off, Step_1's delivery is not added to the sources and the published mV
  // is exactly 0.0.
  d.setOn(false);
  r.deliver("Step_1", "Dendrite_1", 5.0, 4);
  EXPECT_EQ(d.TDendriteFrame1.ppSource, (std::vector<std::string>{"Synapse_2", "Synapse_1"}));
  EXPECT_EQ(d.Tag().mV, SignalValue(0.0));
}

TEST(Dendrite, ForwardsSpikesToEverySourceItEverHad) {
  DendriteRig r;
  // With STDP on, one spike moves both synapses' weight sliders from 1 to 0, and it also reaches
  // Step_1's recording part.
  r.circuit.STDP = true;
  r.deliver("Synapse_1", "Dendrite_1", 5.0, 41);
  r.deliver("Step_1", "Dendrite_1", 5.0, 41);
  r.deliver("Synapse_2", "Dendrite_1", 5.0, 42);
  r.spike("Dendrite_1");

  auto& s1 = static_cast<SynapsePart&>(r.circuit.directory.find("Synapse_1"));
  auto& s2 = static_cast<SynapsePart&>(r.circuit.directory.find("Synapse_2"));
  EXPECT_EQ(s1.TSynapseFrame1.slideWeight.position(), 0);  // 1 -> 0
  EXPECT_EQ(s2.TSynapseFrame1.slideWeight.position(), 0);
  // What the synapse received: the soma's spike, marked as coming from the
  // dendrite at the tick of the dendrite's last set message.
  const TbAPMessage& got = s1.TSynapseFrame1.bAPMessage;
  EXPECT_EQ(got.Source, "Soma_1");
  EXPECT_EQ(got.SomaName, "Dendrite_1");
  EXPECT_EQ(got.Tick, 42);
  EXPECT_EQ(got.mvOut, 30.0f);
  EXPECT_EQ(got.SourceLength, 500.0f);
  ASSERT_EQ(r.log.entries.size(), 1u);  // the step generator got it too
  EXPECT_EQ(r.log.entries[0].receiver, "Step_1");

  // A disconnected source still gets the next spike; the list is not emptied
  // by a reset.
  r.dendrite("Dendrite_1").ProcessResetFunctionMessage(TResetMessage{true, true});
  r.spike("Dendrite_1");
  EXPECT_DOUBLE_EQ(s1.TSynapseFrame1.nlWeight.value(), -0.01);
  EXPECT_EQ(r.log.entries.size(), 2u);
}

TEST(Dendrite, EachSpikePassesEachDendriteOnceWhateverTheWiring) {
  struct Wiring {
    const char* what;
    std::vector<std::pair<std::string, std::string>> rows;  // source -> sink
  };
  const Wiring wirings[] = {
      {"feeds itself", {{"Step_1", "Dendrite_1"}, {"Dendrite_1", "Dendrite_1"}}},
      {"two-dendrite cycle",
       {{"Step_1", "Dendrite_1"},
        {"Dendrite_2", "Dendrite_1"},
        {"Dendrite_1", "Dendrite_2"},
        {"Step_2", "Dendrite_2"}}},
      {"three-dendrite cycle",
       {{"Dendrite_3", "Dendrite_1"},
        {"Dendrite_1", "Dendrite_2"},
        {"Dendrite_2", "Dendrite_3"},
        {"Step_1", "Dendrite_2"},
        {"Step_2", "Dendrite_3"}}},
      {"two paths to one dendrite",
       {{"Dendrite_2", "Dendrite_1"},
        {"Dendrite_3", "Dendrite_1"},
        {"Dendrite_4", "Dendrite_2"},
        {"Dendrite_4", "Dendrite_3"},
        {"Step_1", "Dendrite_4"},
        {"Step_2", "Dendrite_1"}}},
  };
  for (const Wiring& w : wirings) {
    SCOPED_TRACE(w.what);
    DendriteRig r;
    for (const auto& [source, sink] : w.rows) r.deliver(source, sink, 1.0);
    for (int n = 1; n <= 2; ++n) {
      r.spike("Dendrite_1");
      // Every step generator upstream received each spike exactly once.
      int step1 = 0, step2 = 0;
      // Any receiver that is not Step_1 counts as Step_2.
      for (const auto& e : r.log.entries) (e.receiver == "Step_1" ? step1 : step2)++;
      EXPECT_EQ(step1, n);
      // Only the "feeds itself" wiring has just two rows and no Step_2, so it expects 0 there.
      EXPECT_EQ(step2, w.rows.size() > 2 ? n : 0);
    }
  }
}

}  // namespace
}  // namespace kinetra
