// The f-I curve window in the real program: it sweeps the circuit as it
// stands (settings not yet saved included) through kinetra-run children,
// gives the same rows as the runner's own sweep points, finds the RS cell's
// rheobase, exports and goes into the lab report; Cancel leaves no child
// running; a bad range is refused before anything runs.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "gui_helpers.h"
#include "runner.h"
#include "sim/firing_rates.h"
#include "ui/common/data_paths.h"
#include "ui/common/dialogs.h"
#include "ui/common/window_bounds.h"
#include "ui/parts/controls_widgets.h"
#include "ui/plan/main_window.h"
#include "ui/plan/plan_field.h"
#include "ui/plan/startup.h"
#include "ui/report/lab_report.h"
#include "ui/scope/fi_curve_window.h"
#include "ui_test_registry.h"

using namespace kinetra::ui;
using namespace kinetra::ui::test;

namespace {

// The RS example as a plan of the test's own, opened as the program opens it.
struct RsProgram {
  QTemporaryDir dir;
  QString plan;
  std::unique_ptr<ApplicationWindows> windows;

  RsProgram() {
    plan = dir.filePath(QStringLiteral("rs.pln"));
    QFile::copy(QStringLiteral(KINETRA_EXAMPLES_DIR "/neuron_rs.pln"), plan);
    QFile::setPermissions(plan, QFile::ReadOwner | QFile::WriteOwner);
    windows = std::make_unique<ApplicationWindows>(hiddenStart(plan, true));
  }
  // Opened from the Setup menu, with two runs at once as on a two-core machine.
  FiCurveWindow* open() {
    windows->mainWindow().menuItem(QStringLiteral("mnuFiCurve"))->trigger();
    auto* window = qobject_cast<FiCurveWindow*>(windows->fiCurve());
    if (window) window->setWorkers(2);
    return window;
  }
};

bool waitUntilEnded(const FiCurveWindow& window) {
  return QTest::qWaitFor([&window] { return window.sweep().state() != FiSweep::State::Running; }, 60000);
}

}  // namespace

class TestFiCurveWindow : public QObject {
  Q_OBJECT
  // One program for the tests that leave its circuit as it is.
  std::unique_ptr<RsProgram> shared_;
  FiCurveWindow* sharedWindow() {
    if (!shared_) shared_ = std::make_unique<RsProgram>();
    return shared_->open();
  }

 private slots:
  void cleanupTestCase() { shared_.reset(); }

  void sweepsThePresentCircuitAsTheRunnerDoes() {
    // The program finds the runner that was built with it.
    QCOMPARE(QFileInfo(runnerProgram()).canonicalFilePath(), QFileInfo(KINETRA_RUN_PATH).canonicalFilePath());
    RsProgram program;
    showAndActivate(program.windows->mainWindow());
    DialogAnswers answers;
    FiCurveWindow* window = program.open();
    QVERIFY(window && window->isVisible());
    // Over the plan field (below the main window's menus), wholly on the screen.
    TfrmBodyPlan& main = program.windows->mainWindow();
    QVERIFY(window->geometry().top() >= main.pnlField()->mapToGlobal(QPoint(0, 0)).y());
    QVERIFY(availableAreaOf(&main).contains(window->frameGeometry()));
    // The step and the probe in wires are offered; the run lasts to the pulse's end.
    QCOMPARE(child<QComboBox>(window, "cbStep")->currentText(), QStringLiteral("Step_1"));
    QCOMPARE(child<QComboBox>(window, "cbProbe")->currentText(), QStringLiteral("Scope_Red"));
    QCOMPARE(child<QSpinBox>(window, "sbSteps")->value(), 500);

    window->setRange(QStringLiteral("0"), QStringLiteral("200"), QStringLiteral("3"));
    QTest::mouseClick(child<QPushButton>(window, "btnRun"), Qt::LeftButton);
    QCOMPARE(window->sweep().state(), FiSweep::State::Running);
    QVERIFY(!child<QPushButton>(window, "btnRun")->isEnabled());
    QVERIFY(waitUntilEnded(*window));
    QCOMPARE(window->sweep().state(), FiSweep::State::Done);

    // Row for row what the runner's sweep gives at the same currents.
    std::string expected = kinetra::runner::sweepHeader(QStringLiteral("Step_1"));
    for (const double current : {0.0, 100.0, 200.0})
      expected += kinetra::runner::sweepRow(kinetra::runner::runSweepPoint(program.plan, QStringLiteral("Step_1"),
                                                                           current, QStringLiteral("Scope_Red"), 500));
    QCOMPARE(window->sweep().csv(), QString::fromStdString(expected));
    // An RS cell: silent at 0 pA, firing from 100 pA, faster with more current.
    QCOMPARE(window->rheobase(), std::optional<double>(100.0));
    const std::vector<FiPoint>& points = window->sweep().points();
    for (std::size_t i = 2; i < points.size(); ++i) {
      QVERIFY(points[i].rates.firstRate > points[i - 1].rates.firstRate);
      QVERIFY(points[i].rates.lateRate > points[i - 1].rates.lateRate);
    }
    QVERIFY2(window->statusText().contains(QStringLiteral("Rheobase 100 pA")), qPrintable(window->statusText()));

    // Exports: the rows as the runner prints them, and a picture.
    const QString csv = program.dir.filePath(QStringLiteral("fi.csv"));
    const QString png = program.dir.filePath(QStringLiteral("fi.png"));
    answers.fileAnswers << csv << png;
    QTest::mouseClick(child<QPushButton>(window, "btnExportCsv"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(window, "btnExportPicture"), Qt::LeftButton);
    QCOMPARE(QString::fromUtf8(readFile(csv)), QString::fromStdString(expected));
    QVERIFY(QImage(png).width() > 200);
    // Into the lab report, as a section with its rows.
    QTest::mouseClick(child<QPushButton>(window, "btnAddToReport"), Qt::LeftButton);
    const LabReport report = gatherLabReport(program.windows->labReportSources(), QStringLiteral("f-I"), {}, {});
    QCOMPARE(report.figures.size(), std::size_t{1});
    QCOMPARE(report.figures.front().table.rows.size(), std::size_t{3});
    QVERIFY(!report.figures.front().picture.isNull());
    QVERIFY(labReportHtml(report, QStringLiteral("t.csv")).contains(QStringLiteral("5. Notes")));
    QVERIFY(answers.messages.isEmpty());
    const int spikesAt200 = points.back().rates.spikes;

    // A setting changed in a part's window and not saved counts: a pulse cut
    // to half gives fewer spikes at the same current.
    typeInto(child<NumSpinWidget>(program.windows->mainWindow().partWindow(QStringLiteral("Step_1")), "nsWidth"),
             QStringLiteral("240"));
    window->setRange(QStringLiteral("200"), QStringLiteral("200"), QStringLiteral("1"));
    window->setStepsPerRun(500);
    QVERIFY(window->run());
    QVERIFY(waitUntilEnded(*window));
    QCOMPARE(window->sweep().state(), FiSweep::State::Done);
    QVERIFY(window->sweep().points().front().rates.spikes < spikesAt200);
    QVERIFY(window->sweep().points().front().rates.spikes > 0);
  }

  void cancelLeavesNoChildRunning() {
    FiCurveWindow* window = sharedWindow();
    QVERIFY(window);
    window->setRange(QStringLiteral("0"), QStringLiteral("400"), QStringLiteral("400"));
    QVERIFY(window->run());
    QTRY_COMPARE(window->sweep().runningChildren(), 2);
    QTest::mouseClick(child<QPushButton>(window, "btnCancel"), Qt::LeftButton);
    QCOMPARE(window->sweep().runningChildren(), 0);
    QCOMPARE(window->sweep().state(), FiSweep::State::Cancelled);
    QVERIFY2(window->statusText().startsWith(QStringLiteral("Cancelled")), qPrintable(window->statusText()));
    QVERIFY(child<QPushButton>(window, "btnRun")->isEnabled());
    QVERIFY(!child<QPushButton>(window, "btnExportCsv")->isEnabled());
    // And it runs again; closing the window ends that run too.
    window->setRange(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"));
    QVERIFY(window->run());
    QVERIFY(waitUntilEnded(*window));
    QCOMPARE(window->sweep().state(), FiSweep::State::Done);
    QVERIFY(window->statusText().contains(QStringLiteral("No current in this range")));
    window->setRange(QStringLiteral("0"), QStringLiteral("400"), QStringLiteral("400"));
    QVERIFY(window->run());
    QVERIFY(window->close());
    QCOMPARE(window->sweep().state(), FiSweep::State::Cancelled);
    QCOMPARE(window->sweep().runningChildren(), 0);
  }

  void badRangesAreRefused_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("byStep");
    QTest::addColumn<QString>("says");
    QTest::newRow("no point") << "0"
                              << "400"
                              << "0" << false << "holds no point";
    QTest::newRow("reversed") << "400"
                              << "0"
                              << "5" << false << "backwards";
    QTest::newRow("not finite") << "0"
                                << "inf"
                                << "5" << false << "finite";
    QTest::newRow("not a number") << "nan"
                                  << "400"
                                  << "5" << false << "finite";
    QTest::newRow("words") << "zero"
                           << "400"
                           << "5" << false << "must be numbers";
    QTest::newRow("too many points") << "0"
                                     << "400"
                                     << "10001" << false << "10001 points; at most 10000";
    QTest::newRow("too many by step") << "0"
                                      << "10000"
                                      << "0.5" << true << "20001 points; at most 10000";
    QTest::newRow("step of 0") << "0"
                               << "400"
                               << "0" << true << "empty";
    QTest::newRow("step not finite") << "0"
                                     << "400"
                                     << "nan" << true << "finite";
    QTest::newRow("points not whole") << "0"
                                      << "400"
                                      << "2.5" << false << "whole number";
    QTest::newRow("one point, two ends") << "0"
                                         << "400"
                                         << "1" << false << "same value";
    QTest::newRow("below 0 pA") << "-50"
                                << "400"
                                << "10" << false << "0 to 10000 pA";
    QTest::newRow("above the limit") << "0"
                                     << "20000"
                                     << "10" << false << "0 to 10000 pA";
  }
  void badRangesAreRefused() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, count);
    QFETCH(bool, byStep);
    QFETCH(QString, says);
    FiCurveWindow* window = sharedWindow();
    QVERIFY(window);
    window->setRange(from, to, count, byStep);
    QVERIFY(!window->run());
    QVERIFY(window->sweep().state() != FiSweep::State::Running);
    QCOMPARE(window->sweep().runningChildren(), 0);
    QVERIFY2(window->statusText().startsWith(QStringLiteral("Not run: ")), qPrintable(window->statusText()));
    QVERIFY2(window->statusText().contains(says), qPrintable(window->statusText()));
  }
};

KINETRA_UI_TEST(TestFiCurveWindow)
#include "test_fi_curve_window.moc"
