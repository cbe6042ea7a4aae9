// `kinetra [PLAN]`: the arguments, and a plan opened at start as Load opens
// one: it replaces the working file (the replaced one kept as its backup)
// before any window reads it, or, when it cannot be read, is refused with
// Load's message while the working circuit stays as it was.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

#include "examples_dir.h"
#include "gui_helpers.h"
#include "sim/connection_table.h"
#include "ui/common/dialogs.h"
#include "ui/persistence/plan_commands.h"
#include "ui/plan/command_line.h"
#include "ui/plan/main_window.h"
#include "ui/plan/startup.h"
#include "ui_test_registry.h"

using namespace kinetra::ui;
using kinetra::ConnectionTable;
using kinetra::ui::test::circuitOf;
using kinetra::ui::test::connections;

using kinetra::ui::test::readFile;
using kinetra::ui::test::writeFile;

using kinetra::ui::test::example;

namespace {

StartupOptions hiddenStart(const QString& workingFile, const QString& plan) {
  // Read-only: the windows' exit save is not what these tests look at.
  return StartupOptions{.show = false, .startClock = false, .workingFile = workingFile, .readOnly = true, .plan = plan};
}

// The circuit a plan holds, as a start on it shows it.
}  // namespace

class TestCommandLine : public QObject {
  Q_OBJECT
 private slots:
  void arguments_data();
  void arguments();
  void aPlanOpenedAtStartBecomesTheWorkingCircuit();
  void aPlanThatCannotBeReadLeavesTheWorkingCircuit_data();
  void aPlanThatCannotBeReadLeavesTheWorkingCircuit();
};

void TestCommandLine::arguments_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<bool>("help");
  QTest::addColumn<bool>("version");
  QTest::addColumn<QString>("plan");
  QTest::addColumn<QString>("error");  // a part of the one-line error
  QTest::newRow("nothing") << QStringList{} << false << false << ""
                           << "";
  QTest::newRow("a plan") << QStringList{"my plan.pln"} << false << false << "my plan.pln"
                          << "";
  QTest::newRow("help") << QStringList{"--help"} << true << false << ""
                        << "";
  QTest::newRow("short help") << QStringList{"-h"} << true << false << ""
                              << "";
  QTest::newRow("version") << QStringList{"--version"} << false << true << ""
                           << "";
  QTest::newRow("short version") << QStringList{"-v"} << false << true << ""
                                 << "";
  QTest::newRow("a plan named like an option") << QStringList{"--", "-odd.pln"} << false << false << "-odd.pln"
                                               << "";
  QTest::newRow("a file named -") << QStringList{"-"} << false << false << "-"
                                  << "";
  QTest::newRow("unknown option") << QStringList{"--fast"} << false << false << ""
                                  << "\"--fast\"";
  QTest::newRow("two plans") << QStringList{"a.pln", "b.pln"} << false << false << "a.pln"
                             << "only one plan";
  QTest::newRow("empty name") << QStringList{""} << false << false << ""
                              << "empty";
  // Help still answers after a mistake, as a user asking for it expects.
  QTest::newRow("help after a mistake") << QStringList{"--fast", "--help"} << true << false << ""
                                        << "--fast";
}

void TestCommandLine::arguments() {
  QFETCH(QStringList, arguments);
  QFETCH(bool, help);
  QFETCH(bool, version);
  QFETCH(QString, plan);
  QFETCH(QString, error);
  const CommandLine line = parseCommandLine(arguments);
  QCOMPARE(line.help, help);
  QCOMPARE(line.version, version);
  QCOMPARE(line.plan, plan);
  QCOMPARE(line.error.isEmpty(), error.isEmpty());
  QVERIFY2(line.error.contains(error), qPrintable(line.error));
}

void TestCommandLine::aPlanOpenedAtStartBecomesTheWorkingCircuit() {
  QTemporaryDir dir;
  const QString working = dir.filePath(QStringLiteral("default.ini"));
  const QByteArray before = readFile(example("axon_chain.pln"));
  writeFile(working, before);
  const QString plan = example("rs_spike_train.pln");
  const QStringList expected = circuitOf(plan);
  QVERIFY(expected != circuitOf(working));

  DialogAnswers answers;
  ApplicationWindows windows(hiddenStart(working, plan));
  QCOMPARE(connections(windows.mainWindow().circuit().Grid), expected);
  // The plan is now the working circuit: the working file is what this run
  // saves to, and the window says so.
  QCOMPARE(windows.mainWindow().statusText(PlanCommands::kPlanPanel), QStringLiteral("default.ini"));
  QVERIFY(windows.planMessage().isEmpty());
  QCOMPARE(readFile(working), readFile(plan));
  QCOMPARE(readFile(working + QStringLiteral(".bak")), before);
  QTest::qWait(0);
  QVERIFY(answers.messages.isEmpty());

  // Naming the working file itself opens it as it is, without a backup of it.
  QFile::remove(working + QStringLiteral(".bak"));
  QCOMPARE(openPlan(working, working), QString());
  QCOMPARE(readFile(working), readFile(plan));
  QVERIFY(!QFile::exists(working + QStringLiteral(".bak")));
}

void TestCommandLine::aPlanThatCannotBeReadLeavesTheWorkingCircuit_data() {
  QTest::addColumn<QString>("planName");
  QTest::addColumn<QString>("message");  // %1: the plan's full path
  const QString system = QStringLiteral("%2\n[%1]");
  QTest::newRow("missing") << "none.pln" << system.arg("%1", QString::fromLocal8Bit(std::strerror(ENOENT)));
  QTest::newRow("a folder") << "folder.pln" << system.arg("%1", QString::fromLocal8Bit(std::strerror(EISDIR)));
  // Not a compressed plan: what the store would say about it at start.
  QTest::newRow("damaged") << "damaged.pln"
                           << "Cannot open file \"%1\".";
}

void TestCommandLine::aPlanThatCannotBeReadLeavesTheWorkingCircuit() {
  QFETCH(QString, planName);
  QFETCH(QString, message);
  QTemporaryDir dir;
  QDir(dir.path()).mkdir(QStringLiteral("folder.pln"));
  writeFile(dir.filePath(QStringLiteral("damaged.pln")), "[frmBodyPlan_XY]\r\nLeft=1\r\n");
  const QString working = dir.filePath(QStringLiteral("default.ini"));
  const QByteArray before = readFile(example("axon_chain.pln"));
  writeFile(working, before);
  const QStringList expected = circuitOf(working);
  const QString plan = dir.filePath(planName);

  DialogAnswers answers;
  ApplicationWindows windows(hiddenStart(working, plan));
  QCOMPARE(windows.planMessage(), message.arg(plan));
  // Said once, over the main window, when the program runs.
  QTRY_COMPARE(answers.messages, QStringList{message.arg(plan)});
  QCOMPARE(connections(windows.mainWindow().circuit().Grid), expected);
  QCOMPARE(windows.mainWindow().statusText(PlanCommands::kPlanPanel), QStringLiteral("default.ini"));
  QCOMPARE(readFile(working), before);
  QVERIFY(!QFile::exists(working + QStringLiteral(".bak")));
}

KINETRA_UI_TEST(TestCommandLine)
#include "test_command_line.moc"
