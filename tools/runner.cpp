#include "runner.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <exception>
#include <stdexcept>

#include "sim/chart_sink.h"
#include "sim/circuit.h"
#include "sim/clock.h"
#include "sim/part_names.h"
#include "sim/scope_probe.h"
#include "sim/synapse.h"
#include "store/prop_save_file.h"
#include "ui/common/dialogs.h"
#include "ui/plan/main_window.h"
#include "ui/plan/startup.h"
#include "ui/scope/oscilloscope.h"

namespace kinetra::runner {

namespace {

bool parseSteps(const QString& text, int& steps) {
  bool ok = false;
  const int n = text.toInt(&ok);
  if (!ok || n < 0) return false;
  steps = n;
  return true;
}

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
  explicit TraceChart(ChartSink* next) : next_(next) {}

  void SetActiveLayer(int layer) override {
    active_ = layer;
    if (layer >= 1 && layer <= 4) drawn_[layer] = true;
    if (next_) next_->SetActiveLayer(layer);
  }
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
  return QStringLiteral(
      "Usage: kinetra-run [--steps N] [--watch NAME,NAME...] [--spikes] [--csv FILE] PLAN\n"
      "Runs a body plan without showing a window and prints one CSV row per tick.\n"
      "\n"
      "  --steps N        clock steps to run (timer events; default 1000)\n"
      "  --watch NAMES    parts whose published record gets columns NAME.mV,NAME.Uout,NAME.Rin;\n"
      "                   a synapse also gets NAME.weight, the STDP weight in use\n"
      "  --spikes         a column NAME.spike per probe: 1 where the part it shows fired\n"
      "  --csv FILE       write the trace to FILE instead of standard output\n"
      "  --help           show this text\n"
      "  --version        show the version\n"
      "\n"
      "Columns: step,tick,resetX,resetY, then one per scope probe in the plan's table\n"
      "(absolute mV; null for no signal; empty when the probe drew nothing), then the\n"
      "watched parts, then the spike columns. The plan is only read. Exit status: 0 done, 1 some steps failed,\n"
      "2 bad arguments or a plan that cannot be read.\n");
}

ParseResult parseArguments(const QStringList& arguments) {
  Arguments a;
  auto fail = [](const QString& text) { return ParseResult{std::nullopt, text}; };
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    // "--name=value" and "--name value" both work.
    QString name = arg;
    std::optional<QString> value;
    if (arg.startsWith(QLatin1String("--")) && arg.contains(QLatin1Char('='))) {
      name = arg.section(QLatin1Char('='), 0, 0);
      value = arg.section(QLatin1Char('='), 1);
    }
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
      if (!v || !parseSteps(*v, a.steps)) return fail(QStringLiteral("--steps needs a whole number of 0 or more"));
    } else if (name == QLatin1String("--watch")) {
      const auto v = takeValue();
      if (!v || v->isEmpty()) return fail(QStringLiteral("--watch needs part names separated by commas"));
      for (const QString& part : v->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        if (!isPartName(trimmed.toStdString()))
          return fail(QStringLiteral("--watch: no part is called \"%1\"").arg(trimmed));
        if (!a.watch.contains(trimmed)) a.watch << trimmed;
      }
    } else if (name == QLatin1String("--csv")) {
      const auto v = takeValue();
      if (!v || v->isEmpty()) return fail(QStringLiteral("--csv needs a file name"));
      a.csvFile = *v;
    } else if (name == QLatin1String("--")) {
      // Everything after is the plan (a plan name may start with "-").
      for (++i; i < arguments.size(); ++i) {
        if (!a.plan.isEmpty()) return fail(QStringLiteral("only one plan file can be run"));
        a.plan = arguments[i];
      }
    } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
      return fail(QStringLiteral("unknown option %1").arg(arg));
    } else {
      if (!a.plan.isEmpty()) return fail(QStringLiteral("only one plan file can be run"));
      a.plan = arg;
    }
  }
  if (!a.help && !a.version && a.plan.isEmpty()) return fail(QStringLiteral("no plan file given (try --help)"));
  return ParseResult{a, {}};
}

QString planProblem(const QString& absolutePath) {
  const QFileInfo info(absolutePath);
  if (!info.exists()) return QStringLiteral("no such file");
  if (info.isDir()) return QStringLiteral("it is a folder");
  if (!info.isFile()) return QStringLiteral("not a regular file");
  // The store reads it exactly as start-up will; it reports a file it cannot
  // open or inflate. Saving is off, so its close writes nothing.
  store::TPropSaveFile probe;
  probe.SetDisableAll(true);
  probe.SetCompressFile(true);
  std::string message;
  probe.OnMessage = [&message](const std::string& text) {
    if (message.empty()) message = text;
  };
  probe.LoadFile(absolutePath.toStdString());
  if (!message.empty()) {
    if (!info.isReadable()) return QStringLiteral("permission denied");
    return QStringLiteral("not a plan file (%1)").arg(oneLine(QString::fromStdString(message)));
  }
  return {};
}

std::string csvValue(const SignalValue& value) {
  if (value.isEmpty()) return {};
  if (value.isNull()) return "null";
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.9g", value.toDouble());
  return buffer;
}

// ---------------------------------------------------------------------------

Runner::Runner(const QString& absolutePlan, const QStringList& watch) : watch_(watch) {
  ui::StartupOptions options;
  options.show = false;
  options.startClock = false;
  options.workingFile = absolutePlan;
  options.readOnly = true;
  windows_ = std::make_unique<ui::ApplicationWindows>(options);
  // What the program does when its main window is first activated: icons of
  // the plan onto the field, part windows prepared.
  windows_->mainWindow().firstActivation();
  // No event loop runs here: what start-up held back is said now.
  ui::deliverWaitingMessages();
  Circuit& circuit = windows_->mainWindow().circuit();
  chart_ = std::make_unique<TraceChart>(circuit.chart);
  circuit.chart = chart_.get();
}

Runner::~Runner() {
  Circuit& circuit = windows_->mainWindow().circuit();
  if (circuit.chart == chart_.get()) circuit.chart = chart_->next();
  windows_.reset();
}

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

long Runner::run(int steps, std::FILE* out) {
  ui::TfrmBodyPlan& main = windows_->mainWindow();
  auto* osc = qobject_cast<ui::TfrmOscilloscope*>(windows_->oscilloscope());
  if (osc == nullptr) throw std::logic_error("the oscilloscope window is missing");

  out_ = out;
  const std::vector<std::string> names = columns();
  if (out_) {
    std::string header;
    for (const std::string& n : names) header += (header.empty() ? "" : ",") + n;
    header += '\n';
    std::fputs(header.c_str(), out_);
  }

  // The same clock the oscilloscope runs, over the same controls and chart,
  // with each dispatcher call observed. The oscilloscope's own clock was
  // started at its creation and has not stepped; this one takes its place.
  SimulationClock clock(
      main.circuit(),
      [this, &main](bool resetX, bool resetY) {
        chart_->forget();
        main.Dispatcher(resetX, resetY);
        recordCall(resetX, resetY);
        if (afterCall) afterCall(resetX, resetY);
      },
      *osc, osc->Scope());
  clock.FirstTime = true;

  const long before = calls_;
  for (step_ = 1; step_ <= steps; ++step_) {
    try {
      clock.tmrCycleTimer();
    } catch (const std::exception& e) {
      // As in the program: the step ends, the next one runs again.
      if (failedSteps_++ == 0) firstError_ = oneLine(QString::fromUtf8(e.what()));
    }
  }
  out_ = nullptr;
  return calls_ - before;
}

void Runner::recordCall(bool resetX, bool resetY) {
  ++calls_;
  if (out_ == nullptr) return;
  Circuit& circuit = windows_->mainWindow().circuit();
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%d,%d,%d,%d", step_, static_cast<int>(circuit.FTick), resetX ? 1 : 0,
                resetY ? 1 : 0);
  line_ = buffer;
  for (const std::string& probe : probes_) {
    line_ += ',';
    auto* part = dynamic_cast<ScopeProbePart*>(circuit.directory.existing(probe));
    if (part && chart_->drawn(part->style().traceLayer)) line_ += csvValue(part->TScopeFrame1.Vin);
  }
  for (const QString& w : watch_) {
    const Part* part = circuit.directory.existing(w.toStdString());
    const TTagRec rec = part ? part->Tag() : TTagRec{};
    line_ += ',';
    line_ += csvValue(rec.mV);
    line_ += ',';
    line_ += csvValue(rec.Uout);
    line_ += ',';
    line_ += csvValue(rec.Rin);
    if (familyOf(w.toStdString()) == PartFamily::Synapse) {
      line_ += ',';
      if (const auto* synapse = dynamic_cast<const SynapsePart*>(part))
        line_ += csvValue(synapse->TSynapseFrame1.nlWeight.value());
    }
  }
  if (spikeColumns_) {
    for (const std::string& probe : probes_) {
      line_ += ',';
      auto* part = dynamic_cast<ScopeProbePart*>(circuit.directory.existing(probe));
      const int layer = part ? part->style().traceLayer : 0;
      if (part && chart_->drawn(layer)) line_ += chart_->spiked(layer) ? '1' : '0';
    }
  }
  line_ += '\n';
  std::fputs(line_.c_str(), out_);
}

// ---------------------------------------------------------------------------

int runMain(const QStringList& arguments, std::FILE* err) {
  auto refuse = [err](const QString& text) {
    std::fprintf(err, "kinetra-run: %s\n", qPrintable(oneLine(text)));
    return kExitUsage;
  };
  const ParseResult parsed = parseArguments(arguments);
  if (!parsed.arguments) return refuse(parsed.error);
  const Arguments& a = *parsed.arguments;
  if (a.help) {
    std::fputs(qPrintable(usageText()), stdout);
    return 0;
  }
  if (a.version) {
    std::fputs("kinetra-run " KINETRA_VERSION "\n", stdout);
    return 0;
  }

  // An absolute name: a bare file name would otherwise be looked for beside
  // the program rather than in the current folder.
  const QString plan = QFileInfo(a.plan).absoluteFilePath();
  if (const QString problem = planProblem(plan); !problem.isEmpty())
    return refuse(QStringLiteral("cannot read plan \"%1\": %2").arg(a.plan, problem));

  std::FILE* out = stdout;
  if (!a.csvFile.isEmpty()) {
    const QFileInfo csv(a.csvFile);
    if (csv.exists() && csv.canonicalFilePath() == QFileInfo(plan).canonicalFilePath())
      return refuse(QStringLiteral("the CSV file would overwrite the plan"));
    out = std::fopen(QFile::encodeName(csv.absoluteFilePath()).constData(), "w");
    if (out == nullptr) return refuse(QStringLiteral("cannot write \"%1\"").arg(a.csvFile));
  }

  // Anything the windows would show in a message box goes to the error
  // stream instead; nothing may wait for a click here.
  ui::setMessageHook([err](const QString& text) { std::fprintf(err, "kinetra-run: %s\n", qPrintable(oneLine(text))); });
  ui::setFileHook([](const ui::FileRequest&) { return QString(); });

  int status = 0;
  {
    Runner runner(plan, a.watch);
    runner.setSpikeColumns(a.spikes);
    runner.run(a.steps, out);
    if (runner.failedSteps() > 0) {
      std::fprintf(err, "kinetra-run: %d clock step(s) failed; first: %s\n", runner.failedSteps(),
                   qPrintable(runner.firstError()));
      status = kExitTickErrors;
    }
  }
  if (out != stdout) {
    if (std::fclose(out) != 0) return refuse(QStringLiteral("cannot write \"%1\"").arg(a.csvFile));
  } else {
    std::fflush(stdout);
  }
  ui::setMessageHook({});
  ui::setFileHook({});
  return status;
}

}  // namespace kinetra::runner
