// A whole session as a student has it, in one process through the real
// windows: a circuit built with the mouse, run, held at "Pause At:", stepped,
// measured with markers, a wire deleted after touching an icon, saved as a
// plan, edited further, and started again where it was left. And a start on a damaged plan: one
// message naming the bad row, once start-up is over, the rest of the plan on
// the field, and no further box while it runs.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "gui_helpers.h"
#include "sim/circuit.h"
#include "ui/common/dialogs.h"
#include "ui/persistence/plan_commands.h"
#include "ui/plan/grid_view.h"
#include "ui/plan/main_window.h"
#include "ui/plan/part_icon.h"
#include "ui/plan/startup.h"
#include "ui/scope/markers.h"
#include "ui/scope/oscilloscope.h"
#include "ui/scope/scope_chart.h"
#include "ui_test_registry.h"

using namespace kinetra::ui;
using namespace kinetra::ui::test;
using kinetra::ConnectionTable;

namespace {

QMap<QString, QPoint> iconsOnField(TfrmBodyPlan& main) {
  QMap<QString, QPoint> at;
  for (PartIcon* icon : main.icons())
    if (main.isOnField(*icon)) at[icon->name()] = icon->pos();
  return at;
}

TfrmOscilloscope* oscilloscopeOf(const ApplicationWindows& windows) {
  return qobject_cast<TfrmOscilloscope*>(windows.oscilloscope());
}

// Field places right of x = 120 (an icon that lies wholly within the palette
// groups' rectangles goes back to its group at the next start) and left of
// the field's right edge (a drop beyond it lands on the palette).
void toField(TfrmBodyPlan& main, const char* name, QPoint at) {
  dragToField(main, name, at);
  QVERIFY2(main.isOnField(*main.icon(name)), name);
}

}  // namespace

class TestSession : public QObject {
  Q_OBJECT

 private slots:
  void buildRunHoldMeasureEditSaveAndStartAgain() {
    QTemporaryDir dir;
    const QString working = dir.filePath("default.ini");
    const QString plan = dir.filePath("session.pln");
    DialogAnswers answers;
    QStringList tableBefore, tableSaved;
    QMap<QString, QPoint> fieldBefore, fieldSaved;
    {
      ApplicationWindows windows(hiddenStart(working));
      TfrmBodyPlan& main = windows.mainWindow();
      showAndActivate(main);
      // The circuit, with the mouse: two steps into one dendrite, on to a
      // soma and the blue probe, and a second probe on the dendrite.
      toField(main, "Step_1", {130, 40});
      toField(main, "Step_2", {130, 140});
      toField(main, "Dendrite_1", {230, 90});
      toField(main, "Soma_1", {340, 90});
      toField(main, "Scope_Blue", {340, 200});
      toField(main, "Scope_Red", {230, 250});
      if (QTest::currentTestFailed()) return;
      wire(main, "Step_1", "Dendrite_1");
      wire(main, "Step_2", "Dendrite_1");
      wire(main, "Dendrite_1", "Soma_1");
      wire(main, "Soma_1", "Scope_Blue");
      wire(main, "Dendrite_1", "Scope_Red");
      const ConnectionTable& table = main.circuit().Grid;
      QCOMPARE(connections(table).size(), 5);

      // Run, then hold at "Pause At:" 300.
      auto* osc = oscilloscopeOf(windows);
      QVERIFY(osc);
      osc->show();
      QVERIFY(QTest::qWaitForWindowExposed(osc));
      for (int event = 0; event < 100; ++event) osc->clockStep();
      auto* pauseOn = osc->findChild<QLineEdit*>("nePauseOn");
      pauseOn->setFocus();
      pauseOn->selectAll();
      QTest::keyClicks(pauseOn, "300");
      QTest::keyClick(pauseOn, Qt::Key_Return);
      QCOMPARE(osc->pauseValue(), 300.0);
      QTest::mouseClick(osc->findChild<QPushButton*>("btnPauseAt"), Qt::LeftButton);
      QVERIFY(osc->pauseDown());
      for (int event = 0; event < 250; ++event) osc->clockStep();
      QCOMPARE(main.circuit().FTick, 299);
      // Held, the chart holds still however long it is held.
      const int blueItems = osc->Scope().itemCount(1);
      const int redItems = osc->Scope().itemCount(2);
      for (int event = 0; event < 3000; ++event) osc->clockStep();
      QCOMPARE(main.circuit().FTick, 299);
      QCOMPARE(osc->Scope().itemCount(1), blueItems);
      QCOMPARE(osc->Scope().itemCount(2), redItems);
      // "Step" moves on by exactly one tick.
      QTest::mouseClick(osc->findChild<QPushButton*>("btnStep"), Qt::LeftButton);
      for (int event = 0; event < 5; ++event) osc->clockStep();
      QCOMPARE(main.circuit().FTick, 300);
      QCOMPARE(osc->pauseValue(), 301.0);
      const int blueAfterStep = osc->Scope().itemCount(1);

      // Markers on the blue trace: a left and a right point, joined.
      QTest::mouseClick(osc->findChild<MarkerShape*>("shLayerBlue"), Qt::LeftButton);
      ScopeChart& chart = osc->Scope();
      const double rest = main.circuit().FVr;
      QTest::mouseClick(&chart, Qt::LeftButton, {}, chart.R2M(5, 50, rest + 5).toPoint());
      QTest::mouseClick(&chart, Qt::RightButton, {}, chart.R2M(5, 250, rest + 10).toPoint());
      QCOMPARE(chart.chartLayer(5).marks.size(), std::size_t(2));
      QCOMPARE(chart.chartLayer(5).segments, 1);
      QVERIFY(std::abs(osc->markers(5).leftX - 50) < 2);
      QVERIFY(std::abs(osc->markers(5).rightX - 250) < 2);
      // Markers stay as they are over more held ticks: two symbols, two
      // labels, one line.
      QCOMPARE(chart.itemCount(5), 5);
      for (int event = 0; event < 500; ++event) osc->clockStep();
      QCOMPARE(chart.itemCount(5), 5);
      QCOMPARE(chart.itemCount(1), blueAfterStep);

      // The wire the user selects in the table is the one Delete removes,
      // after a press on an icon in between.
      const QStringList before = connections(table);
      ConnectionGridView* grid = main.Grid();
      const QModelIndex row2 = grid->model()->index(1, ConnectionTable::ColSink);
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(row2).center());
      press(main.icon("Soma_1"), middle(main.icon("Soma_1")));
      grid->setFocus();
      QTest::keyClick(grid, Qt::Key_Delete);
      QStringList expected = before;
      expected.removeAt(1);
      QCOMPARE(connections(table), expected);

      // SaveAs.
      tableBefore = connections(table);
      fieldBefore = iconsOnField(main);
      main.planCommands().saveAsPauseMs = 0;
      answers.fileAnswers << plan;
      main.menuItem("mnuSavePlanAs")->trigger();
      QVERIFY(QFile::exists(plan));
      QVERIFY(answers.messages.isEmpty());
      // The window names the plan the session now saves to.
      QCOMPARE(main.statusText(PlanCommands::kPlanPanel), QString("session.pln"));
      QVERIFY(main.windowTitle().startsWith("session.pln "));

      // Work goes on after the save: the red probe moved, its wire deleted
      // in the table.
      main.activateWindow();
      QTRY_VERIFY(main.isActiveWindow());
      toField(main, "Scope_Red", {260, 300});
      const int redRow = static_cast<int>(connections(table).indexOf("Dendrite_1>Scope_Red"));
      QVERIFY(redRow >= 0);
      const QModelIndex red = grid->model()->index(redRow, ConnectionTable::ColSink);
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(red).center());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
      QCOMPARE(connections(table).size(), tableBefore.size() - 1);
      tableSaved = tableBefore;
      fieldSaved = fieldBefore;
      tableBefore = connections(table);
      fieldBefore = iconsOnField(main);
      QVERIFY(fieldBefore != fieldSaved);
    }
    // The exit save wrote the plan, kept what it held before as its backup,
    // and wrote the working file too.
    QVERIFY(QFile::exists(plan + ".bak"));
    QVERIFY(QFile::exists(working));
    {  // The backup holds the circuit as "SaveAs" wrote it.
      ApplicationWindows backup(hiddenStart(plan + ".bak", true));
      QCOMPARE(connections(backup.mainWindow().circuit().Grid), tableSaved);
      showAndActivate(backup.mainWindow());
      QCOMPARE(iconsOnField(backup.mainWindow()), fieldSaved);
    }
    {  // The plan holds the last state.
      ApplicationWindows saved(hiddenStart(plan, true));
      QCOMPARE(connections(saved.mainWindow().circuit().Grid), tableBefore);
    }

    // The next start, on the working file, shows the circuit last seen: the
    // same table, the same icons on the field.
    ApplicationWindows again(hiddenStart(working, true));
    TfrmBodyPlan& main = again.mainWindow();
    QCOMPARE(main.statusText(PlanCommands::kPlanPanel), QString("default.ini"));
    QCOMPARE(connections(main.circuit().Grid), tableBefore);
    showAndActivate(main);
    QCOMPARE(iconsOnField(main), fieldBefore);
    QCOMPARE(fieldBefore.size(), 6);
    auto* osc = oscilloscopeOf(again);
    for (int event = 0; event < 50; ++event) osc->clockStep();
    QVERIFY(osc->Scope().itemCount(1) > 0);
    QVERIFY(answers.messages.isEmpty());
  }

  void aPlanWithABadRowStartsAndRuns() {
    QTemporaryDir dir;
    const QString plan = dir.filePath("damaged.pln");
    QMap<QString, QPoint> fieldBefore;
    {
      DialogAnswers answers;
      ApplicationWindows windows(hiddenStart(plan));
      TfrmBodyPlan& main = windows.mainWindow();
      showAndActivate(main);
      toField(main, "Step_1", {130, 40});
      toField(main, "Synapse_1", {130, 120});
      toField(main, "Dendrite_1", {250, 40});
      toField(main, "Soma_1", {250, 120});
      toField(main, "Scope_Blue", {250, 200});
      if (QTest::currentTestFailed()) return;
      wire(main, "Step_1", "Synapse_1");
      wire(main, "Synapse_1", "Dendrite_1");
      wire(main, "Dendrite_1", "Soma_1");
      wire(main, "Soma_1", "Scope_Blue");
      // The damage: a row naming a part that does not exist, first in the table.
      ConnectionTable& t = main.circuit().Grid;
      t.setCell(ConnectionTable::ColSource, 5, "Step_26");
      t.setCell(ConnectionTable::ColSink, 5, "Synapse_1");
      t.setCell(ConnectionTable::ColSourcePort, 5, "0");
      t.setCell(ConnectionTable::ColSinkPort, 5, "0");
      t.moveRow(5, 1);
      t.RenumberGrid();
      fieldBefore = iconsOnField(main);
    }

    // The program's start, shown: every message is looked at when it opens.
    DialogAnswers answers;
    bool startupOver = false;
    std::unique_ptr<ApplicationWindows> windows;
    struct Seen {
      QString text;
      bool afterStartup;
      QMap<QString, QPoint> field;
    };
    QList<Seen> seen;
    setMessageHook([&](const QString& text) {
      seen.append({text, startupOver, windows ? iconsOnField(windows->mainWindow()) : QMap<QString, QPoint>()});
    });
    StartupOptions options;
    options.workingFile = plan;
    options.readOnly = true;
    options.startClock = false;
    windows = std::make_unique<ApplicationWindows>(options);
    startupOver = true;
    QVERIFY(seen.isEmpty());  // nothing while start-up runs
    QTRY_COMPARE(seen.size(), 1);
    QVERIFY(seen[0].afterStartup);
    QCOMPARE(seen[0].text, QString("The plan's connection table names parts that do not exist. These connections "
                                   "were removed:\nRow 1: Step_26 to Synapse_1"));
    // By then every good icon is on the field.
    QCOMPARE(seen[0].field, fieldBefore);
    TfrmBodyPlan& main = windows->mainWindow();
    QCOMPARE(connections(main.circuit().Grid),
             (QStringList{"Step_1>Synapse_1", "Synapse_1>Dendrite_1", "Dendrite_1>Soma_1", "Soma_1>Scope_Blue"}));

    // It runs: 200 ticks, no further box, the blue probe draws.
    auto* osc = oscilloscopeOf(*windows);
    for (int event = 0; event < 200; ++event) QVERIFY(osc->liveClock().runStep());
    QTest::qWait(50);
    QCOMPARE(seen.size(), 1);
    QVERIFY(osc->Scope().itemCount(1) > 0);
    windows.reset();
  }
};

KINETRA_UI_TEST(TestSession)

#include "test_session.moc"
