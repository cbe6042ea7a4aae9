#pragma once
// An f-I sweep run beside the program: the circuit copied to a plan in a
// private temporary folder, then the headless runner started once per core,
// each child on its own slice of the currents. The runner is the program's
// own start-up and restore path, so each point is exactly what a single run
// of that plan gives; children rather than threads because the program's
// windows (which the runner restores) live on one thread per process. The
// rows are read as they arrive, so the caller sees progress; nothing here
// ever waits on a child, so the live clock and the windows keep running.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/firing_rates.h"

class QProcess;
class QTemporaryDir;

namespace kinetra::ui {

struct FiSweepRequest {
  QString runner;    // the kinetra-run program
  QString stepPart;  // "Step_1": whose current is swept
  QString probe;     // "Scope_Red": whose spikes are counted
  kinetra::SweepRange range;
  long long steps = 1000;  // clock steps per run
  int workers = 1;         // children at once (no more than points)
};

struct FiPoint {
  double current = 0;
  kinetra::FiringRates rates;
  bool done = false;
  std::string row;  // as the runner printed it, line end included
};

class FiSweep : public QObject {
  Q_OBJECT
 public:
  enum class State { Idle, Running, Done, Cancelled, Failed };

  explicit FiSweep(QObject* parent = nullptr);
  // A sweep still running is cancelled.
  ~FiSweep() override;

  // Writes the plan the children read through `writePlan` (it returns why it
  // could not, or ""), then starts them. False when nothing could start; the
  // state is then Failed and message() says why.
  bool start(const FiSweepRequest& request, const std::function<QString(const QString& path)>& writePlan);
  // Kills every child and waits for each to be gone (a killed child ends at
  // once); the points done so far stay.
  void cancel();

  State state() const { return state_; }
  const std::vector<FiPoint>& points() const { return points_; }
  int pointsDone() const { return done_; }
  // Children not yet ended.
  int runningChildren() const;
  // Why the sweep failed, or what went wrong in some runs without ending it.
  const QString& message() const { return message_; }
  // The runner's header and the rows done, in the order of the currents.
  QString csv() const;

 signals:
  void progressed(int done, int total);
  void finished(kinetra::ui::FiSweep::State state);

 private:
  struct Child;
  void readRows(Child& child);
  void childEnded(Child& child, int exitCode, bool crashed);
  void fail(const QString& why);
  void end(State state);
  void stopChildren();

  State state_ = State::Idle;
  QString stepPart_;
  std::vector<FiPoint> points_;
  int done_ = 0;
  QString message_;
  std::vector<std::unique_ptr<Child>> children_;
  std::unique_ptr<QTemporaryDir> scratch_;
};

}  // namespace kinetra::ui
