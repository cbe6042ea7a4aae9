// The headless runner: dispatcher calls per second of CPU time, with the CSV
// line of every call formatted and written (to /dev/null), for an example
// plan and for a full 119-row table with all four probes drawing; and the
// CPU time of one simulated second (1000 clock steps) of the one-neuron
// example beside a plain loop of the same model that writes the same CSV: the
// most a program could save on this machine.
//
//   FIGURE runner_calls_per_s_example <calls/s> calls/s
//   FIGURE runner_calls_per_s_full_table <calls/s> calls/s
//   FIGURE runner_ms_per_sim_s_one_neuron <ms> ms
//   FIGURE runner_ms_per_sim_s_full_table <ms> ms
//   FIGURE plain_loop_ms_per_sim_s_one_neuron <ms> ms
//   FIGURE runner_vs_plain_loop_ratio <ratio> x
//   FIGURE runner_plain_loop_same_csv <1 or 0> bool
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_util.h"
#include "runner.h"
#include "sim/circuit.h"
#include "sim/part_names.h"
#include "sim/soma.h"
#include "sim/step.h"
#include "ui/plan/main_window.h"
#include "ui/plan/startup.h"
#include "ui/scope/oscilloscope.h"

namespace {

constexpr int kStepsPerIteration = 1000;

QString examplePlan(const char* name = "rs_spike_train") {
  return QFileInfo(QStringLiteral(KINETRA_EXAMPLES_DIR "/") + QString::fromLatin1(name) + QStringLiteral(".pln"))
      .absoluteFilePath();
}

double g_callsPerSExample = 0;
double g_callsPerSFull = 0;
double g_msOneNeuron = 0;
double g_msFull = 0;
double g_msPlain = 0;

// One step generator feeding one RS soma shown on one probe (the one-neuron
// example), as a hand-written program would run it: the soma's equations
// written out, the clock's restart and wrap, and the runner's CSV line by
// line. The numbers come from the plan as the runner restored it.
class PlainNeuronLoop {
 public:
  explicit PlainNeuronLoop(kinetra::runner::Runner& runner) {
    kinetra::ui::TfrmBodyPlan& main = runner.windows().mainWindow();
    kinetra::Circuit& c = main.circuit();
    const kinetra::ConnectionTable& g = c.Grid;
    using Col = kinetra::ConnectionTable::Column;
    const std::string stepName = g.cell(Col::ColSource, 1);
    const std::string somaName = g.cell(Col::ColSink, 1);
    probe_ = g.cell(Col::ColSink, 2);
    if (kinetra::familyOf(stepName) != kinetra::PartFamily::Step ||
        kinetra::familyOf(somaName) != kinetra::PartFamily::Soma || g.cell(Col::ColSource, 2) != somaName ||
        kinetra::familyOf(probe_) != kinetra::PartFamily::Scope || !g.cell(Col::ColSource, 3).empty() ||
        c.FSomaType != 1)
      throw std::runtime_error("the plain loop knows only step -> RS soma -> probe");
    auto& step = static_cast<kinetra::StepPart&>(c.directory.find(stepName));
    auto& soma = static_cast<kinetra::SomaPart&>(c.directory.find(somaName));
    start_ = step.TStepFrame1.nsStart.intValue();
    width_ = step.TStepFrame1.nsWidth.intValue();
    current_ = step.TStepFrame1.nsCurrent.value();
    rin_ = soma.TSomaFrame1.inputResistance();
    ra_ = soma.TSomaFrame1.Ra;
    cm_ = soma.TSomaFrame1.Cm;
    lastTick_ = soma.TSomaFrame1.LastTick;
    tau_ = c.Ftau;
    k_ = c.Fk;
    vr_ = c.FVr;
    vt_ = c.FVt;
    a_ = c.Fa;
    b_ = c.Fb;
    cReset_ = c.Fc;
    d_ = c.Fd;
    vpeak_ = c.FVpeak;
    restF_ = c.FVr;
    tick_ = c.FTick;
    auto* osc = qobject_cast<kinetra::ui::TfrmOscilloscope*>(runner.windows().oscilloscope());
    left_ = osc->PositionLeft();
    right_ = osc->PositionRight();
  }

  // `steps` clock steps from a restart, as Runner::run takes them.
  void run(long long steps, std::FILE* out) {
    line_.clear();
    line_ += "step,tick,resetX,resetY," + probe_ + "\n";
    bool first = true;
    for (long long s = 1; s <= steps; ++s) {
      if (first) {
        call(s, true, true, out);
        first = false;
      }
      if (tick_ > right_) {
        call(s, true, false, out);
        tick_ = left_;
        continue;
      }
      call(s, false, true, out);
      ++tick_;
    }
    std::fwrite(line_.data(), 1, line_.size(), out);
  }

 private:
  void call(long long step, bool resetX, bool resetY, std::FILE* out) {
    if (resetX) {
      vout_ = restF_;
      uout_ = 0.0f;
    }
    // The generator into the soma.
    const double mv = static_cast<double>(static_cast<float>(rin_)) * current_ * 1e-6;
    float input = 0.0f;
    if (!(tick_ < start_ || tick_ > start_ + width_ - 1 || !std::isfinite(mv))) {
      const double i = mv / rin_;
      input = static_cast<float>(mv - i * static_cast<double>(ra_));
    }
    // The soma's step, at most one per tick.
    if (tick_ != lastTick_) {
      const double I = static_cast<double>(input) / rin_ * 1e6;  // [pA]
      const double v = vout_, u = uout_;
      vout_ = static_cast<float>(v + tau_ * (k_ * (v - vr_) * (v - vt_) - u + I) / (static_cast<double>(cm_) * 1e6));
      uout_ = static_cast<float>(u + tau_ * a_ * (b_ * (v - vr_) - u));
      if (vout_ > vpeak_) {
        vout_ = static_cast<float>(cReset_);
        uout_ = static_cast<float>(static_cast<double>(uout_) + d_);
      }
      lastTick_ = tick_;
    }
    const double shown = (static_cast<double>(vout_) - vr_) + vr_;
    char buffer[48];
    line_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, step).ptr);
    line_ += ',';
    line_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, tick_).ptr);
    line_ += resetX ? ",1" : ",0";
    line_ += resetY ? ",1," : ",0,";
    line_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, shown, std::chars_format::general, 9).ptr);
    line_ += '\n';
    if (line_.size() >= 64 * 1024) {
      std::fwrite(line_.data(), 1, line_.size(), out);
      line_.clear();
    }
  }

  std::string probe_;
  int start_ = 0, width_ = 0, left_ = 0, right_ = 0, tick_ = 0, lastTick_ = 0;
  double current_ = 0, rin_ = 0, tau_ = 0, k_ = 0, vr_ = 0, vt_ = 0, a_ = 0, b_ = 0, cReset_ = 0, d_ = 0, vpeak_ = 0;
  float ra_ = 0, cm_ = 0, restF_ = 0, vout_ = 0, uout_ = 0;
  std::string line_;
};

// Both writers' bytes for the same steps from the same restored plan.
bool plainLoopWritesTheRunnersCsv() {
  auto capture = [](auto&& write) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&data, &size);
    write(f);
    std::fclose(f);
    std::string text(data, size);
    std::free(data);
    return text;
  };
  kinetra::runner::Runner runner(examplePlan("neuron_rs"), {});
  PlainNeuronLoop plain(runner);
  const std::string fromPlain = capture([&](std::FILE* f) { plain.run(3000, f); });
  const std::string fromRunner = capture([&](std::FILE* f) { runner.run(3000, f); });
  return !fromRunner.empty() && fromPlain == fromRunner;
}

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

// One simulated second per iteration.
void BM_RunnerOneNeuron(benchmark::State& state) {
  kinetra::runner::Runner runner(examplePlan("neuron_rs"), {});
  runSweeps(state, runner);
}
BENCHMARK(BM_RunnerOneNeuron)->Unit(benchmark::kMillisecond);

void BM_PlainLoopOneNeuron(benchmark::State& state) {
  kinetra::runner::Runner runner(examplePlan("neuron_rs"), {});
  PlainNeuronLoop plain(runner);
  std::FILE* sink = std::fopen("/dev/null", "w");
  for (auto _ : state) plain.run(kStepsPerIteration, sink);
  std::fclose(sink);
}
BENCHMARK(BM_PlainLoopOneNeuron)->Unit(benchmark::kMillisecond);

class FigureReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      // Each iteration is 1000 clock steps: one simulated second.
      const double ms = run.GetAdjustedCPUTime();
      if (run.run_name.function_name == "BM_RunnerOneNeuron") g_msOneNeuron = ms;
      if (run.run_name.function_name == "BM_RunnerFullTable") g_msFull = ms;
      if (run.run_name.function_name == "BM_PlainLoopOneNeuron") g_msPlain = ms;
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
  const bool sameCsv = plainLoopWritesTheRunnersCsv();
  FigureReporter reporter;
  kinetra::bench::runBenchmarks(argc, argv, reporter);
  std::printf("FIGURE runner_calls_per_s_example %.0f calls/s\n", g_callsPerSExample);
  std::printf("FIGURE runner_calls_per_s_full_table %.0f calls/s\n", g_callsPerSFull);
  std::printf("FIGURE runner_ms_per_sim_s_one_neuron %.3f ms\n", g_msOneNeuron);
  std::printf("FIGURE runner_ms_per_sim_s_full_table %.3f ms\n", g_msFull);
  std::printf("FIGURE plain_loop_ms_per_sim_s_one_neuron %.3f ms\n", g_msPlain);
  std::printf("FIGURE runner_vs_plain_loop_ratio %.2f x\n", g_msPlain > 0 ? g_msOneNeuron / g_msPlain : 0.0);
  // The ratio means something only while the plain loop writes what the
  // runner writes.
  std::printf("FIGURE runner_plain_loop_same_csv %d bool\n", sameCsv ? 1 : 0);
  return 0;
}
