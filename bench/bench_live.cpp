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
#include <optional>

#include "bench_util.h"
#include "sim/circuit.h"
#include "sim/neuron_types.h"
#include "sim/part_factory.h"
#include "sim/step.h"
#include "ui/scope/oscilloscope.h"

int main(int argc, char** argv) {
  using kinetra::bench::residentMegabytes;
  using kinetra::bench::threadCpuSeconds;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  kinetra::Circuit circuit;
  kinetra::ui::TfrmOscilloscope osc(circuit);  // sets circuit.chart: create before the probes
  kinetra::NeuronSelect select{circuit};
  select.restoreSelection(std::nullopt);  // RS
  kinetra::registerPartModels(circuit);
  kinetra::bench::fillChainTable(circuit.Grid);
  // Pulses that come and go within each sweep, strong enough to make the
  // somas and axons fire: the traces change all the time.
  for (int k = 1; k <= 25; ++k) {
    auto& step = static_cast<kinetra::StepPart&>(circuit.directory.find(kinetra::bench::partName("Step", k)));
    step.TStepFrame1.nsStart.setValue(100 + 10 * k);
    step.TStepFrame1.nsWidth.setValue(500);
    step.TStepFrame1.nsCurrent.setValue(400);
  }
  kinetra::bench::resetChainDimensions(circuit);
  for (int s = 1; s <= 4; ++s) circuit.chart->SetScaleVisible(s, true);

  osc.show();
  osc.FormCreate();

  const double cpu0 = threadCpuSeconds();
  QElapsedTimer wall;
  wall.start();
  double rss2 = 0;
  QTimer::singleShot(2000, [&] { rss2 = residentMegabytes(); });
  QTimer::singleShot(10000, &app, &QApplication::quit);
  app.exec();
  const double seconds = wall.nsecsElapsed() * 1e-9;
  const double cpu = threadCpuSeconds() - cpu0;
  const double rss10 = residentMegabytes();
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
