#pragma once
// The headless runner: the program's own windows, started on the offscreen
// platform from a plan file that is only read, run for a number of clock steps
// without the timer, with one CSV row per dispatcher call. It shares start-up
// and restore with the program, so a plan runs here exactly as it runs there.
#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assign/assignment.h"
#include "sim/firing_rates.h"
#include "sim/signal_value.h"

namespace kinetra::ui {
class ApplicationWindows;
}

namespace kinetra::runner {

// Exit status for a plan that cannot be read or arguments that make no sense.
constexpr int kExitUsage = 2;
// Exit status when some clock steps raised an error (the run went on, as the
// program's would, but the trace has holes).
constexpr int kExitTickErrors = 1;
// The most clock steps one run takes (about 28 hours of simulated time): a
// count past it is refused rather than left to run for days.
constexpr long long kMaxSteps = 100'000'000;

struct Arguments {
  long long steps = 1000;
  QStringList watch;    // part names whose records get columns
  bool spikes = false;  // a NAME.spike column per probe
  QString csvFile;      // empty: standard output, unless a report is asked for
  QStringList reports;  // lab reports to write after the run: NAME.html, NAME.pdf
  // --sweep PART.current=FROM:TO:STEP with --rate PROBE: one run per current
  // and one row of firing rates each, in place of the trace.
  QString sweepPart;
  std::optional<SweepRange> sweep;
  QString rateProbe;
  // --check: grade each plan given by its assignment, or by the one in
  // `assignment` (--assignment TASK.pln); one CSV row per plan.
  bool check = false;
  bool checkRow = false;  // a child's one plan of a --check
  QString assignment;
  QStringList plans;  // every plan given; `plan` is the first
  // --slice K/N: only the K-th of N equal slices of the sweep's currents.
  long long slice = 1, slices = 1;
  QString plan;
  bool help = false;
  bool version = false;
};

struct ParseResult {
  std::optional<Arguments> arguments;
  QString error;  // one line, when arguments is empty
};

// The command line without the program name.
ParseResult parseArguments(const QStringList& arguments);
QString usageText();

// Why the plan cannot be used ("no such file", ...); empty when it reads.
// Reads the file once through the property store; writes nothing.
QString planProblem(const QString& absolutePath);

// A value as the trace prints it: "%.9g", "null", or "" for empty.
std::string csvValue(const SignalValue& value);
// The same text appended to `line`, without a string of its own.
void appendCsvValue(std::string& line, const SignalValue& value);
// A number exactly as "%.9g" prints it, appended to `line`.
void appendNumber(std::string& line, double value);

class TraceChart;
struct ResolvedColumns;

// One run over a started program. Construct only with a QApplication alive.
class Runner {
 public:
  // Starts the windows read-only from `absolutePlan` (already checked).
  // Watched names must be part names. With `saveAtEnd` the program's own
  // exit save writes the plan back when the runner ends, as the program
  // does at exit (kinetra-run never asks for it).
  Runner(const QString& absolutePlan, const QStringList& watch, bool saveAtEnd = false);
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  ui::ApplicationWindows& windows() { return *windows_; }

  // For a run the process ends right after: the end leaves the windows (some
  // thousands of widgets, a sixth of a short run to take down one by one) to
  // the process's exit. Ignored when the runner saves at its end.
  void leaveWindowsToProcessExit() { leaveWindows_ = true; }

  // A column per probe that says whether it marked a spike in the call (1 or
  // 0; empty when it drew nothing): the rule of sim/scope_measurements.h.
  void setSpikeColumns(bool on) { spikeColumns_ = on; }

  // Column names: step,tick,resetX,resetY, the probes standing in the table
  // (fixed when the run starts), then NAME.mV,NAME.Uout,NAME.Rin per watched
  // part, and NAME.weight after those of a synapse, then NAME.spike per probe
  // when asked for.
  std::vector<std::string> columns();
  // Runs `steps` clock steps, writing the header and one line per dispatcher
  // call to `out` (nullptr: count only). Returns the number of calls made.
  // A write that fails ends the run early; writeError() then says why.
  long run(long long steps, std::FILE* out);

  // Called after every dispatcher call of run(), once its row is written:
  // a caller can look at any part between two calls.
  std::function<void(bool resetX, bool resetY)> afterCall;

  // Inside afterCall: whether probe `probe` marked a spike in this call.
  bool probeSpiked(const std::string& probe) const;

  // Clock steps that raised an error, and the first error's text.
  int failedSteps() const { return failedSteps_; }
  const QString& firstError() const { return firstError_; }
  // The errno of the first write to the output that failed; 0 when none did.
  int writeError() const { return writeError_; }

 private:
  void recordCall(bool resetX, bool resetY);
  // Looks the parts of the columns up again when parts came or went.
  void resolveColumns();
  // Hands the lines gathered so far to the output.
  void flush();
  void write(const std::string& text);

  std::unique_ptr<ui::ApplicationWindows> windows_;
  std::unique_ptr<TraceChart> chart_;
  QStringList watch_;
  bool spikeColumns_ = false;
  bool saveAtEnd_ = false;
  bool leaveWindows_ = false;
  std::vector<std::string> probes_;  // probe part names with a column
  std::FILE* out_ = nullptr;
  long long step_ = 0;
  long calls_ = 0;
  std::string line_;  // lines not yet handed to the output
  std::unique_ptr<ResolvedColumns> resolved_;
  int failedSteps_ = 0;
  QString firstError_;
  int writeError_ = 0;
};

// One point of an f-I sweep: the plan run with step `stepPart`'s current
// set to `current` pA (0: the step switched off), for `steps` clock steps;
// the rates read from the spikes `probe` marked in the first sweep of the
// clock, during the step's pulse.
struct SweepPoint {
  double current = 0;
  FiringRates rates;
  int failedSteps = 0;
};
SweepPoint runSweepPoint(const QString& absolutePlan, const QString& stepPart, double current, const QString& probe,
                         long long steps);
// The CSV header and row the runner prints for a point.
std::string sweepHeader(const QString& stepPart);
std::string sweepRow(const SweepPoint& point);

// One plan's grade for --check: the evaluation of its assignment (or of
// `reference`) on the plan as it was saved.
struct PlanGrade {
  std::size_t checks = 0;  // the assignment's checks (0 when there is none)
  std::string cells;       // ",VALUE,pass|fail" per check
  std::string total;       // ",PASSED,CHECKS"; ",," when nothing was evaluated
  bool complete = false;   // every check measured
  QString problem;         // why not, one line; empty when complete
};
PlanGrade gradePlan(const QString& absolutePlan, const assign::Assignment* reference);
// A plan's file name as a CSV field (quoted when it must be).
std::string csvField(const std::string& text);

// The whole program: parse, check, run, write; returns the exit status.
// Messages go to `err` as single lines. The arguments are file names as
// decodeFileName gives them, so a name that is not UTF-8 still opens.
int runMain(const QStringList& arguments, std::FILE* err);

}  // namespace kinetra::runner
