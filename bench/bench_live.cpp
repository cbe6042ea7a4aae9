// The program as it runs live: the oscilloscope window (offscreen) on its real
// 1 ms timer, a full 119-row table of real parts with all four probes drawing
// over the default range. For ten seconds it runs: how many ticks the clock
// really delivers per second, how much of one core the user-interface thread
// spends on it (ticks plus chart repaints), and resident memory after 2 s and
// 10 s — several sweeps apart, so growth across sweeps shows. Then "Pause At:"
// holds it for a minute: the held tick runs again on every event, and holding
// must cost no more than running, with memory that stays where it was. Last, let
// go, ten seconds with the measuring instrument on: the last sweep kept under
// the present one, a pair of markers on every probe's layer and the read-outs
// following the sweep. Then the same at a quarter of real time (slow motion):
// ticks per second and CPU.
//
// First of all, the spike-train example as the program opens it: the same
// plan on the live clock, in turns with the chart painting and with it hidden
// (the probes still draw into its buffers, nothing is painted), so the cost of
// painting shows as a ratio of CPU in one run whatever the machine's load.
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "bench_util.h"
#include "live_full_table.h"
#include "sim/circuit.h"
#include "sim/neuron_types.h"
#include "sim/part_factory.h"
#include "sim/step.h"
#include "ui/plan/main_window.h"
#include "ui/plan/startup.h"
#include "ui/scope/oscilloscope.h"

namespace {

// The spike train, live, painting and not, in turns of `turnMs`.
void spikeTrainPhase(QApplication& app) {
  using kinetra::bench::threadCpuSeconds;
  kinetra::ui::StartupOptions options;
  options.workingFile = QStringLiteral(KINETRA_EXAMPLES_DIR "/rs_spike_train.pln");
  options.readOnly = true;
  kinetra::ui::ApplicationWindows windows(options);
  auto* osc = qobject_cast<kinetra::ui::TfrmOscilloscope*>(windows.oscilloscope());
  kinetra::ui::ScopeChart& chart = osc->Scope();
  const auto runFor = [&app](int ms) {
    QTimer::singleShot(ms, &app, [] { QCoreApplication::exit(0); });
    app.exec();
  };
  runFor(1000);  // settled: windows shown, the first sweep under way
  constexpr int kTurnMs = 3000;
  constexpr int kTurns = 3;
  double cpu[2] = {0, 0}, seconds[2] = {0, 0};
  for (int turn = 0; turn < 2 * kTurns; ++turn) {
    const bool painting = turn % 2 == 0;
    chart.setVisible(painting);
    const double cpu0 = threadCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(kTurnMs);
    cpu[painting ? 0 : 1] += threadCpuSeconds() - cpu0;
    seconds[painting ? 0 : 1] += wall.nsecsElapsed() * 1e-9;
  }
  const double live = 100.0 * cpu[0] / seconds[0];
  const double bare = 100.0 * cpu[1] / seconds[1];
  std::printf("spike train: painting %.2f %%, not painting %.2f %% of a core\n", live, bare);
  std::printf("FIGURE live_cpu_percent_spike_train %.2f %%\n", live);
  std::printf("FIGURE live_paint_overhead_ratio %.2f x\n", bare > 0 ? live / bare : 0.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  using kinetra::bench::residentMegabytes;
  using kinetra::bench::threadCpuSeconds;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  spikeTrainPhase(app);

  kinetra::bench::LiveFullTable live;
  kinetra::Circuit& circuit = live.circuit;
  kinetra::ui::TfrmOscilloscope& osc = live.osc;

  // Running.
  constexpr int kRunMs = 10000;
  constexpr int kHoldMs = 60000;
  // exit, not quit: quitting closes the windows, and the oscilloscope's close
  // stops its clock for good.
  const auto endPhase = [] { QCoreApplication::exit(0); };
  // One phase: the event loop for `ms`, with the ticks the clock ran and the
  // user-interface thread's CPU time over it.
  struct Phase {
    double seconds;
    double cpu;
    std::uint64_t ticks;
  };
  const auto runFor = [&](int ms) {
    const auto ticks0 = osc.liveClock().stepsRun();
    const double cpu0 = threadCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(ms, &app, endPhase);
    app.exec();
    return Phase{wall.nsecsElapsed() * 1e-9, threadCpuSeconds() - cpu0, osc.liveClock().stepsRun() - ticks0};
  };
  double rss2 = 0;
  QTimer::singleShot(2000, [&] { rss2 = residentMegabytes(); });
  const long wakeups0 = kinetra::bench::threadWakeups();
  const Phase running = runFor(kRunMs);
  const long wakeups = kinetra::bench::threadWakeups() - wakeups0;
  const double rss10 = residentMegabytes();

  std::printf("ticks %llu in %.2f s, %llu errors, %d chart repaints\n", static_cast<unsigned long long>(running.ticks),
              running.seconds, static_cast<unsigned long long>(osc.liveClock().errors()), osc.Scope().paintCount());
  std::printf("segments on the probe layers now: %d %d %d %d\n", osc.Scope().itemCount(1), osc.Scope().itemCount(2),
              osc.Scope().itemCount(3), osc.Scope().itemCount(4));
  std::printf("FIGURE live_ticks_per_s %.1f ticks/s\n", static_cast<double>(running.ticks) / running.seconds);
  std::printf("FIGURE live_cpu_percent %.1f %%\n", 100.0 * running.cpu / running.seconds);
  std::printf("FIGURE live_wakeups_per_s %.0f /s\n", static_cast<double>(wakeups) / running.seconds);
  std::printf("FIGURE live_rss_mb_2s %.1f MB\n", rss2);
  std::printf("FIGURE live_rss_mb_10s %.1f MB\n", rss10);
  std::fflush(stdout);

  // Held: "Pause At:" a little ahead of the counter, pressed as a user does.
  const int pause = circuit.FTick + 20 < osc.PositionRight() ? circuit.FTick + 20 : 20;
  osc.setPauseValue(pause);
  osc.findChild<QPushButton*>(QStringLiteral("btnPauseAt"))->click();
  double heldCpu0 = 0, heldRss0 = 0;
  std::uint64_t heldTicks0 = 0;
  QElapsedTimer heldWall;
  QTimer waitForHold;
  waitForHold.setInterval(5);
  QObject::connect(&waitForHold, &QTimer::timeout, [&] {
    if (circuit.FTick != pause - 1) return;
    waitForHold.stop();
    heldCpu0 = threadCpuSeconds();
    heldRss0 = residentMegabytes();
    heldTicks0 = osc.liveClock().stepsRun();
    heldWall.start();
    QTimer::singleShot(kHoldMs, &app, endPhase);
  });
  waitForHold.start();
  app.exec();
  const double heldSeconds = heldWall.nsecsElapsed() * 1e-9;
  const double heldCpu = threadCpuSeconds() - heldCpu0;
  const double heldRss = residentMegabytes();
  const auto heldTicks = osc.liveClock().stepsRun() - heldTicks0;
  std::printf("held at tick %d: %llu dispatches in %.2f s, counter now %d, segments %d %d %d %d\n", pause - 1,
              static_cast<unsigned long long>(heldTicks), heldSeconds, static_cast<int>(circuit.FTick),
              osc.Scope().itemCount(1), osc.Scope().itemCount(2), osc.Scope().itemCount(3), osc.Scope().itemCount(4));
  std::printf("FIGURE held_cpu_percent %.1f %%\n", 100.0 * heldCpu / heldSeconds);
  std::printf("FIGURE held_rss_growth_mb %.2f MB\n", heldRss - heldRss0);
  std::fflush(stdout);

  // The instrument: let go of the hold, then everything the oscilloscope
  // measures on at once.
  osc.findChild<QPushButton*>(QStringLiteral("btnPauseAt"))->click();
  osc.setKeepLastSweep(true);
  kinetra::ui::ScopeChart& chart = osc.Scope();
  for (int layer = 5; layer <= 8; ++layer) {
    osc.setMarkLayer(layer);
    osc.chartMouseDown(Qt::LeftButton, chart.R2M(layer, 200 + 10 * layer, -40).toPoint());
    osc.chartMouseDown(Qt::RightButton, chart.R2M(layer, 600 + 10 * layer, 0).toPoint());
  }
  osc.setMarkLayer(kinetra::chart_layers::kNoMarker);
  const Phase instrument = runFor(kRunMs);
  int shown = 0;
  for (int layer = 1; layer <= 4; ++layer) shown += osc.readOuts().line(layer).shown() ? 1 : 0;
  std::printf("instrument: last sweep kept %s, %d read-out lines, %d chart repaints in all\n",
              chart.recorder().hasLastSweep() ? "yes" : "no", shown, chart.paintCount());
  std::printf("FIGURE live_ticks_per_s_instrument %.1f ticks/s\n",
              static_cast<double>(instrument.ticks) / instrument.seconds);
  std::printf("FIGURE live_cpu_percent_instrument %.1f %%\n", 100.0 * instrument.cpu / instrument.seconds);

  // Then slow motion: the same circuit at a quarter of real time for eight
  // seconds, measured the same way. A quarter speed should deliver
  // 250 ticks a second; its CPU shows what the steps saved leave to repaints.
  osc.setSlowdown(4);
  const Phase quarter = runFor(8000);
  std::printf("quarter speed: ticks %llu in %.2f s\n", static_cast<unsigned long long>(quarter.ticks), quarter.seconds);
  std::printf("FIGURE quarter_speed_ticks_per_s %.1f ticks/s\n", static_cast<double>(quarter.ticks) / quarter.seconds);
  std::printf("FIGURE quarter_speed_cpu_percent %.1f %%\n", 100.0 * quarter.cpu / quarter.seconds);
  return 0;
}
