#include "ui/scope/fi_sweep.h"

#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>

namespace kinetra::ui {

namespace {

// Exit statuses of the runner (tools/runner.h): 1 some clock steps failed
// (the run went on), 2 the arguments or the plan were refused.
constexpr int kRunnerTickErrors = 1;

// A number as text that reads back as the very same double, so every child
// computes the same currents as this process does.
QString exactNumber(double x) {
  return QString::number(x, 'g', 17);
}

// The first line the runner said on its error stream, without its name.
QString runnerSaid(const QByteArray& errors) {
  QString line = QString::fromLocal8Bit(errors).section(QLatin1Char('\n'), 0, 0).trimmed();
  if (line.startsWith(QLatin1String("kinetra-run: "))) line = line.mid(13);
  return line;
}

}  // namespace

struct FiSweep::Child {
  std::unique_ptr<QProcess> process;
  long long first = 0, count = 0, read = 0;
  bool headerSeen = false;
  QByteArray pending;  // the start of a row not yet ended
  QByteArray errors;
  bool ended = false;
};

FiSweep::FiSweep(QObject* parent) : QObject(parent) {}

FiSweep::~FiSweep() {
  stopChildren();
}

int FiSweep::runningChildren() const {
  int n = 0;
  for (const auto& c : children_)
    if (c->process && c->process->state() != QProcess::NotRunning) ++n;
  return n;
}

bool FiSweep::start(const FiSweepRequest& request, const std::function<QString(const QString& path)>& writePlan) {
  stopChildren();
  children_.clear();
  points_.clear();
  done_ = 0;
  message_.clear();
  stepPart_ = request.stepPart;
  state_ = State::Running;
  if (request.runner.isEmpty()) {
    fail(QStringLiteral("kinetra-run, which runs the copies, is not installed beside the program"));
    return false;
  }
  for (const double current : request.range.values()) points_.push_back({current, {}, false, {}});

  // The copy of the circuit lives in a folder only this user can read, and
  // goes with the sweep; the working file and the plan in use stay untouched.
  scratch_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kinetra-fi-XXXXXX"));
  if (!scratch_->isValid()) {
    fail(QStringLiteral("no temporary folder for the circuit's copy: ") + scratch_->errorString());
    return false;
  }
  const QString plan = scratch_->filePath(QStringLiteral("circuit.pln"));
  if (const QString problem = writePlan ? writePlan(plan) : QStringLiteral("nothing writes the circuit");
      !problem.isEmpty()) {
    fail(QStringLiteral("the circuit could not be copied for the runs: ") + problem);
    return false;
  }

  const auto total = static_cast<long long>(points_.size());
  const long long slices = std::clamp<long long>(request.workers, 1, total);
  const QString sweep = request.stepPart + QStringLiteral(".current=") + exactNumber(request.range.from) +
                        QLatin1Char(':') + exactNumber(request.range.to) + QLatin1Char(':') +
                        exactNumber(request.range.step);
  for (long long k = 1; k <= slices; ++k) {
    const kinetra::SweepSlice slice = kinetra::sweepSlice(total, k, slices);
    auto child = std::make_unique<Child>();
    child->first = slice.first;
    child->count = slice.count;
    child->process = std::make_unique<QProcess>();
    QProcess& p = *child->process;
    // The children give way to the program: the live sweep and the windows
    // keep their pace while every core runs a child.
    p.setChildProcessModifier([] {
      if (::nice(5) == -1) {
        // Left at the program's priority: still correct, only less polite.
      }
    });
    Child* raw = child.get();
    connect(&p, &QProcess::readyReadStandardOutput, this, [this, raw] { readRows(*raw); });
    connect(&p, &QProcess::readyReadStandardError, this, [raw] {
      // Only the first line is ever shown; a child that says more is not kept whole.
      const QByteArray said = raw->process->readAllStandardError();
      if (raw->errors.size() < 4096) raw->errors += said.left(4096 - raw->errors.size());
    });
    connect(&p, &QProcess::finished, this, [this, raw](int exitCode, QProcess::ExitStatus status) {
      childEnded(*raw, exitCode, status == QProcess::CrashExit);
    });
    connect(&p, &QProcess::errorOccurred, this, [this, raw](QProcess::ProcessError error) {
      if (error == QProcess::FailedToStart) {
        raw->ended = true;
        fail(QStringLiteral("kinetra-run could not be started: ") + raw->process->errorString());
      }
    });
    // An argument list, never a shell: nothing in the plan's name or the
    // parts' names can become a command.
    const QStringList arguments{QStringLiteral("--steps"), QString::number(request.steps),
                                QStringLiteral("--sweep"), sweep,
                                QStringLiteral("--rate"),  request.probe,
                                QStringLiteral("--slice"), QStringLiteral("%1/%2").arg(k).arg(slices),
                                QStringLiteral("--"),      plan};
    children_.push_back(std::move(child));
    p.start(request.runner, arguments, QIODevice::ReadOnly);
    if (state_ != State::Running) return false;
  }
  emit progressed(0, static_cast<int>(total));
  return true;
}

void FiSweep::readRows(Child& child) {
  child.pending += child.process->readAllStandardOutput();
  qsizetype at = 0;
  for (qsizetype end = child.pending.indexOf('\n', at); end >= 0; end = child.pending.indexOf('\n', at)) {
    const QByteArray line = child.pending.mid(at, end - at + 1);
    at = end + 1;
    if (!child.headerSeen) {
      child.headerSeen = true;
      continue;
    }
    const QList<QByteArray> cells = line.trimmed().split(',');
    if (cells.size() != 4 || child.read >= child.count) continue;
    FiPoint& point = points_[static_cast<std::size_t>(child.first + child.read)];
    ++child.read;
    point.rates.spikes = cells[1].toInt();
    point.rates.firstRate = cells[2].toDouble();
    point.rates.lateRate = cells[3].toDouble();
    point.row = line.toStdString();
    point.done = true;
    ++done_;
  }
  child.pending.remove(0, at);
  if (state_ == State::Running) emit progressed(done_, static_cast<int>(points_.size()));
}

void FiSweep::childEnded(Child& child, int exitCode, bool crashed) {
  if (child.ended || state_ != State::Running) return;
  child.ended = true;
  readRows(child);
  const QString said = runnerSaid(child.errors);
  if (crashed)
    return fail(QStringLiteral("a run of kinetra-run stopped unexpectedly") +
                (said.isEmpty() ? QString() : QStringLiteral(": ") + said));
  if (exitCode != 0 && exitCode != kRunnerTickErrors)
    return fail(said.isEmpty() ? QStringLiteral("kinetra-run ended with status %1").arg(exitCode) : said);
  if (child.read != child.count)
    return fail(
        QStringLiteral("a run of kinetra-run ended after %1 of its %2 points").arg(child.read).arg(child.count));
  if (exitCode == kRunnerTickErrors && message_.isEmpty())
    message_ = QStringLiteral("some clock steps failed in the runs (%1)").arg(said);
  if (std::all_of(children_.begin(), children_.end(), [](const auto& c) { return c->ended; })) end(State::Done);
}

void FiSweep::cancel() {
  if (state_ != State::Running) return;
  end(State::Cancelled);
}

void FiSweep::fail(const QString& why) {
  message_ = why;
  end(State::Failed);
}

void FiSweep::end(State state) {
  state_ = state;
  stopChildren();
  scratch_.reset();
  emit finished(state);
}

void FiSweep::stopChildren() {
  for (auto& c : children_) {
    if (!c->process) continue;
    QProcess& p = *c->process;
    // What a child says from here on is not wanted: its end is ours.
    p.disconnect(this);
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished(1000);
    }
    c->ended = true;
  }
}

QString FiSweep::csv() const {
  std::string out = kinetra::sweepCsvHeader(stepPart_.toStdString());
  for (const FiPoint& p : points_)
    if (p.done) out += p.row;
  return QString::fromStdString(out);
}

}  // namespace kinetra::ui
