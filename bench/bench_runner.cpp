// The headless runner: dispatcher calls per second of CPU time, with the CSV
// line of every call formatted and written (to /dev/null), for an example
// plan and for a full 119-row table with all four probes drawing.
//
//   FIGURE runner_calls_per_s_example <calls/s> calls/s
//   FIGURE runner_calls_per_s_full_table <calls/s> calls/s
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <vector>

#include "bench_util.h"
#include "runner.h"
#include "sim/circuit.h"
#include "ui/plan/main_window.h"
#include "ui/plan/startup.h"

namespace {

constexpr int kStepsPerIteration = 1000;

QString examplePlan() {
  return QFileInfo(QStringLiteral(KINETRA_EXAMPLES_DIR "/rs_spike_train.pln")).absoluteFilePath();
}

double g_callsPerSExample = 0;
double g_callsPerSFull = 0;

void runSweeps(benchmark::State& state, kinetra::runner::Runner& runner) {
  std::FILE* sink = std::fopen("/dev/null", "w");
  long calls = 0;
  for (auto _ : state) calls += runner.run(kStepsPerIteration, sink);
  std::fclose(sink);
  state.counters["calls"] = static_cast<double>(calls);
}

void BM_RunnerExample(benchmark::State& state) {
  kinetra::runner::Runner runner(examplePlan(), {QStringLiteral("Soma_1"), QStringLiteral("Dendrite_1")});
  runSweeps(state, runner);
}
BENCHMARK(BM_RunnerExample)->Unit(benchmark::kMillisecond);

void BM_RunnerFullTable(benchmark::State& state) {
  kinetra::runner::Runner runner(examplePlan(), {QStringLiteral("Soma_1"), QStringLiteral("Axon_11")});
  kinetra::ConnectionTable& grid = runner.windows().mainWindow().circuit().Grid;
  {
    kinetra::ConnectionTable::Batch batch(grid);
    grid.clear();
    int row = 1;
    for (const auto& [source, sink] : kinetra::bench::chainRows()) {
      grid.setCell(kinetra::ConnectionTable::ColSource, row, source);
      grid.setCell(kinetra::ConnectionTable::ColSink, row, sink);
      ++row;
    }
    grid.RenumberGrid();
  }
  runSweeps(state, runner);
}
BENCHMARK(BM_RunnerFullTable)->Unit(benchmark::kMillisecond);

class FigureReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      // CPU time, so other load on the machine does not count.
      const double seconds = run.GetAdjustedCPUTime() * static_cast<double>(run.iterations) / 1e3;  // ms -> s
      const auto it = run.counters.find("calls");
      if (it == run.counters.end() || seconds <= 0) continue;
      const double rate = static_cast<double>(it->second) / seconds;
      if (run.run_name.function_name == "BM_RunnerExample") g_callsPerSExample = rate;
      if (run.run_name.function_name == "BM_RunnerFullTable") g_callsPerSFull = rate;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  FigureReporter reporter;
  kinetra::bench::runBenchmarks(argc, argv, reporter);
  std::printf("FIGURE runner_calls_per_s_example %.0f calls/s\n", g_callsPerSExample);
  std::printf("FIGURE runner_calls_per_s_full_table %.0f calls/s\n", g_callsPerSFull);
  return 0;
}
