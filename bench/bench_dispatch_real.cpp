// Cost of one dispatcher tick over a full table of real parts: chains of step,
// synapse, dendrite, soma and axon ending in the four probes, which draw into
// a recording chart. The clock asks for one tick per millisecond; what a row
// costs here, times 119, is what a tick costs the program.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sim/axon.h"
#include "sim/circuit.h"
#include "sim/dispatcher.h"
#include "sim/neuron_types.h"
#include "sim/part_factory.h"
#include "sim/recording_chart.h"
#include "sim/soma.h"
#include "sim/step.h"

namespace {

using kinetra::ConnectionTable;

std::string n(const char* family, int i) {
  return std::string(family) + "_" + std::to_string(i);
}

// 119 rows, each part's inputs before its outputs, as the connection rules
// order them.
std::vector<std::pair<std::string, std::string>> chainRows() {
  std::vector<std::pair<std::string, std::string>> rows;
  for (int k = 1; k <= 25; ++k) rows.emplace_back(n("Step", k), n("Synapse", k));
  for (int k = 26; k <= 45; ++k) rows.emplace_back(n("Step", k - 25), n("Synapse", k));
  for (int k = 1; k <= 25; ++k) rows.emplace_back(n("Synapse", k), n("Dendrite", k));
  for (int k = 1; k <= 25; ++k) rows.emplace_back(n("Dendrite", k), n("Soma", (k - 1) % 10 + 1));
  for (int k = 1; k <= 10; ++k) rows.emplace_back(n("Soma", k), n("Axon", k));
  for (int k = 1; k <= 10; ++k) rows.emplace_back(n("Axon", k), n("Axon", k + 10));
  const char* probes[] = {"Scope_Blue", "Scope_Red", "Scope_Green", "Scope_Black"};
  for (int k = 0; k < 4; ++k) rows.emplace_back(n("Axon", k + 11), probes[k]);
  return rows;
}

struct RealCircuit {
  kinetra::Circuit circuit;
  kinetra::RecordingChart chart;
  kinetra::NeuronSelect select{circuit};

  RealCircuit() {
    circuit.chart = &chart;
    select.restoreSelection(std::nullopt);  // RS
    kinetra::registerPartModels(circuit);
    const auto rows = chainRows();
    int row = 1;
    for (const auto& [source, sink] : rows) {
      circuit.Grid.setCell(ConnectionTable::ColSource, row, source);
      circuit.Grid.setCell(ConnectionTable::ColSink, row, sink);
      circuit.Grid.setCell(ConnectionTable::ColSourcePort, row, "0");
      ++row;
    }
    // Long pulses strong enough to keep the somas and axons firing, so every
    // branch of the models (spikes, back-propagation) is in the figure.
    for (int k = 1; k <= 25; ++k) {
      auto& step = static_cast<kinetra::StepPart&>(circuit.directory.find(n("Step", k)));
      step.TStepFrame1.nsWidth.setValue(1e6);
      step.TStepFrame1.nsCurrent.setValue(400);
    }
    for (int k = 1; k <= 10; ++k)
      static_cast<kinetra::SomaPart&>(circuit.directory.find(n("Soma", k))).TSomaFrame1.btnResetDimensionsClick();
    for (int k = 1; k <= 25; ++k)
      static_cast<kinetra::AxonPart&>(circuit.directory.find(n("Axon", k))).TAxonFrame1.btnResetDimensionsClick();
  }
};

double g_nsPerTick = 0.0;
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

class FigureReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.run_name.function_name == "BM_DispatchRealTable")
        g_nsPerTick = run.GetAdjustedCPUTime();  // ns; CPU time, so other load on the machine does not count
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("FIGURE dispatch_ns_per_row_tick_real %.2f ns\n", g_nsPerTick / ConnectionTable::kMaxConnections);
  return 0;
}
