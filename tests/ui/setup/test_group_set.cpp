// Selecting parts on the plan field with the right-button rectangle and
// changing them together in the group set window, as a user does it.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "gui_helpers.h"
#include "sim/part_directory.h"
#include "sim/soma.h"
#include "sim/step.h"
#include "sim/synapse.h"
#include "ui/common/dialogs.h"
#include "ui/parts/controls_widgets.h"
#include "ui/parts/part_window.h"
#include "ui/plan/icon_placement.h"
#include "ui/plan/main_window.h"
#include "ui/plan/startup.h"
#include "ui/setup/group_set.h"
#include "ui_test_registry.h"

using namespace kinetra::ui;
using namespace kinetra::ui::test;
using kinetra::ConnectionTable;
using kinetra::PartFamily;

namespace {

// Connections that name a part, "Source>Sink".
QStringList rowsNaming(const ConnectionTable& t, const std::string& part) {
  QStringList rows;
  // The loop starts at row 1, so row 0 of the table is never read. Each row whose source or sink
  // is the part adds one "Source>Sink" entry, in row order.
  for (int r = 1; r < ConnectionTable::kRowCount; ++r) {
    const auto c = t.getConnection(r);
    if (c.Source == part || c.Sink == part) rows << QString::fromStdString(c.Source + ">" + c.Sink);
  }
  return rows;
}

}  // namespace

// Each slot gets a fresh set of application windows, built in init and destroyed in cleanup, so
// placements, modes and selections never carry over from one test to the next. The helpers below
// reach the plan window's icons, menu actions and models by object name.
class TestGroupSet : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();

  void setOnTwoStepsOutOfAMixedSelection();
  void dockAllDocksEverySelectedPartAndStaysPressed();
  void synapseSetKeepsTheWeightAndOffStaysOff();
  void missingWindowsAndControlsAreReportedAndSkipped();
  void rubberBandSelectsOnlyIconsStrictlyInside();
  void bandReleasedLeftOfTheFieldStaysOpen();
  void popupItemsSwitchModesAndTheGroupSet();
  void handleMovesTheMarkedIconsTogether();
  // Not a check: with KINETRA_SCREENSHOT=<file.png> (on a real display) it
  // selects steps and a soma and saves a picture of the group set window.
  void screenshotOfTheGroupSet();

 private:
  TfrmBodyPlan& main() { return windows_->mainWindow(); }
  // Casts the group set window to TfrmClone and dereferences the result without a check, so every
  // caller relies on groupSet() being that type.
  TfrmClone& clone() { return *qobject_cast<TfrmClone*>(windows_->groupSet()); }
  PlanField* field() { return main().pnlField(); }
  PartIcon* icon(const char* name) { return main().icon(name); }
  QAction* item(const char* name) { return main().menuItem(name); }
  void start(bool show);
  // Drops the named icon on the field at a point through the plan window's placement object, the
  // same path a drag from the palette takes.
  void place(const char* name, QPoint at) { main().placement().dropOnField(*icon(name), at); }
  // A right-button rectangle from `from` to `to`, in field coordinates.
  void band(QPoint from, QPoint to);
  // Rectangle selection fills the group set only in change mode; with no mode set, a right drag
  // only redraws the wires (see popupItemsSwitchModesAndTheGroupSet).
  void changeMode() { item("popChange")->trigger(); }
  template <class Part>
  Part& model(const char* name) {
    // A dynamic_cast on a reference throws std::bad_cast when the named part is of another type,
    // so a wrong name fails the test instead of yielding a null.
    return dynamic_cast<Part&>(main().circuit().directory.find(name));
  }
  NumSpinWidget* cloneSpin(PartFamily kind, const char* name) {
    // findChild returns null when the family's frame has no spin of that name; callers dereference
    // the result directly.
    return clone().frame(kind)->findChild<NumSpinWidget*>(name);
  }

  // Owns every window of the application for one test; reset in cleanup before answers_.
  std::unique_ptr<ApplicationWindows> windows_;
  // Collects the messages the program would show, so tests can compare them instead of a modal box
  // blocking.
  std::unique_ptr<DialogAnswers> answers_;
};

void TestGroupSet::init() {
  start(false);
}

void TestGroupSet::start(bool show) {
  // Created before the windows, so it already exists for anything reported while they are being
  // built.
  answers_ = std::make_unique<DialogAnswers>();
  StartupOptions options;
  options.show = show;
  // The clock is started only when the windows are shown, as in the screenshot run; ordinary
  // checks run hidden and without it.
  options.startClock = show;
  windows_ = std::make_unique<ApplicationWindows>(options);
  showAndActivate(main());
  // The popup would open at every right release and take the mouse.
  item("mnuDisableEnablethruSetup1")->trigger();
}

void TestGroupSet::cleanup() {
  windows_.reset();
  answers_.reset();
}

void TestGroupSet::band(QPoint from, QPoint to) {
  QTest::mousePress(field(), Qt::RightButton, {}, from);
  // The midpoint move ensures at least one move between press and release, so the field sees a
  // drag and not a click. For {20,20} to {300,200}, the moves go to {160,110} and then to
  // {300,200}.
  QTest::mouseMove(field(), (from + to) / 2);
  QTest::mouseMove(field(), to);
  QTest::mouseRelease(field(), Qt::RightButton, {}, to);
}

void TestGroupSet::setOnTwoStepsOutOfAMixedSelection() {
  place("Step_1", {40, 40});
  place("Step_2", {40, 100});
  place("Soma_1", {160, 60});
  place("Scope_Red", {160, 140});
  place("Step_3", {400, 300});  // outside the rectangle
  changeMode();
  // The rectangle {20,20}–{300,200} encloses the first four icons; Step_3 at {400,300} lies
  // outside it.
  band({20, 20}, {300, 200});

  // QTRY_VERIFY polls until the window becomes visible or the timeout passes.
  QTRY_VERIFY(clone().isVisible());
  QCOMPARE(clone().slSteps(), (QStringList{"Step_1", "Step_2"}));
  QCOMPARE(clone().slSomas(), (QStringList{"Soma_1"}));
  // Only the panels for families present in the selection are visible; the scope has no panel, so
  // Step and Soma are the only ones shown.
  for (PartFamily kind : TfrmClone::kFamilies)
    QCOMPARE(clone().panel(kind)->isVisibleTo(&clone()), kind == PartFamily::Step || kind == PartFamily::Soma);
  // The scope is marked by the handle but goes into no list.
  const auto marked = clone().SH()->attached();
  // Four marked icons: Step_1, Step_2, Soma_1 and Scope_Red.
  QCOMPARE(marked.size(), std::size_t(4));
  QVERIFY(std::find(marked.begin(), marked.end(), icon("Scope_Red")) != marked.end());

  cloneSpin(PartFamily::Step, "nsCurrent")->model().setValue(25);
  cloneSpin(PartFamily::Step, "nsStart")->model().setValue(3);
  cloneSpin(PartFamily::Step, "nsWidth")->model().setValue(7);
  // Read before Set, so the check below proves that Set on the step panel leaves the soma alone.
  const double somaLength = model<kinetra::SomaPart>("Soma_1").TSomaFrame1.nsLength.value();
  QTest::mouseClick(clone().btnSet(PartFamily::Step), Qt::LeftButton);

  for (const char* name : {"Step_1", "Step_2"}) {
    const kinetra::TStepFrame& f = model<kinetra::StepPart>(name).TStepFrame1;
    QCOMPARE(f.nsCurrent.value(), 25.0);
    QCOMPARE(f.nsStart.value(), 3.0);
    QCOMPARE(f.nsWidth.value(), 7.0);
    // The part window shows what its model now holds.
    auto* w = qobject_cast<PartWindow*>(main().existingPartWindow(name));
    QCOMPARE(w->findChild<NumSpinWidget*>("nsCurrent")->valueText(), QStringLiteral("25.00"));
  }
  // Step_3 lay outside the rectangle and keeps 10.
  QCOMPARE(model<kinetra::StepPart>("Step_3").TStepFrame1.nsCurrent.value(), 10.0);
  QCOMPARE(model<kinetra::SomaPart>("Soma_1").TSomaFrame1.nsLength.value(), somaLength);
  QVERIFY(answers_->messages.isEmpty());

  // A new rectangle replaces the lists, even without a Set in between.
  band({380, 280}, {560, 380});
  QTRY_VERIFY(clone().isVisible());
  QCOMPARE(clone().slSteps(), (QStringList{"Step_3"}));
  QVERIFY(clone().slSomas().isEmpty());
  QVERIFY(!clone().panel(PartFamily::Soma)->isVisibleTo(&clone()));
  cloneSpin(PartFamily::Step, "nsCurrent")->model().setValue(40);
  QTest::mouseClick(clone().btnSet(PartFamily::Step), Qt::LeftButton);
  QCOMPARE(model<kinetra::StepPart>("Step_3").TStepFrame1.nsCurrent.value(), 40.0);
  // Step_1 keeps the 25 from the first Set because the second rectangle took it out of the list.
  QCOMPARE(model<kinetra::StepPart>("Step_1").TStepFrame1.nsCurrent.value(), 25.0);
}

void TestGroupSet::dockAllDocksEverySelectedPartAndStaysPressed() {
  place("Dendrite_1", {40, 40});
  place("Dendrite_2", {40, 110});
  place("Soma_1", {300, 40});
  const PartIcon* d1 = icon("Dendrite_1");
  const PartIcon* s1 = icon("Soma_1");
  // A click near the dendrite's right edge, then one near the soma's left edge, makes the single
  // connection Dendrite_1>Soma_1 checked below.
  QVERIFY(main().ConnectByClick(*icon("Dendrite_1"), d1->width() - 5, d1->height() / 2));
  QVERIFY(main().ConnectByClick(*icon("Soma_1"), 5, s1->height() / 2));
  QCOMPARE(rowsNaming(main().circuit().Grid, "Dendrite_1"), QStringList{"Dendrite_1>Soma_1"});

  changeMode();
  band({20, 20}, {250, 200});
  QCOMPARE(clone().slDendrites(), (QStringList{"Dendrite_1", "Dendrite_2"}));

  QPushButton* dock = clone().btnDock(PartFamily::Dendrite);
  // The caption shows the toggle's state: "No Dock" while up, "Dock All" while pressed.
  QCOMPARE(dock->text(), QStringLiteral("No Dock"));
  QTest::mouseClick(dock, Qt::LeftButton);
  QCOMPARE(dock->text(), QStringLiteral("Dock All"));
  QTest::mouseClick(clone().btnSet(PartFamily::Dendrite), Qt::LeftButton);

  // Docking takes both dendrites off the field and removes Dendrite_1's connection; the unselected
  // soma stays.
  for (const char* name : {"Dendrite_1", "Dendrite_2"}) QVERIFY2(!main().isOnField(*icon(name)), name);
  QVERIFY(main().isOnField(*icon("Soma_1")));
  QVERIFY(rowsNaming(main().circuit().Grid, "Dendrite_1").isEmpty());
  // After Set the dock toggle stays pressed and keeps its caption.
  QVERIFY(dock->isChecked());
  QCOMPARE(dock->text(), QStringLiteral("Dock All"));
  // The disconnect toggle has captions of its own and comes back up.
  QPushButton* disconnect = clone().btnDisconnect(PartFamily::Dendrite);
  QTest::mouseClick(disconnect, Qt::LeftButton);
  QCOMPARE(disconnect->text(), QStringLiteral("Disconnect All"));
  QTest::mouseClick(disconnect, Qt::LeftButton);
  QCOMPARE(disconnect->text(), QStringLiteral("No Disconnect"));
  QVERIFY(answers_->messages.isEmpty());
}

void TestGroupSet::synapseSetKeepsTheWeightAndOffStaysOff() {
  place("Synapse_1", {40, 40});
  place("Synapse_2", {40, 100});
  kinetra::TSynapseFrame& s1 = model<kinetra::SynapsePart>("Synapse_1").TSynapseFrame1;
  // The weight is put on the part's own slider before selection, so the later check can show that
  // Set leaves it untouched.
  s1.slideWeight.setPosition(7);
  model<kinetra::SynapsePart>("Synapse_2").setOn(false);
  // Synapse_2 is switched off both in its model and in its part window's check box.
  qobject_cast<PartWindow*>(main().existingPartWindow("Synapse_2"))->cbOn()->setChecked(false);

  changeMode();
  band({20, 20}, {250, 200});
  QCOMPARE(clone().slSynapses(), (QStringList{"Synapse_1", "Synapse_2"}));
  // The panel's own weight slider is never read, nor the part's changed.
  cloneSpin(PartFamily::Synapse, "nsLength")->model().setValue(500);
  cloneSpin(PartFamily::Synapse, "nsDiameter")->model().setValue(3);
  // Unchecking the panel's On box makes Set switch both synapses off, including the one already
  // off.
  clone().cbOn(PartFamily::Synapse)->setChecked(false);
  QTest::mouseClick(clone().btnSet(PartFamily::Synapse), Qt::LeftButton);

  for (const char* name : {"Synapse_1", "Synapse_2"}) {
    const auto& part = model<kinetra::SynapsePart>(name);
    QCOMPARE(part.TSynapseFrame1.nsLength.value(), 500.0);
    QCOMPARE(part.TSynapseFrame1.nsDiameter.value(), 3.0);
    QVERIFY(!part.cbOn());
  }
  QCOMPARE(s1.slideWeight.position(), 7);
  // After Set, Synapse_1's icon is filled grey.
  QCOMPARE(icon("Synapse_1")->fillColor(), QColor(128, 128, 128));
}

void TestGroupSet::missingWindowsAndControlsAreReportedAndSkipped() {
  // Bare windows stand for part windows that lack every control.
  std::map<QString, std::unique_ptr<QWidget>> bare;
  // Replaces the lookup of part windows by object name: "frm" followed by a name in the map finds
  // a bare QWidget, and any other name finds nothing.
  clone().setWindowFinder([&bare](const QString& objectName) -> QWidget* {
    auto it = bare.find(objectName);
    return it == bare.end() ? nullptr : it->second.get();
  });
  struct Case {
    PartFamily kind;
    const char* name;
    QStringList messages;
  };
  const QString notFound = QStringLiteral(" NOT found");
  // For each family, the messages expected in order when Set meets a window without controls; the
  // axon case expects none beyond the missing-window message.
  const Case cases[] = {
      {PartFamily::Step, "Step_4", {"TStepFrame1 Not Found"}},
      {PartFamily::Synapse, "Synapse_4", {"Error about line 350"}},
      {PartFamily::Dendrite,
       "Dendrite_4",
       {"Dendriet cbOn Not Found", "Dendrite btnDisconnect not found", "Dendrite btnDockClick not found",
        "DendriteFrame Not Found"}},
      {PartFamily::Soma,
       "Soma_4",
       {"SOMA cbOn Not Found", "SOMA btnDisconnect Not Found", "SOMA btnDock Not Found", "SomaFrame Not Found"}},
      {PartFamily::Axon, "Axon_4", {}},
  };
  for (const Case& c : cases) {
    // Each case starts from hidden panels.
    clone().hidePanels();
    // Registers, for example, "frmStep_4", a window with none of the part's controls.
    bare[QStringLiteral("frm") + c.name] = std::make_unique<QWidget>();
    QWidget stray;
    stray.setObjectName(c.name);
    // A plain widget named like a part is attached as though it were a marked icon.
    clone().Attach(&stray);
    QWidget missing;  // no window at all for this one
    // For example, "Step_4" becomes "Step_9"; no window is registered under "frmStep_9", so the
    // finder returns null.
    missing.setObjectName(QString::fromLatin1(c.name).replace("_4", "_9"));
    clone().Attach(&missing);
    // Both toggles are pressed, so Set also tries the disconnect and dock steps, which report
    // their own missing controls for dendrites and somas.
    for (QPushButton* b : {clone().btnDisconnect(c.kind), clone().btnDock(c.kind)})
      if (!b->isChecked()) b->click();
    // Cleared so that only the messages from this Set are compared.
    answers_->messages.clear();
    clone().btnSet(c.kind)->click();
    QStringList expected = c.messages;
    // The missing-window message comes last, for example "frmStep_9Not Found.".
    expected << QStringLiteral("frm") + missing.objectName() + QStringLiteral("Not Found.");
    QCOMPARE(answers_->messages, expected);
  }

  // A frame without its value controls: each missing one is named.
  clone().hidePanels();
  bare.clear();
  auto* w = new QWidget;
  // The map's unique_ptr takes ownership of the raw pointer created above.
  bare[QStringLiteral("frmSynapse_5")].reset(w);
  // A synapse frame with none of the value controls as children; its on/off overrides do nothing.
  class EmptyFrame : public PartFrameWidget {
   public:
    explicit EmptyFrame(QWidget* parent) : PartFrameWidget(PartFamily::Synapse, parent) {}
    void setPartOn(bool) override {}
    bool partOn() const override { return true; }
  };
  // Parented to w, so it is destroyed with the bare window when the map is cleared.
  new EmptyFrame(w);
  QWidget stray;
  stray.setObjectName("Synapse_5");
  clone().Attach(&stray);
  answers_->messages.clear();
  clone().btnSet(PartFamily::Synapse)->click();
  // One message per missing control, in this order.
  QCOMPARE(answers_->messages, (QStringList{"slideWeight" + notFound, "nsLength" + notFound, "nsDiameter" + notFound}));
}

void TestGroupSet::rubberBandSelectsOnlyIconsStrictlyInside() {
  place("Soma_1", {100, 100});
  place("Soma_2", {200, 100});
  place("Dendrite_1", {100, 180});
  const QRect s1 = icon("Soma_1")->geometry();
  // The edges just past the icon: its left + width, its top + height.
  const int right = s1.x() + s1.width();
  const int bottom = s1.y() + s1.height();
  struct Case {
    const char* what;
    QPoint a, b;
    QStringList somas, dendrites;
  };
  // Only the first case, one pixel clear on every side, selects the soma; a rectangle touching any
  // edge selects nothing.
  const Case cases[] = {
      {"one pixel clear on every side", {s1.x() - 1, s1.y() - 1}, {right + 1, bottom + 1}, {"Soma_1"}, {}},
      {"touching the left edge", {s1.x(), s1.y() - 1}, {right + 1, bottom + 1}, {}, {}},
      {"touching the top edge", {s1.x() - 1, s1.y()}, {right + 1, bottom + 1}, {}, {}},
      {"touching the right edge", {s1.x() - 1, s1.y() - 1}, {right, bottom + 1}, {}, {}},
      {"touching the bottom edge", {s1.x() - 1, s1.y() - 1}, {right + 1, bottom}, {}, {}},
      {"around all three", {90, 90}, {400, 260}, {"Soma_1", "Soma_2"}, {"Dendrite_1"}},
  };
  changeMode();
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      // Drawn from either corner, the same icons are selected.
      if (reversed)
        band(c.b, c.a);
      else
        band(c.a, c.b);
      const QString what = QString::fromLatin1(c.what) + (reversed ? " (drawn backwards)" : "");
      QVERIFY2(clone().slSomas() == c.somas, qPrintable(what));
      QVERIFY2(clone().slDendrites() == c.dendrites, qPrintable(what));
      // Each release inside the field ends the capture.
      QVERIFY2(!main().capturing(), qPrintable(what));
      // The stored start and end are normalised so the start is the top-left corner, whichever
      // corner was pressed first.
      QVERIFY2(main().ptStart().x() <= main().ptEnd().x() && main().ptStart().y() <= main().ptEnd().y(),
               qPrintable(what));
    }
  }
  // No rectangle is left drawn after the last band.
  QVERIFY(!field()->selectionRect());
}

void TestGroupSet::bandReleasedLeftOfTheFieldStaysOpen() {
  place("Soma_1", {100, 100});
  changeMode();
  QTest::mousePress(field(), Qt::RightButton, {}, {300, 300});
  QTest::mouseMove(field(), {200, 200});
  QVERIFY(main().capturing());
  // The press at {300,300} and the move to {200,200} give the normalised rectangle
  // {200,200}–{300,300}.
  QCOMPARE(field()->selectionRect(), std::optional<QRect>(QRect(QPoint(200, 200), QPoint(300, 300))));
  // x = -20 lies left of the field.
  QTest::mouseMove(field(), {-20, 50});
  QTest::mouseRelease(field(), Qt::RightButton, {}, {-20, 50});
  // A release outside the field leaves the capture and the rectangle in place, with nothing
  // selected and the group set hidden.
  QVERIFY(main().capturing());
  QVERIFY(field()->selectionRect().has_value());
  QVERIFY(clone().slSomas().isEmpty());
  QVERIFY(!clone().isVisible());
  // The next press ends it.
  QTest::mouseClick(field(), Qt::LeftButton, {}, {400, 400});
  QVERIFY(!main().capturing());
  QVERIFY(!field()->selectionRect());
}

void TestGroupSet::popupItemsSwitchModesAndTheGroupSet() {
  QAction* drag = item("popDrag");
  QAction* change = item("popChange");
  // The baseline for proving that the right drag below causes a repaint.
  const int paints = field()->paintCount();
  // No mode: a right press only redraws the wires.
  QTest::mousePress(field(), Qt::RightButton, {}, {50, 50});
  QTest::mouseMove(field(), {150, 150});
  QTest::mouseRelease(field(), Qt::RightButton, {}, {150, 150});
  QVERIFY(!main().capturing());
  QVERIFY(!field()->selectionRect());
  // Polls, since the repaint happens later in the event loop and not inside the release.
  QTRY_VERIFY(field()->paintCount() > paints);

  drag->trigger();
  QVERIFY(drag->isChecked() && !change->isChecked());
  QCOMPARE(main().statusText(TfrmBodyPlan::kMessagePanel), QStringLiteral(" Now In Drag Mode"));
  change->trigger();
  QVERIFY(!drag->isChecked() && change->isChecked());
  QCOMPARE(main().statusText(TfrmBodyPlan::kMessagePanel), QStringLiteral(" Now in Change Mode"));

  // "See Selected Parts" in change mode shows the group set and ends the mode.
  item("mnuSee")->trigger();
  // In change mode, mnuSee shows the group set and clears both modes; a second trigger hides it
  // again.
  QVERIFY(clone().isVisible());
  QVERIFY(!drag->isChecked() && !change->isChecked());
  item("mnuSee")->trigger();
  QVERIFY(!clone().isVisible());

  // Drag mode hides the group set; a left press on the field ends any mode
  // and hides it too. The mode text stays.
  clone().show();
  drag->trigger();
  QVERIFY(!clone().isVisible());
  clone().show();
  QTest::mouseClick(field(), Qt::LeftButton, {}, {60, 60});
  QVERIFY(!drag->isChecked() && !change->isChecked());
  QVERIFY(!clone().isVisible());
  // The status text is still the one set when drag mode was entered earlier, although no mode is
  // active now.
  QCOMPARE(main().statusText(TfrmBodyPlan::kMessagePanel), QStringLiteral(" Now In Drag Mode"));

  // The popup opens on a right click only while its opening is enabled.
  QMenu* popup = main().fieldPopup();
  // The popup's opening was switched off in start, so a right click opens nothing.
  QTest::mouseClick(field(), Qt::RightButton, {}, {70, 70});
  QVERIFY(!popup->isVisible());
  item("mnuDCE")->trigger();
  QTest::mouseClick(field(), Qt::RightButton, {}, {70, 70});
  QTRY_VERIFY(popup->isVisible());
  item("mnuDisableEnablethruSetup1")->trigger();
  // Hidden by hand, because it is still open from the click above.
  popup->hide();
  QTest::mouseClick(field(), Qt::RightButton, {}, {70, 70});
  QVERIFY(!popup->isVisible());
}

void TestGroupSet::handleMovesTheMarkedIconsTogether() {
  place("Soma_1", {100, 100});
  place("Dendrite_1", {100, 180});
  place("Soma_2", {400, 100});
  const PartIcon* d1 = icon("Dendrite_1");
  QVERIFY(main().ConnectByClick(*icon("Dendrite_1"), d1->width() - 5, d1->height() / 2));
  QVERIFY(main().ConnectByClick(*icon("Soma_2"), 5, icon("Soma_2")->height() / 2));
  changeMode();
  // Marks Soma_1 and Dendrite_1; Soma_2 at {400,100} lies outside, so the wire runs from a marked
  // icon to an unmarked one.
  band({90, 90}, {300, 260});
  const QRect s1 = icon("Soma_1")->geometry();
  const QRect dend = d1->geometry();

  // The grab square at Soma_1's top-left corner is a child of the field, so the mouse events below
  // go to it and not to the field.
  QWidget* grab = clone().SH()->grab(icon("Soma_1"), TStretchHandle::Corner::TopLeft);
  QVERIFY(grab && grab->isVisible());
  QCOMPARE(grab->parentWidget(), field());
  // The press at the square's centre, then the move by (30, 20), drags every marked icon by that
  // amount.
  const QPoint c(grab->width() / 2, grab->height() / 2);
  QTest::mousePress(grab, Qt::LeftButton, {}, c);
  QTest::mouseMove(grab, c + QPoint(30, 20));
  QTest::mouseRelease(grab, Qt::LeftButton, {}, c + QPoint(30, 20));

  // Both moved by the same amount; the handle stayed attached (the press on
  // a grab square is not a press on the field), and the wire follows.
  QCOMPARE(icon("Soma_1")->geometry(), s1.translated(30, 20));
  QCOMPARE(d1->geometry(), dend.translated(30, 20));
  QCOMPARE(clone().SH()->attached().size(), std::size_t(2));
  // The square sits kGrabSize pixels left of and above Soma_1's moved top-left corner.
  QCOMPARE(grab->pos(), icon("Soma_1")->pos() - QPoint(TStretchHandle::kGrabSize, TStretchHandle::kGrabSize));
  const std::vector<Wire> wires = main().wires();
  QCOMPARE(wires.size(), std::size_t(1));
  // The wire's start follows the moved dendrite: its right edge, halfway down.
  QCOMPARE(wires[0].line.p1(), QPoint(d1->x() + d1->width(), d1->y() + d1->height() / 2));

  // A press on the field takes the handle away.
  QTest::mouseClick(field(), Qt::LeftButton, {}, {600, 400});
  QVERIFY(clone().SH()->attached().empty());
  // No child named "SH" remains on the field once the handle is taken away.
  QVERIFY(field()->findChildren<QWidget*>("SH").isEmpty());
}

void TestGroupSet::screenshotOfTheGroupSet() {
  const QString file = qEnvironmentVariable("KINETRA_SCREENSHOT");
  // Skipped when no file is given or on the offscreen platform, where there is no screen to grab.
  if (file.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
    QSKIP("set KINETRA_SCREENSHOT and run on a display");
  cleanup();
  // Rebuilds the windows shown and with the clock running, in place of the hidden ones made by
  // init.
  start(true);
  place("Step_1", {40, 40});
  place("Step_2", {40, 100});
  place("Soma_1", {180, 70});
  changeMode();
  band({20, 20}, {320, 200});
  QTRY_VERIFY(clone().isVisible());
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Places the group set half its width left of the plan window's right edge, but no further right
  // than 10 px inside the screen's right edge, and 60 px below the plan window's top.
  clone().move(std::min(main().geometry().right() - clone().width() / 2, screen.right() - clone().width() - 10),
               main().geometry().top() + 60);
  clone().raise();
  // Gives the windows 800 ms to paint before the grab.
  QTest::qWait(800);
  // grabWindow(0) captures the whole primary screen, not just one window.
  QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(file));
}

KINETRA_UI_TEST(TestGroupSet)
#include "test_group_set.moc"
