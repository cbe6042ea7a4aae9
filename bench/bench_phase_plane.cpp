// The phase plane window's cost while the circuit runs live: the oscilloscope
// (offscreen) on its real timer over a full table of real parts, ten seconds
// without the phase plane, then ten with it open on a firing soma. The tick
// only writes the soma's ring; the window reads it at display rate, so the
// user-interface thread should spend little more with it open.
//
//   FIGURE live_cpu_percent_no_phase_plane <percent> %
//   FIGURE live_cpu_percent_phase_plane <percent> %
//   FIGURE live_cpu_phase_plane_ratio <ratio> x     (goal: at most 1.3)
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <optional>

#include "bench_util.h"
#include "live_full_table.h"
#include "ui/scope/phase_plane_window.h"

int main(int argc, char** argv) {
  using kinetra::bench::threadCpuSeconds;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  kinetra::bench::LiveFullTable live;
  kinetra::Circuit& circuit = live.circuit;

  constexpr int kRunMs = 10000;
  const auto cpuPercentOver = [&](int ms) {
    const double cpu0 = threadCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // exit, not quit: quitting closes the windows and stops the clock.
    QTimer::singleShot(ms, &app, [] { QCoreApplication::exit(0); });
    app.exec();
    return 100.0 * (threadCpuSeconds() - cpu0) / (wall.nsecsElapsed() * 1e-9);
  };
  const double without = cpuPercentOver(kRunMs);
  kinetra::ui::PhasePlaneWindow plane(circuit);
  plane.chooseSoma(QStringLiteral("Soma_1"));
  plane.show();
  const double with = cpuPercentOver(kRunMs);
  std::printf("path samples read: %zu\n", plane.path().size());
  std::printf("FIGURE live_cpu_percent_no_phase_plane %.1f %%\n", without);
  std::printf("FIGURE live_cpu_percent_phase_plane %.1f %%\n", with);
  std::printf("FIGURE live_cpu_phase_plane_ratio %.2f x\n", with / without);
  return 0;
}
