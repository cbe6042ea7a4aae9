// Undo and redo of plan edits, as a user makes them: every kind of edit is
// taken back and made again, and the table, the field and the part settings
// come back exactly as they were on each side of it.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "gui_helpers.h"
#include "sim/part_settings.h"
#include "ui/common/dialogs.h"
#include "ui/parts/controls_widgets.h"
#include "ui/parts/part_window.h"
#include "ui/persistence/plan_commands.h"
#include "ui/plan/grid_view.h"
#include "ui/plan/main_window.h"
#include "ui/plan/palette.h"
#include "ui/plan/part_icon.h"
#include "ui/plan/part_window_registry.h"
#include "ui/plan/plan_history.h"
#include "ui/plan/startup.h"
#include "ui/setup/group_set.h"
#include "ui_test_registry.h"

using namespace kinetra::ui;
using namespace kinetra::ui::test;
using kinetra::ConnectionTable;
using kinetra::PartFamily;

namespace {

// Named with alpha as #AARRGGBB, so a change in transparency alone still shows up as a difference
// between snapshots.
QString colourText(const QColor& c) {
  return c.name(QColor::HexArgb);
}

// Everything undo must put back, as lines that show what differs: every
// table cell, every icon's container, bounds, stacking place, state and
// colours, the group and field captions, and every part window's "On" box,
// fields and displays with the model settings behind them.
QStringList everything(TfrmBodyPlan& main) {
  // The snapshot is a list of lines, so a failed QCOMPARE shows which line of the plan came back
  // different.
  QStringList out;
  const ConnectionTable& t = main.circuit().Grid;
  // Rows are read from 1 up to kRowCount - 1; row 0 is never compared. Each row becomes one line
  // of all its cells joined by '|', read with cell(column, row).
  for (int r = 1; r < ConnectionTable::kRowCount; ++r) {
    QStringList cells;
    for (int c = 0; c < ConnectionTable::kColCount; ++c) cells << QString::fromStdString(t.cell(c, r));
    out << QStringLiteral("row %1: ").arg(r) + cells.join('|');
  }
  // One line per icon: its name, its parent's objectName, x, y, width and height, then its place
  // among its parent's children, which is the stacking order that undo must put back.
  for (const PartIcon* ic : main.icons()) {
    const QRect g = ic->geometry();
    // The two-argument arg() calls fill the lowest markers together. "enabled" or "disabled" goes
    // into %8 and " hidden" or nothing into %9, so a hidden icon reads e.g. "disabled hidden" with
    // no extra space.
    out << QStringLiteral("%1 in %2 at %3,%4 %5x%6 z%7 %8%9 %10 %11 %12")
               .arg(ic->name(), ic->parentWidget()->objectName())
               .arg(g.x())
               .arg(g.y())
               .arg(g.width())
               .arg(g.height())
               .arg(ic->parentWidget()->children().indexOf(const_cast<PartIcon*>(ic)))
               .arg(ic->isEnabled() ? "enabled" : "disabled", ic->isHidden() ? " hidden" : "")
               .arg(colourText(ic->fillColor()), colourText(ic->gradientEnd()), colourText(ic->fontColor()));
  }
  // Every palette group's caption, then the field's caption, since edits can change what these
  // titles show.
  for (PaletteGroup* g : main.rollBodyParts()->groups()) out << g->objectName() + ": " + g->title();
  out << QStringLiteral("field: ") + main.pnlField()->caption();
  // A second pass over the icons collects the part windows, after the table and captions, so the
  // lines from the first pass keep their order.
  for (const PartIcon* ic : main.icons()) {
    // Only windows that already exist are read. An icon with no part window gives no line here.
    auto* w = qobject_cast<PartWindow*>(main.existingPartWindow(ic->name()));
    // Skipping here also means the snapshot never depends on a window for a part that has none.
    if (!w) continue;
    // Each window line starts with its "On" box, then each spin and edit field as objectName=text,
    // each radio button with a '*' if it is checked, and the frame colour.
    QStringList shown{w->cbOn()->isChecked() ? "on" : "off"};
    for (const auto* spin : w->findChildren<NumSpinWidget*>()) shown << spin->objectName() + "=" + spin->valueText();
    for (const auto* edit : w->findChildren<NumEditWidget*>()) shown << edit->objectName() + "=" + edit->valueText();
    for (const auto* rb : w->findChildren<QRadioButton*>()) shown << rb->objectName() + (rb->isChecked() ? "*" : "");
    shown << colourText(w->frame()->frameColour());
    // The settings are looked up in the circuit's directory by the icon's name and may be absent.
    // Both the cable line and the "model" line are added only when they exist.
    const auto settings = main.circuit().directory.find(ic->name().toStdString()).settings();
    // The model's own numbers, which the fields only show rounded.
    if (settings && settings->cable)
      shown << QStringLiteral("Rm %1 Ra %2 Cm %3 Rin %4")
                   .arg(settings->cable->Rm)
                   .arg(settings->cable->Ra)
                   .arg(settings->cable->Cm)
                   .arg(settings->cable->Rin.isEmpty() ? QStringLiteral("empty")
                                                       : QString::number(settings->cable->Rin.toDouble()));
    // The model's own on/off flag, which can differ from the window's "On" box that is read above.
    if (settings) shown << QStringLiteral("model %1").arg(settings->on ? "on" : "off");
    out << ic->name() + ": " + shown.join(' ');
  }
  // Two snapshots are equal only when every table cell, icon, caption and part window line matches
  // in the same order.
  return out;
}

// col is a model column and row is a table row counted from 1, so table row 1 is model row 0.
// Scrolling first makes the cell visible, so its rectangle lies inside the viewport where the
// clicks are sent.
QPoint cellCentre(ConnectionGridView* grid, int col, int row) {
  const QModelIndex i = grid->model()->index(row - 1, col);
  grid->scrollTo(i);
  return grid->visualRect(i).center();
}

}  // namespace

// Each test starts from a fresh set of application windows made in init() and torn down in
// cleanup(). Each test checks the PlanHistory undo and redo actions against the full snapshot
// taken by everything().
class TestPlanHistory : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();

  void everyKindOfEditIsUndoneAndRedoneExactly_data();
  void everyKindOfEditIsUndoneAndRedoneExactly();
  void editMenuNamesItsStepsBetweenBodyPlanAndSetup();
  void doubleClickOnAnIspsCellLeavesNoStep();
  void pressesAndClicksThatChangeNothingLeaveNoStep();
  void undoBetweenTicksOfARunningCircuit();
  void historyStartsEmptyAndLoadEmptiesIt();
  void keysUndoAndRedoFromTheMainAndThePartWindows();

 private:
  // The helpers below are looked up again on every call, so they always reach the current
  // windows_, even after historyStartsEmptyAndLoadEmptiesIt replaces it.
  TfrmBodyPlan& main() { return windows_->mainWindow(); }
  TfrmClone& clone() { return *qobject_cast<TfrmClone*>(windows_->groupSet()); }
  PlanHistory& history() { return main().history(); }
  // Returns the icon by name whether it is on the field or in its palette group.
  PartIcon* icon(const char* name) { return main().icon(QString::fromLatin1(name)); }
  // Null unless the part's window already exists. Callers that click into it rely on buildCircuit
  // or openOnField having made it.
  PartWindow* window(const char* name) {
    return qobject_cast<PartWindow*>(main().existingPartWindow(QString::fromLatin1(name)));
  }
  // A small circuit made with the mouse: a step through a synapse and a
  // dendrite into a soma, the soma on the red probe, an axon aside.
  void buildCircuit();
  // A rectangle with the right button in change mode, around field points.
  void select(QPoint from, QPoint to);
  // Drags the corner grab of Step_1, from the group set's stretch handle, by the given offset. It
  // needs a selection made first with select().
  void dragGrab(TStretchHandle::Corner corner, QPoint by);

  // The application under test, rebuilt for each test.
  std::unique_ptr<ApplicationWindows> windows_;
  // Collects the messages shown and supplies queued file names for the dialogs the tests open.
  std::unique_ptr<DialogAnswers> answers_;
};

// The answers are made before the windows, so any dialog raised while starting up already has
// them.
void TestPlanHistory::init() {
  answers_ = std::make_unique<DialogAnswers>();
  windows_ = std::make_unique<ApplicationWindows>(hiddenStart());
  // The window is shown and active before any mouse or key events are sent to it.
  showAndActivate(main());
  // The field's popup would open at every right release and take the mouse.
  main().menuItem("mnuDisableEnablethruSetup1")->trigger();
}

// Teardown runs in the reverse order of init: the windows go first, while the answers they may
// still use exist.
void TestPlanHistory::cleanup() {
  windows_.reset();
  answers_.reset();
}

// Each dragToField places one part from its palette group at a field point, so every placement is
// a step of its own. Each wire then adds one table row.
void TestPlanHistory::buildCircuit() {
  dragToField(main(), "Step_1", {30, 40});
  dragToField(main(), "Synapse_1", {150, 40});
  dragToField(main(), "Dendrite_1", {290, 40});
  dragToField(main(), "Soma_1", {430, 40});
  dragToField(main(), "Scope_Red", {430, 200});
  dragToField(main(), "Axon_1", {290, 200});
  // The four wires fill rows 1 to 4 in this order: Step to Synapse, Synapse to Dendrite, Dendrite
  // to Soma, Soma to Scope_Red. The tests below rely on these row numbers.
  wire(main(), "Step_1", "Synapse_1");
  wire(main(), "Synapse_1", "Dendrite_1");
  wire(main(), "Dendrite_1", "Soma_1");
  wire(main(), "Soma_1", "Scope_Red");
  // Four rows filled means the first free row is 5. Axon_1 stays unwired.
  QCOMPARE(main().circuit().Grid.FirstFreeRow(), 5);
}

// Change mode makes a right-button drag mark a rectangle. The stop at the midpoint gives the field
// a move before the final point, as a real drag would.
void TestPlanHistory::select(QPoint from, QPoint to) {
  main().menuItem("popChange")->trigger();
  PlanField* field = main().pnlField();
  QTest::mousePress(field, Qt::RightButton, {}, from);
  QTest::mouseMove(field, (from + to) / 2);
  QTest::mouseMove(field, to);
  QTest::mouseRelease(field, Qt::RightButton, {}, to);
}

// The press is made 2,2 inside the grab widget and moved halfway first, so the handle sees a drag
// and not a click.
void TestPlanHistory::dragGrab(TStretchHandle::Corner corner, QPoint by) {
  QWidget* grab = clone().SH()->grab(icon("Step_1"), corner);
  // QVERIFY returns from this helper only. Callers carry on after a failed check, so a missing
  // grab shows up later as a snapshot mismatch.
  QVERIFY(grab);
  const QPoint at(2, 2);
  QTest::mousePress(grab, Qt::LeftButton, {}, at);
  QTest::mouseMove(grab, at + by / 2);
  QTest::mouseMove(grab, at + by);
  QTest::mouseRelease(grab, Qt::LeftButton, {}, at + by);
}

// ---------------------------------------------------------------------------

void TestPlanHistory::everyKindOfEditIsUndoneAndRedoneExactly_data() {
  // step is the expected text of the undo and redo actions after "Undo " or "Redo ". which indexes
  // the edits vector in the test itself.
  QTest::addColumn<QString>("step");
  QTest::addColumn<int>("which");
  const char* steps[] = {"Wire Soma_1 \u2192 Axon_1",
                         "Remove wire Soma_1 \u2192 Scope_Red",
                         "Delete Synapse_1 \u2192 Dendrite_1",
                         "Move Soma_1 \u2192 Scope_Red",
                         "ISPS Synapse_1 \u2192 Dendrite_1",
                         "IPSP Synapse_1",
                         "Place Axon_2",
                         "Move Step_1",
                         "Return Dendrite_1 to the palette",
                         "Disconnect Dendrite_1",
                         "Dock Soma_1",
                         "Dock Scope_Red",
                         "Move 2 parts",
                         "Resize 2 parts",
                         "Group Set Steps",
                         "Group Set Dendrites",
                         "Clear"};
  // Row names for the test log, in the same order as steps. Entry i of each array describes edit
  // i.
  const char* names[] = {"wire",
                         "scope input cleared",
                         "row deleted",
                         "row dragged",
                         "ISPS toggled",
                         "synapse made IPSP",
                         "icon dropped",
                         "icon moved",
                         "icon returned",
                         "Disconnect",
                         "Dock",
                         "probe Dock",
                         "group moved",
                         "group resized",
                         "group Set of steps",
                         "group Set of dendrites",
                         "Clear"};
  // One data row per pair. The test checks that there are 17 edits, the same count as these
  // arrays.
  for (int i = 0; i < static_cast<int>(std::size(steps)); ++i)
    QTest::newRow(names[i]) << QString::fromUtf8(steps[i]) << i;
}

// For one kind of edit: check that it makes exactly one named step, that undo gives back the
// snapshot from before it, that redo gives back the one from after it, and that a second undo
// gives back the first again.
void TestPlanHistory::everyKindOfEditIsUndoneAndRedoneExactly() {
  QFETCH(QString, step);
  QFETCH(int, which);
  buildCircuit();
  ConnectionGridView* grid = main().Grid();
  // Used where an edit needs no preparation.
  auto nothing = [] {};
  // The rectangle reaches from 10,20 to 270,90. It covers Step_1 at 30,40 and Synapse_1 at 150,40,
  // but not Dendrite_1 at 290,40.
  const QRect stepAndSynapse(QPoint(10, 20), QPoint(270, 90));
  // What comes before the edit (not itself the step under test), and the edit.
  const std::vector<std::pair<std::function<void()>, std::function<void()>>> edits = {
      {nothing, [&] { wire(main(), "Soma_1", "Axon_1"); }},
      // A probe takes one input: wiring another source to it removes the first.
      {nothing,
       [&] {
         // Choosing Axon_1's output strip and then the probe's input strip wires Axon to
         // Scope_Red. The recorded step is the removal of Soma_1's wire to it.
         press(icon("Axon_1"), rightStrip(icon("Axon_1")));
         press(icon("Scope_Red"), leftStrip(icon("Scope_Red")));
       }},
      {[&] {
         // Row 2 holds Synapse_1 to Dendrite_1, so the Delete key removes that row.
         grid->setFocus();
         grid->setCurrentTableRow(2);
       },
       [&] { QTest::keyClick(grid, Qt::Key_Delete); }},
      {nothing,
       [&] {
         // Drags the first column of row 4 (Soma to Scope_Red) up to row 1. It takes a short move
         // up first, then the full move to the target.
         const QPoint from = cellCentre(grid, 1, 4), to = cellCentre(grid, 1, 1);
         QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
         QTest::mouseMove(grid->viewport(), from - QPoint(0, 8));
         QTest::mouseMove(grid->viewport(), to);
         QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
       }},
      {nothing,
       [&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, ConnectionTable::ColIsps, 2)); }},
      {nothing, [&] { window("Synapse_1")->findChild<QRadioButton*>("rbIPSP")->click(); }},
      {nothing,
       [&] {
         // Places a second axon, one not used by buildCircuit.
         dragToField(main(), "Axon_2", {380, 300});
       }},
      {nothing,
       [&] {
         // Dragging an icon that is already on the field to a new point of the field moves it.
         drag(icon("Step_1"), main().pnlField(), {40, 300});
       }},
      {nothing,
       [&] {
         // Dropping the dendrite on its own palette group takes it off the field.
         drag(icon("Dendrite_1"), main().group(PartFamily::Dendrite), {40, 40});
       }},
      {nothing, [&] { QTest::mouseClick(window("Dendrite_1")->btnDisconnect(), Qt::LeftButton); }},
      {nothing, [&] { QTest::mouseClick(window("Soma_1")->btnDock(), Qt::LeftButton); }},
      {nothing,
       [&] {
         // The probe's window is not a PartWindow, so its Dock button is found by its objectName.
         QWidget* probe = main().existingPartWindow("Scope_Red");
         QTest::mouseClick(probe->findChild<QPushButton*>("btnDock"), Qt::LeftButton);
       }},
      {[&] { select(stepAndSynapse.topLeft(), stepAndSynapse.bottomRight()); },
       [&] {
         // Moving the top-left grab shifts the whole selection, which the step names "Move 2
         // parts".
         dragGrab(TStretchHandle::Corner::TopLeft, {30, 120});
       }},
      {[&] { select(stepAndSynapse.topLeft(), stepAndSynapse.bottomRight()); },
       [&] {
         // The bottom-right grab changes the size of both selected parts.
         dragGrab(TStretchHandle::Corner::BottomRight, {20, 10});
       }},
      // Off, new pulse values and docked: settings, table and field at once.
      {[&] {
         // The selection from 10,20 to 120,140 covers Step_1 and Step_2, which are both steps. The
         // settings changed after it are applied only when Set is pressed.
         dragToField(main(), "Step_2", {30, 100});
         wire(main(), "Step_2", "Dendrite_1");
         select({10, 20}, {120, 140});
         // These changes are not yet applied by themselves. The single Set click below is the step
         // under test.
         clone().cbOn(PartFamily::Step)->setChecked(false);
         clone().frame(PartFamily::Step)->findChild<NumSpinWidget*>("nsCurrent")->model().setValue(25);
         clone().frame(PartFamily::Step)->findChild<NumSpinWidget*>("nsWidth")->model().setValue(9);
         QTest::mouseClick(clone().btnDock(PartFamily::Step), Qt::LeftButton);
       },
       [&] { QTest::mouseClick(clone().btnSet(PartFamily::Step), Qt::LeftButton); }},
      // A dendrite's constants are not computed until its dimensions change:
      // undo must leave them uncomputed, not recompute them.
      {[&] {
         // Selects Dendrite_1 alone and gives it a new length. The constants stay uncomputed until
         // Set is pressed.
         select({270, 20}, {400, 90});
         clone().frame(PartFamily::Dendrite)->findChild<NumSpinWidget*>("nsLength")->model().setValue(250);
       },
       [&] { QTest::mouseClick(clone().btnSet(PartFamily::Dendrite), Qt::LeftButton); }},
      {nothing, [&] { main().menuItem("mnuClearScreen")->trigger(); }},
  };
  // Keeps the vector in step with the 17 data rows, so a missing edit fails here and does not read
  // out of range.
  QCOMPARE(edits.size(), std::size_t(17));
  const auto& [prepare, edit] = edits.at(static_cast<std::size_t>(which));
  // The preparation runs before the first snapshot, so its own steps fall outside the counts and
  // comparisons that follow.
  prepare();

  const QStringList before = everything(main());
  const int steps = history().count();
  edit();
  const QStringList after = everything(main());
  // The edit must change something visible, or comparing snapshots after undo would prove nothing.
  QVERIFY(after != before);
  // Exactly one step per edit, even for edits that change the table, the field and the settings
  // together.
  QCOMPARE(history().count(), steps + 1);
  QCOMPARE(history().undoAction()->text(), QStringLiteral("Undo ") + step);
  QVERIFY(history().undoAction()->isEnabled());
  // A fresh edit leaves nothing to redo.
  QVERIFY(!history().redoAction()->isEnabled());

  // Undo, redo, undo: each direction is checked once against a snapshot, and the second undo shows
  // that a redone step can be taken back again.
  history().undoAction()->trigger();
  QCOMPARE(everything(main()), before);
  QCOMPARE(history().redoAction()->text(), QStringLiteral("Redo ") + step);
  history().redoAction()->trigger();
  QCOMPARE(everything(main()), after);
  history().undoAction()->trigger();
  QCOMPARE(everything(main()), before);
  // Undo and redo recorded nothing of their own.
  QCOMPARE(history().count(), steps + 1);
  // The wires drawn are those of the table put back.
  QTRY_COMPARE(main().pnlField()->paintedWires().size(), main().wires().size());
}

// The menu bar's first three menus are checked by their text. The Edit menu is then taken from
// position 1 and must hold exactly the undo and redo actions.
void TestPlanHistory::editMenuNamesItsStepsBetweenBodyPlanAndSetup() {
  QStringList menus;
  for (QAction* a : main().menuBar()->actions()) menus << a->text();
  QCOMPARE(menus.mid(0, 3), (QStringList{"Body Plan", "Edit", "Setup"}));
  QMenu* edit = main().menuBar()->actions().at(1)->menu();
  QCOMPARE(edit->actions(), (QList<QAction*>{history().undoAction(), history().redoAction()}));
  // With no steps, the action's text has no step name and both actions are off.
  QCOMPARE(history().undoAction()->text(), QStringLiteral("Undo"));
  QVERIFY(!history().undoAction()->isEnabled());
  QVERIFY(!history().redoAction()->isEnabled());

  dragToField(main(), "Step_1", {30, 40});
  dragToField(main(), "Synapse_1", {150, 40});
  wire(main(), "Step_1", "Synapse_1");
  // Three steps: two placements and the wire. Two undos take back the wire and Synapse_1's
  // placement.
  QCOMPARE(history().undoAction()->text(), QString::fromUtf8("Undo Wire Step_1 \u2192 Synapse_1"));
  history().undo();
  history().undo();
  QCOMPARE(history().undoAction()->text(), QStringLiteral("Undo Place Step_1"));
  QCOMPARE(history().redoAction()->text(), QStringLiteral("Redo Place Synapse_1"));
  // A new edit drops what could have been made again.
  dragToField(main(), "Soma_1", {300, 40});
  QCOMPARE(history().undoAction()->text(), QStringLiteral("Undo Place Soma_1"));
  QCOMPARE(history().redoAction()->text(), QStringLiteral("Redo"));
  QVERIFY(!history().redoAction()->isEnabled());
  // Two undos take back Soma_1's and Step_1's placements, which leaves the history with nothing to
  // undo.
  history().undo();
  history().undo();
  QVERIFY(!history().undoAction()->isEnabled());
  // Undoing the first placement sends Step_1 back off the field.
  QVERIFY(!main().isOnField(*icon("Step_1")));
}

// The ISPS cell of row 1 starts empty. A double-click's two toggles cancel each other and must
// record nothing.
void TestPlanHistory::doubleClickOnAnIspsCellLeavesNoStep() {
  buildCircuit();
  const int steps = history().count();
  ConnectionGridView* grid = main().Grid();
  const QPoint cell = cellCentre(grid, ConnectionTable::ColIsps, 1);
  // The events of a real double-click: press, release, press, double-click, release.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
  QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell);
  // The cell is empty again, the count is unchanged and the last step is still buildCircuit's
  // final wire.
  QCOMPARE(main().circuit().Grid.cell(ConnectionTable::ColIsps, 1), std::string());
  QCOMPARE(history().count(), steps);
  QCOMPARE(history().undoAction()->text(), QString::fromUtf8("Undo Wire Soma_1 \u2192 Scope_Red"));
  // Two single clicks are two steps: undo takes back the second only.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
  // Waiting longer than the double-click interval keeps the second click from being joined to the
  // first.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
  // The first click sets "Yes" and the second clears it. Undoing the second gives "Yes" back.
  QCOMPARE(history().count(), steps + 2);
  history().undo();
  QCOMPARE(main().circuit().Grid.cell(ConnectionTable::ColIsps, 1), std::string("Yes"));
}

// Each action below either is refused or leaves the table and field as they were, so the step
// count must stay the same.
void TestPlanHistory::pressesAndClicksThatChangeNothingLeaveNoStep() {
  buildCircuit();
  const int steps = history().count();
  // A refused wire, the same wire again, a half-chosen wire, a Disconnect of
  // a part without rows, a Delete on an empty row.
  wire(main(), "Soma_1", "Dendrite_1");
  wire(main(), "Step_1", "Synapse_1");
  // Only the output strip is chosen, so no wire is made.
  press(icon("Axon_1"), rightStrip(icon("Axon_1")));
  QTest::mouseClick(window("Axon_1")->btnDisconnect(), Qt::LeftButton);
  main().Grid()->setFocus();
  // Row 30 is beyond the four filled rows, so the Delete key finds an empty row.
  main().Grid()->setCurrentTableRow(30);
  QTest::keyClick(main().Grid(), Qt::Key_Delete);
  QCOMPARE(history().count(), steps);
  // Of these actions, only the refused wire shows a message.
  QCOMPARE(answers_->messages, QStringList{"Somas cannot drive Dendrites. Use Axon, Synapse then Dendrite"});
}

// Dispatcher(false, true) is called 50 times between edits, so undo and redo happen while the
// circuit is running.
void TestPlanHistory::undoBetweenTicksOfARunningCircuit() {
  buildCircuit();
  for (int i = 0; i < 50; ++i) main().Dispatcher(false, true);
  // Undo the probe's wire and Dock the soma between ticks; the ticks go on
  // with the table as it now stands.
  history().undo();
  // Undoing the probe's wire frees row 4.
  QCOMPARE(main().circuit().Grid.FirstFreeRow(), 4);
  for (int i = 0; i < 50; ++i) main().Dispatcher(false, true);
  QTest::mouseClick(window("Soma_1")->btnDock(), Qt::LeftButton);
  // Docking the soma also removes its row from Dendrite_1, leaving rows 1 and 2.
  QCOMPARE(main().circuit().Grid.FirstFreeRow(), 3);
  // Undo, redo and undo of the Dock leave row 3 back in the table, so the first free row is 4.
  history().undo();
  history().redo();
  history().undo();
  QCOMPARE(main().circuit().Grid.FirstFreeRow(), 4);
  for (int i = 0; i < 50; ++i) main().Dispatcher(false, true);
  history().redo();
  for (int i = 0; i < 50; ++i) main().Dispatcher(false, true);
  // After the redo and the ticks that follow it, the Dock is in effect again and the first free
  // row is 3.
  QCOMPARE(main().circuit().Grid.FirstFreeRow(), 3);
}

void TestPlanHistory::historyStartsEmptyAndLoadEmptiesIt() {
  // Load replaces the working file: a scratch one of this test's own.
  QTemporaryDir dir;
  // The old windows go before the new ones are made, so only one set exists at a time. The new set
  // reads its settings from an ini file in the scratch directory.
  windows_.reset();
  windows_ = std::make_unique<ApplicationWindows>(hiddenStart(dir.filePath("default.ini")));
  showAndActivate(main());
  QCOMPARE(history().count(), 0);
  buildCircuit();
  QVERIFY(history().count() > 0);

  const QString plan = dir.filePath("plan.pln");
  // Each file dialog takes the next queued answer. Save As and Load both get the same plan path.
  answers_->fileAnswers << plan;
  main().menuItem("mnuSavePlanAs")->trigger();
  // startInstance is replaced with one that only returns true, so loading goes on inside this
  // process.
  main().planCommands().startInstance = [](const QString&) { return true; };
  answers_->fileAnswers << plan;
  main().menuItem("mnuLoadPlan")->trigger();
  // Loading the plan leaves nothing to undo.
  QCOMPARE(history().count(), 0);
  QVERIFY(!history().undoAction()->isEnabled());
}

void TestPlanHistory::keysUndoAndRedoFromTheMainAndThePartWindows() {
  dragToField(main(), "Step_1", {30, 40});
  dragToField(main(), "Synapse_1", {150, 40});
  wire(main(), "Step_1", "Synapse_1");
  main().activateWindow();
  QTRY_VERIFY(main().isActiveWindow());
  // Ctrl+Z undoes the wire and frees row 1. Ctrl+Shift+Z redoes it.
  QTest::keyClick(&main(), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(main().circuit().Grid.FirstFreeRow(), 1);
  QTest::keyClick(&main(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(main().circuit().Grid.FirstFreeRow(), 2);
  QTest::keyClick(&main(), Qt::Key_Z, Qt::ControlModifier);
  // Ctrl+Y redoes as well, so the wire is back after the undo before it.
  QTest::keyClick(&main(), Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(main().circuit().Grid.FirstFreeRow(), 2);
  // The keys of the shortcut, let go in any order, undo once and open no box.
  main().setFocus();
  // Control is pressed first and let go before Z, which is the order that must still undo just
  // once.
  QTest::keyPress(&main(), Qt::Key_Control);
  QTest::keyPress(&main(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyRelease(&main(), Qt::Key_Control);
  QTest::keyRelease(&main(), Qt::Key_Z);
  QCOMPARE(main().circuit().Grid.FirstFreeRow(), 1);
  // No message box was opened by the key sequence.
  QVERIFY(answers_->messages.isEmpty());
  // Puts the wire back for the part window's check.
  history().redo();

  // Dock in the step's window, then Ctrl+Z there.
  main().partWindows().openOnField(*icon("Step_1"));
  // The window was opened on the field for Step_1. The test waits until it is active before
  // clicking.
  PartWindow* w = window("Step_1");
  QVERIFY(QTest::qWaitForWindowActive(w));
  // Dock takes Step_1 off the field along with its wire.
  QTest::mouseClick(w->btnDock(), Qt::LeftButton);
  QVERIFY(!main().isOnField(*icon("Step_1")));
  // The window is shown and activated again, so the key event is received while it is the active
  // window.
  w->show();
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w));
  // Ctrl+Z in the part window undoes the Dock: Step_1 is back on the field and its wire fills row
  // 1 again.
  QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(main().isOnField(*icon("Step_1")));
  QCOMPARE(main().circuit().Grid.FirstFreeRow(), 2);
}

// Registers the test class with the UI test runner.
KINETRA_UI_TEST(TestPlanHistory)
#include "test_plan_history.moc"
