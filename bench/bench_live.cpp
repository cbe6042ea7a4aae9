// The program as it runs live: the oscilloscope window (offscreen) on its real
// 1 ms timer, a full 119-row table of real parts with all four probes drawing
// over the default range, for ten seconds. Measures how many ticks the clock
// really delivers per second, how much of one core the user-interface thread
// spends on it (ticks plus chart repaints), and resident memory after 2 s and
// 10 s — several sweeps apart, so growth across sweeps shows.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "sim/axon.h"
#include "sim/circuit.h"
#include "sim/neuron_types.h"
#include "sim/part_factory.h"
#include "sim/soma.h"
#include "sim/step.h"
#include "ui/oscilloscope.h"

namespace {

using kinetra::ConnectionTable;

std::string n(const char* family, int i) { return std::string(family) + "_" + std::to_string(i); }

// 119 rows, every part's inputs before its outputs, ending in the four probes.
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

double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double rssMb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  kinetra::Circuit circuit;
  kinetra::ui::TfrmOscilloscope osc(circuit);  // sets circuit.chart: create before the probes
  kinetra::NeuronSelect select{circuit};
  select.restoreSelection(std::nullopt);  // RS
  kinetra::registerPartModels(circuit);
  int row = 1;
  for (const auto& [source, sink] : chainRows()) {
    circuit.Grid.setCell(ConnectionTable::ColSource, row, source);
    circuit.Grid.setCell(ConnectionTable::ColSink, row, sink);
    circuit.Grid.setCell(ConnectionTable::ColSourcePort, row, "0");
    ++row;
  }
  // Pulses that come and go within each sweep, strong enough to make the
  // somas and axons fire: the traces change all the time.
  for (int k = 1; k <= 25; ++k) {
    auto& step = static_cast<kinetra::StepPart&>(circuit.directory.find(n("Step", k)));
    step.TStepFrame1.nsStart.setValue(100 + 10 * k);
    step.TStepFrame1.nsWidth.setValue(500);
    step.TStepFrame1.nsCurrent.setValue(400);
  }
  for (int k = 1; k <= 10; ++k)
    static_cast<kinetra::SomaPart&>(circuit.directory.find(n("Soma", k))).TSomaFrame1.btnResetDimensionsClick();
  for (int k = 1; k <= 25; ++k)
    static_cast<kinetra::AxonPart&>(circuit.directory.find(n("Axon", k))).TAxonFrame1.btnResetDimensionsClick();
  for (int s = 1; s <= 4; ++s) circuit.chart->SetScaleVisible(s, true);

  osc.show();
  osc.FormCreate();

  const double cpu0 = threadCpuSeconds();
  QElapsedTimer wall;
  wall.start();
  double rss2 = 0;
  QTimer::singleShot(2000, [&] { rss2 = rssMb(); });
  QTimer::singleShot(10000, &app, &QApplication::quit);
  app.exec();
  const double seconds = wall.nsecsElapsed() * 1e-9;
  const double cpu = threadCpuSeconds() - cpu0;
  const double rss10 = rssMb();
  const auto ticks = osc.liveClock().stepsRun();

  std::printf("ticks %llu in %.2f s, %llu errors, %d chart repaints\n", static_cast<unsigned long long>(ticks), seconds,
              static_cast<unsigned long long>(osc.liveClock().errors()), osc.Scope().paintCount());
  std::printf("segments on the probe layers now: %d %d %d %d\n", osc.Scope().itemCount(1), osc.Scope().itemCount(2),
              osc.Scope().itemCount(3), osc.Scope().itemCount(4));
  std::printf("FIGURE live_ticks_per_s %.1f ticks/s\n", static_cast<double>(ticks) / seconds);
  std::printf("FIGURE live_cpu_percent %.1f %%\n", 100.0 * cpu / seconds);
  std::printf("FIGURE live_rss_mb_2s %.1f MB\n", rss2);
  std::printf("FIGURE live_rss_mb_10s %.1f MB\n", rss10);
  return 0;
}
