// Grading a folder of plans through the real kinetra-run process: one CSV row
// per plan with each check's value and pass or fail, the plans' own
// assignments or a reference one, and the exit status saying whether every
// plan could be graded.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <string>

#include "assign/assignment.h"
#include "runner_process.h"
#include "store/prop_save_file.h"
#include "ui/persistence/saver_keys.h"
#include "ui_test_registry.h"

namespace ka = kinetra::assign;

namespace {

using GradeRun = kinetra::test::RunnerRun;

// Runs the real kinetra-run with the scratch folder as its working directory, so the bare plan
// names in each argument list resolve there.
GradeRun grade(const QStringList& arguments, const QString& folder) {
  return kinetra::test::runRunner(arguments, folder);
}

// The RS spike train example (its soma on Scope_Red fires 29 times in the
// pulse, ticks 100 to 799, and never before) saved with `task`.
void saveWithTask(const QString& path, const std::optional<ka::Assignment>& task) {
  kinetra::store::TPropSaveFile plan;
  plan.SetCompressFile(true);
  plan.LoadFile(KINETRA_EXAMPLES_DIR "/rs_spike_train.pln");
  ka::writeAssignment(plan, task);
  plan.SaveFile(path.toStdString());
  plan.SetDisableAll(true);
}

// The rate over ticks 100 to 799 on Scope_Red: 29 spikes in 700 ticks gives the 41.4285714 the
// rows expect, so bounds 35 to 45 pass and 20 to 30 fail.
ka::Check rateCheck(double min, double max) {
  return ka::Check{ka::CheckKind::SpikeRate, "Scope_Red", "", 100, 799, ka::SettingKey::Current, min, max};
}
// No lower bound and at most 0 spikes in ticks 0 to 99; the example never fires there, so the rows
// show 0 and pass.
const ka::Check kSilentBefore{ka::CheckKind::SpikeCount, "Scope_Red",  "", 0, 99,
                              ka::SettingKey::Current,   std::nullopt, 0.0};
// A Setting check on Step_1's current with at most 50; the rows read 5 from the plan, which
// passes.
const ka::Check kSmallCurrent{ka::CheckKind::Setting, "Step_1", "", 0, 0, ka::SettingKey::Current, std::nullopt, 50.0};

// The hidden flag does not stop grading: the hidden plan's row still carries its value and
// verdict.
ka::Assignment task(std::vector<ka::Check> checks, bool hidden = false) {
  ka::Assignment a;
  a.title = "Train";
  a.checks = std::move(checks);
  a.hideChecks = hidden;
  return a;
}

class TestCheckPlans : public QObject {
  Q_OBJECT

 private slots:
  // Every later test names these files relative to dir_, so they rely on this setup. The comma in
  // "hidden, too.pln" makes the runner quote that name in its CSV, and plain.pln is saved with no
  // assignment.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    saveWithTask(dir_.filePath("pass.pln"), task({rateCheck(35, 45), kSilentBefore}));
    saveWithTask(dir_.filePath("fail.pln"), task({rateCheck(20, 30), kSmallCurrent}));
    saveWithTask(dir_.filePath("hidden, too.pln"), task({rateCheck(35, 45)}, true));
    saveWithTask(dir_.filePath("plain.pln"), std::nullopt);
    QFile junk(dir_.filePath("junk.pln"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a plan");
  }

  // The header has as many check columns as the widest assignment (two here), so the one-check
  // plan leaves check2 and check2_pass empty; passed and total count each plan's own checks.
  void eachPlanByItsOwnAssignment() {
    const GradeRun r = grade({"--check", "pass.pln", "fail.pln", "hidden, too.pln"}, dir_.path());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QString::fromUtf8(r.out), QStringLiteral("file,check1,check1_pass,check2,check2_pass,passed,total\n"
                                                      "pass.pln,41.4285714,pass,0,pass,2,2\n"
                                                      "fail.pln,41.4285714,fail,5,pass,1,2\n"
                                                      "\"hidden, too.pln\",41.4285714,pass,,,1,1\n"));
  }

  void aReferenceAssignmentGradesEveryPlan() {
    // The students' plans keep their own tasks (or none); the lecturer's
    // reference decides.
    const GradeRun r = grade({"--check", "--assignment", "fail.pln", "plain.pln", "pass.pln"}, dir_.path());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QString::fromUtf8(r.out), QStringLiteral("file,check1,check1_pass,check2,check2_pass,passed,total\n"
                                                      "plain.pln,41.4285714,fail,5,pass,1,2\n"
                                                      "pass.pln,41.4285714,fail,5,pass,1,2\n"));
  }

  void plansThatCannotBeGradedKeepTheirRowAndTheStatusSaysSo() {
    // A plan that cannot be graded still gets a row of empty cells and a message on the error
    // stream, grading goes on with the next plan, and the exit status turns to 1.
    const GradeRun r = grade({"--check", "plain.pln", "junk.pln", "pass.pln"}, dir_.path());
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(QString::fromUtf8(r.out), QStringLiteral("file,check1,check1_pass,check2,check2_pass,passed,total\n"
                                                      "plain.pln,,,,,,\n"
                                                      "junk.pln,,,,,,\n"
                                                      "pass.pln,41.4285714,pass,0,pass,2,2\n"));
    QVERIFY2(r.err.contains("plain.pln: the plan holds no assignment"), r.err.constData());
    QVERIFY2(r.err.contains("junk.pln: cannot read the plan"), r.err.constData());
  }

  void theShippedAssignmentsAsHandedOutAndSolved() {
    // As handed out, none is done; the first with the smallest current that
    // answers it (160 pA, found with --sweep) passes whole.
    const QString folder = QStringLiteral(KINETRA_EXAMPLES_DIR "/assignments");
    // Raising Step_1's current text to 160.00 turns the handed-out 66.67 Hz failure into the 25 Hz
    // pass of the last row.
    kinetra::store::TPropSaveFile solved;
    solved.SetCompressFile(true);
    solved.LoadFile(KINETRA_EXAMPLES_DIR "/assignments/rs_rate_25_35.pln");
    solved.WriteString("frmStep_1.TStepFrame1.nsCurrent", "Text", "160.00");
    solved.SaveFile(dir_.filePath("solved.pln").toStdString());
    solved.SetDisableAll(true);
    const GradeRun r = grade({"--check", folder + "/rs_rate_25_35.pln", folder + "/follow_within_5_ms.pln",
                              folder + "/silence_with_inhibition.pln", dir_.filePath("solved.pln")},
                             dir_.path());
    QCOMPARE(r.exitCode, 1);  // Soma_2 is not built yet: its first spike cannot be measured
    const QStringList rows = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 5);
    // rows[0] is the header, so rows[1] to rows[4] follow the order of the plans on the command
    // line; only their ends are compared.
    QVERIFY2(rows[1].endsWith(",66.6666667,fail,400,fail,1,pass,1,3"), qPrintable(rows[1]));
    QVERIFY2(rows[2].endsWith(",0,fail,0,fail,,fail,0,3"), qPrintable(rows[2]));
    QVERIFY2(rows[3].endsWith(",9,fail,0,pass,1,pass,2,3"), qPrintable(rows[3]));
    QVERIFY2(rows[4].endsWith(",25,pass,160,pass,1,pass,3,3"), qPrintable(rows[4]));
  }

  // Each bad combination must end with status 2, the given text on the error stream and nothing on
  // standard output.
  void badArgumentsAreRefused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("assignment alone") << QStringList{"--assignment", "pass.pln", "pass.pln"} << "belongs to --check";
    QTest::newRow("task without one") << QStringList{"--check", "--assignment", "plain.pln", "pass.pln"}
                                      << "cannot use the assignment of \"plain.pln\"";
    QTest::newRow("with a trace") << QStringList{"--check", "--csv", "x.csv", "pass.pln"} << "prints grades only";
  }
  void badArgumentsAreRefused() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const GradeRun r = grade(arguments, dir_.path());
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
    QVERIFY(r.out.isEmpty());
  }

 private:
  // Lives as long as the test object, so the plans written in initTestCase stay on disk for every
  // test function.
  QTemporaryDir dir_;
};

}  // namespace

KINETRA_UI_TEST(TestCheckPlans)
#include "test_check_plans.moc"
