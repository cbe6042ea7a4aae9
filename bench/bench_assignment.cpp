// Assignments: the check of a five-check assignment on the full table, as
// "Check my circuit" runs it (a copy of the circuit over its first sweep),
// and a class's worth of plans graded by the real kinetra-run --check.
//
//   FIGURE check_ms_full_table <ms> ms       (CPU time of one check)
//   FIGURE grade_plans_per_s <plans/s> plans/s  (wall time: the runner spreads over the cores)
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "assign/evaluation.h"
#include "bench_util.h"
#include "sim/neuron_types.h"
#include "sim/part_factory.h"
#include "sim/recording_chart.h"
#include "sim/step.h"

namespace {

using namespace kinetra;
using namespace kinetra::assign;

// The full table with the regular spiking type and every step firing its
// soma, with the five checks a lecturer might ask of it.
struct FullTableTask {
  Circuit circuit;
  RecordingChart chart;
  NeuronSelect select{circuit};
  Assignment task;

  FullTableTask() {
    circuit.chart = &chart;
    select.restoreSelection(std::nullopt);  // RS
    registerPartModels(circuit);
    bench::fillChainTable(circuit.Grid);
    for (int k = 1; k <= 25; ++k) {
      auto& step = static_cast<StepPart&>(circuit.directory.find(bench::partName("Step", k)));
      step.TStepFrame1.nsStart.setValue(100 + 10 * k);
      step.TStepFrame1.nsWidth.setValue(500);
      step.TStepFrame1.nsCurrent.setValue(400);
    }
    bench::resetChainDimensions(circuit);
    task.checks = {
        Check{CheckKind::SpikeRate, "Scope_Blue", "", 0, 999, SettingKey::Current, 10.0, 200.0},
        Check{CheckKind::SpikeCount, "Scope_Red", "", 100, 999, SettingKey::Current, 1.0, std::nullopt},
        Check{CheckKind::VoltageMax, "Scope_Green", "", 0, 999, SettingKey::Current, -40.0, std::nullopt},
        Check{CheckKind::FirstSpikeLag, "Scope_Blue", "Scope_Red", 0, 999, SettingKey::Current, 0.0, 50.0},
        Check{CheckKind::Setting, "Step_1", "", 0, 0, SettingKey::Current, std::nullopt, 500.0},
    };
  }
};

void BM_CheckFullTable(benchmark::State& state) {
  FullTableTask table;
  int passed = 0;
  for (auto _ : state) {
    const Evaluation e = evaluate(table.task, table.circuit, 999);
    passed = e.passed;
    benchmark::DoNotOptimize(passed);
  }
  state.counters["passed"] = passed;
}
BENCHMARK(BM_CheckFullTable)->Unit(benchmark::kMillisecond);

// 200 copies of an example assignment through `kinetra-run --check`.
double gradePlansPerSecond() {
  constexpr int kPlans = 200;
  QTemporaryDir dir;
  QStringList arguments{QStringLiteral("--check")};
  for (int i = 0; i < kPlans; ++i) {
    const QString copy = dir.filePath(QStringLiteral("student_%1.pln").arg(i, 3, 10, QLatin1Char('0')));
    QFile::copy(QStringLiteral(KINETRA_EXAMPLES_DIR "/assignments/rs_rate_25_35.pln"), copy);
    arguments << copy;
  }
  QProcess run;
  run.setProcessChannelMode(QProcess::SeparateChannels);
  QElapsedTimer wall;
  wall.start();
  run.start(QStringLiteral(KINETRA_RUN_PATH), arguments);
  run.waitForFinished(-1);
  const double seconds = static_cast<double>(wall.nsecsElapsed()) * 1e-9;
  const int rows = static_cast<int>(run.readAllStandardOutput().count('\n')) - 1;
  std::printf("%d plans graded (%d rows) in %.2f s\n", kPlans, rows, seconds);
  return rows == kPlans ? kPlans / seconds : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
  bench::CpuTimeReporter reporter("BM_CheckFullTable");
  bench::runBenchmarks(argc, argv, reporter);
  std::printf("FIGURE check_ms_full_table %.2f ms\n", reporter.cpuTime());
  std::printf("FIGURE grade_plans_per_s %.2f plans/s\n", gradePlansPerSecond());
  return 0;
}
