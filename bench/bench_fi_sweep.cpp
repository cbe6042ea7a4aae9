// An f-I sweep as kinetra-run --sweep runs it: 20 currents over the RS
// example, each a fresh start of the plan and 1,000 clock steps, the rates
// read from the probe's spikes.
//
//   FIGURE fi_points_per_s <points/s> points/s
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "runner.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString plan = QStringLiteral(KINETRA_EXAMPLES_DIR "/neuron_rs.pln");
  constexpr int kPoints = 20;
  QElapsedTimer wall;
  wall.start();
  int spikes = 0;
  for (int i = 0; i < kPoints; ++i) {
    const kinetra::runner::SweepPoint point = kinetra::runner::runSweepPoint(
        plan, QStringLiteral("Step_1"), 20.0 * (i + 1), QStringLiteral("Scope_Red"), 1000);
    spikes += point.rates.spikes;
  }
  const double seconds = wall.nsecsElapsed() * 1e-9;
  std::printf("%d points, %d spikes in all, %.2f s\n", kPoints, spikes, seconds);
  std::printf("FIGURE fi_points_per_s %.2f points/s\n", kPoints / seconds);
  return 0;
}
