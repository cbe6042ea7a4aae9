// An f-I sweep of the RS example as the f-I window runs it: the circuit
// copied from the running program's windows to a temporary plan, then one
// kinetra-run child per core, each on its slice of 20 currents (20 to 400
// pA), 1,000 clock steps per run. For comparison, the same 20 points run one
// after another in this process, as kinetra-run runs a sweep by itself.
//
//   FIGURE fi_points_per_s <points/s> points/s                (the window's path, every core)
//   FIGURE fi_points_per_s_one_process <points/s> points/s    (one after another)
//   FIGURE fi_snapshot_ms <ms> ms    (the copy of the circuit: the only part on the windows' thread)
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

#include "runner.h"
#include "ui/persistence/plan_commands.h"
#include "ui/plan/main_window.h"
#include "ui/plan/startup.h"
#include "ui/scope/fi_sweep.h"

namespace {

constexpr int kPoints = 20;
constexpr long long kSteps = 1000;

double windowPath(const QString& plan, int workers) {
  kinetra::ui::StartupOptions options;
  options.show = false;
  options.startClock = false;
  options.workingFile = plan;
  options.readOnly = true;
  kinetra::ui::ApplicationWindows windows(options);
  windows.mainWindow().firstActivation();
  kinetra::ui::FiSweepRequest request;
  request.runner = QStringLiteral(KINETRA_RUN_PATH);
  request.stepPart = QStringLiteral("Step_1");
  request.probe = QStringLiteral("Scope_Red");
  request.range = {20, 400, 20};
  request.steps = kSteps;
  request.workers = workers;
  {
    QTemporaryDir scratch;
    QElapsedTimer copy;
    copy.start();
    const QString problem =
        windows.mainWindow().planCommands().writeSnapshot(scratch.filePath(QStringLiteral("c.pln")));
    std::printf("FIGURE fi_snapshot_ms %.1f ms%s\n", copy.nsecsElapsed() * 1e-6, problem.isEmpty() ? "" : " (FAILED)");
  }
  kinetra::ui::FiSweep sweep;
  QEventLoop loop;
  QObject::connect(&sweep, &kinetra::ui::FiSweep::finished, &loop, &QEventLoop::quit);
  QElapsedTimer wall;
  wall.start();
  if (!sweep.start(request, [&windows](const QString& path) {
        return windows.mainWindow().planCommands().writeSnapshot(path);
      })) {
    std::fprintf(stderr, "the sweep did not start: %s\n", qPrintable(sweep.message()));
    return 0;
  }
  loop.exec();
  const double seconds = wall.nsecsElapsed() * 1e-9;
  int spikes = 0;
  for (const kinetra::ui::FiPoint& p : sweep.points()) spikes += p.rates.spikes;
  std::printf("window's path: %d points on %d children, %d spikes in all, %.2f s%s\n", sweep.pointsDone(), workers,
              spikes, seconds, sweep.state() == kinetra::ui::FiSweep::State::Done ? "" : " (FAILED)");
  return sweep.pointsDone() / seconds;
}

double oneProcess(const QString& plan) {
  QElapsedTimer wall;
  wall.start();
  int spikes = 0;
  for (int i = 0; i < kPoints; ++i) {
    const kinetra::runner::SweepPoint point = kinetra::runner::runSweepPoint(
        plan, QStringLiteral("Step_1"), 20.0 * (i + 1), QStringLiteral("Scope_Red"), kSteps);
    spikes += point.rates.spikes;
  }
  const double seconds = wall.nsecsElapsed() * 1e-9;
  std::printf("one process: %d points, %d spikes in all, %.2f s\n", kPoints, spikes, seconds);
  return kPoints / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString plan = QStringLiteral(KINETRA_EXAMPLES_DIR "/neuron_rs.pln");
  const double parallel = windowPath(plan, QThread::idealThreadCount());
  const double serial = oneProcess(plan);
  std::printf("FIGURE fi_points_per_s %.2f points/s\n", parallel);
  std::printf("FIGURE fi_points_per_s_one_process %.2f points/s\n", serial);
  return parallel > 0 ? 0 : 1;
}
