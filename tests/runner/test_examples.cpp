// The example plans through the real kinetra-run process: each must show on
// its probes what it was made to show, and the runner must leave every file
// but its CSV alone.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../sim/help_page_values.h"
#include "runner_test_classes.h"

namespace {

constexpr double kRest = -60.0;  // FVr of the regular spiking type the examples use

struct Run {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

Run runner(const QStringList& arguments, const QString& workingDir = {}) {
  QProcess p;
  if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
  p.start(QStringLiteral(KINETRA_RUN_PATH), arguments);
  Run r;
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    return r;
  }
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

QString example(const char* name) {
  return QStringLiteral(KINETRA_EXAMPLES_DIR "/") + QLatin1String(name) + QStringLiteral(".pln");
}

// The CSV a run printed, with columns by name.
struct Trace {
  QStringList header;
  std::vector<QStringList> rows;

  int col(const QString& name) const {
    const int i = static_cast<int>(header.indexOf(name));
    if (i < 0) qFatal("no column %s", qPrintable(name));
    return i;
  }
  QString cell(size_t row, const QString& name) const { return rows[row][col(name)]; }
  double num(size_t row, const QString& name) const { return cell(row, name).toDouble(); }
  // The ordinary ticks of the first sweep: tick -> row.
  std::map<int, size_t> firstSweep() const {
    std::map<int, size_t> ticks;
    const int step = col("step"), tick = col("tick"), resetX = col("resetX");
    for (size_t r = 0; r < rows.size(); ++r) {
      if (rows[r][resetX] == QLatin1String("1")) {
        if (rows[r][step].toInt() > 1) break;  // the wrap ends the sweep
        continue;
      }
      ticks.emplace(rows[r][tick].toInt(), r);
    }
    return ticks;
  }
  // Ticks of the first sweep at which a probe's trace rises through 0 mV.
  std::vector<int> spikes(const QString& probe) const {
    std::vector<int> at;
    double before = kRest;
    for (const auto& [tick, row] : firstSweep()) {
      const double v = num(row, probe);
      if (v > 0 && before <= 0) at.push_back(tick);
      before = v;
    }
    return at;
  }
};

Trace parse(const QByteArray& csv) {
  Trace t;
  const QList<QByteArray> lines = csv.split('\n');
  for (const QByteArray& line : lines) {
    if (line.isEmpty()) continue;
    const QStringList cells = QString::fromUtf8(line).split(QLatin1Char(','));
    if (t.header.isEmpty())
      t.header = cells;
    else
      t.rows.push_back(cells);
  }
  return t;
}

Trace runExample(const char* name, int steps, const QString& watch = {}) {
  QStringList args{QStringLiteral("--steps"), QString::number(steps)};
  if (!watch.isEmpty()) args << QStringLiteral("--watch") << watch;
  args << example(name);
  const Run r = runner(args);
  if (r.exitCode != 0) qFatal("kinetra-run %s exited with %d: %s", name, r.exitCode, r.err.constData());
  return parse(r.out);
}

// The ticks at which a part fired, sweep by sweep: a soma's or axon's
// recovery output jumps by d (100 pA for the regular spiking type) at a spike.
std::vector<std::vector<int>> spikeTicks(const Trace& t, const QString& part) {
  std::vector<std::vector<int>> sweeps;
  const int resetX = t.col("resetX"), tick = t.col("tick"), u = t.col(part + ".Uout");
  std::optional<double> before;
  for (size_t r = 0; r < t.rows.size(); ++r) {
    if (t.rows[r][resetX] == QLatin1String("1")) {
      if (sweeps.empty() || !sweeps.back().empty() || before) sweeps.emplace_back();
      before.reset();
      continue;
    }
    const double now = t.rows[r][u].toDouble();
    if (before && now - *before > 50) sweeps.back().push_back(t.rows[r][tick].toInt());
    before = now;
  }
  return sweeps;
}

QStringList filesIn(const QString& dir) {
  return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

QByteArray contents(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestExamples : public QObject {
  Q_OBJECT

 private slots:
  void help() {
    const Run r = runner({QStringLiteral("--help")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith("Usage: kinetra-run [--steps N] [--watch NAME,NAME...] [--spikes] [--csv FILE] PLAN"));
    const Run v = runner({QStringLiteral("--version")});
    QCOMPARE(v.exitCode, 0);
    QCOMPARE(v.out, QByteArray("kinetra-run " KINETRA_VERSION "\n"));
  }

  void refusals_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");
    QTest::newRow("no plan") << QStringList{} << "no plan file";
    QTest::newRow("negative steps") << QStringList{"--steps", "-1", "PLAN"} << "--steps";
    QTest::newRow("steps not a number") << QStringList{"--steps", "ten", "PLAN"} << "--steps";
    QTest::newRow("steps without value") << QStringList{"PLAN", "--steps"} << "--steps";
    QTest::newRow("unknown part") << QStringList{"--watch", "Soma_1,Soma_11", "PLAN"} << "Soma_11";
    QTest::newRow("unknown option") << QStringList{"--fast", "PLAN"} << "--fast";
    QTest::newRow("two plans") << QStringList{"PLAN", "PLAN"} << "only one plan";
    QTest::newRow("missing plan") << QStringList{"DIR/none.pln"} << "no such file";
    QTest::newRow("folder as plan") << QStringList{"DIR"} << "folder";
    QTest::newRow("not a plan") << QStringList{"DIR/junk.pln"} << "not a plan file";
    QTest::newRow("csv over the plan") << QStringList{"--csv", "DIR/copy.pln", "DIR/copy.pln"} << "overwrite";
  }

  // Exit 2, one line on the error stream, nothing on standard output, and no
  // file touched.
  void refusals() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile junk(dir.filePath("junk.pln"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("[frmBodyPlan]\nthis is not compressed\n");
    junk.close();
    QVERIFY(QFile::copy(example("rs_spike_train"), dir.filePath("copy.pln")));
    const QByteArray plan = contents(dir.filePath("copy.pln"));
    const QStringList before = filesIn(dir.path());
    for (QString& a : arguments) {
      a.replace(QLatin1String("PLAN"), example("rs_spike_train"));
      a.replace(QLatin1String("DIR"), dir.path());
    }
    const Run r = runner(arguments, dir.path());
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QList<QByteArray> lines = r.err.trimmed().split('\n');
    lines.removeIf([](const QByteArray& l) { return !l.startsWith("kinetra-run:"); });
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(says.toUtf8()), lines[0].constData());
    QCOMPARE(filesIn(dir.path()), before);
    QCOMPARE(contents(dir.filePath("copy.pln")), plan);
  }

  // A run reads its plan, writes only the CSV it was given, and leaves no
  // working file in the current folder or beside the program.
  void writesOnlyTheCsv() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString plan = dir.filePath("plan.pln");
    QVERIFY(QFile::copy(example("charging_and_decay"), plan));
    const QByteArray before = contents(plan);
    const QString programDir = QFileInfo(QStringLiteral(KINETRA_RUN_PATH)).absolutePath();
    const QStringList programDirBefore = filesIn(programDir);

    const Run r = runner({"--steps", "20", "--csv", "trace.csv", "plan.pln"}, dir.path());
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(filesIn(dir.path()), (QStringList{"plan.pln", "trace.csv"}));
    QCOMPARE(contents(plan), before);
    QCOMPARE(filesIn(programDir), programDirBefore);
    const Trace t = parse(contents(dir.filePath("trace.csv")));
    QCOMPARE(t.rows.size(), size_t(21));  // the first step also runs the restart
  }

  // One row per dispatcher call, with the clock's flags: the restart and tick
  // 0 in the first step, the restart carrying tick 1000 at the wrap.
  // The watched records: the step publishes null outside its pulse, the
  // synapse its input resistance (20 um x 20 um: 6,366,198 kOhm).
  void rowsFollowTheClock() {
    const Trace t = runExample("charging_and_decay", 1002, "Step_1,Synapse_1");
    QCOMPARE(t.header,
             (QStringList{"step", "tick", "resetX", "resetY", "Scope_Blue", "Scope_Red", "Step_1.mV", "Step_1.Uout",
                          "Step_1.Rin", "Synapse_1.mV", "Synapse_1.Uout", "Synapse_1.Rin", "Synapse_1.weight"}));
    QCOMPARE(t.rows.size(), size_t(1003));
    auto call = [&](size_t r) { return t.rows[r].mid(0, 4).join(QLatin1Char(',')); };
    QCOMPARE(call(0), QString("1,0,1,1"));
    QCOMPARE(call(1), QString("1,0,0,1"));
    QCOMPARE(call(2), QString("2,1,0,1"));
    QCOMPARE(call(1000), QString("1000,999,0,1"));
    QCOMPARE(call(1001), QString("1001,1000,1,0"));
    QCOMPARE(call(1002), QString("1002,0,0,1"));
    const auto sweep = t.firstSweep();
    QCOMPARE(t.cell(sweep.at(50), "Step_1.mV"), QString("null"));
    QVERIFY(t.cell(sweep.at(150), "Step_1.mV").toDouble() > 0);
    QCOMPARE(t.cell(sweep.at(150), "Step_1.Uout"), QString());
    QCOMPARE(t.cell(sweep.at(150), "Synapse_1.Rin"), QString("6366198"));
  }

  // The synapse (blue) charges while the step's pulse lasts (ticks 100 to
  // 399) and discharges after it; the dendrite behind it (red) follows more
  // slowly. Outside the pulse both rest at the resting potential.
  void chargingAndDecay() {
    const Trace t = runExample("charging_and_decay", 1000);
    const auto s = t.firstSweep();
    QCOMPARE(s.size(), size_t(1000));
    for (int tick : {0, 50, 99}) {
      QCOMPARE(t.num(s.at(tick), "Scope_Blue"), kRest);
      QCOMPARE(t.num(s.at(tick), "Scope_Red"), kRest);
    }
    for (int tick = 100; tick < 399; ++tick) {
      QVERIFY2(t.num(s.at(tick + 1), "Scope_Blue") >= t.num(s.at(tick), "Scope_Blue"),
               qPrintable(QString::number(tick)));
      QVERIFY(t.num(s.at(tick), "Scope_Red") < t.num(s.at(tick), "Scope_Blue"));
    }
    QVERIFY(t.num(s.at(399), "Scope_Blue") > kRest + 20);
    for (int tick = 400; tick < 999; ++tick)
      QVERIFY2(t.num(s.at(tick + 1), "Scope_Blue") <= t.num(s.at(tick), "Scope_Blue"),
               qPrintable(QString::number(tick)));
    QVERIFY(t.num(s.at(420), "Scope_Blue") < t.num(s.at(399), "Scope_Blue") - 20);
    QCOMPARE(t.num(s.at(999), "Scope_Blue"), kRest);
    QVERIFY(std::abs(t.num(s.at(999), "Scope_Red") - kRest) < 1e-3);
  }

  // A regular spiking soma: a train of spikes while the pulse lasts (100 to
  // 799), none before it, spike intervals lengthening as it adapts, peaks
  // never above the spike cut-off.
  void rsSpikeTrain() {
    const Trace t = runExample("rs_spike_train", 1000);
    const std::vector<int> spikes = t.spikes("Scope_Red");
    QVERIFY2(spikes.size() >= 10, qPrintable(QString::number(spikes.size())));
    QVERIFY(spikes.front() > 100);
    QVERIFY(spikes.back() < 820);
    QVERIFY(spikes[1] - spikes[0] < spikes.back() - spikes[spikes.size() - 2]);
    const auto s = t.firstSweep();
    for (int tick = 0; tick < 100; ++tick) QCOMPARE(t.num(s.at(tick), "Scope_Red"), kRest);
    for (const auto& [tick, row] : s) QVERIFY(t.num(row, "Scope_Red") <= 35.0 + 1e-6);
  }

  // The soma's spikes (black) run down the chain: Axon_1 (blue), Axon_2 (red)
  // and Axon_3 (green) fire in turn, the k-th spike of each segment after
  // the k-th of the part before it. A segment integrates what reaches it, so
  // the delay per segment varies and a spike that comes too soon after the
  // last one may be lost on the way, but most get through.
  void axonChainPassesSpikes() {
    const Trace t = runExample("axon_chain", 1000);
    const std::vector<std::vector<int>> chain = {t.spikes("Scope_Black"), t.spikes("Scope_Blue"), t.spikes("Scope_Red"),
                                                 t.spikes("Scope_Green")};
    QVERIFY(chain[0].size() >= 10);
    for (size_t n = 1; n < chain.size(); ++n) {
      QVERIFY(chain[n].size() <= chain[n - 1].size());
      for (size_t k = 0; k < chain[n].size(); ++k)
        QVERIFY2(chain[n][k] > chain[n - 1][k], qPrintable(QStringLiteral("segment %1, spike %2").arg(n).arg(k)));
    }
    QVERIFY(chain[3].size() * 4 >= chain[0].size() * 3);
    // The first spike crosses each segment within a few ticks.
    for (size_t n = 1; n < chain.size(); ++n) QVERIFY(chain[n][0] - chain[n - 1][0] <= 10);
  }

  // The same weak drive makes the blue neuron fire now and then; the red one,
  // with an inhibitory synapse on its dendrite, stays below threshold and
  // below rest before the drive starts.
  void inhibitionHoldsBelowThreshold() {
    const Trace t = runExample("inhibition", 1000);
    QVERIFY(t.spikes("Scope_Blue").size() >= 5);
    QVERIFY(t.spikes("Scope_Red").empty());
    const auto s = t.firstSweep();
    double highest = -1000;
    for (const auto& [tick, row] : s) highest = std::max(highest, t.num(row, "Scope_Red"));
    QVERIFY2(highest < -55, qPrintable(QString::number(highest)));
    QVERIFY(t.num(s.at(99), "Scope_Red") < kRest - 2);
  }

  // With STDP on, every spike lowers the synapse's weight: three sweeps into
  // the run the synapse passes on less at the same tick, and the soma fires
  // less often than in the first sweep.
  void stdpLowersTheWeight() {
    const Trace t = runExample("stdp_weight", 3002, "Synapse_1");
    std::map<int, std::map<int, size_t>> sweeps;  // sweep -> tick -> row
    int sweep = 0;
    for (size_t r = 0; r < t.rows.size(); ++r) {
      if (t.cell(r, "resetX") == QLatin1String("1")) {
        ++sweep;
        continue;
      }
      sweeps[sweep].emplace(t.cell(r, "tick").toInt(), r);
    }
    QVERIFY(sweeps[1].size() == 1000 && sweeps[3].size() == 1000);
    const double early = t.num(sweeps[1].at(500), "Synapse_1.mV");
    const double late = t.num(sweeps[3].at(500), "Synapse_1.mV");
    QVERIFY2(late < early * 0.9, qPrintable(QStringLiteral("%1 -> %2").arg(early).arg(late)));
    auto spikesIn = [&](const std::map<int, size_t>& ticks) {
      int n = 0;
      double before = kRest;
      for (const auto& [tick, row] : ticks) {
        const double v = t.num(row, "Scope_Red");
        if (v > 0 && before <= 0) ++n;
        before = v;
      }
      return n;
    };
    QVERIFY(spikesIn(sweeps[3]) < spikesIn(sweeps[1]));

    // The weight column: 0 at the start (the weight in use until the slider
    // first moves), one hundredth lower for every spike after the first, as
    // each sweep ends.
    const Trace w = runExample("stdp_weight", 3003, "Synapse_1,Soma_1");
    const auto perSweep = spikeTicks(w, "Soma_1");
    QVERIFY(perSweep.size() >= 3);
    QCOMPARE(w.cell(0, "Synapse_1.weight"), QString("0"));
    std::vector<size_t> restarts;
    for (size_t r = 0; r < w.rows.size(); ++r)
      if (w.cell(r, "resetX") == QLatin1String("1")) restarts.push_back(r);
    QVERIFY(restarts.size() >= 4);
    long spikes = 0;
    for (size_t n = 0; n < 3; ++n) {
      spikes += static_cast<long>(perSweep[n].size());
      const size_t last = restarts[n + 1] - 1;
      QCOMPARE(std::lround(w.num(last, "Synapse_1.weight") * 100), -std::max(0L, spikes - 1));
    }
  }
  // The spike columns against the runner's own reading of the firing (each
  // soma's or segment's recovery output jumping by d), sweep by sweep, on
  // every shipped example: a probe on a soma or an axon segment marks exactly
  // the ticks its part fired at, and a probe on a passive part never marks.
  void spikeColumnsMatchTheFiring() {
    struct Example {
      const char* name;
      int steps;
      QString watch;
      std::vector<std::pair<QString, QString>> probes;  // probe, the part it shows ("": passive)
    } examples[] = {
        {"charging_and_decay", 1000, {}, {{"Scope_Blue", ""}, {"Scope_Red", ""}}},
        {"rs_spike_train", 1000, "Soma_1", {{"Scope_Red", "Soma_1"}, {"Scope_Blue", ""}}},
        {"axon_chain",
         1000,
         "Soma_1,Axon_1,Axon_2,Axon_3",
         {{"Scope_Black", "Soma_1"}, {"Scope_Blue", "Axon_1"}, {"Scope_Red", "Axon_2"}, {"Scope_Green", "Axon_3"}}},
        {"inhibition", 1000, "Soma_1,Soma_2", {{"Scope_Red", "Soma_1"}, {"Scope_Blue", "Soma_2"}}},
        {"stdp_weight", 3003, "Soma_1", {{"Scope_Red", "Soma_1"}}},
        {"synapses_summing", 1000, {}, {{"Scope_Blue", ""}, {"Scope_Green", ""}, {"Scope_Red", ""}}},
        {"current_steps", 1000, "Soma_1", {{"Scope_Red", "Soma_1"}, {"Scope_Blue", ""}}},
        // The recovery's jump by d reads the firing only where d is large: LTS,
        // FS and TC (d 20, -55, 10) are checked against the soma's own record
        // in the simulation tests instead.
        {"neuron_rs", 1000, "Soma_1", {{"Scope_Red", "Soma_1"}}},
        {"neuron_ib", 1000, "Soma_1", {{"Scope_Red", "Soma_1"}}},
        {"neuron_ch", 1000, "Soma_1", {{"Scope_Red", "Soma_1"}}},
        {"neuron_rtn", 1000, "Soma_1", {{"Scope_Red", "Soma_1"}}},
    };
    for (const Example& e : examples) {
      QStringList args{QStringLiteral("--steps"), QString::number(e.steps), QStringLiteral("--spikes")};
      if (!e.watch.isEmpty()) args << QStringLiteral("--watch") << e.watch;
      args << example(e.name);
      const Run r = runner(args);
      QCOMPARE(r.exitCode, 0);
      const Trace t = parse(r.out);
      int fired = 0;
      for (const auto& [probe, part] : e.probes) {
        const QString where = QLatin1String(e.name) + QLatin1Char(' ') + probe;
        // The marked ticks, sweep by sweep as spikeTicks() gives them.
        std::vector<std::vector<int>> marked;
        const int resetX = t.col("resetX"), tick = t.col("tick"), spike = t.col(probe + ".spike");
        for (const QStringList& row : t.rows) {
          if (row[resetX] == QLatin1String("1")) {
            marked.emplace_back();
            QCOMPARE(row[spike], QStringLiteral("0"));  // the restart call steps nothing
            continue;
          }
          if (row[spike] == QLatin1String("1")) marked.back().push_back(row[tick].toInt());
        }
        if (part.isEmpty()) {
          for (const auto& sweep : marked) QVERIFY2(sweep.empty(), qPrintable(where));
          continue;
        }
        std::vector<std::vector<int>> expected = spikeTicks(t, part);
        // spikeTicks() starts a sweep only once the one before has a spike.
        while (marked.size() > expected.size() && marked.back().empty()) marked.pop_back();
        QVERIFY2(marked == expected, qPrintable(where));
        for (const auto& sweep : expected) fired += static_cast<int>(sweep.size());
      }
      const bool showsFiring =
          std::any_of(e.probes.begin(), e.probes.end(), [](const auto& p) { return !p.second.isEmpty(); });
      if (showsFiring) QVERIFY2(fired > 0, e.name);
    }
  }

  // Every example plan in the folder runs a sweep through the runner, and
  // each probe it wires draws a trace that leaves rest somewhere.
  void everyExampleRunsAndMovesItsProbes() {
    const QStringList plans =
        QDir(QStringLiteral(KINETRA_EXAMPLES_DIR)).entryList({QStringLiteral("*.pln")}, QDir::Files, QDir::Name);
    QVERIFY(plans.size() >= 12);
    for (const QString& plan : plans) {
      const QByteArray stem = QFileInfo(plan).completeBaseName().toUtf8();
      const Trace t = runExample(stem.constData(), 1000);
      QVERIFY2(t.header.size() > 4, stem.constData());
      QVERIFY2(t.rows.size() > 1000, stem.constData());
      for (int c = 4; c < t.header.size(); ++c) {
        std::set<QString> values;
        for (const auto& [tick, row] : t.firstSweep()) values.insert(t.rows[row][c]);
        QVERIFY2(values.size() > 10, qPrintable(QString::fromUtf8(stem) + ' ' + t.header[c]));
      }
    }
  }

  // Each neuron type's example, Soma_1 watched: a spike is a rise of its
  // potential through 40 mV above rest. Spikes only while Step_1 drives it
  // (from tick 100, or 300 after the inhibitory hold), and the pattern that
  // tells the type apart, in inter-spike intervals (ticks).
  void neuronTypesShowTheirCharacter_data() {
    QTest::addColumn<QString>("plan");
    QTest::addColumn<int>("from");
    QTest::newRow("RS") << "neuron_rs" << 100;
    QTest::newRow("IB") << "neuron_ib" << 100;
    QTest::newRow("CH") << "neuron_ch" << 100;
    QTest::newRow("LTS") << "neuron_lts" << 100;
    QTest::newRow("FS") << "neuron_fs" << 100;
    QTest::newRow("TC") << "neuron_tc" << 300;
    QTest::newRow("RTN") << "neuron_rtn" << 300;
  }
  void neuronTypesShowTheirCharacter() {
    QFETCH(QString, plan);
    QFETCH(int, from);
    const Trace t = runExample(plan.toUtf8().constData(), 1000, QStringLiteral("Soma_1"));
    std::vector<int> spikes;
    double before = 0;
    for (const auto& [tick, row] : t.firstSweep()) {
      const double v = t.num(row, "Soma_1.mV");
      if (v >= 40 && before < 40) spikes.push_back(tick);
      before = v;
    }
    QVERIFY2(spikes.size() >= 5, qPrintable(QString::number(spikes.size())));
    QVERIFY(spikes.front() > from);
    QVERIFY(spikes.back() < 950);
    std::vector<int> gaps;
    for (size_t i = 1; i < spikes.size(); ++i) gaps.push_back(spikes[i] - spikes[i - 1]);
    const int shortest = *std::min_element(gaps.begin(), gaps.end());
    const int longest = *std::max_element(gaps.begin(), gaps.end());
    const auto shortGaps = std::count_if(gaps.begin(), gaps.end(), [](int g) { return g < 20; });
    const QString code = QString::fromLatin1(QTest::currentDataTag());
    const QString what = code + QStringLiteral(" intervals:") +
                         std::accumulate(gaps.begin(), gaps.end(), QString(),
                                         [](const QString& a, int g) { return a + ' ' + QString::number(g); });
    if (code == "RS") {  // regular, a little slower after the first
      QVERIFY2(shortest > 50 && longest < 1.3 * shortest && gaps.front() <= gaps.back(), qPrintable(what));
    } else if (code == "IB") {  // a burst at the onset, then single spikes
      QVERIFY2(gaps[0] < 25 && gaps[1] < 40 && std::all_of(gaps.begin() + 2, gaps.end(), [](int g) { return g > 60; }),
               qPrintable(what));
    } else if (code == "CH") {  // burst after burst
      QVERIFY2(shortGaps * 2 >= static_cast<long>(gaps.size()) && longest > 30, qPrintable(what));
    } else if (code == "LTS") {  // a quick start that slows to a steady pace
      QVERIFY2(gaps[0] * 1.5 < gaps[2] && shortGaps == 0, qPrintable(what));
    } else if (code == "FS") {  // fast and steady
      QVERIFY2(spikes.size() >= 25 && longest < 1.4 * shortest, qPrintable(what));
    } else {  // TC, RTN: a burst at release from the hold, slower spikes after
      QVERIFY2(gaps[0] < 20 && gaps.back() > 3 * gaps[0], qPrintable(what));
    }
  }

  // Two pulses through two synapses onto one dendrite: while both last
  // (300 to 499) the dendrite stands about twice as far above rest as while
  // one does; each synapse's own trace is the same either way.
  void twoSynapsesSumOnTheDendrite() {
    const Trace t = runExample("synapses_summing", 1000);
    const auto s = t.firstSweep();
    const double one = t.num(s.at(250), "Scope_Red") - kRest;
    const double both = t.num(s.at(450), "Scope_Red") - kRest;
    QVERIFY2(one > 10 && both > 1.8 * one && both < 2.2 * one, qPrintable(QStringLiteral("%1 %2").arg(one).arg(both)));
    QVERIFY(std::abs(t.num(s.at(450), "Scope_Green") - t.num(s.at(650), "Scope_Green")) < 0.01);
    QVERIFY(std::abs(t.num(s.at(250), "Scope_Blue") - t.num(s.at(450), "Scope_Blue")) < 0.01);
    QCOMPARE(t.num(s.at(90), "Scope_Red"), kRest);
  }

  // The staircase: each further step of current makes the soma fire faster.
  void rateRisesWithCurrent() {
    const Trace t = runExample("current_steps", 1000);
    const std::vector<int> spikes = t.spikes("Scope_Red");
    auto count = [&](int from, int to) {
      return std::count_if(spikes.begin(), spikes.end(), [&](int tick) { return tick >= from && tick < to; });
    };
    const long first = count(100, 370), second = count(370, 640), third = count(640, 910);
    QVERIFY2(first >= 3 && second > first * 1.5 && third > second,
             qPrintable(QStringLiteral("%1 %2 %3").arg(first).arg(second).arg(third)));
    // The dendrite's level climbs with each step.
    const auto s = t.firstSweep();
    QVERIFY(t.num(s.at(360), "Scope_Blue") < t.num(s.at(630), "Scope_Blue"));
    QVERIFY(t.num(s.at(630), "Scope_Blue") < t.num(s.at(890), "Scope_Blue"));
  }

  // The help pages' experiments on the example plans ("run." numbers in the
  // pages): the axon page's chain, the synapse page's STDP sweeps, the cells
  // and ions page's inhibition.
  void helpPagesExamplePlans() {
    std::map<std::string, double> measured;
    {
      const Trace t = runExample("axon_chain", 1000, QStringLiteral("Soma_1,Axon_1,Axon_2,Axon_3"));
      const char* keys[] = {"soma", "1", "2", "3"};
      const QString parts[] = {"Soma_1", "Axon_1", "Axon_2", "Axon_3"};
      for (int i = 0; i < 4; ++i) {
        const std::vector<int> ticks = spikeTicks(t, parts[i]).at(0);
        QVERIFY(!ticks.empty());
        measured[std::string("run.ax-first-") + keys[i]] = ticks.front();
        measured[std::string("run.ax-count-") + keys[i]] = static_cast<double>(ticks.size());
      }
      // Three 50 um segments crossed between the soma's first spike and Axon_3's [m/s].
      measured["run.ax-speed"] = 3 * 50e-6 / ((measured["run.ax-first-3"] - measured["run.ax-first-soma"]) * 1e-3);
    }
    {
      const Trace t = runExample("stdp_weight", 6 * 1001, QStringLiteral("Soma_1"));
      const auto sweeps = spikeTicks(t, "Soma_1");
      QVERIFY(sweeps.size() >= 6);
      for (int s = 0; s < 6; ++s)
        measured["run.stdp-sweep" + std::to_string(s + 1)] = static_cast<double>(sweeps[s].size());
    }
    {
      const Trace t = runExample("inhibition", 1000, QStringLiteral("Soma_1,Soma_2,Dendrite_1"));
      measured["run.inh-free-spikes"] = static_cast<double>(spikeTicks(t, "Soma_2").at(0).size());
      measured["run.inh-held-spikes"] = static_cast<double>(spikeTicks(t, "Soma_1").at(0).size());
      const size_t before = t.firstSweep().at(99);
      measured["run.inh-dendrite"] = t.num(before, "Dendrite_1.mV");
      measured["run.inh-soma"] = t.num(before, "Scope_Red");
    }

    const auto pages = kinetra::help_pages::markedValues(KINETRA_HELP_DIR);
    std::set<std::string> unchecked;
    for (const auto& [key, v] : pages)
      if (key.rfind("run.", 0) == 0) unchecked.insert(key);
    for (const auto& [key, value] : measured) {
      const auto it = pages.find(key);
      QVERIFY2(it != pages.end(), key.c_str());
      const auto& page = it->second;
      QVERIFY2(std::abs(value - page.value) <= page.tolerance(),
               qPrintable(QStringLiteral("%1 says %2 = %3; the example gives %4")
                              .arg(QString::fromStdString(page.page), QString::fromStdString(key),
                                   QString::fromStdString(page.text))
                              .arg(value)));
      unchecked.erase(key);
    }
    QVERIFY2(unchecked.empty(), unchecked.empty() ? "" : unchecked.begin()->c_str());
  }
};

std::unique_ptr<QObject> makeTestExamples() {
  return std::make_unique<TestExamples>();
}

#include "test_examples.moc"
