// The plan in use across starts: after SaveAs the next start of the program
// reopens that plan (its name kept in the user's settings, never in a plan),
// names it and saves to it at exit; a plan that has gone since falls back to
// the working file with a word in the status bar; a plan on the command line
// wins. Each start here is a new set of the program's windows, in process,
// with the settings in this run's own folder (see ui_main.cpp).
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "examples_dir.h"
#include "gui_helpers.h"
#include "sim/connection_table.h"
#include "store/prop_save_file.h"
#include "ui/common/dialogs.h"
#include "ui/persistence/last_plan.h"
#include "ui/persistence/plan_commands.h"
#include "ui/plan/main_window.h"
#include "ui/plan/startup.h"
#include "ui_test_registry.h"

using namespace kinetra::ui;
using kinetra::ui::test::circuitOf;
using kinetra::ui::test::connections;

using kinetra::ui::test::readFile;
using kinetra::ui::test::writeFile;

using kinetra::ui::test::example;

namespace {

// A start of the program as main() makes it, without showing the windows.
StartupOptions programStart(const QString& workingFile, const QString& plan = {}) {
  return StartupOptions{
      .show = false, .startClock = false, .workingFile = workingFile, .plan = plan, .rememberPlan = true};
}

QString planPanel(const ApplicationWindows& windows) {
  return windows.mainWindow().statusText(PlanCommands::kPlanPanel);
}

}  // namespace

class TestPlanInUse : public QObject {
  Q_OBJECT
 private slots:
  void init() { rememberPlan({}); }
  void aRestartReopensThePlanSavedLast();
  void aPlanGoneSinceLeavesTheWorkingFile_data();
  void aPlanGoneSinceLeavesTheWorkingFile();
  void thePlanOnTheCommandLineWins();
};

void TestPlanInUse::aRestartReopensThePlanSavedLast() {
  QTemporaryDir dir;
  const QString working = dir.filePath(QStringLiteral("default.ini"));
  const QString lab = dir.filePath(QStringLiteral("lab.pln"));
  writeFile(working, readFile(example("rs_spike_train.pln")));
  const QStringList circuit = circuitOf(working);
  QVERIFY(!circuit.isEmpty());

  DialogAnswers answers;
  {
    ApplicationWindows first(programStart(working));
    QCOMPARE(planPanel(first), QStringLiteral("default.ini"));
    first.mainWindow().planCommands().saveAsPauseMs = 0;
    answers.fileAnswers << lab;
    first.mainWindow().planCommands().SaveAs();
    QCOMPARE(planPanel(first), QStringLiteral("lab.pln"));
  }
  QCOMPARE(rememberedPlan(), lab);
  const QByteArray backupBefore = readFile(working + QStringLiteral(".bak"));

  {
    ApplicationWindows second(programStart(working));
    TfrmBodyPlan& main = second.mainWindow();
    QCOMPARE(planPanel(second), QStringLiteral("lab.pln"));
    QVERIFY2(main.windowTitle().startsWith(QStringLiteral("lab.pln")), qPrintable(main.windowTitle()));
    QCOMPARE(QString::fromStdString(main.PropSaveFile1().GetFileName()), lab);
    QCOMPARE(connections(main.circuit().Grid), circuit);
    QVERIFY(second.reopenMessage().isEmpty());
    // The plan held what the working file held: no backup was made of it.
    QCOMPARE(readFile(working + QStringLiteral(".bak")), backupBefore);
    // An edit of this run reaches the plan at exit.
    main.circuit().Grid.deleteRow(1);
  }
  const QStringList edited = circuitOf(lab);
  QCOMPARE(edited.size(), circuit.size() - 1);
  QCOMPARE(circuitOf(working), edited);
  QCOMPARE(rememberedPlan(), lab);
  QVERIFY(answers.messages.isEmpty());
}

void TestPlanInUse::aPlanGoneSinceLeavesTheWorkingFile_data() {
  QTest::addColumn<QByteArray>("content");  // of lab.pln; "" removes it
  QTest::addColumn<QString>("why");         // part of the status bar's text
  QTest::newRow("removed") << QByteArray() << "No such file";
  QTest::newRow("no longer a plan") << QByteArray("\x89PNG\r\n\x1a\n not a plan") << "Cannot open file";
}

void TestPlanInUse::aPlanGoneSinceLeavesTheWorkingFile() {
  QFETCH(QByteArray, content);
  QFETCH(QString, why);
  QTemporaryDir dir;
  const QString working = dir.filePath(QStringLiteral("default.ini"));
  const QString lab = dir.filePath(QStringLiteral("lab.pln"));
  const QByteArray before = readFile(example("axon_chain.pln"));
  writeFile(working, before);
  if (!content.isEmpty()) writeFile(lab, content);
  rememberPlan(lab);

  DialogAnswers answers;
  {
    ApplicationWindows windows(programStart(working));
    QCOMPARE(planPanel(windows), QStringLiteral("default.ini"));
    QCOMPARE(QString::fromStdString(windows.mainWindow().PropSaveFile1().GetFileName()), working);
    const QString status = windows.mainWindow().statusText(TfrmBodyPlan::kMessagePanel);
    QCOMPARE(status, windows.reopenMessage());
    QVERIFY2(status.contains(QStringLiteral("not reopened")) && status.contains(lab) && status.contains(why) &&
                 status.contains(QStringLiteral("default.ini")),
             qPrintable(status));
    QCOMPARE(readFile(working), before);
    QTest::qWait(0);
    // Said in the status bar, not in a box in the way of the start.
    QVERIFY(answers.messages.isEmpty());
  }
  // Forgotten: the next start says nothing more about it.
  QCOMPARE(rememberedPlan(), QString());
  // What was not a plan is left as it was, and the working file was not
  // written into it at exit.
  QCOMPARE(readFile(lab), content);
  QVERIFY(!QFile::exists(working + QStringLiteral(".bak")));
}

void TestPlanInUse::thePlanOnTheCommandLineWins() {
  QTemporaryDir dir;
  const QString working = dir.filePath(QStringLiteral("default.ini"));
  const QString lab = dir.filePath(QStringLiteral("lab.pln"));
  const QString given = example("axon_chain.pln");
  writeFile(working, readFile(example("rs_spike_train.pln")));
  writeFile(lab, readFile(example("rs_spike_train.pln")));
  rememberPlan(lab);
  const QByteArray labBefore = readFile(lab);

  DialogAnswers answers;
  {
    ApplicationWindows windows(programStart(working, given));
    QCOMPARE(planPanel(windows), QStringLiteral("default.ini"));
    QCOMPARE(connections(windows.mainWindow().circuit().Grid), circuitOf(given));
  }
  // The plan given is the working circuit now; the one remembered is left
  // alone and no longer reopened.
  QCOMPARE(rememberedPlan(), QString());
  QCOMPARE(readFile(lab), labBefore);
  {
    ApplicationWindows windows(programStart(working));
    QCOMPARE(planPanel(windows), QStringLiteral("default.ini"));
    QCOMPARE(connections(windows.mainWindow().circuit().Grid), circuitOf(given));
  }
  // A plan given that cannot be opened changes nothing: the remembered one
  // is reopened as on any start.
  rememberPlan(lab);
  {
    ApplicationWindows windows(programStart(working, dir.filePath(QStringLiteral("missing.pln"))));
    QCOMPARE(planPanel(windows), QStringLiteral("lab.pln"));
    QTRY_COMPARE(answers.messages.size(), 1);
  }
  QCOMPARE(rememberedPlan(), lab);
}

KINETRA_UI_TEST(TestPlanInUse)
#include "test_plan_in_use.moc"
