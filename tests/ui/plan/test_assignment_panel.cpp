// The student's assignment panel in the real main window: shown beside the
// field when the plan holds an assignment, "Check my circuit" measuring a copy
// while the live circuit stays where it was, the hidden option, locked parts,
// and a damaged section reported once with the rest of the plan loaded.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "assign/assignment.h"
#include "gui_helpers.h"
#include "sim/connection_table.h"
#include "sim/part_names.h"
#include "sim/soma.h"
#include "sim/step.h"
#include "store/prop_save_file.h"
#include "ui/common/dialogs.h"
#include "ui/parts/controls_widgets.h"
#include "ui/parts/part_window.h"
#include "ui/plan/assignment_editor.h"
#include "ui/plan/assignment_panel.h"
#include "ui/plan/grid_view.h"
#include "ui/plan/icon_placement.h"
#include "ui/plan/main_window.h"
#include "ui/plan/plan_history.h"
#include "ui/plan/startup.h"
#include "ui/scope/oscilloscope.h"
#include "ui/setup/group_set.h"
#include "ui_test_registry.h"

using namespace kinetra::ui;
using namespace kinetra::ui::test;
namespace ka = kinetra::assign;

namespace {

// The RS spike train example (its soma, on Scope_Red, fires 29 times in
// ticks 100 to 799 on a 5 pA step) with `extra` appended to its text.
QString planWith(const QTemporaryDir& dir, const std::optional<ka::Assignment>& task, const std::string& extra = {}) {
  // The copy lands in the caller's temporary directory as task.pln, so it goes with that
  // directory, and a second call on the same directory writes over the first.
  const QString path = dir.filePath(QStringLiteral("task.pln"));
  kinetra::store::TPropSaveFile plan;
  // Compression is set before both LoadFile and SaveFile, so the copy is saved in the same
  // compressed form as the example it came from.
  plan.SetCompressFile(true);
  plan.LoadFile(KINETRA_EXAMPLES_DIR "/rs_spike_train.pln");
  ka::writeAssignment(plan, task);
  // The `extra` text is appended after writeAssignment has run, so a section passed in here, as
  // the damaged-section test does, comes after whatever the assignment wrote.
  if (!extra.empty()) plan.SetContentAsString(plan.GetContentAsString() + extra);
  plan.SaveFile(path.toStdString());
  // This is set only after SaveFile, so it cannot change what was written to disk.
  plan.SetDisableAll(true);
  return path;
}

// The two checks are built so that one passes and one fails on the example as it is. The soma's 29
// spikes over the 700 ticks 100 to 799 give 29 / 0.7 = 41.43 Hz, which lies within 35 to 45. The
// step's 5 pA is above the 4 pA limit.
ka::Assignment fireTask(bool hidden = false) {
  ka::Assignment a;
  a.title = "A spike train";
  a.text = "Make Soma_1 fire at 35 to 45 Hz.\nKeep the step below 50 pA.";
  a.hideChecks = hidden;
  // Only Synapse_1 is locked here, and lockedPartsCannotBeChanged checks its fields against those
  // of Step_1, which is free.
  a.locked = {"Synapse_1"};
  a.checks = {ka::Check{ka::CheckKind::SpikeRate, "Scope_Red", "", 100, 799, ka::SettingKey::Current, 35.0, 45.0},
              ka::Check{ka::CheckKind::Setting, "Step_1", "", 0, 0, ka::SettingKey::Current, std::nullopt, 4.0}};
  return a;
}

// Each slot starts its own windows on its own plan. An empty answers.messages at the end means no
// message dialog came up during the test.
class TestAssignmentPanel : public QObject {
  Q_OBJECT

 private slots:
  void theStudentChecksTheCircuitWithoutDisturbingTheSweep() {
    QTemporaryDir dir;
    DialogAnswers answers;
    ApplicationWindows windows(kinetra::ui::test::hiddenStart(planWith(dir, fireTask()), true));
    TfrmBodyPlan& main = windows.mainWindow();
    showAndActivate(main);
    AssignmentPanel* panel = main.assignmentPanel();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->findChild<QLabel*>("lblAssignmentTitle")->text(), QStringLiteral("A spike train"));
    QVERIFY(panel->findChild<QLabel*>("lblAssignmentText")->text().contains("\nKeep the step"));
    QCOMPARE(panel->results()->count(), 2);
    // Before any check has run, each line starts with a bullet rather than a tick or a cross.
    QVERIFY(panel->results()->item(0)->text().startsWith(QStringLiteral("\u2022 Scope_Red rate")));

    // Half a sweep on the live clock, then the check.
    auto* osc = qobject_cast<TfrmOscilloscope*>(windows.oscilloscope());
    for (int event = 0; event < 300; ++event) osc->clockStep();
    // Tick and soma voltage are taken after the clock has run, so the comparisons below show that
    // the check left the live circuit exactly where it was.
    const int tick = main.circuit().FTick;
    const double soma = main.circuit().directory.find("Soma_1").Tag().mV.toDouble();
    QTest::mouseClick(panel->checkButton(), Qt::LeftButton);
    // The rate passes at 41.43 Hz and the setting fails at 5 pA, so one of two passes, and the
    // colon leads into the list below.
    QCOMPARE(panel->summary()->text(), QStringLiteral("passed 1 of 2:"));
    QCOMPARE(
        panel->results()->item(0)->text(),
        QStringLiteral("\u2714 passed: Scope_Red rate in ticks 100\u2013799 between 35 and 45 Hz \u2014 41.43 Hz"));
    QCOMPARE(panel->results()->item(1)->text(),
             QStringLiteral("\u2718 failed: Step_1 current \u2264 4 pA \u2014 5 pA"));
    // The measurement sweeps a copy: the live tick and membrane voltage compare equal, not merely
    // close.
    QCOMPARE(main.circuit().FTick, tick);
    QCOMPARE(main.circuit().directory.find("Soma_1").Tag().mV.toDouble(), soma);

    // The student lowers the current: the next check measures what is set now.
    auto& step = dynamic_cast<kinetra::StepPart&>(main.circuit().directory.find("Step_1"));
    // 3.5 pA is within the 4 pA limit, so the second check passes only if the check reads the
    // current setting again.
    step.TStepFrame1.nsCurrent.setValue(3.5);
    QTest::mouseClick(panel->checkButton(), Qt::LeftButton);
    QCOMPARE(panel->lastEvaluation()->results[1].passed, true);
    QVERIFY(answers.messages.isEmpty());
  }

  void hiddenChecksShowOnlyTheCount() {
    QTemporaryDir dir;
    DialogAnswers answers;
    ApplicationWindows windows(kinetra::ui::test::hiddenStart(planWith(dir, fireTask(true)), true));
    TfrmBodyPlan& main = windows.mainWindow();
    showAndActivate(main);
    AssignmentPanel* panel = main.assignmentPanel();
    // With hidden checks the list is never shown. The summary gives only the count, and it ends in
    // a full stop because no list follows.
    QVERIFY(!panel->results()->isVisible());
    QCOMPARE(panel->summary()->text(), QStringLiteral("2 checks, not shown."));
    QTest::mouseClick(panel->checkButton(), Qt::LeftButton);
    QCOMPARE(panel->summary()->text(), QStringLiteral("passed 1 of 2."));
    QVERIFY(!panel->results()->isVisible());
  }

  void lockedPartsCannotBeChanged() {
    QTemporaryDir dir;
    DialogAnswers answers;
    ApplicationWindows windows(kinetra::ui::test::hiddenStart(planWith(dir, fireTask()), true));
    TfrmBodyPlan& main = windows.mainWindow();
    showAndActivate(main);
    QWidget* locked = main.partWindow(QStringLiteral("Synapse_1"));
    QWidget* free = main.partWindow(QStringLiteral("Step_1"));
    const auto spins = locked->findChildren<QAbstractSpinBox*>();
    QVERIFY(!spins.isEmpty());
    // Also after the fields have followed their models, as they do on screen.
    for (NumSpinWidget* spin : locked->findChildren<NumSpinWidget*>()) spin->refresh();
    // The part window's object name is printed so that a failure names the field that stayed
    // enabled.
    for (QAbstractSpinBox* spin : spins) QVERIFY2(!spin->isEnabled(), qPrintable(spin->objectName()));
    for (QAbstractSpinBox* spin : free->findChildren<QAbstractSpinBox*>()) QVERIFY(spin->isEnabled());
    // Without the assignment the lock goes.
    main.assignmentPanel()->setAssignment(std::nullopt);
    for (QAbstractSpinBox* spin : spins) QVERIFY(spin->isEnabled());
    QVERIFY(!main.assignmentPanel()->isVisible());
  }

  void lockedPartsRefuseChangesOnTheField() {
    QTemporaryDir dir;
    DialogAnswers answers;
    ka::Assignment task = fireTask();
    // Locking the soma instead of the synapse makes every case below touch a locked part.
    task.locked = {"Soma_1"};
    ApplicationWindows windows(kinetra::ui::test::hiddenStart(planWith(dir, task), true));
    TfrmBodyPlan& main = windows.mainWindow();
    showAndActivate(main);
    main.menuItem(QStringLiteral("mnuDisableEnablethruSetup1"))->trigger();
    // Axon_1 is placed on the field so the Wiring case has a free part to wire to. The last step
    // makes the same wire once the lock is gone.
    main.placement().dropOnField(*main.icon(QStringLiteral("Axon_1")), {420, 300});
    // These four values are captured before any case runs, and after each case all four must be
    // unchanged: the connections, the soma's length, its icon position and the number of history
    // steps.
    const QStringList table = connections(main.circuit().Grid);
    QVERIFY(table.contains(QStringLiteral("Soma_1>Scope_Red")));
    auto& soma = dynamic_cast<kinetra::SomaPart&>(main.circuit().directory.find("Soma_1"));
    const double length = soma.TSomaFrame1.nsLength.value();
    const QPoint somaAt = main.icon(QStringLiteral("Soma_1"))->pos();
    const int steps = main.history().count();
    auto* clone = qobject_cast<TfrmClone*>(windows.groupSet());
    // This returns the 1-based row of the first connection whose source or sink is `name`, or 0
    // when there is none.
    auto rowOf = [&](const std::string& name) {
      const auto rows = main.circuit().Grid.snapshot().rows;
      for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i][kinetra::ConnectionTable::ColSource] == name || rows[i][kinetra::ConnectionTable::ColSink] == name)
          return static_cast<int>(i) + 1;
      return 0;
    };

    const struct {
      // `what` is the action's name as its refusal message spells it.
      const char* what;
      std::function<void()> act;
    } cases[] = {
        {"Wiring", [&] { wire(main, "Soma_1", "Axon_1"); }},
        // The probe is free, but its one wire comes from the locked soma.
        {"Disconnect",
         [&] { main.partWindow(QStringLiteral("Scope_Red"))->findChild<QPushButton*>("btnDisconnect")->click(); }},
        {"Delete",
         [&] {
           main.Grid()->setCurrentTableRow(rowOf("Soma_1"));
           QTest::keyClick(main.Grid(), Qt::Key_Delete);
         }},
        {"Group Set",
         [&] {
           clone->hidePanels();
           clone->Attach(main.icon(QStringLiteral("Soma_1")));
           // Doubling the length would show in nsLength if the Set were applied, and the loop
           // compares that value afterwards.
           clone->frame(kinetra::PartFamily::Soma)->findChild<NumSpinWidget*>("nsLength")->model().setValue(2 * length);
           // The dock button is clicked only when it is unchecked, so it ends up checked rather
           // than toggled off.
           if (!clone->btnDock(kinetra::PartFamily::Soma)->isChecked())
             clone->btnDock(kinetra::PartFamily::Soma)->click();
           clone->btnSet(kinetra::PartFamily::Soma)->click();
         }},
    };
    for (const auto& c : cases) {
      // The message panel is cleared before each case, so the text compared comes from that case
      // alone.
      main.setStatusText(TfrmBodyPlan::kMessagePanel, {});
      c.act();
      // For the first case the expected text is " Wiring refused: Soma_1 is locked by the
      // assignment", leading space included.
      QCOMPARE(main.statusText(TfrmBodyPlan::kMessagePanel),
               QStringLiteral(" %1 refused: Soma_1 is locked by the assignment").arg(QLatin1String(c.what)));
      QCOMPARE(connections(main.circuit().Grid), table);
      QCOMPARE(soma.TSomaFrame1.nsLength.value(), length);
      QCOMPARE(main.icon(QStringLiteral("Soma_1"))->pos(), somaAt);
      // A refused action records no history step.
      QCOMPARE(main.history().count(), steps);
    }

    // Without the lock the same wire is made.
    main.assignmentPanel()->setAssignment(std::nullopt);
    wire(main, "Soma_1", "Axon_1");
    QVERIFY(connections(main.circuit().Grid).contains(QStringLiteral("Soma_1>Axon_1")));
    QVERIFY(answers.messages.isEmpty());
  }

  void theLecturerWritesATaskThroughTheMenu() {
    DialogAnswers answers;
    ApplicationWindows windows(
        kinetra::ui::test::hiddenStart(QStringLiteral(KINETRA_EXAMPLES_DIR "/rs_spike_train.pln"), true));
    TfrmBodyPlan& main = windows.mainWindow();
    showAndActivate(main);
    QVERIFY(!main.assignmentPanel()->isVisible());
    bool filled = false;
    // The timer fires inside the modal editor's own event loop, after trigger() has opened the
    // editor. `filled` shows that the editor was found and filled in.
    QTimer::singleShot(0, [&] {
      auto* editor = qobject_cast<AssignmentEditor*>(QApplication::activeModalWidget());
      if (!editor) return;
      editor->titleEdit()->setText(QStringLiteral("Faster"));
      editor->textEdit()->setPlainText(QStringLiteral("Make the soma fire faster."));
      // A rate check picked from the lists; an impossible one is refused.
      editor->kindBox()->setCurrentIndex(editor->kindBox()->findData(static_cast<int>(ka::CheckKind::SpikeRate)));
      editor->partBox()->setCurrentText(QStringLiteral("Scope_Red"));
      editor->fromBox()->setValue(100);
      editor->toBox()->setValue(799);
      editor->minEdit()->setText(QStringLiteral("50"));
      // "x" makes addCheck fail with the problem label. Clearing the field leaves the upper bound
      // open, and the same check is then added.
      editor->maxEdit()->setText(QStringLiteral("x"));
      QVERIFY(!editor->addCheck());
      QCOMPARE(editor->problemLabel()->text(), QStringLiteral("A bound must be a number, or empty for none."));
      editor->maxEdit()->clear();
      QVERIFY(editor->addCheck());
      // A wire that must be there, chosen as "present".
      editor->kindBox()->setCurrentIndex(editor->kindBox()->findData(static_cast<int>(ka::CheckKind::Connection)));
      editor->partBox()->setCurrentText(QStringLiteral("Step_1"));
      editor->otherBox()->setCurrentText(QStringLiteral("Synapse_1"));
      // A connection check starts out expecting the wire to be "present".
      QCOMPARE(editor->expectBox()->currentText(), QStringLiteral("present"));
      QVERIFY(editor->addCheck());
      editor->lockList()->findItems(QStringLiteral("Step_1"), Qt::MatchExactly).front()->setCheckState(Qt::Checked);
      filled = true;
      editor->accept();
    });
    main.menuItem(QStringLiteral("mnuAssignmentEdit"))->trigger();
    QVERIFY(filled);
    AssignmentPanel* panel = main.assignmentPanel();
    QVERIFY(panel->isVisible());
    // Only the two checks that were added are listed; the refused one is not.
    QCOMPARE(panel->results()->count(), 2);
    // In the plan the next save writes, as the runner and the panel read it.
    const ka::ReadResult read = ka::readAssignment(main.PropSaveFile1());
    QVERIFY(read.assignment);
    QCOMPARE(read.assignment->title, std::string("Faster"));
    QCOMPARE(read.assignment->locked, std::vector<std::string>{"Step_1"});
    QCOMPARE(read.assignment->checks.size(), std::size_t{2});
    // The "present" choice is stored as a lower bound of 1 on the connection check.
    QCOMPARE(read.assignment->checks[1].min, std::optional<double>(1.0));
    for (QAbstractSpinBox* spin : main.partWindow(QStringLiteral("Step_1"))->findChildren<QAbstractSpinBox*>())
      QVERIFY(!spin->isEnabled());
    QTest::mouseClick(panel->checkButton(), Qt::LeftButton);
    // At 41.43 Hz the soma misses the 50 Hz minimum, so the one check that passes is the wire from
    // Step_1 to Synapse_1.
    QCOMPARE(panel->summary()->text(), QStringLiteral("passed 1 of 2:"));
  }

  void aPlanWithoutAnAssignmentFoldsThePanelAway() {
    DialogAnswers answers;
    ApplicationWindows windows(
        kinetra::ui::test::hiddenStart(QStringLiteral(KINETRA_EXAMPLES_DIR "/rs_spike_train.pln"), true));
    TfrmBodyPlan& main = windows.mainWindow();
    showAndActivate(main);
    QVERIFY(!main.assignmentPanel()->isVisible());
    // With no assignment in the plan, the panel holds none and stays hidden, and no message is
    // raised.
    QVERIFY(!main.assignmentPanel()->assignment());
    QVERIFY(answers.messages.isEmpty());
  }

  void aHostileSectionIsReportedOnceAndThePlanLoadsAsBefore() {
    QTemporaryDir dir;
    DialogAnswers answers;
    const QString plan =
        planWith(dir, std::nullopt, "[Assignment]\r\nTitle=T\r\nChecks=999999999\r\n\r\n[Unknown.Section]\r\nx=1\r\n");
    ApplicationWindows windows(kinetra::ui::test::hiddenStart(plan, true));
    TfrmBodyPlan& main = windows.mainWindow();
    showAndActivate(main);
    // The damaged section is reported in exactly one message.
    QTRY_COMPARE(answers.messages.size(), 1);
    QVERIFY(answers.messages[0].startsWith(QStringLiteral("The plan's assignment is ignored: ")));
    QVERIFY(!main.assignmentPanel()->isVisible());
    // Apart from that one message, the circuit loads just as the untouched example does.
    QCOMPARE(connections(main.circuit().Grid), circuitOf(QStringLiteral(KINETRA_EXAMPLES_DIR "/rs_spike_train.pln")));
  }
};

}  // namespace

KINETRA_UI_TEST(TestAssignmentPanel)
#include "test_assignment_panel.moc"
