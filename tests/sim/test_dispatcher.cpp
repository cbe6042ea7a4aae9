// One tick: who receives which message, in which order, carrying which values.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/circuit.h"
#include "sim/dispatcher.h"

using namespace kinetra;

namespace {

using Col = ConnectionTable::Column;

struct Event {
  std::string part;
  bool isReset = false;
  TResetMessage reset;
  TSetMessage set;
};

// Records every message; computes (when told how) on its source calls and
// publishes its own record from its first message on, as a frame does.
class RecordingPart : public Part {
 public:
  RecordingPart(const std::string& name, std::vector<Event>& log) : Part(name), log_(log) {}
  void ProcessResetFunctionMessage(const TResetMessage& m) override {
    log_.push_back({name(), true, m, {}});
    if (publishes) setTag(&out);
  }
  void ProcessSetFunctionMessage(const TSetMessage& m) override {
    log_.push_back({name(), false, {}, m});
    if (m.Command && compute) compute(out);
    if (publishes) setTag(&out);
  }
  TTagRec out;
  bool publishes = true;
  std::function<void(TTagRec&)> compute;

 private:
  std::vector<Event>& log_;
};

struct DispatcherFixture {
  Circuit circuit;
  std::vector<Event> log;
  TickDispatcher dispatcher{circuit};

  DispatcherFixture() {
    circuit.directory.registerAll([this](const std::string& n) { return std::make_unique<RecordingPart>(n, log); });
  }
  RecordingPart& part(const std::string& name) { return static_cast<RecordingPart&>(circuit.directory.find(name)); }
  void row(int r, const std::string& source, const std::string& sink, const std::string& port = "0",
           const std::string& isps = "") {
    auto& g = circuit.Grid;
    g.setCell(Col::ColSource, r, source);
    g.setCell(Col::ColSink, r, sink);
    g.setCell(Col::ColSourcePort, r, port);
    g.setCell(Col::ColSinkPort, r, "0");
    g.setCell(Col::ColIsps, r, isps);
  }
  // "R name" for a reset, "S+ name" / "S- name" for a set with Command true / false.
  std::vector<std::string> order() const {
    std::vector<std::string> out;
    for (const Event& e : log) out.push_back((e.isReset ? "R " : e.set.Command ? "S+ " : "S- ") + e.part);
    return out;
  }
  std::vector<TSetMessage> sets() const {
    std::vector<TSetMessage> out;
    for (const Event& e : log)
      if (!e.isReset) out.push_back(e.set);
    return out;
  }
};

using Order = std::vector<std::string>;

}  // namespace

TEST(Dispatcher, EmptyTableAndGapsEndTheWalk) {
  DispatcherFixture f;
  f.dispatcher.Dispatcher(true, true);
  EXPECT_TRUE(f.log.empty());

  f.row(1, "Step_1", "Synapse_1");
  f.row(2, "Synapse_1", "Dendrite_1");
  f.row(4, "Dendrite_1", "Soma_1");  // row 3 is empty: row 4 is never run
  f.dispatcher.Dispatcher(false, true);
  EXPECT_EQ(f.order(), (Order{"R Step_1", "R Synapse_1", "R Synapse_1", "R Dendrite_1", "S+ Step_1", "S- Synapse_1",
                              "S+ Synapse_1", "S- Dendrite_1"}));
  EXPECT_EQ(f.circuit.directory.existing("Soma_1"), nullptr);
}

TEST(Dispatcher, OneRowSourceThenSink) {
  DispatcherFixture f;
  f.row(1, "Step_1", "Scope_Blue");
  f.part("Scope_Blue").out.Rin = 127402.54;
  f.part("Step_1").compute = [&](TTagRec& out) { out.mV = 2.5 * f.circuit.FTick; };
  f.circuit.FTick = 7;
  f.dispatcher.Dispatcher(true, false);

  EXPECT_EQ(f.order(), (Order{"R Step_1", "R Scope_Blue", "S+ Step_1", "S- Scope_Blue"}));
  EXPECT_TRUE(f.log[0].reset.ResetX);
  EXPECT_FALSE(f.log[1].reset.ResetY);

  const TSetMessage& src = f.log[2].set;
  EXPECT_TRUE(src.Command);
  EXPECT_EQ(src.kohmSinkRm, static_cast<float>(127402.54));
  EXPECT_EQ(src.Tick, 7);
  EXPECT_EQ(src.SourceName, "Step_1");
  EXPECT_EQ(src.SinkName, "Scope_Blue");
  EXPECT_TRUE(src.mvSourceIn.isEmpty());
  EXPECT_FALSE(src.IPSP);

  const TSetMessage& snk = f.log[3].set;
  EXPECT_FALSE(snk.Command);
  EXPECT_EQ(snk.mvSourceIn, SignalValue(17.5));  // this tick's output, read after the source call
  EXPECT_EQ(snk.Tick, 7);
  EXPECT_EQ(snk.SourceName, "Step_1");
  EXPECT_EQ(snk.SinkName, "Scope_Blue");
  EXPECT_EQ(snk.kohmSinkRm, src.kohmSinkRm);
  EXPECT_EQ(snk.kohmSinkRa, 0.0f);
  EXPECT_FALSE(snk.IPSP);
}

TEST(Dispatcher, PortsInhibitionAndCarriedFields) {
  DispatcherFixture f;
  f.row(1, "Soma_1", "Scope_Red", "1", "Yes");
  f.row(2, "Soma_1", "Axon_1", "0", "");
  f.row(3, "Axon_1", "Scope_Blue", "0", "yes");
  int computes = 0;
  f.part("Soma_1").compute = [&](TTagRec& out) {
    ++computes;
    out.mV = computes;
    out.Uout = 100.0 + computes;
  };
  f.part("Scope_Red").out.Rin = 127402.54;
  f.part("Axon_1").out.Rin = 2000.0;
  f.part("Axon_1").compute = [](TTagRec& out) { out.mV = SignalValue::null(); };
  f.part("Scope_Blue").publishes = false;  // never published: its Rin reads as 0

  f.dispatcher.Dispatcher(false, true);
  const auto s = f.sets();
  ASSERT_EQ(s.size(), 6u);
  // Soma_1 computes once per row, each time loaded by that row's sink.
  EXPECT_EQ(s[0].kohmSinkRm, static_cast<float>(127402.54));
  EXPECT_EQ(s[2].kohmSinkRm, 2000.0f);
  EXPECT_EQ(s[4].kohmSinkRm, 0.0f);
  // Port "1" hands on Uout; any other port mV.
  EXPECT_EQ(s[1].mvSourceIn, SignalValue(101.0));
  EXPECT_EQ(s[3].mvSourceIn, SignalValue(2.0));
  // Only "Yes" is inhibitory; a source call carries the previous sink call's values.
  EXPECT_TRUE(s[1].IPSP);
  EXPECT_TRUE(s[2].IPSP);
  EXPECT_EQ(s[2].mvSourceIn, SignalValue(101.0));
  EXPECT_FALSE(s[3].IPSP);
  EXPECT_FALSE(s[5].IPSP);
  // A null output reaches the sink as null, not 0.
  EXPECT_TRUE(s[5].mvSourceIn.isNull());

  // An edit between ticks takes effect at the next tick, which starts cleared.
  f.circuit.Grid.toggleIsps(3);
  f.circuit.Grid.setCell(Col::ColSourcePort, 2, "1");
  f.log.clear();
  f.dispatcher.Dispatcher(false, true);
  auto t = f.sets();
  EXPECT_EQ(t[3].mvSourceIn, SignalValue(104.0));
  EXPECT_TRUE(t[5].IPSP);
  f.log.clear();
  f.dispatcher.Dispatcher(false, true);
  t = f.sets();
  EXPECT_TRUE(t[0].mvSourceIn.isEmpty());
  EXPECT_FALSE(t[0].IPSP);
}

TEST(Dispatcher, DestroyedPartIsRecreated) {
  DispatcherFixture f;
  f.row(1, "Step_1", "Scope_Green");
  f.part("Scope_Green").out.Rin = 127402.54;
  f.dispatcher.Dispatcher(true, true);

  f.circuit.directory.destroy("Scope_Green");
  f.log.clear();
  f.dispatcher.Dispatcher(false, true);
  EXPECT_NE(f.circuit.directory.existing("Scope_Green"), nullptr);  // only a lookup recreates it
  EXPECT_EQ(f.order(), (Order{"R Step_1", "R Scope_Green", "S+ Step_1", "S- Scope_Green"}));
  EXPECT_EQ(f.sets()[0].kohmSinkRm, 0.0f);  // the new part published an empty record
}

TEST(Dispatcher, UnknownNameEndsTheTickWhereItIsMet) {
  DispatcherFixture f;
  f.row(1, "Step_1", "Synapse_1");
  f.row(2, "Step_2", "Synapse_99");
  f.row(3, "Step_3", "Synapse_3");
  for (int tick = 0; tick < 2; ++tick) {  // the same with the lookups remembered
    f.log.clear();
    try {
      f.dispatcher.Dispatcher(false, true);
      ADD_FAILURE() << "no ClassNotFound";
    } catch (const ClassNotFound& e) {
      EXPECT_EQ(e.className(), "TfrmSynapse_99");
    }
    EXPECT_EQ(f.order(), (Order{"R Step_1", "R Synapse_1", "R Step_2"}));
  }

  // A name that became a part since is found on the next tick.
  f.circuit.directory.registerClass("Synapse_99",
                                    [&f](const std::string& n) { return std::make_unique<RecordingPart>(n, f.log); });
  f.log.clear();
  f.dispatcher.Dispatcher(false, true);
  EXPECT_EQ(f.sets().size(), 6u);
  EXPECT_EQ(f.log.back().part, "Synapse_3");

  f.row(1, "Scope_Pink", "Synapse_1");
  f.log.clear();
  EXPECT_THROW(f.dispatcher.Dispatcher(false, true), ClassNotFound);
  EXPECT_TRUE(f.log.empty());
}
