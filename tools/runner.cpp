/*
 * A headless runner for body plans: it checks its arguments, builds the program's windows without
 * showing them, and steps the simulation clock for a set number of steps, writing one CSV row per
 * dispatcher call. runMain chooses among three modes: a single run traced by Runner, a sweep that
 * makes a fresh Runner per current and prints firing rates, and a --check that grades plans,
 * spreading them over child processes of this same program. Inside a run, SimulationClock calls
 * the dispatcher, recordCall builds the row into a buffer, and flush and write pass the buffer to
 * the stream. TraceChart sits between the circuit and the oscilloscope's chart and records which
 * layers drew or spiked; the flags are cleared before every dispatcher call and read by recordCall
 * right after it. Message and file hooks are set before any windows are built and cleared before
 * the output is closed.
 */
#include "runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "assign/evaluation.h"
#include "sim/chart_sink.h"
#include "sim/circuit.h"
#include "sim/clock.h"
#include "sim/part_names.h"
#include "sim/scope_probe.h"
#include "sim/step.h"
#include "sim/synapse.h"
#include "store/file_io.h"
#include "store/prop_save_file.h"
#include "ui/common/dialogs.h"
#include "ui/common/file_names.h"
#include "ui/common/text.h"
#include "ui/persistence/saver_keys.h"
#include "ui/plan/assignment_panel.h"
#include "ui/plan/main_window.h"
#include "ui/plan/startup.h"
#include "ui/report/lab_report.h"
#include "ui/scope/oscilloscope.h"

namespace kinetra::runner {

namespace {

// Returns an empty string on success and stores the count in steps; otherwise it returns the error
// text and leaves steps alone. For example "250" gives 250, "-3" or "abc" gives the first message,
// and a string of 25 digits fails toLongLong but is all digits, so it gives the second message.
QString parseSteps(const QString& text, long long& steps) {
  bool ok = false;
  const long long n = text.toLongLong(&ok);
  // A number too long even for 64 bits is still a number: it is too many.
  const bool digits = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
  // An empty string has ok false and is not all digits, so it lands here.
  if ((!ok && !digits) || n < 0) return QStringLiteral("--steps needs a whole number of 0 or more");
  // When ok is false here, the text was all digits but too long for 64 bits, so it is reported as
  // too many steps, not as a malformed number.
  if (!ok || n > kMaxSteps) return QStringLiteral("--steps: at most %1 steps in one run").arg(kMaxSteps);
  steps = n;
  return {};
}

// Messages from the system or the store may hold line breaks, while each message goes out as one
// line of the error stream. "a\r\nb" becomes "a  b", with two spaces.
QString oneLine(QString text) {
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

}  // namespace

// Passes every drawing call on to the oscilloscope's chart and notes which
// probe layers were drawn on, and which marked a spike, since the last look: a
// probe that got a set message with its input on makes its trace layer active
// before it draws.
class TraceChart : public ChartSink {
 public:
  // next may be null. Then each call is dropped, ActiveLayer falls back to the layer last set
  // here, and the range queries give 0.
  explicit TraceChart(ChartSink* next) : next_(next) {}

  void SetActiveLayer(int layer) override {
    active_ = layer;
    // Only layers 1 to 4 are tracked. The arrays have five slots so a layer number is its own
    // index, and slot 0 stays unused.
    if (layer >= 1 && layer <= 4) drawn_[layer] = true;
    if (next_) next_->SetActiveLayer(layer);
  }
  // The next sink's answer takes precedence. MarkSpike, however, charges the spike to the layer
  // last set through this wrapper.
  int ActiveLayer() const override { return next_ ? next_->ActiveLayer() : active_; }
  void SetDataColor(Rgb colour) override {
    if (next_) next_->SetDataColor(colour);
  }
  void SetLineWidth(int width) override {
    if (next_) next_->SetLineWidth(width);
  }
  void SetPenStyle(PenStyle style) override {
    if (next_) next_->SetPenStyle(style);
  }
  void MoveTo(double x, double y) override {
    if (next_) next_->MoveTo(x, y);
  }
  void DrawTo(double x, double y) override {
    if (next_) next_->DrawTo(x, y);
  }
  void MarkSpike(double x) override {
    // A spike counts for the layer most recently made active. A spike drawn before any
    // SetActiveLayer goes to layer 1, the initial value of active_.
    if (active_ >= 1 && active_ <= 4) spiked_[active_] = true;
    if (next_) next_->MarkSpike(x);
  }
  void SetScaleRange(int scale, double rangeHigh, double rangeLow) override {
    if (next_) next_->SetScaleRange(scale, rangeHigh, rangeLow);
  }
  double ScaleRangeHigh(int scale) const override { return next_ ? next_->ScaleRangeHigh(scale) : 0.0; }
  double ScaleRangeLow(int scale) const override { return next_ ? next_->ScaleRangeLow(scale) : 0.0; }
  void SetScaleVisible(int scale, bool visible) override {
    if (next_) next_->SetScaleVisible(scale, visible);
  }
  void SetLayerVisible(int layer, bool visible) override {
    if (next_) next_->SetLayerVisible(layer, visible);
  }

  ChartSink* next() const { return next_; }
  bool drawn(int layer) const { return drawn_[layer]; }
  bool spiked(int layer) const { return spiked_[layer]; }
  // Run calls this before every dispatcher call, so drawn and spiked describe that one call only.
  void forget() {
    drawn_ = {};
    spiked_ = {};
  }

 private:
  ChartSink* next_;
  int active_ = 1;
  std::array<bool, 5> drawn_{};
  std::array<bool, 5> spiked_{};
};

// ---------------------------------------------------------------------------

QString usageText() {
  // Printed unchanged by --help.
  return QStringLiteral(
      "Usage: kinetra-run [--steps N] [--watch NAME,NAME...] [--spikes] [--csv FILE] [--report NAME.html|NAME.pdf] "
      "PLAN\n"
      "       kinetra-run [--steps N] [--csv FILE] --sweep Step_N.current=FROM:TO:STEP --rate Scope_COLOUR\n"
      "                   [--slice K/N] PLAN\n"
      "Runs a body plan without showing a window and prints one CSV row per tick.\n"
      "\n"
      "  --steps N        clock steps to run (timer events; default 1000, at most 100000000)\n"
      "  --watch NAMES    parts whose published record gets columns NAME.mV,NAME.Uout,NAME.Rin;\n"
      "                   a synapse also gets NAME.weight, the STDP weight in use\n"
      "  --spikes         a column NAME.spike per probe: 1 where the part it shows fired\n"
      "  --csv FILE       write the trace to FILE instead of standard output (never the plan itself)\n"
      "  --report NAME.html, --report NAME.pdf\n"
      "                   after the run, write the lab report (with the plan's notes) and the\n"
      "                   oscilloscope's traces as NAME-traces.csv; may be given twice for both.\n"
      "                   Without --csv the trace is then not printed\n"
      "  --sweep STEP.current=FROM:TO:STEP\n"
      "                   run the plan once per current (pA, both ends included, at most 10000\n"
      "                   points) and print one CSV row of firing rates per current in place\n"
      "                   of the trace: needs --rate\n"
      "  --rate PROBE     the scope probe whose spikes the rates count: the first interval's\n"
      "                   rate and the rate over the last half of the step's pulse [Hz]\n"
      "  --check PLAN...  grade each plan by its assignment: one CSV row per plan with each\n"
      "                   check's value and pass or fail, then the checks passed and their number\n"
      "  --assignment TASK.pln\n"
      "                   with --check: grade every plan by the assignment of TASK.pln instead\n"
      "  --slice K/N      run only the K-th of N equal slices of the sweep's currents, in\n"
      "                   order (the rows of slices 1 to N together are the whole sweep)\n"
      "  --help           show this text\n"
      "  --version        show the version\n"
      "\n"
      "Columns: step,tick,resetX,resetY, then one per scope probe in the plan's table\n"
      "(absolute mV; null for no signal; empty when the probe drew nothing), then the\n"
      "watched parts, then the spike columns. The plan is only read.\n"
      "Exit status: 0 done, 1 some steps failed, 2 bad arguments, a plan that cannot be\n"
      "read, a report that cannot be written, or a trace that could not be written whole\n"
      "(full disk, file-size limit).\n");
}

// Walks the arguments once, left to right, and stops at the first bad one. A repeated --steps or
// --csv keeps its last value, --watch merges names without duplicates, and --report collects every
// name. The checks between options come only after the loop, so they see all options whatever
// their order.
ParseResult parseArguments(const QStringList& arguments) {
  Arguments a;
  auto fail = [](const QString& text) { return ParseResult{std::nullopt, text}; };
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    // "--name=value" and "--name value" both work.
    QString name = arg;
    std::optional<QString> value;
    // Only the first '=' splits. "--sweep=Step_1.current=0:400:20" gives the name "--sweep" and
    // the value "Step_1.current=0:400:20".
    if (arg.startsWith(QLatin1String("--")) && arg.contains(QLatin1Char('='))) {
      name = arg.section(QLatin1Char('='), 0, 0);
      value = arg.section(QLatin1Char('='), 1);
    }
    // Prefers a value given after '='. Otherwise it uses up the next argument by moving i forward,
    // so that argument is never taken as a plan. At the end of the list it gives nullopt.
    auto takeValue = [&]() -> std::optional<QString> {
      if (value) return value;
      if (i + 1 >= arguments.size()) return std::nullopt;
      return arguments[++i];
    };
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
      a.help = true;
    } else if (name == QLatin1String("--version")) {
      a.version = true;
    } else if (name == QLatin1String("--spikes")) {
      a.spikes = true;
    } else if (name == QLatin1String("--steps")) {
      const auto v = takeValue();
      if (!v) return fail(QStringLiteral("--steps needs a whole number of 0 or more"));
      if (const QString problem = parseSteps(*v, a.steps); !problem.isEmpty()) return fail(problem);
    } else if (name == QLatin1String("--watch")) {
      const auto v = takeValue();
      if (!v || v->isEmpty()) return fail(QStringLiteral("--watch needs part names separated by commas"));
      // Empty pieces are skipped and each piece is trimmed, so "A, ,B" gives A and B. A value made
      // only of commas adds nothing and raises no error.
      for (const QString& part : v->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        if (!isPartName(trimmed.toStdString()))
          return fail(QStringLiteral("--watch: no part is called \"%1\"").arg(ui::shortened(trimmed)));
        if (!a.watch.contains(trimmed)) a.watch << trimmed;
      }
    } else if (name == QLatin1String("--sweep")) {
      const auto v = takeValue();
      // With no value the text is empty, so the test below fails and prints the usage example.
      const QString text = v.value_or(QString());
      const QString target = text.section(QLatin1Char('='), 0, 0);
      // For "Step_1.current=0:400:20", target is "Step_1.current", part is "Step_1", and the part
      // after the dot must be exactly "current".
      const QString part = target.section(QLatin1Char('.'), 0, 0);
      if (!v || !text.contains(QLatin1Char('=')) || target.section(QLatin1Char('.'), 1) != QLatin1String("current"))
        return fail(QStringLiteral("--sweep needs STEP.current=FROM:TO:STEP, for example Step_1.current=0:400:20"));
      // Both tests are needed: the name must belong to the step family and must also be a part
      // that exists by name.
      if (familyOf(part.toStdString()) != PartFamily::Step || !isPartName(part.toStdString()))
        return fail(QStringLiteral("--sweep: \"%1\" is no step; the current of a step is swept (Step_1 ... Step_25)")
                        .arg(ui::shortened(part)));
      SweepRange range;
      if (const auto problem = parseSweepRange(text.section(QLatin1Char('='), 1).toStdString(), range))
        return fail(QStringLiteral("--sweep: ") + QString::fromStdString(*problem));
      // The whole range, not just its ends as typed, must lie between 0 and the step frame's
      // current limit.
      if (range.from < 0 || range.to > TStepFrame::kCurrentLimit)
        return fail(QStringLiteral("--sweep: a step's current runs from 0 to %1 pA").arg(TStepFrame::kCurrentLimit));
      a.sweepPart = part;
      a.sweep = range;
    } else if (name == QLatin1String("--rate")) {
      const auto v = takeValue();
      const std::string probe = v ? v->toStdString() : std::string();
      if (!v || familyOf(probe) != PartFamily::Scope || !isPartName(probe))
        return fail(QStringLiteral("--rate needs a scope probe: Scope_Blue, Scope_Red, Scope_Green or Scope_Black"));
      a.rateProbe = *v;
    } else if (name == QLatin1String("--check")) {
      a.check = true;
    } else if (name == QLatin1String("--check-row")) {
      a.check = true;
      a.checkRow = true;
    } else if (name == QLatin1String("--assignment")) {
      const auto v = takeValue();
      if (!v || v->isEmpty()) return fail(QStringLiteral("--assignment needs a plan file holding the assignment"));
      a.assignment = *v;
    } else if (name == QLatin1String("--slice")) {
      const auto v = takeValue();
      const std::string text = v ? v->toStdString() : std::string();
      if (const auto problem = parseSweepSlice(text, a.slice, a.slices))
        return fail(QStringLiteral("--slice: ") + QString::fromStdString(*problem));
    } else if (name == QLatin1String("--csv")) {
      const auto v = takeValue();
      if (!v || v->isEmpty()) return fail(QStringLiteral("--csv needs a file name"));
      a.csvFile = *v;
    } else if (name == QLatin1String("--report")) {
      const auto v = takeValue();
      // The suffix is compared in lower case, so ".PDF" is accepted. A bare ".html" has an empty
      // completeBaseName and is refused.
      const QString suffix = v ? QFileInfo(*v).suffix().toLower() : QString();
      if (!v || QFileInfo(*v).completeBaseName().isEmpty() ||
          (suffix != QLatin1String("html") && suffix != QLatin1String("pdf")))
        return fail(QStringLiteral("--report needs a file name ending in .html or .pdf"));
      a.reports << *v;
    } else if (name == QLatin1String("--")) {
      // Everything after is the plan (a plan name may start with "-").
      for (++i; i < arguments.size(); ++i) a.plans << arguments[i];
    } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
      return fail(QStringLiteral("unknown option %1").arg(ui::shortened(arg)));
    } else {
      a.plans << arg;
    }
  }
  // Only --check uses more than the first plan; the test below refuses extra plans otherwise.
  if (!a.plans.isEmpty()) a.plan = a.plans.first();
  // --help and --version need no plan, so they pass even when none is given.
  if (!a.help && !a.version && a.plan.isEmpty()) return fail(QStringLiteral("no plan file given (try --help)"));
  if (a.plans.size() > 1 && !a.check) return fail(QStringLiteral("only one plan file can be run"));
  if (!a.assignment.isEmpty() && !a.check) return fail(QStringLiteral("--assignment belongs to --check"));
  if (a.check && (a.sweep || !a.rateProbe.isEmpty() || !a.reports.isEmpty() || !a.watch.isEmpty() || a.spikes ||
                  !a.csvFile.isEmpty()))
    return fail(QStringLiteral("--check prints grades only: it takes plans and --assignment, nothing else"));
  // Holds when exactly one of --sweep and --rate was given.
  if (a.sweep.has_value() != !a.rateProbe.isEmpty())
    return fail(QStringLiteral("--sweep and --rate go together: the currents, and the probe whose spikes are counted"));
  if (a.slices > 1 && !a.sweep) return fail(QStringLiteral("--slice shares out a sweep: it needs --sweep"));
  if (a.sweep && (!a.reports.isEmpty() || !a.watch.isEmpty() || a.spikes))
    return fail(QStringLiteral("--sweep prints rates only: --watch, --spikes and --report belong to a single run"));
  return ParseResult{a, {}};
}

// Returns an empty string when the path names a regular file that the store loads without a
// message. Otherwise it returns a short reason in lower case, suitable after "cannot read plan
// ...:".
QString planProblem(const QString& absolutePath) {
  const std::string bytes = ui::fileNameBytes(absolutePath);
  struct stat st {};
  // The system's text for errno, such as a missing file, is kept on one line and lower-cased.
  if (::stat(bytes.c_str(), &st) != 0) return oneLine(QString::fromLocal8Bit(std::strerror(errno))).toLower();
  if (S_ISDIR(st.st_mode)) return QStringLiteral("it is a folder");
  if (!S_ISREG(st.st_mode)) return QStringLiteral("not a regular file");
  // The store reads it exactly as start-up will; it reports a file it cannot
  // open or inflate. Saving is off, so its close writes nothing.
  store::TPropSaveFile probe;
  probe.SetDisableAll(true);
  probe.SetCompressFile(true);
  probe.IsOwnDocument = ui::isPlanDocument;
  std::string message;
  // Only the first message is kept, since a later one usually follows from it.
  probe.OnMessage = [&message](const std::string& text) {
    if (message.empty()) message = text;
  };
  probe.LoadFile(bytes);
  if (!message.empty()) {
    // A load message on a file that cannot be read is reported as a permission problem, not as a
    // bad plan.
    if (::access(bytes.c_str(), R_OK) != 0) return QStringLiteral("permission denied");
    return QStringLiteral("not a plan file (%1)").arg(ui::shortened(oneLine(QString::fromStdString(message))));
  }
  return {};
}

namespace {

// Lines are handed to the output in pieces of about this size: one write per
// few hundred lines instead of one per line.
constexpr std::size_t kFlushSize = 64 * 1024;

// 24 bytes hold any 64-bit integer with its sign: at most 20 digits plus a minus.
template <typename Integer>
void appendInteger(std::string& line, Integer value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  line.append(buffer, result.ptr);
}

}  // namespace

void appendNumber(std::string& line, double value) {
  // to_chars with a precision is printf's conversion in the C locale, so this
  // is "%.9g" to the byte, without printf's format parsing and big-number
  // arithmetic on every value of every line.
  char buffer[40];
  // At 9 significant digits, 0.1 gives "0.1" and 1234567890.0 gives "1.23456789e+09". Forty bytes
  // hold any double in this form with room to spare.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
  line.append(buffer, result.ptr);
}

// There are three cases: an empty value adds nothing and leaves an empty cell, a null value adds
// the word null, and any other value adds its number.
void appendCsvValue(std::string& line, const SignalValue& value) {
  if (value.isEmpty()) return;
  if (value.isNull()) {
    line += "null";
    return;
  }
  appendNumber(line, value.toDouble());
}

std::string csvValue(const SignalValue& value) {
  std::string text;
  appendCsvValue(text, value);
  return text;
}

// The parts behind the columns, looked up once and again only when parts
// were created or destroyed, rather than by name on every line.
struct ResolvedColumns {
  // A watched name that currently has no part keeps part null and gets empty cells. synapseFamily
  // comes from the name alone, so a synapse-family column gets its NAME.weight cell even when
  // synapse is null; that cell is then left empty.
  struct Watched {
    const Part* part = nullptr;
    bool synapseFamily = false;  // a NAME.weight column follows
    const SynapsePart* synapse = nullptr;
  };
  std::vector<ScopeProbePart*> probes;  // as Runner::probes_; null where no such part exists now
  std::vector<Watched> watched;
  // recordCall compares this with the directory's current version and resolves again when they
  // differ.
  std::uint64_t directoryVersion = 0;
  // Run clears this because columns() may have rebuilt probes_.
  bool valid = false;
};

// ---------------------------------------------------------------------------

Runner::Runner(const QString& absolutePlan, const QStringList& watch, bool saveAtEnd)
    : watch_(watch), saveAtEnd_(saveAtEnd), resolved_(std::make_unique<ResolvedColumns>()) {
  // The windows are built hidden, with the clock stopped, from this plan; they are read-only
  // unless saving at the end was asked for.
  ui::StartupOptions options;
  options.show = false;
  options.startClock = false;
  options.workingFile = absolutePlan;
  options.readOnly = !saveAtEnd;
  windows_ = std::make_unique<ui::ApplicationWindows>(options);
  // What the program does when its main window is first activated: icons of
  // the plan onto the field, part windows prepared.
  windows_->mainWindow().firstActivation();
  // No event loop runs here: what start-up held back is said now.
  ui::deliverWaitingMessages();
  Circuit& circuit = windows_->mainWindow().circuit();
  // The wrapper takes over the circuit's existing chart as its next sink and replaces it, so every
  // draw call of the run goes through the layer flags first. The destructor puts the original
  // back.
  chart_ = std::make_unique<TraceChart>(circuit.chart);
  circuit.chart = chart_.get();
}

Runner::~Runner() {
  Circuit& circuit = windows_->mainWindow().circuit();
  // The chart is put back only if it is still this wrapper, so a chart that something else
  // installed since is kept.
  if (circuit.chart == chart_.get()) circuit.chart = chart_->next();
  if (leaveWindows_ && !saveAtEnd_) {
    (void)windows_.release();
    return;
  }
  windows_.reset();
}

// Rebuilds probes_ from the connection table and returns the header names. A scope probe gets a
// column when it is the source or sink of any row from 1 to kMaxConnections. With two connected
// probes, one watched synapse and spike columns on, the header has 4 + 2 + 4 + 2 = 12 names.
std::vector<std::string> Runner::columns() {
  const ConnectionTable& grid = windows_->mainWindow().circuit().Grid;
  probes_.clear();
  // Probe columns come in the order of the part names.
  for (const std::string& probe : allPartNames()) {
    if (familyOf(probe) != PartFamily::Scope) continue;
    for (int row = 1; row <= ConnectionTable::kMaxConnections; ++row) {
      const TConnect c = grid.getConnection(row);
      if (c.Source == probe || c.Sink == probe) {
        probes_.emplace_back(probe);
        break;
      }
    }
  }
  std::vector<std::string> names = {"step", "tick", "resetX", "resetY"};
  names.insert(names.end(), probes_.begin(), probes_.end());
  for (const QString& w : watch_) {
    for (const char* field : {".mV", ".Uout", ".Rin"}) names.push_back(w.toStdString() + field);
    if (familyOf(w.toStdString()) == PartFamily::Synapse) names.push_back(w.toStdString() + ".weight");
  }
  if (spikeColumns_)
    for (const std::string& probe : probes_) names.push_back(probe + ".spike");
  return names;
}

// Runs the given number of clock steps and returns the number of dispatcher calls they made. out
// may be null: rows are then still counted but not written, which is how sweeps run. It throws
// logic_error when the oscilloscope window is not a TfrmOscilloscope.
long Runner::run(long long steps, std::FILE* out) {
  ui::TfrmBodyPlan& main = windows_->mainWindow();
  auto* osc = qobject_cast<ui::TfrmOscilloscope*>(windows_->oscilloscope());
  if (osc == nullptr) throw std::logic_error("the oscilloscope window is missing");

  out_ = out;
  const std::vector<std::string> names = columns();
  resolved_->valid = false;
  line_.clear();
  // The extra 4096 bytes leave room for the line that pushes the buffer past kFlushSize.
  line_.reserve(kFlushSize + 4096);
  if (out_) {
    for (const std::string& n : names) {
      // The addresses are compared, so only the first name goes without a leading comma, even when
      // two names have the same text.
      if (&n != &names.front()) line_ += ',';
      line_ += n;
    }
    line_ += '\n';
  }

  // The same clock the oscilloscope runs, over the same controls and chart,
  // with each dispatcher call observed. The oscilloscope's own clock was
  // started at its creation and has not stepped; this one takes its place.
  SimulationClock clock(
      main.circuit(),
      [this, &main](bool resetX, bool resetY) {
        // The flags are cleared first, so recordCall sees only what this dispatcher call drew.
        // afterCall runs last and so sees the row already counted.
        chart_->forget();
        main.Dispatcher(resetX, resetY);
        recordCall(resetX, resetY);
        if (afterCall) afterCall(resetX, resetY);
      },
      *osc, osc->Scope());
  clock.FirstTime = true;

  const long before = calls_;
  // step_ starts at 1 and is the row's step column. The loop also ends as soon as write has
  // recorded an error, because further rows would be dropped anyway.
  for (step_ = 1; step_ <= steps && writeError_ == 0; ++step_) {
    try {
      clock.tmrCycleTimer();
    } catch (const std::exception& e) {
      // As in the program: the step ends, the next one runs again.
      if (failedSteps_++ == 0) firstError_ = oneLine(QString::fromUtf8(e.what()));
    }
  }
  // The rows still in the buffer go out now. out_ is then cleared so no later call writes to a
  // stream the caller may close.
  flush();
  out_ = nullptr;
  return calls_ - before;
}

// Looks the part up by name on each call. It gives false when the probe does not exist now, or
// when its trace layer marked no spike in the current dispatcher call.
bool Runner::probeSpiked(const std::string& probe) const {
  const auto* part = dynamic_cast<const ScopeProbePart*>(windows_->mainWindow().circuit().directory.existing(probe));
  return part != nullptr && chart_->spiked(part->style().traceLayer);
}

// Gives one row of a sweep: the plan is run with the step part set to this current, and ticks are
// collected where the probe spiked. The dynamic_cast to a reference throws bad_cast when the named
// part is not a StepPart.
SweepPoint runSweepPoint(const QString& absolutePlan, const QString& stepPart, double current, const QString& probe,
                         long long steps) {
  SweepPoint point;
  point.current = current;
  // A fresh program for every current, so no state of one run (a learnt
  // weight, a recovery variable) leaks into the next: each row is exactly
  // what a single run of the plan with that current gives.
  Runner runner(absolutePlan, {});
  Circuit& circuit = runner.windows().mainWindow().circuit();
  auto& step = dynamic_cast<StepPart&>(circuit.directory.find(stepPart.toStdString()));
  // The current field stops at its least step above 0; no current at all is
  // the generator switched off.
  if (current > 0) step.TStepFrame1.nsCurrent.setValue(current);
  step.setOn(current > 0);
  const std::string probeName = probe.toStdString();
  std::vector<int> spikeTicks;
  int restarts = 0;
  runner.afterCall = [&](bool resetX, bool) {
    // Only the clock's first sweep counts: the pulse repeats in the next.
    if (resetX) ++restarts;
    // restarts is 0 before the first call with resetX and 1 after it. Ticks are therefore
    // collected up to the second call with resetX, and calls that carry resetX are never counted
    // themselves.
    if (!resetX && restarts <= 1 && runner.probeSpiked(probeName)) spikeTicks.push_back(circuit.FTick);
  };
  runner.run(steps, nullptr);
  point.failedSteps = runner.failedSteps();
  point.rates =
      firingRates(spikeTicks, step.TStepFrame1.nsStart.intValue(), step.TStepFrame1.nsWidth.intValue(), circuit.Ftau);
  return point;
}

std::string sweepHeader(const QString& stepPart) {
  return sweepCsvHeader(stepPart.toStdString());
}

std::string sweepRow(const SweepPoint& point) {
  return sweepCsvRow(point.current, point.rates);
}

// Turns probes_ and watch_ into part pointers, once per directory version, keeping their order and
// leaving null where a part is missing. recordCall then walks pointers instead of looking parts up
// by name on every row.
void Runner::resolveColumns() {
  ResolvedColumns& r = *resolved_;
  const PartDirectory& directory = windows_->mainWindow().circuit().directory;
  r.probes.clear();
  for (const std::string& probe : probes_) r.probes.push_back(dynamic_cast<ScopeProbePart*>(directory.existing(probe)));
  r.watched.clear();
  for (const QString& w : watch_) {
    const std::string name = w.toStdString();
    ResolvedColumns::Watched c;
    c.part = directory.existing(name);
    c.synapseFamily = familyOf(name) == PartFamily::Synapse;
    c.synapse = dynamic_cast<const SynapsePart*>(c.part);
    r.watched.push_back(c);
  }
  r.directoryVersion = directory.version();
  r.valid = true;
}

// The buffer is cleared even when write drops the text because there is no stream or an error was
// recorded, so it never grows past one piece.
void Runner::flush() {
  if (!line_.empty()) write(line_);
  line_.clear();
}

// Counts every dispatcher call, then appends one row to the buffer when there is an output. The
// columns match columns() in order: step, tick, the two resets, probes, watched fields, then
// spikes.
void Runner::recordCall(bool resetX, bool resetY) {
  ++calls_;
  if (out_ == nullptr) return;
  Circuit& circuit = windows_->mainWindow().circuit();
  if (!resolved_->valid || resolved_->directoryVersion != circuit.directory.version()) resolveColumns();
  const ResolvedColumns& r = *resolved_;
  appendInteger(line_, step_);
  line_ += ',';
  // FTick goes out as an int, whatever its own type.
  appendInteger(line_, static_cast<int>(circuit.FTick));
  line_ += resetX ? ",1" : ",0";
  line_ += resetY ? ",1" : ",0";
  for (ScopeProbePart* part : r.probes) {
    line_ += ',';
    // A probe's cell stays empty when the part is gone or its layer drew nothing in this call. It
    // is "empty when the probe drew nothing" in the usage text.
    if (part && chart_->drawn(part->style().traceLayer)) appendCsvValue(line_, part->TScopeFrame1.Vin);
  }
  for (const ResolvedColumns::Watched& w : r.watched) {
    static const TTagRec kNoRecord{};
    // A watched name without a part reads a default-constructed record, so its cells are whatever
    // that record's empty values print.
    const TTagRec& rec = w.part ? w.part->Tag() : kNoRecord;
    line_ += ',';
    appendCsvValue(line_, rec.mV);
    line_ += ',';
    appendCsvValue(line_, rec.Uout);
    line_ += ',';
    appendCsvValue(line_, rec.Rin);
    if (w.synapseFamily) {
      line_ += ',';
      if (w.synapse) appendCsvValue(line_, w.synapse->TSynapseFrame1.nlWeight.value());
    }
  }
  if (spikeColumns_) {
    for (ScopeProbePart* part : r.probes) {
      line_ += ',';
      const int layer = part ? part->style().traceLayer : 0;
      // The spike cell is 1 or 0 only for a layer that drew in this call; otherwise it is empty,
      // like the probe's value cell.
      if (part && chart_->drawn(layer)) line_ += chart_->spiked(layer) ? '1' : '0';
    }
  }
  line_ += '\n';
  // Rows pile up until the buffer passes 64 KiB, which keeps the number of writes low on long
  // runs.
  if (line_.size() >= kFlushSize) flush();
}

// After the first failure out_ becomes null and every later write is dropped. run's loop sees
// writeError_ and stops stepping.
void Runner::write(const std::string& text) {
  if (out_ == nullptr || writeError_ != 0) return;
  // A full disk shows only when the stream's buffer goes out, so the stream's
  // error mark is looked at as well as the call's result.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), out_) != text.size() || std::ferror(out_)) {
    // A failure that left errno at 0 is recorded as EIO, so a recorded error is never 0.
    writeError_ = errno != 0 ? errno : EIO;
    out_ = nullptr;
  }
}

// ---------------------------------------------------------------------------

std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// Grades one plan. Without a reference it uses the plan's own assignment. cells gets ",value,pass"
// or ",value,fail" per result, with an empty value when none was measured, and total gets
// ",passed,count". For two checks where the first measured 12.5 and passed and the second measured
// nothing and failed, cells is ",12.5,pass,,fail" and total is ",1,2".
PlanGrade gradePlan(const QString& absolutePlan, const assign::Assignment* reference) {
  PlanGrade grade;
  // Set first, so a plan that cannot be read still yields empty passed and total cells.
  grade.total = ",,";
  if (const QString problem = planProblem(absolutePlan); !problem.isEmpty()) {
    grade.problem = QStringLiteral("cannot read the plan: %1").arg(problem);
    return grade;
  }
  // Start-up reads the plan's assignment as the program does and says what
  // it left out of it (through the message hook).
  Runner runner(absolutePlan, {});
  const std::optional<assign::Assignment>& own = runner.windows().mainWindow().assignmentPanel()->assignment();
  if (reference == nullptr) {
    if (!own) {
      grade.problem = QStringLiteral("the plan holds no assignment that can be used");
      return grade;
    }
    // The assignment is read again through the store to see whether the reader dropped any checks.
    // That leaves the grade incomplete, but grading still goes on.
    if (!assign::readAssignment(runner.windows().mainWindow().PropSaveFile1()).problem.empty())
      grade.problem = QStringLiteral("checks of its assignment were left out");
  }
  const assign::Assignment& task = reference ? *reference : *own;
  const auto* osc = qobject_cast<ui::TfrmOscilloscope*>(runner.windows().oscilloscope());
  const assign::Evaluation evaluation =
      assign::evaluate(task, runner.windows().mainWindow().circuit(), osc ? osc->PositionRight() : 0);
  grade.checks = task.checks.size();
  for (std::size_t i = 0; i < evaluation.results.size(); ++i) {
    const assign::CheckResult& r = evaluation.results[i];
    grade.cells += ',';
    if (r.value) appendNumber(grade.cells, *r.value);
    grade.cells += r.passed ? ",pass" : ",fail";
    // Only the first problem is kept. A check with a note makes the grade incomplete through the
    // test below.
    if (!r.note.empty() && grade.problem.isEmpty())
      grade.problem = QStringLiteral("check %1 not measured: %2").arg(i + 1).arg(QString::fromStdString(r.note));
  }
  grade.total = "," + std::to_string(evaluation.passed) + "," + std::to_string(grade.checks);
  // complete requires the evaluation to be complete and no problem noted.
  grade.complete = evaluation.complete && grade.problem.isEmpty();
  return grade;
}

namespace {

// The assignment a --check grades every plan by, from --assignment's file.
std::optional<assign::Assignment> readReference(const QString& absoluteTask, QString& problem, QString& note) {
  if (const QString why = planProblem(absoluteTask); !why.isEmpty()) {
    problem = why;
    return std::nullopt;
  }
  store::TPropSaveFile task;
  task.SetDisableAll(true);
  task.SetCompressFile(true);
  task.IsOwnDocument = ui::isPlanDocument;
  task.LoadFile(ui::fileNameBytes(absoluteTask));
  assign::ReadResult read = assign::readAssignment(task);
  note = QString::fromStdString(read.problem);
  if (!read.assignment) problem = note.isEmpty() ? QStringLiteral("it holds no assignment") : note;
  return read.assignment;
}

QString absolutePath(const QString& name) {
  // Relative names are joined to the current folder and cleaned, so "../a.pln" run from /data/run
  // becomes /data/a.pln.
  return QDir::cleanPath(name.startsWith(QLatin1Char('/')) ? name : QDir::currentPath() + QLatin1Char('/') + name);
}

// --check over every plan given: one process per plan, as many at once as
// the machine has cores, each a --check-row of this same program (the
// windows a plan runs in belong to one thread of one process). Rows come out
// in the order the plans were given.
int checkPlans(const Arguments& a, const std::function<void(const QString&)>& say) {
  // The reference assignment is read once in the parent. A failure ends the check with kExitUsage
  // before any plan is graded.
  std::optional<assign::Assignment> reference;
  QString absoluteTask;
  if (!a.assignment.isEmpty()) {
    absoluteTask = absolutePath(a.assignment);
    QString problem, note;
    reference = readReference(absoluteTask, problem, note);
    if (!reference) {
      say(QStringLiteral("cannot use the assignment of \"%1\": %2").arg(ui::displayFileName(a.assignment), problem));
      return kExitUsage;
    }
    // A child would repeat the same note, so only the parent prints it.
    if (!note.isEmpty() && !a.checkRow) say(QStringLiteral("%1: %2").arg(ui::displayFileName(a.assignment), note));
  }
  std::vector<PlanGrade> grades(static_cast<std::size_t>(a.plans.size()));
  auto gradeHere = [&](qsizetype i) {
    grades[static_cast<std::size_t>(i)] = gradePlan(absolutePath(a.plans[i]), reference ? &*reference : nullptr);
  };
  // A child always grades exactly one plan, plans[0]: the parent passes it one plan after "--".
  if (a.checkRow || a.plans.size() == 1) {
    gradeHere(0);
  } else {
    const int cores = std::max(1, QThread::idealThreadCount());
    struct Running {
      qsizetype index;
      std::unique_ptr<QProcess> process;
    };
    std::vector<Running> running;
    qsizetype next = 0;
    auto collect = [&](Running& r) {
      r.process->waitForFinished(-1);
      PlanGrade& g = grades[static_cast<std::size_t>(r.index)];
      const QList<QByteArray> lines = r.process->readAllStandardOutput().split('\n');
      bool ok = false;
      // A child writes three lines: the count of checks, the cells and the total. Splitting at
      // '\n' also gives an empty piece after the last line. ok comes only from the first line
      // parsing as a number, and a child's exit code 0 means its grade was complete.
      if (r.process->exitStatus() == QProcess::NormalExit && lines.size() >= 3) {
        g.checks = lines[0].toULongLong(&ok);
        g.cells = lines[1].toStdString();
        g.total = lines[2].toStdString();
        g.complete = r.process->exitCode() == 0;
      }
      if (!ok) {
        // The grade is cleared so a half-read row cannot pass as a result. The plan gets empty
        // cells and a problem message.
        g = PlanGrade{};
        g.total = ",,";
        g.problem = QStringLiteral("the check of this plan ended abnormally");
      }
    };
    while (next < a.plans.size() || !running.empty()) {
      while (next < a.plans.size() && static_cast<int>(running.size()) < cores) {
        auto process = std::make_unique<QProcess>();
        // The child's messages go straight to this process's error stream, while its standard
        // output is kept for the row.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{QStringLiteral("--check-row")};
        if (reference) arguments << QStringLiteral("--assignment") << absoluteTask;
        arguments << QStringLiteral("--") << a.plans[next];
        process->start(QCoreApplication::applicationFilePath(), arguments);
        running.push_back({next++, std::move(process)});
      }
      // Waiting always starts with the oldest child, so rows come back in the order given, even if
      // a later child finishes first. After each collection one slot opens for the next plan.
      collect(running.front());
      running.erase(running.begin());
    }
  }

  bool complete = true;
  std::size_t widest = 0;
  // The header has as many check column pairs as the plan with the most checks. A plan with fewer
  // gets ",," per missing check, so passed and total always line up. With widest 3 and a plan of 1
  // check, four commas are added before its total.
  for (const PlanGrade& g : grades) widest = std::max(widest, g.checks);
  std::string text;
  // A child prints only the protocol lines, with no header and no file column. Its problems still
  // go to the error stream below.
  if (a.checkRow) {
    const PlanGrade& g = grades.front();
    text = std::to_string(g.checks) + "\n" + g.cells + "\n" + g.total + "\n";
  } else {
    text = "file";
    for (std::size_t i = 1; i <= widest; ++i)
      text += ",check" + std::to_string(i) + ",check" + std::to_string(i) + "_pass";
    text += ",passed,total\n";
  }
  for (qsizetype i = 0; i < a.plans.size(); ++i) {
    const PlanGrade& g = grades[static_cast<std::size_t>(i)];
    complete = complete && g.complete;
    if (!g.problem.isEmpty()) say(QStringLiteral("%1: %2").arg(ui::displayFileName(a.plans[i]), g.problem));
    if (a.checkRow) continue;
    text += csvField(ui::displayFileName(a.plans[i]).toStdString()) + g.cells;
    for (std::size_t c = g.checks; c < widest; ++c) text += ",,";
    text += g.total + "\n";
  }
  errno = 0;
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    say(QStringLiteral("cannot write standard output: %1")
            .arg(QString::fromLocal8Bit(std::strerror(errno ? errno : EIO))));
    return kExitUsage;
  }
  // A clean run returns 0. A run where any plan's grade is incomplete returns kExitTickErrors.
  return complete ? 0 : kExitTickErrors;
}

}  // namespace

int runMain(const QStringList& arguments, std::FILE* err) {
  // Every message goes out on one line, shortened, with the program name in front.
  auto say = [err](const QString& text) {
    std::fprintf(err, "kinetra-run: %s\n", qPrintable(ui::shortened(oneLine(text))));
  };
  auto refuse = [&say](const QString& text) {
    say(text);
    return kExitUsage;
  };
  const ParseResult parsed = parseArguments(arguments);
  if (!parsed.arguments) return refuse(parsed.error);
  const Arguments& a = *parsed.arguments;
  // What the output is called in messages.
  const QString outputName = a.csvFile.isEmpty() ? QStringLiteral("standard output")
                                                 : QStringLiteral("\"%1\"").arg(ui::displayFileName(a.csvFile));
  auto systemText = [](int error) { return QString::fromLocal8Bit(std::strerror(error)); };
  // Output still buffered for standard output is pushed out here, so a write failure becomes exit
  // status 2 and not a silent 0.
  auto finishStdout = [&]() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
      return refuse(QStringLiteral("cannot write %1: %2").arg(outputName, systemText(errno != 0 ? errno : EIO)));
    return 0;
  };
  if (a.help || a.version) {
    // KINETRA_VERSION is a string literal joined into the text at compile time.
    std::fputs(a.help ? qPrintable(usageText()) : "kinetra-run " KINETRA_VERSION "\n", stdout);
    return finishStdout();
  }

  if (a.check) {
    // Every plan gets its row, also one that cannot be read.
    ui::setMessageHook([&say](const QString& text) { say(text); });
    // Every file request is answered with no file, so no dialog waits for an answer.
    ui::setFileHook([](const ui::FileRequest&) { return QString(); });
    const int status = checkPlans(a, say);
    ui::setMessageHook({});
    ui::setFileHook({});
    return status;
  }

  // An absolute name: a bare file name would otherwise be looked for beside
  // the program rather than in the current folder.
  const QString plan =
      QDir::cleanPath(a.plan.startsWith(QLatin1Char('/')) ? a.plan : QDir::currentPath() + QLatin1Char('/') + a.plan);
  if (const QString problem = planProblem(plan); !problem.isEmpty())
    return refuse(QStringLiteral("cannot read plan \"%1\": %2").arg(ui::displayFileName(a.plan), problem));

  for (const QString& report : a.reports) {
    const QFileInfo info(report);
    // canonicalFilePath is empty for a file that does not exist, so only existing reports are
    // compared with the plan.
    if (info.exists() && info.canonicalFilePath() == QFileInfo(plan).canonicalFilePath())
      return refuse(QStringLiteral("the report would overwrite the plan"));
  }

  // With a report and no --csv file, out stays null and no trace is printed.
  std::FILE* out = a.reports.isEmpty() ? stdout : nullptr;
  if (!a.csvFile.isEmpty()) {
    const std::string csv = ui::fileNameBytes(a.csvFile);
    // Also through a hard or symbolic link: opening it would empty the plan.
    if (store::sameFile(csv, ui::fileNameBytes(plan)))
      return refuse(QStringLiteral("the CSV file %1 is the plan itself; it would overwrite the plan").arg(outputName));
    errno = 0;
    // Opening with "w" empties the file. That is why the link check above must come first.
    out = std::fopen(csv.c_str(), "w");
    if (out == nullptr) return refuse(QStringLiteral("cannot write %1: %2").arg(outputName, systemText(errno)));
  }

  // Anything the windows would show in a message box goes to the error
  // stream instead; nothing may wait for a click here.
  ui::setMessageHook([&say](const QString& text) { say(text); });
  ui::setFileHook([](const ui::FileRequest&) { return QString(); });
  int status = 0;
  int writeError = 0;
  if (a.sweep) {
    std::string text = sweepHeader(a.sweepPart);
    int failed = 0;
    const std::vector<double> all = a.sweep->values();
    // Picks the part of the list of currents that this slice runs. Without --slice the slice
    // covers the whole list.
    const SweepSlice slice = sweepSlice(static_cast<long long>(all.size()), a.slice, a.slices);
    for (long long i = slice.first; i < slice.first + slice.count; ++i) {
      const double current = all[static_cast<std::size_t>(i)];
      const SweepPoint point = runSweepPoint(plan, a.sweepPart, current, a.rateProbe, a.steps);
      failed += point.failedSteps;
      text += sweepRow(point);
      // Row by row, so a long sweep shows its progress.
      errno = 0;
      if (std::fputs(text.c_str(), out) < 0 || std::fflush(out) != 0) {
        writeError = errno != 0 ? errno : EIO;
        break;
      }
      text.clear();
    }
    if (failed > 0) {
      say(QStringLiteral("%1 clock step(s) failed over the sweep").arg(failed));
      status = kExitTickErrors;
    }
  } else {
    Runner runner(plan, a.watch);
    // The runner's destructor will then leave the windows to process exit instead of destroying
    // them.
    runner.leaveWindowsToProcessExit();
    runner.setSpikeColumns(a.spikes);
    runner.run(a.steps, out);
    writeError = runner.writeError();
    if (runner.failedSteps() > 0) {
      say(QStringLiteral("%1 clock step(s) failed; first: %2").arg(runner.failedSteps()).arg(runner.firstError()));
      status = kExitTickErrors;
    }
    if (!a.reports.isEmpty()) {
      // As the program writes it, with the notes the plan keeps.
      ui::ApplicationWindows& windows = runner.windows();
      // The report is gathered from the windows after the run, so it holds the traces just drawn
      // and the notes stored in the plan.
      const ui::LabReport report =
          ui::gatherLabReport(windows.labReportSources(), QFileInfo(plan).completeBaseName(), QString(),
                              ui::readLabNotes(windows.mainWindow().PropSaveFile1()));
      for (const QString& name : a.reports) {
        const bool pdf = QFileInfo(name).suffix().toLower() == QLatin1String("pdf");
        QString error;
        ui::writeLabReport(report, name, !pdf, pdf, &error);
        if (!error.isEmpty()) {
          // refuse prints the message; its return value is not used here. The status is set
          // instead, and the remaining report names are skipped.
          refuse(QStringLiteral("cannot write the report: %1").arg(error));
          status = kExitUsage;
          break;
        }
      }
    }
  }
  // The hooks are cleared before the output is closed, so nothing outlives the lambdas that
  // capture say.
  ui::setMessageHook({});
  ui::setFileHook({});
  // The last buffered lines go out only now: their failure counts as much as
  // any other.
  if (out == nullptr) {
    // The report took the trace's place.
  } else if (out != stdout) {
    errno = 0;
    // fclose writes the last buffered rows. Its error is kept only when no earlier write error was
    // recorded, so the first cause is the one reported.
    if (std::fclose(out) != 0 && writeError == 0) writeError = errno != 0 ? errno : EIO;
  } else if (writeError == 0) {
    errno = 0;
    // Standard output is flushed but not closed.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) writeError = errno != 0 ? errno : EIO;
  }
  // A write error gives kExitUsage, even when some steps also failed.
  if (writeError != 0) return refuse(QStringLiteral("cannot write %1: %2").arg(outputName, systemText(writeError)));
  return status;
}

}  // namespace kinetra::runner
