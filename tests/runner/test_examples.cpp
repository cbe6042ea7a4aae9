// The example plans through the real kinetra-run process: each must show on
// its probes what it was made to show, as shipped and after the program has
// opened, run and saved it, and the runner must leave every file but its CSV
// alone.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../sim/help_page_values.h"
#include "gui_helpers.h"
#include "runner.h"
#include "runner_process.h"
#include "sim/firing_rates.h"
#include "store/prop_save_file.h"
#include "store/text_codec.h"
#include "store/zlib_stream.h"
#include "ui/persistence/saver_keys.h"
#include "ui_test_registry.h"

using kinetra::ui::test::readFile;

namespace {

constexpr double kRest = -60.0;  // FVr of the regular spiking type the examples use

using Run = kinetra::test::RunnerRun;

Run runner(const QStringList& arguments, const QString& workingDir = {}) {
  return kinetra::test::runRunner(arguments, workingDir);
}

// Where the example plans under test lie: the shipped folder, or the copies
// the program has opened, run for a sweep and saved at exit.
QString planFolder = QStringLiteral(KINETRA_EXAMPLES_DIR);

QString example(const char* name) {
  return planFolder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".pln");
}

QStringList examplePlanStems() {
  QStringList stems;
  for (const QString& plan :
       QDir(QStringLiteral(KINETRA_EXAMPLES_DIR)).entryList({QStringLiteral("*.pln")}, QDir::Files, QDir::Name))
    stems << QFileInfo(plan).completeBaseName();
  return stems;
}

// Rows "shipped" and "saved" for a test of an example's claim; useRowPlans()
// then points example() at the plans of the row.
QString savedFolder;
void addPlanRows(const QString& prefix = {}) {
  QTest::newRow(qPrintable(prefix + QStringLiteral("shipped"))) << false;
  QTest::newRow(qPrintable(prefix + QStringLiteral("saved by the program"))) << true;
}
void useRowPlans() {
  QFETCH(bool, saved);
  planFolder = saved ? savedFolder : QStringLiteral(KINETRA_EXAMPLES_DIR);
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

// A run with its arguments passed as bytes (a file name need not be UTF-8),
// its standard output sent to `stdoutFile`, and a file-size limit when
// `fileSizeLimit` is not 0, as a shell would start it. Standard error comes
// back in `err`; `out` is what the output file holds afterwards.
Run runnerFromShell(const QList<QByteArray>& arguments, const QByteArray& stdoutFile, rlim_t fileSizeLimit,
                    const QString& scratch) {
  const QByteArray program = KINETRA_RUN_PATH;
  const QByteArray errFile = QFile::encodeName(scratch + QStringLiteral("/stderr.txt"));
  std::vector<QByteArray> owned{program};
  owned.insert(owned.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (QByteArray& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  Run r;
  const pid_t pid = ::fork();
  if (pid < 0) return r;
  if (pid == 0) {
    // Only calls that are safe between fork and exec.
    const int out = ::open(stdoutFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
    if (fileSizeLimit != 0) {
      const rlimit limit{fileSizeLimit, fileSizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  QDeadlineTimer deadline(120000);
  pid_t done = 0;
  while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && !deadline.hasExpired()) QThread::msleep(20);
  if (done == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return r;
  }
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  r.err = readFile(QFile::decodeName(errFile));
  if (stdoutFile.startsWith(QFile::encodeName(scratch))) r.out = readFile(QFile::decodeName(stdoutFile));
  return r;
}

}  // namespace

class TestExamples : public QObject {
  Q_OBJECT

  QTemporaryDir saved_;

 private slots:
  // Every example as a student's session leaves it: opened by the program,
  // run for one sweep, and written by the program's save at exit.
  void initTestCase() {
    QVERIFY(saved_.isValid());
    savedFolder = saved_.path();
    for (const QString& stem : examplePlanStems()) {
      const QString copy = saved_.filePath(stem + QStringLiteral(".pln"));
      QVERIFY(QFile::copy(QStringLiteral(KINETRA_EXAMPLES_DIR "/") + stem + QStringLiteral(".pln"), copy));
      QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
      const QByteArray before = readFile(copy);
      {
        kinetra::runner::Runner program(copy, {}, true);
        program.run(1000, nullptr);
      }
      QVERIFY2(readFile(copy) != before, qPrintable(stem));
    }
  }
  void cleanup() { planFolder = QStringLiteral(KINETRA_EXAMPLES_DIR); }

  void help() {
    const Run r = runner({QStringLiteral("--help")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith(
        "Usage: kinetra-run [--steps N] [--watch NAME,NAME...] [--spikes] [--csv FILE] [--report NAME.html|NAME.pdf] "
        "PLAN"));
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
    QTest::newRow("report of another kind") << QStringList{"--report", "DIR/lab.txt", "PLAN"} << ".html or .pdf";
    QTest::newRow("report in a missing folder")
        << QStringList{"--steps", "5", "--report", "DIR/none/lab.pdf", "PLAN"} << "No such file or directory";
    QTest::newRow("sweep without rate") << QStringList{"--sweep", "Step_1.current=0:400:20", "PLAN"} << "go together";
    QTest::newRow("sweep reversed") << QStringList{"--sweep", "Step_1.current=400:0:20", "--rate", "Scope_Red", "PLAN"}
                                    << "backwards";
    QTest::newRow("sweep too long") << QStringList{"--sweep", "Step_1.current=0:10000:0.5", "--rate", "Scope_Red",
                                                   "PLAN"}
                                    << "at most 10000";
    QTest::newRow("sweep not finite") << QStringList{"--sweep", "Step_1.current=0:inf:1", "--rate", "Scope_Red", "PLAN"}
                                      << "finite";
    QTest::newRow("sweep of no step") << QStringList{"--sweep", "Soma_1.current=0:10:1", "--rate", "Scope_Red", "PLAN"}
                                      << "no step";
    QTest::newRow("rate of no probe") << QStringList{"--sweep", "Step_1.current=0:10:1", "--rate", "Soma_1", "PLAN"}
                                      << "scope probe";
    QTest::newRow("slice without sweep") << QStringList{"--slice", "1/2", "PLAN"} << "needs --sweep";
    QTest::newRow("slice past the last")
        << QStringList{"--sweep", "Step_1.current=0:10:1", "--rate", "Scope_Red", "--slice", "3/2", "PLAN"} << "K/N";
    QTest::newRow("report name too long")
        << QStringList{"--steps", "5", "--report", "DIR/" + QString(300, 'r') + ".html", "PLAN"}
        << "File name too long";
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
    const QByteArray plan = readFile(dir.filePath("copy.pln"));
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
    QCOMPARE(readFile(dir.filePath("copy.pln")), plan);
  }

  // The edges of files and limits, each with the exit status and the message
  // it must give. PLAN is a copy of an example in a scratch folder DIR; the
  // plan must come out unchanged in every case. A full file system stands in
  // as /dev/full (no space) and as a file-size limit (the write refused part
  // way, as a full disk refuses it).
  void edgesOfFilesAndLimits_data() {
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArray>("stdoutTo");  // "" : DIR/stdout.csv
    QTest::addColumn<int>("fileSizeLimit");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("says");      // "" : nothing on the error stream
    QTest::addColumn<QByteArray>("csvHolds");  // a file in DIR that must hold the trace ("" : none)
    const QByteArray full = "/dev/full";
    QTest::newRow("csv is a hard link to the plan")
        << QByteArrayList{"--steps", "3", "--csv", "DIR/hard.csv", "PLAN"} << QByteArray() << 0 << 2
        << QByteArray("is the plan itself") << QByteArray();
    QTest::newRow("csv is a symbolic link to the plan")
        << QByteArrayList{"--steps", "3", "--csv", "DIR/soft.csv", "PLAN"} << QByteArray() << 0 << 2
        << QByteArray("is the plan itself") << QByteArray();
    QTest::newRow("standard output on a full device")
        << QByteArrayList{"--steps", "3000", "PLAN"} << full << 0 << 2
        << QByteArray("cannot write standard output: No space left on device") << QByteArray();
    QTest::newRow("standard output, a short run on a full device")
        << QByteArrayList{"--steps", "3", "PLAN"} << full << 0 << 2
        << QByteArray("cannot write standard output: No space left on device") << QByteArray();
    QTest::newRow("csv on a full device")
        << QByteArrayList{"--steps", "3", "--csv", full, "PLAN"} << QByteArray() << 0 << 2
        << QByteArray("cannot write \"/dev/full\": No space left") << QByteArray();
    QTest::newRow("standard output past the file-size limit")
        << QByteArrayList{"--steps", "3000", "PLAN"} << QByteArray() << 16384 << 2
        << QByteArray("cannot write standard output: File too large") << QByteArray();
    QTest::newRow("csv past the file-size limit")
        << QByteArrayList{"--steps", "3000", "--csv", "DIR/big.csv", "PLAN"} << QByteArray() << 16384 << 2
        << QByteArray("cannot write \"DIR/big.csv\": File too large") << QByteArray();
    QTest::newRow("steps at the int limit") << QByteArrayList{"--steps", "2147483647", "PLAN"} << QByteArray() << 0 << 2
                                            << QByteArray("--steps: at most 100000000 steps") << QByteArray();
    QTest::newRow("steps one past the limit") << QByteArrayList{"--steps=100000001", "PLAN"} << QByteArray() << 0 << 2
                                              << QByteArray("at most 100000000") << QByteArray();
    QTest::newRow("steps past 64 bits") << QByteArrayList{"--steps", "99999999999999999999999", "PLAN"} << QByteArray()
                                        << 0 << 2 << QByteArray("at most 100000000") << QByteArray();
    QTest::newRow("plan name not UTF-8") << QByteArrayList{"--steps", "3", "DIR/odd\xff\xfe.pln"} << QByteArray() << 0
                                         << 0 << QByteArray() << QByteArray("stdout.csv");
    QTest::newRow("csv name not UTF-8") << QByteArrayList{"--steps", "3", "--csv", "DIR/out\xe9.csv", "PLAN"}
                                        << QByteArray() << 0 << 0 << QByteArray() << QByteArray("out\xe9.csv");
    QTest::newRow("missing plan, name not UTF-8")
        << QByteArrayList{"DIR/gone\xff.pln"} << QByteArray() << 0 << 2
        << QByteArray("cannot read plan \"DIR/gone\xef\xbf\xbd.pln\": no such file") << QByteArray();
  }

  void edgesOfFilesAndLimits() {
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArray, stdoutTo);
    QFETCH(int, fileSizeLimit);
    QFETCH(int, status);
    QFETCH(QByteArray, says);
    QFETCH(QByteArray, csvHolds);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray d = QFile::encodeName(dir.path());
    const QString plan = dir.filePath("plan.pln");
    QVERIFY(QFile::copy(example("rs_spike_train"), plan));
    const QByteArray original = readFile(plan);
    QCOMPARE(::link((d + "/plan.pln").constData(), (d + "/hard.csv").constData()), 0);
    QCOMPARE(::symlink("plan.pln", (d + "/soft.csv").constData()), 0);
    QCOMPARE(::link((d + "/plan.pln").constData(), (d + "/odd\xff\xfe.pln").constData()), 0);
    for (QByteArray& a : arguments) a.replace("PLAN", d + "/plan.pln").replace("DIR", d);
    says.replace("DIR", d);
    const QByteArray out = stdoutTo.isEmpty() ? d + "/stdout.csv" : stdoutTo;

    const Run r = runnerFromShell(arguments, out, static_cast<rlim_t>(fileSizeLimit), dir.path());
    QCOMPARE(r.exitCode, status);
    QList<QByteArray> lines = r.err.trimmed().split('\n');
    lines.removeIf([](const QByteArray& l) { return !l.startsWith("kinetra-run:"); });
    if (says.isEmpty()) {
      QVERIFY2(lines.isEmpty(), r.err.constData());
    } else {
      QCOMPARE(lines.size(), 1);
      QVERIFY2(lines[0].contains(says), lines[0].constData());
    }
    QCOMPARE(readFile(plan), original);
    if (!csvHolds.isEmpty()) {
      // By its bytes: Qt's own file names cannot say every name.
      std::ifstream in((d + "/" + csvHolds).toStdString(), std::ios::binary);
      const std::string csv{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      const Trace t = parse(QByteArray::fromStdString(csv));
      QCOMPARE(t.rows.size(), size_t(4));  // the first step also runs the restart
    } else if (stdoutTo.isEmpty() && status == 2 && fileSizeLimit == 0) {
      QVERIFY(r.out.isEmpty());
    }
    // A write refused at the limit ends the run there.
    if (fileSizeLimit != 0) QVERIFY(r.out.size() + readFile(dir.filePath("big.csv")).size() <= fileSizeLimit);
    // QTemporaryDir cannot remove what it cannot name.
    for (const char* odd : {"/odd\xff\xfe.pln", "/out\xe9.csv"}) ::unlink((d + odd).constData());
  }

  // The trace's numbers are printf's "%.9g" to the byte, however they are
  // made: awkward values by name, then the neighbours of rounding edges and a
  // spread of bit patterns over the whole range.
  void csvNumbersAreNineSignificantDigits() {
    auto printfText = [](double v) {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%.9g", v);
      return QByteArray(buffer);
    };
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  -60.0,
                                  127349.418,
                                  123456789.0,
                                  1234567890.0,
                                  999999999.0,
                                  999999999.5,
                                  9999999995.0,
                                  0.1,
                                  1e-5,
                                  1e-4,
                                  0.000123456789,
                                  1.5e-300,
                                  4.9e-324,
                                  2.2250738585072014e-308,
                                  1.7976931348623157e308,
                                  -1.7976931348623157e308,
                                  1e15,
                                  1e16,
                                  123456789012345678.0,
                                  0.5,
                                  2.5,
                                  1.0000000005,
                                  1.00000000049999,
                                  -65.0000001,
                                  static_cast<double>(static_cast<float>(-59.999996185302734)),
                                  static_cast<double>(3.4e38f),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity()};
    // Halfway cases at the ninth digit, and the doubles just beside them.
    for (double base : {1.234567885, 0.0000012345678850, 98765432.15, 1.000000005e20, 8.5e-9}) {
      double v = std::nextafter(std::nextafter(base, 0.0), 0.0);
      for (int n = 0; n < 5; ++n, v = std::nextafter(v, 1e300))
        for (double sign : {1.0, -1.0}) values.push_back(sign * v);
    }
    std::uint64_t bits = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 20000; ++i) {
      bits ^= bits << 13;
      bits ^= bits >> 7;
      bits ^= bits << 17;
      double v = 0.0;
      std::memcpy(&v, &bits, sizeof v);
      if (std::isfinite(v)) values.push_back(v);
    }
    for (double v : values) {
      std::string line = "x";
      kinetra::runner::appendNumber(line, v);
      QCOMPARE(QByteArray::fromStdString(line.substr(1)), printfText(v));
      QCOMPARE(QByteArray::fromStdString(kinetra::runner::csvValue(kinetra::SignalValue(v))), printfText(v));
    }
    QCOMPARE(QByteArray::fromStdString(kinetra::runner::csvValue(kinetra::SignalValue::null())), QByteArray("null"));
    QVERIFY(kinetra::runner::csvValue(kinetra::SignalValue::empty()).empty());
  }

  // A run reads its plan, writes only the CSV it was given, and leaves no
  // working file in the current folder or beside the program.
  void writesOnlyTheCsv() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString plan = dir.filePath("plan.pln");
    QVERIFY(QFile::copy(example("charging_and_decay"), plan));
    const QByteArray before = readFile(plan);
    const QString programDir = QFileInfo(QStringLiteral(KINETRA_RUN_PATH)).absolutePath();
    const QStringList programDirBefore = filesIn(programDir);

    const Run r = runner({"--steps", "20", "--csv", "trace.csv", "plan.pln"}, dir.path());
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(filesIn(dir.path()), (QStringList{"plan.pln", "trace.csv"}));
    QCOMPARE(readFile(plan), before);
    QCOMPARE(filesIn(programDir), programDirBefore);
    const Trace t = parse(readFile(dir.filePath("trace.csv")));
    QCOMPARE(t.rows.size(), size_t(21));  // the first step also runs the restart
  }

  // A lecturer's run: the lab report in both formats with the plan's notes,
  // and the oscilloscope's traces beside it; nothing on standard output.
  void writesTheLabReport() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString plan = dir.filePath("plan.pln");
    {
      kinetra::store::TPropSaveFile store;
      store.SetCompressFile(true);
      store.LoadFile(example("rs_spike_train").toStdString());
      kinetra::ui::writeLabNotes(store, QStringLiteral("First line\nsecond line \u0394t"));
      store.SaveFile(plan.toStdString());
      store.SetDisableAll(true);
    }
    QVERIFY(QDir(dir.path()).mkdir("out"));
    const Run again =
        runner({"--steps", "1000", "--report", "out/lab.html", "--report=out/lab.pdf", "plan.pln"}, dir.path());
    QCOMPARE(again.exitCode, 0);
    QVERIFY(again.out.isEmpty());
    QCOMPARE(filesIn(dir.filePath("out")), (QStringList{"lab-traces.csv", "lab.html", "lab.pdf"}));
    const QString html = QString::fromUtf8(readFile(dir.filePath("out/lab.html")));
    QVERIFY(html.contains(QStringLiteral("First line<br/>second line \u0394t")));
    QVERIFY(html.contains(QStringLiteral("<h1>plan</h1>")));
    QVERIFY(html.contains(QStringLiteral("Soma_1")));
    const Trace t = parse(readFile(dir.filePath("out/lab-traces.csv")));
    QCOMPARE(t.header.front(), QStringLiteral("tick"));
    QVERIFY(t.rows.size() >= 1000);
    QProcess info;
    info.start("pdfinfo", {dir.filePath("out/lab.pdf")});
    QVERIFY(info.waitForFinished(60000));
    QVERIFY(info.readAllStandardOutput().contains("(A4)"));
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
  void chargingAndDecay_data() {
    QTest::addColumn<bool>("saved");
    addPlanRows();
  }
  void chargingAndDecay() {
    useRowPlans();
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
  void rsSpikeTrain_data() {
    QTest::addColumn<bool>("saved");
    addPlanRows();
  }
  // An f-I sweep of the RS example: no spike below the rheobase, then rates
  // that rise with the current; each row is what a single run of the plan
  // at that current gives, read from the probe's own trace.
  void sweepOfTheRsExample() {
    const Run r = runner({QStringLiteral("--sweep"), QStringLiteral("Step_1.current=0:400:100"),
                          QStringLiteral("--rate"), QStringLiteral("Scope_Red"), example("neuron_rs")});
    QCOMPARE(r.exitCode, 0);
    QList<QByteArray> lines = r.out.trimmed().split('\n');
    QCOMPARE(lines.takeFirst(), QByteArray("Step_1.current_pA,spikes,first_rate_Hz,late_rate_Hz"));
    QCOMPARE(lines.size(), 5);
    std::vector<double> currents;
    std::vector<kinetra::FiringRates> rates;
    for (const QByteArray& line : lines) {
      const QList<QByteArray> cells = line.split(',');
      QCOMPARE(cells.size(), 4);
      currents.push_back(cells[0].toDouble());
      rates.push_back({cells[1].toInt(), cells[2].toDouble(), cells[3].toDouble()});
    }
    QCOMPARE(currents.front(), 0.0);
    QCOMPARE(rates.front().spikes, 0);
    const std::optional<double> rheobase = kinetra::rheobase(currents, rates);
    QVERIFY(rheobase && *rheobase > 0 && *rheobase < 400);
    for (std::size_t i = 1; i < rates.size(); ++i) {
      QVERIFY2(rates[i].spikes >= rates[i - 1].spikes, qPrintable(QString::number(currents[i])));
      QVERIFY(rates[i].lateRate >= rates[i - 1].lateRate);
    }
    // The RS cell adapts: its first interval is shorter than its late ones.
    QVERIFY(rates.back().firstRate > rates.back().lateRate);
    // The plan as stored runs at 400 pA: its trace gives the last row.
    const Trace t = runExample("neuron_rs", 1000);
    const kinetra::FiringRates single = kinetra::firingRates(t.spikes("Scope_Red"), 20, 480, 0.5);
    QCOMPARE(rates.back().spikes, single.spikes);
    // The row prints nine significant digits.
    const auto printed = [](double x) { return QString::number(x, 'g', 9).toDouble(); };
    QCOMPARE(rates.back().firstRate, printed(single.firstRate));
    QCOMPARE(rates.back().lateRate, printed(single.lateRate));
  }

  void rsSpikeTrain() {
    useRowPlans();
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
  void axonChainPassesSpikes_data() {
    QTest::addColumn<bool>("saved");
    addPlanRows();
  }
  void axonChainPassesSpikes() {
    useRowPlans();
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
    // The first spike crosses each segment in 3 to 6 ticks, as the hint says.
    for (size_t n = 1; n < chain.size(); ++n) {
      const int delay = chain[n][0] - chain[n - 1][0];
      QVERIFY2(delay >= 3 && delay <= 6, qPrintable(QStringLiteral("segment %1: %2 ticks").arg(n).arg(delay)));
    }
  }

  // The same weak drive makes the blue neuron fire now and then; the red one,
  // with an inhibitory synapse on its dendrite, stays below threshold and
  // below rest before the drive starts.
  void inhibitionHoldsBelowThreshold_data() {
    QTest::addColumn<bool>("saved");
    addPlanRows();
  }
  void inhibitionHoldsBelowThreshold() {
    useRowPlans();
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
  void stdpLowersTheWeight_data() {
    QTest::addColumn<bool>("saved");
    addPlanRows();
  }
  void stdpLowersTheWeight() {
    useRowPlans();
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

  // A session that opened an example, ran it and saved it leaves a plan that
  // fires exactly as the shipped one: every probe marks the same spikes at
  // the same ticks, sweep after sweep.
  void programSaveKeepsTheSpikes() {
    for (const QString& stem : examplePlanStems()) {
      const QStringList args{QStringLiteral("--steps"), QStringLiteral("2002"), QStringLiteral("--spikes")};
      const Run shipped = runner(QStringList(args) << QStringLiteral(KINETRA_EXAMPLES_DIR "/") + stem + ".pln");
      const Run saved = runner(QStringList(args) << savedFolder + QLatin1Char('/') + stem + ".pln");
      QCOMPARE(shipped.exitCode, 0);
      QCOMPARE(saved.exitCode, 0);
      const Trace a = parse(shipped.out), b = parse(saved.out);
      QCOMPARE(a.header, b.header);
      int spikes = 0;
      for (const QString& column : a.header) {
        if (!column.endsWith(QLatin1String(".spike"))) continue;
        for (size_t r = 0; r < a.rows.size(); ++r) {
          QVERIFY2(a.cell(r, column) == b.cell(r, column),
                   qPrintable(QStringLiteral("%1 %2 row %3").arg(stem, column).arg(r)));
          spikes += a.cell(r, column) == QLatin1String("1") ? 1 : 0;
        }
      }
      if (stem.startsWith(QLatin1String("neuron_"))) QVERIFY2(spikes > 0, qPrintable(stem));
    }
  }

  // The sizes a part was created with are no saved size: an example (each
  // holds them for every part it did not resize) runs exactly as the same
  // plan with those sections taken out, which is how a circuit built new runs.
  void createdSizesRunAsNoSizes() {
    // Created "Length" and "Diameter" texts per frame.
    const std::map<QString, std::pair<QString, QString>> created = {{"TSynapseFrame1", {"100.0", "0.5"}},
                                                                    {"TDendriteFrame1", {"100.0", "0.5"}},
                                                                    {"TSomaFrame1", {"51.0", "50.0"}},
                                                                    {"TAxonFrame1", {"20.0", "20.0"}}};
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString& stem : examplePlanStems()) {
      const QString shippedPlan = QStringLiteral(KINETRA_EXAMPLES_DIR "/") + stem + ".pln";
      const QByteArray packed = readFile(shippedPlan);
      const std::optional<std::string> ini = kinetra::store::inflateStream(packed.toStdString());
      QVERIFY(ini);
      QString text = QString::fromStdString(kinetra::store::cp1252ToUtf8(*ini));
      int removed = 0;
      for (const auto& [frame, sizes] : created) {
        for (const auto& [field, value] : {std::pair{QStringLiteral("nsLength"), sizes.first},
                                           std::pair{QStringLiteral("nsDiameter"), sizes.second}}) {
          const QRegularExpression section(QStringLiteral("\\[frm[A-Za-z]+_\\d+\\.%1\\.%2\\]\r\nText=%3\r\n\r\n")
                                               .arg(frame, field, QRegularExpression::escape(value)));
          removed += static_cast<int>(text.count(section));
          text.remove(section);
        }
      }
      QVERIFY2(removed >= 200, qPrintable(stem));
      const QString bare = dir.filePath(stem + ".pln");
      QFile out(bare);
      QVERIFY(out.open(QIODevice::WriteOnly));
      const std::string bytes = kinetra::store::deflateStream(kinetra::store::utf8ToCp1252(text.toStdString()));
      out.write(bytes.data(), static_cast<qint64>(bytes.size()));
      out.close();
      const QStringList args{QStringLiteral("--steps"), QStringLiteral("1001"), QStringLiteral("--spikes"),
                             QStringLiteral("--watch"), QStringLiteral("Dendrite_1,Soma_1,Axon_1")};
      const Run a = runner(QStringList(args) << shippedPlan);
      const Run b = runner(QStringList(args) << bare);
      QCOMPARE(a.exitCode, 0);
      QVERIFY2(a.out == b.out, qPrintable(stem));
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

  // Each neuron type's example at resolution 0.5 (a sweep of 500 ticks,
  // 250 ms): the spikes the probe marks, only while Step_1 drives the soma
  // (ticks 20 to 499) and never while inhibition holds it (180 to 309), and
  // the pattern its hint promises, in inter-spike intervals (ticks).
  void neuronTypesShowTheirCharacter_data() {
    QTest::addColumn<QString>("plan");
    QTest::addColumn<bool>("saved");
    for (const char* type : {"rs", "ib", "ch", "lts", "fs", "tc", "rtn"}) {
      const QString plan = QStringLiteral("neuron_") + QLatin1String(type);
      QTest::newRow(qPrintable(plan + QStringLiteral(" shipped"))) << plan << false;
      QTest::newRow(qPrintable(plan + QStringLiteral(" saved by the program"))) << plan << true;
    }
  }
  void neuronTypesShowTheirCharacter() {
    QFETCH(QString, plan);
    useRowPlans();
    QStringList args{QStringLiteral("--steps"), QStringLiteral("500"), QStringLiteral("--spikes"),
                     example(qPrintable(plan))};
    const Run r = runner(args);
    QCOMPARE(r.exitCode, 0);
    const Trace t = parse(r.out);
    const auto sweep = t.firstSweep();
    QCOMPARE(sweep.size(), size_t(500));
    std::vector<int> spikes;
    for (const auto& [tick, row] : sweep)
      if (t.cell(row, "Scope_Red.spike") == QLatin1String("1")) spikes.push_back(tick);
    std::vector<int> gaps;
    for (size_t i = 1; i < spikes.size(); ++i) gaps.push_back(spikes[i] - spikes[i - 1]);
    const QString what = plan + QStringLiteral(" spikes:") +
                         std::accumulate(spikes.begin(), spikes.end(), QString(),
                                         [](const QString& a, int g) { return a + ' ' + QString::number(g); });
    QVERIFY2(spikes.size() >= 5 && spikes.front() > 20, qPrintable(what));
    auto mean = [](auto from, auto to) { return std::accumulate(from, to, 0.0) / static_cast<double>(to - from); };
    if (plan == "neuron_rs") {  // adapting: the intervals lengthen, then hold
      QVERIFY2(spikes.size() >= 12 && gaps.front() * 1.25 < gaps.back() && std::is_sorted(gaps.begin(), gaps.end()),
               qPrintable(what));
    } else if (plan == "neuron_ib") {  // a quick group at the onset, then single spikes
      QVERIFY2(gaps.size() >= 6 && mean(gaps.begin(), gaps.begin() + 3) * 2 < mean(gaps.end() - 3, gaps.end()),
               qPrintable(what));
    } else if (plan == "neuron_ch") {  // bursts of close spikes, again and again
      const auto pauses = std::count_if(gaps.begin(), gaps.end(), [](int g) { return g > 30; });
      const auto within = std::count_if(gaps.begin(), gaps.end(), [](int g) { return g <= 16; });
      QVERIFY2(pauses >= 4 && within >= 2 * pauses, qPrintable(what));
    } else if (plan == "neuron_lts") {  // a quick start slowing to a steady pace
      QVERIFY2(spikes.size() >= 12 && gaps.front() * 1.15 < gaps.back(), qPrintable(what));
    } else if (plan == "neuron_fs") {  // fast, and no slower at the end than at the start
      QVERIFY2(spikes.size() >= 20 && mean(gaps.end() - 5, gaps.end()) <= mean(gaps.begin(), gaps.begin() + 5),
               qPrintable(what));
    } else {  // TC, RTN: tonic from rest, silent while held, a burst at release
      std::vector<int> before, after;
      for (int s : spikes) {
        QVERIFY2(s < 180 || s >= 310, qPrintable(what));
        (s < 180 ? before : after).push_back(s);
      }
      QVERIFY2(before.size() >= 2 && after.size() >= 3, qPrintable(what));
      const int tonic = before[1] - before[0];
      QVERIFY2((after[1] - after[0]) * 2 < tonic, qPrintable(what));
    }
  }

  // Two pulses through two synapses onto one dendrite: while both last
  // (300 to 499) the dendrite stands about twice as far above rest as while
  // one does; each synapse's own trace is the same either way.
  void twoSynapsesSumOnTheDendrite_data() {
    QTest::addColumn<bool>("saved");
    addPlanRows();
  }
  void twoSynapsesSumOnTheDendrite() {
    useRowPlans();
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
  void rateRisesWithCurrent_data() {
    QTest::addColumn<bool>("saved");
    addPlanRows();
  }
  void rateRisesWithCurrent() {
    useRowPlans();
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
  void helpPagesExamplePlans_data() {
    QTest::addColumn<bool>("saved");
    addPlanRows();
  }
  void helpPagesExamplePlans() {
    useRowPlans();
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

KINETRA_UI_TEST(TestExamples)

#include "test_examples.moc"
