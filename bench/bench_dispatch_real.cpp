// Cost of one dispatcher tick over a full table of real parts: chains of step,
// synapse, dendrite, soma and axon ending in the four probes, which draw into
// a recording chart. The clock asks for one tick per millisecond; what a row
// costs here, times 119, is what a tick costs the program.
#include <benchmark/benchmark.h>

#include "bench_util.h"
#include "sim/circuit.h"
#include "sim/dispatcher.h"
#include "sim/neuron_types.h"
#include "sim/part_factory.h"
#include "sim/recording_chart.h"
#include "sim/step.h"

namespace {

using kinetra::ConnectionTable;
using kinetra::bench::partName;

struct RealCircuit {
  kinetra::Circuit circuit;
  kinetra::RecordingChart chart;
  kinetra::NeuronSelect select{circuit};

  RealCircuit() {
    circuit.chart = &chart;
    select.restoreSelection(std::nullopt);  // RS
    kinetra::registerPartModels(circuit);
    kinetra::bench::fillChainTable(circuit.Grid);
    // Long pulses strong enough to keep the somas and axons firing, so every
    // branch of the models (spikes, back-propagation) is in the figure.
    for (int k = 1; k <= 25; ++k) {
      auto& step = static_cast<kinetra::StepPart&>(circuit.directory.find(partName("Step", k)));
      step.TStepFrame1.nsWidth.setValue(1e6);
      step.TStepFrame1.nsCurrent.setValue(400);
    }
    kinetra::bench::resetChainDimensions(circuit);
  }
};

constexpr int kSweep = 1000;  // ticks per sweep before the clock wraps

void BM_DispatchRealTable(benchmark::State& state) {
  RealCircuit real;
  kinetra::TickDispatcher dispatcher(real.circuit);
  real.circuit.FTick = 0;
  dispatcher.Dispatcher(true, true);
  for (auto _ : state) {
    if (++real.circuit.FTick >= kSweep) {
      // The oscilloscope drops the sweep's trace at the wrap; keep the
      // recorder's buffer from growing without bound in the same way.
      real.circuit.FTick = 0;
      real.chart.clearStrokes();
      dispatcher.Dispatcher(true, false);
    } else {
      dispatcher.Dispatcher(false, true);
    }
  }
  state.SetItemsProcessed(state.iterations() * ConnectionTable::kMaxConnections);
}
BENCHMARK(BM_DispatchRealTable)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
  return kinetra::bench::runDispatchFigure(argc, argv, "BM_DispatchRealTable", "dispatch_ns_per_row_tick_real");
}
