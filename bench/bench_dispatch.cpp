// Cost of one dispatcher tick over a full table of parts that do almost
// nothing, so what is measured is the walk itself: lookups, record copies and
// message calls. The clock asks for one tick per millisecond.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_util.h"
#include "sim/circuit.h"
#include "sim/dispatcher.h"
#include "sim/part_names.h"

namespace {

using kinetra::ConnectionTable;

// Publishes a record and does nearly nothing, as a part that never fires.
class MinimalPart : public kinetra::Part {
 public:
  using Part::Part;
  void ProcessResetFunctionMessage(const kinetra::TResetMessage&) override { setTag(&out_); }
  void ProcessSetFunctionMessage(const kinetra::TSetMessage& msg) override {
    if (msg.Command) out_.mV = static_cast<double>(msg.Tick);
    setTag(&out_);
  }

 private:
  kinetra::TTagRec out_;
};

void fillTable(kinetra::Circuit& circuit) {
  circuit.directory.registerAll([](const std::string& name) { return std::make_unique<MinimalPart>(name); });
  const auto& names = kinetra::allPartNames();
  for (int row = 1; row <= ConnectionTable::kMaxConnections; ++row) {
    auto& g = circuit.Grid;
    g.setCell(ConnectionTable::ColSource, row, names[row % names.size()]);
    g.setCell(ConnectionTable::ColSink, row, names[(row + 1) % names.size()]);
    g.setCell(ConnectionTable::ColSourcePort, row, row % 3 == 0 ? "1" : "0");
    g.setCell(ConnectionTable::ColSinkPort, row, "0");
    g.setCell(ConnectionTable::ColIsps, row, row % 5 == 0 ? "Yes" : "");
  }
}

void BM_DispatchFullTable(benchmark::State& state) {
  kinetra::Circuit circuit;
  fillTable(circuit);
  kinetra::TickDispatcher dispatcher(circuit);
  dispatcher.Dispatcher(true, true);  // resolve the parts once, as the first tick does
  for (auto _ : state) {
    dispatcher.Dispatcher(false, true);
    ++circuit.FTick;
  }
  state.SetItemsProcessed(state.iterations() * ConnectionTable::kMaxConnections);
}
BENCHMARK(BM_DispatchFullTable)->Unit(benchmark::kNanosecond);

// A tick right after an edit of the table, which makes the dispatcher look
// every part up again.
void BM_DispatchAfterEdit(benchmark::State& state) {
  kinetra::Circuit circuit;
  fillTable(circuit);
  kinetra::TickDispatcher dispatcher(circuit);
  for (auto _ : state) {
    circuit.Grid.toggleIsps(1);
    dispatcher.Dispatcher(false, true);
  }
  state.SetItemsProcessed(state.iterations() * ConnectionTable::kMaxConnections);
}
BENCHMARK(BM_DispatchAfterEdit)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
  return kinetra::bench::runDispatchFigure(argc, argv, "BM_DispatchFullTable", "dispatch_ns_per_row_tick_minimal");
}
