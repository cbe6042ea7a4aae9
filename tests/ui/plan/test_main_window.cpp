// The main window driven as a user drives it: icons dragged from the palette,
// wires made by presses on the icons' edge strips, the table clicked, parts
// docked from their windows.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "gui_helpers.h"
#include "sim/part_directory.h"
#include "sim/scope_probe.h"
#include "ui/common/colours.h"
#include "ui/common/dialogs.h"
#include "ui/common/part_families.h"
#include "ui/common/window_bounds.h"
#include "ui/persistence/plan_commands.h"
#include "ui/plan/example_plans.h"
#include "ui/plan/grid_view.h"
#include "ui/plan/icon_placement.h"
#include "ui/plan/main_window.h"
#include "ui/plan/palette.h"
#include "ui/plan/startup.h"
#include "ui/scope/oscilloscope.h"
#include "ui/scope/scope_chart.h"
#include "ui_test_registry.h"

using namespace kinetra::ui;
using namespace kinetra::ui::test;
using kinetra::ConnectionTable;

namespace {

// The icon in front at a group's stacking place: the last icon child.
QString frontIcon(QWidget* container) {
  QString front;
  for (QObject* o : container->children())
    if (qobject_cast<PartIcon*>(o)) front = o->objectName();
  return front;
}

}  // namespace

class TestMainWindow : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();

  void startupCreatesEveryWindowOnceInOrder();
  void theTableViewGoesBeforeTheCircuit();
  void firstActivationPutsRestoredIconsOnTheField();
  void draggingAnIconFromThePaletteToTheField();
  void dropsKeepIconsInsideTheFieldAndRespectFamilies();
  void restackingShowsTheLowestNumberAndTheCount();
  void wiringByTwoStripPressesInEitherOrder();
  void refusedWiresLeaveTheTableAsItWas();
  void portOneSpotAndTheScopesSingleInput();
  void shiftPressDoesNothing();
  void rightPressOpensTheWindowInsideTheField();
  void dockReturnsTheIconAndRemovesItsRows();
  void gridClicksDeleteAndRowDrag();
  void deleteAfterAnIconPressRemovesTheSelectedRow();
  void deleteActsOnTheTableOnlyWhenItHasTheKeyboard();
  void thePlanInUseIsNamed();
  void keyReleaseOnTheWindowOpensNoBox();
  void aFaultInEveryTickOpensOneBox();
  void returnPartsToPaletteAndScopePlaces();
  void menusAndTheStripCursor();
  void longHintsOfEveryWindowReachTheMessagePanel();
  void iconLabelsReadOnEveryColour();
  void firstStartPlacesTheWindowsSideBySide_data();
  void firstStartPlacesTheWindowsSideBySide();
  void firstStartShowsThePlacement();
  void emptyFieldShowsHowToStart();
  void examplesMenuOpensAPlanAsLoadDoes();
  // Not a check: with KINETRA_SCREENSHOT=<file.png> (on a real display) it
  // wires a small circuit with the mouse and saves a picture of the screen.
  void screenshotOfASmallCircuit();

 private:
  TfrmBodyPlan& main() { return windows_->mainWindow(); }
  PartIcon* icon(const char* name) { return main().icon(name); }
  PlanField* field() { return main().pnlField(); }
  void toField(const char* name, QPoint at) { dragToField(main(), name, at); }
  void wire(const char* source, const char* sink) { test::wire(main(), source, sink); }

  std::unique_ptr<ApplicationWindows> windows_;
  std::unique_ptr<DialogAnswers> answers_;
};

void TestMainWindow::init() {
  answers_ = std::make_unique<DialogAnswers>();
  windows_ = std::make_unique<ApplicationWindows>(hiddenStart());
}

void TestMainWindow::cleanup() {
  windows_.reset();
  answers_.reset();
}

// The table view's model listens to the circuit's connection table until it
// goes, so it must go while the circuit is still there.
void TestMainWindow::theTableViewGoesBeforeTheCircuit() {
  windows_.reset();
  auto* window = new TfrmBodyPlan(hiddenStart());
  window->circuit().Grid.setCell(ConnectionTable::ColSource, 1, "Step_1");
  std::string seenAtTheEnd;
  connect(window->Grid(), &QObject::destroyed, this,
          [&] { seenAtTheEnd = window->circuit().Grid.cell(ConnectionTable::ColSource, 1); });
  delete window;
  QCOMPARE(seenAtTheEnd, std::string("Step_1"));
}

void TestMainWindow::startupCreatesEveryWindowOnceInOrder() {
  QStringList expected{"TfrmBodyPlan",   "TfrmOscilloscope", "TfrmIPSP",      "TfrmNeuronSelect", "TfrmScope_Black",
                       "TfrmScope_Blue", "TfrmScope_Green",  "TfrmScope_Red", "TfrmDendrite_1",   "TfrmDendrite_2",
                       "TfrmSoma_1",     "TfrmStep_1",       "TfrmStep_2",    "TfrmSynapse_1",    "TfrmSynapse_2",
                       "TfrmAxon_1",     "TfrmAxon_2",       "TfrmClone"};
  auto range = [&](const char* family, int from, int to) {
    for (int i = from; i <= to; ++i) expected << QStringLiteral("Tfrm%1_%2").arg(family).arg(i);
  };
  range("Step", 3, 25);
  range("Synapse", 3, 50);
  range("Dendrite", 3, 50);
  range("Axon", 3, 25);
  range("Soma", 10, 10);
  range("Soma", 2, 9);
  QCOMPARE(windows_->creationOrder(), expected);
  QCOMPARE(expected.size(), ApplicationWindows::kWindowCount);

  // One window per class, and the lookup returns the one made at start.
  QSet<QWidget*> distinct;
  for (const QString& cls : expected) {
    QWidget* w = windows_->windowOfClass(cls);
    QVERIFY2(w, qPrintable(cls));
    distinct.insert(w);
    if (cls.startsWith("TfrmBodyPlan") || !cls.contains('_')) continue;
    QCOMPARE(main().partWindow(cls.mid(4)), w);
    QCOMPARE(w->objectName(), "frm" + cls.mid(4));
    QVERIFY(!w->isVisible());
  }
  QCOMPARE(distinct.size(), ApplicationWindows::kWindowCount);
  QCOMPARE(main().partWindow("Scope_Red")->windowTitle(), QString("Scope Red"));
  QVERIFY_THROWS_EXCEPTION(kinetra::ClassNotFound, main().partWindow("Step_26"));
  QVERIFY_THROWS_EXCEPTION(kinetra::ClassNotFound, main().partWindow("Scope_Yellow"));

  // A destroyed part window is made again by the lookup.
  delete main().partWindow("Axon_9");
  QWidget* again = main().partWindow("Axon_9");
  QVERIFY(again);
  QCOMPARE(again->objectName(), QString("frmAxon_9"));

  // Creation of the main window: caption, table, palette, status bar, menus.
  // The caption names the plan the exit save writes: here the working file.
  const QString designed("H a l v o r n  N e t  Kinetra Simulator  (64 Bit)");
  QCOMPARE(main().designedCaption(), designed);
  QCOMPARE(main().windowTitle(), QString("default.ini \u2014 ") + designed);
  QCOMPARE(main().statusText(3), QString("default.ini"));
  QCOMPARE(main().circuit().FCap, 100.0f);
  QCOMPARE(main().statusText(7), QString(" Control HINTS from HELP Menu"));
  QVERIFY(!main().hintsOn());
  QCOMPARE(main().Grid()->model()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QString("ISPS"));
  QCOMPARE(main().circuit().Grid.cell(0, 5), std::string("5"));
  QVERIFY(main().menuItem("mnuGrid")->isChecked());
  QVERIFY(main().rollBodyParts()->isExpanded());
  QCOMPARE(main().group(kinetra::PartFamily::Step)->title(), QString("Steps [25]"));
}

void TestMainWindow::firstActivationPutsRestoredIconsOnTheField() {
  // As the position saver leaves them: positions restored, parents not.
  icon("Soma_3")->move(400, 300);
  icon("Step_5")->move(5, 32);
  icon("Step_6")->move(10, 10);
  showAndActivate(main());
  QCOMPARE(icon("Soma_3")->parentWidget(), field());
  QCOMPARE(icon("Soma_3")->pos(), QPoint(400, 300));
  QCOMPARE(icon("Step_5")->parentWidget(), main().group(kinetra::PartFamily::Step));
  QCOMPARE(icon("Step_6")->parentWidget(), main().group(kinetra::PartFamily::Step));
  QCOMPARE(main().group(kinetra::PartFamily::Soma)->title(), QString("Somas [9]"));
  QCOMPARE(frontIcon(main().group(kinetra::PartFamily::Soma)), QString("Soma_1"));
  QVERIFY(!main().partWindow("Soma_3")->isVisible());
}

void TestMainWindow::draggingAnIconFromThePaletteToTheField() {
  showAndActivate(main());
  toField("Synapse_1", {300, 200});
  QCOMPARE(icon("Synapse_1")->parentWidget(), field());
  QCOMPARE(icon("Synapse_1")->pos(), QPoint(300, 200));
  QGroupBox* synapses = main().group(kinetra::PartFamily::Synapse);
  QCOMPARE(synapses->title(), QString("Synapses [49]"));
  QCOMPARE(frontIcon(synapses), QString("Synapse_2"));
  QWidget* window = main().existingPartWindow("Synapse_1");
  QVERIFY(window);
  QVERIFY(!window->isVisible());

  // A press in the middle of a field icon and a drag moves it; the wire follows.
  toField("Step_1", {50, 50});
  wire("Step_1", "Synapse_1");
  drag(icon("Synapse_1"), field(), {320, 260});
  QCOMPARE(icon("Synapse_1")->pos(), QPoint(320, 260));
  QCOMPARE(connections(main().circuit().Grid), QStringList{"Step_1>Synapse_1"});
  QTRY_COMPARE(field()->paintedWires().size(), size_t(1));
  QCOMPARE(field()->paintedWires()[0].line, QLine(116, 60, 320, 272));
}

void TestMainWindow::dropsKeepIconsInsideTheFieldAndRespectFamilies() {
  showAndActivate(main());
  const int w = field()->width();
  const int h = field()->height();
  toField("Step_1", {w - 10, 40});
  QCOMPARE(icon("Step_1")->pos(), QPoint(w - 66, 40));
  toField("Step_2", {1, h - 3});
  QCOMPARE(icon("Step_2")->pos(), QPoint(2, h - 21));

  // A soma is refused by the Steps group and taken by its own.
  toField("Soma_1", {200, 200});
  drag(icon("Soma_1"), main().group(kinetra::PartFamily::Step), {50, 50});
  QCOMPARE(icon("Soma_1")->parentWidget(), field());
  drag(icon("Soma_1"), main().group(kinetra::PartFamily::Soma), {50, 50});
  QCOMPARE(icon("Soma_1")->parentWidget(), main().group(kinetra::PartFamily::Soma));
  QCOMPARE(icon("Soma_1")->pos(), QPoint(15, 40));
  QCOMPARE(main().group(kinetra::PartFamily::Soma)->title(), QString("Somas [10]"));
  // Dropping an icon on the table does nothing.
  drag(icon("Soma_2"), main().Grid(), {60, 60});
  QCOMPARE(icon("Soma_2")->parentWidget(), main().group(kinetra::PartFamily::Soma));

  // The family test by name: a part's own group, none for anything else.
  QCOMPARE(main().placement().groupForName("Soma_3"), main().group(kinetra::PartFamily::Soma));
  QCOMPARE(main().placement().groupForName("Scope_Red"), main().group(kinetra::PartFamily::Scope));
  QCOMPARE(main().placement().groupForName("pnlField"), static_cast<PaletteGroup*>(nullptr));
}

void TestMainWindow::restackingShowsTheLowestNumberAndTheCount() {
  showAndActivate(main());
  QGroupBox* steps = main().group(kinetra::PartFamily::Step);
  QCOMPARE(frontIcon(steps), QString("Step_1"));
  toField("Step_1", {20, 20});
  toField("Step_2", {20, 60});
  toField("Step_3", {20, 100});
  QCOMPARE(frontIcon(steps), QString("Step_4"));
  QCOMPARE(steps->title(), QString("Steps [22]"));

  // Moving an icon within the field restacks the field and counts it.
  drag(icon("Step_2"), field(), {200, 60});
  QCOMPARE(field()->caption(), QString("Field [3]"));
  toField("Step_4", {20, 140});
  QCOMPARE(field()->caption(), QString());

  // The last icon of a group leaves the plain name behind.
  for (int i = 1; i <= 10; ++i) toField(qPrintable(QStringLiteral("Soma_%1").arg(i)), {300, 20 + 30 * i});
  QCOMPARE(main().group(kinetra::PartFamily::Soma)->title(), QString("Somas"));
}

void TestMainWindow::wiringByTwoStripPressesInEitherOrder() {
  showAndActivate(main());
  toField("Step_1", {100, 50});
  toField("Dendrite_1", {300, 80});
  QCOMPARE(icon("Step_1")->size(), QSize(66, 21));
  QCOMPARE(icon("Dendrite_1")->height(), 25);
  ConnectionTable& t = main().circuit().Grid;

  wire("Step_1", "Dendrite_1");
  QCOMPARE(connections(t), QStringList{"Step_1>Dendrite_1"});
  QCOMPARE(t.cell(ConnectionTable::ColSourcePort, 1), std::string("0"));
  QCOMPARE(t.cell(ConnectionTable::ColSinkPort, 1), std::string("0"));
  QCOMPARE(t.cell(ConnectionTable::ColSourceX, 1), std::string("61"));
  QCOMPARE(t.cell(ConnectionTable::ColNumber, 1), std::string("1"));
  QTRY_COMPARE(field()->paintedWires().size(), size_t(1));
  QCOMPARE(field()->paintedWires()[0].line, QLine(166, 60, 300, 92));
  QVERIFY(!field()->paintedWires()[0].inhibitory);
  // The grid shows what the table holds.
  QCOMPARE(main().Grid()->model()->index(0, 1).data().toString(), QString("Step_1"));
  QCOMPARE(main().Grid()->model()->index(0, 2).data().toString(), QString("Dendrite_1"));

  // The other order gives the same row; the same wire twice adds nothing.
  t.clear();
  press(icon("Dendrite_1"), leftStrip(icon("Dendrite_1")));
  press(icon("Step_1"), rightStrip(icon("Step_1")));
  QCOMPARE(connections(t), QStringList{"Step_1>Dendrite_1"});
  wire("Step_1", "Dendrite_1");
  QCOMPARE(connections(t), QStringList{"Step_1>Dendrite_1"});
  QVERIFY(answers_->messages.isEmpty());

  // A middle press on a palette icon wires too.
  QTest::mousePress(icon("Step_2"), Qt::MiddleButton, {}, rightStrip(icon("Step_2")));
  QTest::mouseRelease(icon("Step_2"), Qt::MiddleButton, {}, rightStrip(icon("Step_2")));
  press(icon("Dendrite_1"), leftStrip(icon("Dendrite_1")));
  QCOMPARE(connections(t).size(), 2);
  QVERIFY(connections(t).contains("Step_2>Dendrite_1"));
}

void TestMainWindow::refusedWiresLeaveTheTableAsItWas() {
  showAndActivate(main());
  toField("Step_1", {40, 40});
  toField("Synapse_1", {200, 40});
  toField("Soma_1", {40, 200});
  toField("Soma_2", {200, 200});
  toField("Dendrite_1", {400, 200});
  toField("Scope_Blue", {400, 40});
  wire("Step_1", "Synapse_1");
  ConnectionTable& t = main().circuit().Grid;
  const QStringList before = connections(t);

  struct Case {
    const char* source;
    const char* sink;
    const char* message;
  } cases[] = {
      {"Soma_1", "Soma_2", "Somas cannot directly interconnect"},
      {"Soma_1", "Dendrite_1", "Somas cannot drive Dendrites. Use Axon, Synapse then Dendrite"},
      {"Dendrite_1", "Synapse_1", "Synapses can only receive input from Axons or Steps"},
  };
  for (const Case& c : cases) {
    answers_->messages.clear();
    wire(c.source, c.sink);
    QCOMPARE(answers_->messages, QStringList{c.message});
    QCOMPARE(connections(t), before);
  }
  // The refusal dropped the pending wire: a further sink press finds no source.
  press(icon("Dendrite_1"), leftStrip(icon("Dendrite_1")));
  QCOMPARE(connections(t), before);

  // End refusals go to the status bar's message panel.
  press(icon("Scope_Blue"), rightStrip(icon("Scope_Blue")));
  QCOMPARE(main().statusText(7), QString(" Scope's cannot source"));
  press(icon("Step_1"), leftStrip(icon("Step_1")));
  QCOMPARE(main().statusText(7), QString(" Step's cannot sink"));
  QCOMPARE(connections(t), before);
}

void TestMainWindow::portOneSpotAndTheScopesSingleInput() {
  showAndActivate(main());
  toField("Soma_1", {40, 40});
  toField("Scope_Red", {300, 40});
  toField("Step_1", {40, 200});
  toField("Axon_1", {40, 300});
  toField("Scope_Blue", {300, 250});
  ConnectionTable& t = main().circuit().Grid;

  PartIcon* soma = icon("Soma_1");
  press(soma, {soma->width() - 18, soma->height() - 5});
  press(icon("Scope_Red"), leftStrip(icon("Scope_Red")));
  QCOMPARE(connections(t), QStringList{"Soma_1>Scope_Red"});
  QCOMPARE(t.cell(ConnectionTable::ColSourcePort, 1), std::string("1"));

  wire("Step_1", "Scope_Blue");
  QVERIFY(connections(t).contains("Step_1>Scope_Blue"));
  // A second input for the scope clears the first and adds nothing ...
  wire("Axon_1", "Scope_Blue");
  QCOMPARE(connections(t), QStringList{"Soma_1>Scope_Red"});
  // ... and the same two presses again make the new wire.
  wire("Axon_1", "Scope_Blue");
  QCOMPARE(connections(t).size(), 2);
  QVERIFY(connections(t).contains("Axon_1>Scope_Blue"));
}

void TestMainWindow::shiftPressDoesNothing() {
  showAndActivate(main());
  toField("Step_1", {40, 40});
  toField("Dendrite_1", {240, 40});
  press(icon("Step_1"), rightStrip(icon("Step_1")), Qt::LeftButton, Qt::ShiftModifier);
  press(icon("Dendrite_1"), leftStrip(icon("Dendrite_1")), Qt::LeftButton, Qt::ShiftModifier);
  QVERIFY(connections(main().circuit().Grid).isEmpty());
  press(icon("Step_2"), middle(icon("Step_2")), Qt::RightButton, Qt::ShiftModifier);
  QVERIFY(!main().partWindow("Step_2")->isVisible());

  // Shift held through a drag from the palette: the icon stays.
  PartIcon* soma = icon("Soma_1");
  QTest::mousePress(soma, Qt::LeftButton, Qt::ShiftModifier, middle(soma));
  const QPoint dest = soma->mapFromGlobal(field()->mapToGlobal(QPoint(300, 300)));
  QTest::mouseMove(soma, dest);
  QTest::mouseRelease(soma, Qt::LeftButton, Qt::ShiftModifier, dest);
  QCOMPARE(soma->parentWidget(), main().group(kinetra::PartFamily::Soma));
}

void TestMainWindow::rightPressOpensTheWindowInsideTheField() {
  showAndActivate(main());
  // The part of the field on the screen, in field coordinates.
  const QRect onScreen =
      QRect(field()->mapToGlobal(QPoint(0, 0)), field()->size()).intersected(availableAreaOf(&main()));
  const QRect visible(field()->mapFromGlobal(onScreen.topLeft()), onScreen.size());
  struct Case {
    const char* part;
    QPoint at;
  };
  // Near the foot of the field (no room below the icon), near its right edge.
  for (const Case& c : {Case{"Axon_1", {visible.left() + 100, visible.bottom() - 40}},
                        Case{"Step_1", {visible.right() - 70, visible.top() + 20}}}) {
    toField(c.part, c.at);
    PartIcon* ic = icon(c.part);
    press(ic, middle(ic), Qt::RightButton);
    QWidget* window = main().partWindow(c.part);
    QTRY_VERIFY(window->isVisible());
    const QRect r(field()->mapFromGlobal(window->frameGeometry().topLeft()), window->frameGeometry().size());
    QVERIFY2(visible.contains(r), c.part);
    // Just below the icon, or just above it when there is no room below.
    QVERIFY2(r.top() == ic->y() + ic->height() + 5 || r.bottom() + 1 == ic->y() - 5, c.part);
    // At the icon's left, or as far left as the field's edge needs.
    QVERIFY2(r.left() == ic->x() || r.right() == visible.right(), c.part);
  }
}

void TestMainWindow::dockReturnsTheIconAndRemovesItsRows() {
  showAndActivate(main());
  toField("Step_1", {40, 40});
  toField("Dendrite_1", {240, 40});
  toField("Soma_1", {440, 40});
  wire("Step_1", "Dendrite_1");
  wire("Dendrite_1", "Soma_1");
  QCOMPARE(connections(main().circuit().Grid).size(), 2);

  press(icon("Dendrite_1"), middle(icon("Dendrite_1")), Qt::RightButton);
  QWidget* window = main().partWindow("Dendrite_1");
  QTRY_VERIFY(window->isVisible());
  auto* dock = window->findChild<QPushButton*>("btnDock");
  QVERIFY(dock);
  QTest::mouseClick(dock, Qt::LeftButton);
  QVERIFY(!window->isVisible());
  QVERIFY(connections(main().circuit().Grid).isEmpty());
  QGroupBox* dendrites = main().group(kinetra::PartFamily::Dendrite);
  QCOMPARE(icon("Dendrite_1")->parentWidget(), dendrites);
  QCOMPARE(icon("Dendrite_1")->pos(), QPoint(15, 40));
  QCOMPARE(frontIcon(dendrites), QString("Dendrite_1"));
  QCOMPARE(dendrites->title(), QString("Dendrites [50]"));
  QTRY_VERIFY(field()->paintedWires().empty());

  // A soma docks 10 px higher.
  main().dockIcon("Soma_1");
  QCOMPARE(icon("Soma_1")->pos(), QPoint(15, 30));
}

void TestMainWindow::gridClicksDeleteAndRowDrag() {
  showAndActivate(main());
  toField("Step_1", {40, 40});
  toField("Step_2", {40, 140});
  toField("Dendrite_1", {240, 40});
  toField("Dendrite_2", {240, 140});
  wire("Step_1", "Dendrite_1");
  wire("Step_2", "Dendrite_2");
  ConnectionTable& t = main().circuit().Grid;
  QCOMPARE(connections(t).size(), 2);
  const QString first = connections(t)[0];
  const QString second = connections(t)[1];
  ConnectionGridView* grid = main().Grid();

  // Clicking the "ISPS" cell turns the row's wire red, again black.
  const QModelIndex isps = grid->model()->index(0, ConnectionTable::ColIsps);
  grid->scrollTo(isps);
  const QPoint cell = grid->visualRect(isps).topLeft() + QPoint(4, 4);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
  QCOMPARE(t.cell(ConnectionTable::ColIsps, 1), std::string("Yes"));
  QTRY_VERIFY(!field()->paintedWires().empty() && field()->paintedWires()[0].inhibitory);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
  QCOMPARE(t.cell(ConnectionTable::ColIsps, 1), std::string(""));
  QTRY_VERIFY(!field()->paintedWires()[0].inhibitory);
  // A double click (a click, then the double click in place of the second
  // press) marks and unmarks, and the wire is drawn again each time.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
  QTRY_VERIFY(field()->paintedWires()[0].inhibitory);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell);
  QCOMPARE(t.cell(ConnectionTable::ColIsps, 1), std::string(""));
  QTRY_VERIFY(!field()->paintedWires()[0].inhibitory);
  // A row without a connection takes no mark, so the next wire written
  // there starts excitatory.
  const QPoint empty = grid->visualRect(grid->model()->index(2, ConnectionTable::ColIsps)).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, empty);
  QCOMPARE(t.cell(ConnectionTable::ColIsps, 3), std::string(""));
  // Other columns do not toggle.
  grid->scrollTo(grid->model()->index(0, 1));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
  QCOMPARE(t.cell(ConnectionTable::ColIsps, 1), std::string(""));

  // Dragging row 2 onto row 1 swaps them.
  const QPoint row2 = grid->visualRect(grid->model()->index(1, 1)).center();
  const QPoint row1 = grid->visualRect(grid->model()->index(0, 1)).center();
  QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, row2);
  QTest::mouseMove(grid->viewport(), row2 - QPoint(0, 8));
  QTest::mouseMove(grid->viewport(), row1);
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, row1);
  QCOMPARE(connections(t), (QStringList{second, first}));
  QCOMPARE(t.cell(ConnectionTable::ColNumber, 2), std::string("2"));

  // Delete removes the current row and the wires follow.
  grid->setFocus();
  grid->setCurrentTableRow(1);
  QTest::keyClick(grid, Qt::Key_Delete);
  QCOMPARE(connections(t), QStringList{first});
  QTRY_COMPARE(field()->paintedWires().size(), size_t(1));
}

// The grid's current row is the user's: a press on an icon that makes no wire
// must not move it, so Delete removes the row the user selected.
void TestMainWindow::deleteAfterAnIconPressRemovesTheSelectedRow() {
  showAndActivate(main());
  toField("Step_1", {30, 30});
  toField("Step_2", {30, 90});
  toField("Step_3", {30, 150});
  toField("Dendrite_1", {250, 30});
  wire("Step_1", "Dendrite_1");
  wire("Step_2", "Dendrite_1");
  wire("Step_3", "Dendrite_1");
  const ConnectionTable& t = main().circuit().Grid;
  const QStringList before = connections(t);
  QCOMPARE(before.size(), 3);

  ConnectionGridView* grid = main().Grid();
  const QModelIndex row2 = grid->model()->index(1, ConnectionTable::ColSource);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(row2).center());
  QCOMPARE(grid->currentTableRow(), 2);
  press(icon("Dendrite_1"), middle(icon("Dendrite_1")));
  QCOMPARE(grid->currentTableRow(), 2);
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Delete);
  QCOMPARE(connections(t), (QStringList{before[0], before[2]}));
}

// A student who selected a row, then went on working on the field, presses
// Delete meaning the field: the table is left alone.
void TestMainWindow::deleteActsOnTheTableOnlyWhenItHasTheKeyboard() {
  showAndActivate(main());
  toField("Step_1", {30, 30});
  toField("Step_2", {30, 90});
  toField("Dendrite_1", {250, 30});
  wire("Step_1", "Dendrite_1");
  wire("Step_2", "Dendrite_1");
  const ConnectionTable& t = main().circuit().Grid;
  const QStringList before = connections(t);
  ConnectionGridView* grid = main().Grid();
  const QPoint row1 = grid->visualRect(grid->model()->index(0, ConnectionTable::ColSource)).center();

  // Whatever the student touched last on the plan: an icon on the field, one
  // on the palette, the bare field.
  const std::vector<std::function<void()>> touches{
      [&] { press(icon("Step_1"), middle(icon("Step_1"))); },
      [&] { press(icon("Soma_1"), middle(icon("Soma_1"))); },
      [&] { QTest::mouseClick(field(), Qt::LeftButton, {}, QPoint(400, 300)); },
  };
  for (const auto& touch : touches) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row1);
    QCOMPARE(QApplication::focusWidget(), grid);
    touch();
    QWidget* keyboard = QApplication::focusWidget();
    QVERIFY(keyboard && keyboard != grid);
    QTest::keyClick(keyboard, Qt::Key_Delete);
    QCOMPARE(connections(t), before);
  }
  // Back in the table, Delete removes the selected row.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
  QCOMPARE(connections(t), QStringList{before[1]});
}

// The "BodyPlan:" panel and the caption name the file the exit save writes:
// the working file at start, the plan after SaveAs; a Load that cannot start
// the program again names the plan the next start opens.
void TestMainWindow::thePlanInUseIsNamed() {
  QTemporaryDir dir;
  windows_.reset();
  windows_ = std::make_unique<ApplicationWindows>(hiddenStart(dir.filePath("default.ini")));
  const QString designed = main().designedCaption();
  QCOMPARE(main().statusText(3), QString("default.ini"));
  QCOMPARE(main().windowTitle(), QString("default.ini \u2014 ") + designed);

  // A long name keeps both its ends in the panel; the caption and the hint
  // have it whole.
  const QString longName = QString("a plan whose name goes on and on about synapses and dendrites.pln");
  main().planCommands().saveAsPauseMs = 0;
  answers_->fileAnswers << dir.filePath(longName);
  main().menuItem("mnuSavePlanAs")->trigger();
  QVERIFY(QFile::exists(dir.filePath(longName)));
  QLabel* panel = main().findChild<QLabel*>("sbBodyPlanPanel3");
  QVERIFY(panel->text().startsWith("a plan") && panel->text().endsWith("dendrites.pln"));
  QVERIFY(panel->text().size() < longName.size());
  QVERIFY(panel->fontMetrics().horizontalAdvance(panel->text()) < panel->width());
  QCOMPARE(panel->toolTip(), dir.filePath(longName));
  QCOMPARE(main().windowTitle(), longName + QString(" \u2014 ") + designed);

  // A SaveAs the system refuses leaves the name as it was.
  answers_->fileAnswers << dir.filePath("no folder/x.pln");
  main().menuItem("mnuSavePlanAs")->trigger();
  QCOMPARE(answers_->messages.size(), 1);
  QCOMPARE(panel->toolTip(), dir.filePath(longName));

  // Load without a restart: the plan the next start opens.
  QFile::copy(dir.filePath(longName), dir.filePath("next.pln"));
  main().planCommands().underDebugger = [] { return true; };
  answers_->fileAnswers << dir.filePath("next.pln");
  main().menuItem("mnuLoadPlan")->trigger();
  QCOMPARE(main().statusText(3), QString("next.pln"));
}

void TestMainWindow::keyReleaseOnTheWindowOpensNoBox() {
  showAndActivate(main());
  // No control has the focus: the window itself gets the keys.
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  QTest::keyClick(&main(), Qt::Key_A);
  QTest::keyClick(&main(), Qt::Key_Escape);
  QVERIFY(answers_->messages.isEmpty());
}

// An error inside a tick is said once per distinct text while the clock
// runs; the message panel counts how often it came.
void TestMainWindow::aFaultInEveryTickOpensOneBox() {
  auto* osc = qobject_cast<TfrmOscilloscope*>(windows_->oscilloscope());
  QVERIFY(osc);
  ConnectionTable& t = main().circuit().Grid;
  auto setRow = [&t](const char* source, const char* sink) {
    t.setCell(ConnectionTable::ColSource, 1, source);
    t.setCell(ConnectionTable::ColSink, 1, sink);
    t.setCell(ConnectionTable::ColSourcePort, 1, "0");
    t.setCell(ConnectionTable::ColSinkPort, 1, "0");
  };
  setRow("Step_26", "Synapse_1");
  for (int event = 0; event < 200; ++event) QVERIFY(!osc->liveClock().runStep());
  QCOMPARE(answers_->messages, QStringList{"Class TfrmStep_26 not found"});
  QTRY_COMPARE(main().statusText(TfrmBodyPlan::kMessagePanel), QString("Class TfrmStep_26 not found (200 times)"));
  // Another fault has its own box.
  setRow("Step_1", "Synapse_51");
  QVERIFY(!osc->liveClock().runStep());
  QCOMPARE(answers_->messages.size(), 2);
  QCOMPARE(answers_->messages[1], QString("Class TfrmSynapse_51 not found"));
}

void TestMainWindow::returnPartsToPaletteAndScopePlaces() {
  showAndActivate(main());
  // A probe's chart scale shows while its icon is on the field.
  auto* osc = qobject_cast<TfrmOscilloscope*>(windows_->oscilloscope());
  QVERIFY(osc);
  QVERIFY(!osc->Scope().scaleY(3)->visible());

  toField("Step_3", {40, 40});
  toField("Dendrite_4", {240, 40});
  toField("Scope_Green", {240, 240});
  wire("Step_3", "Dendrite_4");
  QVERIFY(osc->Scope().scaleY(3)->visible());
  main().ReturnPartsToPalette();
  QVERIFY(!osc->Scope().scaleY(3)->visible());
  QVERIFY(connections(main().circuit().Grid).isEmpty());
  QCOMPARE(icon("Step_3")->parentWidget(), main().group(kinetra::PartFamily::Step));
  QCOMPARE(icon("Step_3")->geometry(), QRect(5, 32, 66, 21));
  QCOMPARE(icon("Scope_Green")->parentWidget(), main().group(kinetra::PartFamily::Scope));
  QCOMPARE(icon("Scope_Green")->geometry(), QRect(5, 32, 50, 21));

  main().PositionScopeIcon("Scope_Green");
  QCOMPARE(icon("Scope_Green")->geometry(), QRect(59, 47, 50, 21));
  main().PositionScopeIcon("Scope_Blue");
  QCOMPARE(icon("Scope_Blue")->pos(), QPoint(7, 20));

  // Dragged onto the Scopes group, a probe icon goes to its own place.
  toField("Scope_Black", {100, 100});
  drag(icon("Scope_Black"), main().group(kinetra::PartFamily::Scope), {10, 60});
  QCOMPARE(icon("Scope_Black")->geometry(), QRect(59, 20, 50, 25));
}

// The long part of a hint goes to status panel 7 from whichever window its
// control is in; leaving a control keeps the last one readable.
void TestMainWindow::longHintsOfEveryWindowReachTheMessagePanel() {
  showAndActivate(main());
  struct Case {
    QWidget* window;
    const char* control;
    const char* hint;
  };
  QWidget* dendrite = main().partWindow("Dendrite_1");
  const Case cases[] = {
      {windows_->oscilloscope(), "cbResolution", "Horizontal Resolution"},
      {dendrite, "nsLength", "Very short (0.01 cm) to quite long (0.1 cm) may reach 1.0 cm and more"},
      {main().partWindow("Step_1"), "nsCurrent", "Choose the output from the constant current generator"},
      {main().Grid()->window(), "mnuGrid", "Show or hide the connection grid on the left"},
  };
  for (const Case& c : cases) {
    QObject* control = c.window->findChild<QObject*>(QString::fromLatin1(c.control));
    QVERIFY2(control, c.control);
    main().setStatusText(7, QString());
    // What a pointer entering the control sends (a menu item's goes to its menu bar).
    QStatusTipEvent tip(QString::fromLatin1(c.hint));
    auto* target = qobject_cast<QWidget*>(control) ? qobject_cast<QWidget*>(control) : main().menuBar();
    QCoreApplication::sendEvent(target, &tip);
    QCOMPARE(main().statusText(7), QString::fromLatin1(c.hint));
    QStatusTipEvent leave{QString()};
    QCoreApplication::sendEvent(target, &leave);
    QCOMPARE(main().statusText(7), QString::fromLatin1(c.hint));
  }
  // The hint a control carries is the one that arrives.
  auto* length = dendrite->findChild<QWidget*>(QStringLiteral("nsLength"));
  QStatusTipEvent own(length->statusTip());
  QCoreApplication::sendEvent(length, &own);
  QCOMPARE(main().statusText(7), length->statusTip());
}

void TestMainWindow::menusAndTheStripCursor() {
  showAndActivate(main());
  main().menuItem("mnuGrid")->trigger();
  QVERIFY(!main().Grid()->isVisible());
  main().menuItem("mnuGrid")->trigger();
  QVERIFY(main().Grid()->isVisible());
  main().menuItem("STDP")->trigger();
  QVERIFY(main().circuit().STDP);
  main().menuItem("mnuSound")->trigger();
  QCOMPARE(answers_->messages, QStringList{"Sounds are TBD"});
  main().menuItem("mnuHints")->trigger();
  QVERIFY(main().hintsOn());
  main().setStatusText(7, "");
  main().menuItem("mnuHints")->trigger();
  QVERIFY(!main().hintsOn());
  QCOMPARE(main().statusText(7), QString(" Control HINTS from HELP Menu"));
  // The plan commands can be chosen.
  for (const char* name : {"mnuLoadPlan", "mnuSavePlanAs", "mnuClearScreen", "DeletePlan"})
    QVERIFY2(main().menuItem(name)->isEnabled(), name);

  // The up-arrow over the wire strips of a field icon, not in its middle,
  // and never on the palette.
  toField("Step_1", {40, 40});
  PartIcon* step = icon("Step_1");
  QTest::mouseMove(step, rightStrip(step));
  QTRY_COMPARE(step->cursor().shape(), Qt::UpArrowCursor);
  QTest::mouseMove(step, middle(step));
  QTRY_COMPARE(step->cursor().shape(), Qt::ArrowCursor);
  QTest::mouseMove(step, leftStrip(step));
  QTRY_COMPARE(step->cursor().shape(), Qt::UpArrowCursor);
  QTest::mouseMove(icon("Step_2"), leftStrip(icon("Step_2")));
  QCoreApplication::processEvents();
  QCOMPARE(icon("Step_2")->cursor().shape(), Qt::ArrowCursor);
}

// Every colour an icon can wear (each family's palette look, switched on and
// off, a red inhibitory synapse, each probe): where the label's own colour
// runs into a shade of the gradient as light or dark as itself, an outline of
// the opposite colour is drawn round it.
void TestMainWindow::iconLabelsReadOnEveryColour() {
  struct Look {
    QString icon;
    IconColours colours;
  };
  std::vector<Look> looks;
  for (const FamilyFacts& kind : paletteFamilies()) {
    if (kind.family == kinetra::PartFamily::Scope) continue;
    const QString first = QString::fromStdString(std::string(kinetra::familyName(kind.family)) + "_1");
    looks.push_back({first, {}});
    looks.push_back({first, kind.iconOn});
    looks.push_back({first, kind.iconOff});
  }
  looks.push_back({"Synapse_1", {QColor(255, 0, 0), std::nullopt, std::nullopt}});
  // A probe on its palette; switched on and off in its window.
  for (const kinetra::ScopeProbeStyle& probe : kinetra::scopeProbeStyles()) {
    const QString name = QString::fromLatin1(probe.partName.data(), static_cast<qsizetype>(probe.partName.size()));
    const QColor colour = toQColor(probe.colour);
    looks.push_back({name, {}});
    looks.push_back({name, {colour, QColor(Qt::white), QColor(Qt::white)}});
    looks.push_back({name, {QColor(128, 128, 128), QColor(Qt::white), colour}});
  }

  for (const Look& look : looks) {
    PartIcon* ic = icon(qPrintable(look.icon));
    main().setIconColours(look.icon, look.colours.fill, look.colours.gradientEnd, look.colours.font);
    const QString what = QStringLiteral("%1 %2>%3 label %4")
                             .arg(look.icon, ic->fillColor().name(), ic->gradientEnd().name(), ic->fontColor().name());
    double weakest = 21;
    for (double t : {0.0, 0.5, 1.0}) {
      weakest = std::min(weakest, contrastRatio(ic->fontColor(), shadeAt(ic->fillColor(), ic->gradientEnd(), t)));
    }
    if (weakest >= kReadableContrast) continue;
    const std::optional<QColor> halo = ic->labelHalo();
    QVERIFY2(halo, qPrintable(what));
    QVERIFY2(contrastRatio(*halo, ic->fontColor()) >= kReadableContrast, qPrintable(what));
  }

  // What is painted: "Scope Black" starts black on black; round its letters
  // on the dark left half stand light pixels.
  PartIcon* black = icon("Scope_Black");
  main().setIconColours("Scope_Black", QColor(Qt::black), QColor(Qt::white), QColor(Qt::black));
  const QImage picture = black->snapshot().toImage();
  int light = 0;
  for (int y = 3; y < picture.height() - 3; ++y)
    for (int x = 3; x < picture.width() / 3; ++x)
      if (qGray(picture.pixel(x, y)) > 200) ++light;
  QVERIFY2(light > 10, qPrintable(QString::number(light)));
}

void TestMainWindow::firstStartPlacesTheWindowsSideBySide_data() {
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QSize>("scopeMinimum");  // empty: the real window's
  // Screens as their desktops leave them (a panel at the top or the side).
  QTest::newRow("2560 x 1440") << QRect(0, 32, 2560, 1408) << QSize();
  QTest::newRow("1920 x 1080") << QRect(0, 32, 1920, 1048) << QSize();
  QTest::newRow("1600 x 1000") << QRect(0, 0, 1600, 1000) << QSize();
  QTest::newRow("1600 x 1000, narrow oscilloscope") << QRect(0, 0, 1600, 1000) << QSize(300, 300);
  QTest::newRow("1366 x 768, side panel") << QRect(64, 0, 1302, 768) << QSize(300, 300);
  QTest::newRow("second screen") << QRect(1920, 0, 1680, 1050) << QSize();
  QTest::newRow("1024 x 768") << QRect(0, 0, 1024, 768) << QSize();
}

// The placement on a given screen, for the windows' design sizes: the main
// window on the left, the oscilloscope on its right, both inside the
// screen's free area and never below their minimums; apart wherever the
// minimums allow it, and then at their design sizes if those fit or with all
// the width shared out if not; overlapping only when even the minimums do
// not fit side by side, and then each against its edge.
void TestMainWindow::firstStartPlacesTheWindowsSideBySide() {
  QFETCH(QRect, available);
  QFETCH(QSize, scopeMinimum);
  QWidget* osc = windows_->oscilloscope();
  auto minimum = [](const QWidget* w) { return w->minimumSize().expandedTo(w->minimumSizeHint()); };
  const QSize mainDesign(1110, 650);
  const QSize mainMin = minimum(&main());
  const QSize scopeMin = scopeMinimum.isValid() ? scopeMinimum : minimum(osc);
  const QSize scopeDesign = QSize(862, 612).expandedTo(scopeMin);
  const QMargins frame(4, 30, 4, 4);
  const int frames = 2 * (frame.left() + frame.right());
  const FirstStartPlacement at = placeSideBySide(available, mainDesign, mainMin, scopeDesign, scopeMin, frame);
  const QString where = QStringLiteral("main %1,%2 %3x%4, scope %5,%6 %7x%8")
                            .arg(at.main.x())
                            .arg(at.main.y())
                            .arg(at.main.width())
                            .arg(at.main.height())
                            .arg(at.oscilloscope.x())
                            .arg(at.oscilloscope.y())
                            .arg(at.oscilloscope.width())
                            .arg(at.oscilloscope.height());
  QVERIFY2(available.contains(at.main), qPrintable(where));
  QVERIFY2(available.contains(at.oscilloscope), qPrintable(where));
  QVERIFY2(at.main.left() < at.oscilloscope.left(), qPrintable(where));
  const QSize mainClient = at.main.size().shrunkBy(frame);
  const QSize scopeClient = at.oscilloscope.size().shrunkBy(frame);
  QVERIFY2(mainClient.width() >= mainMin.width() && mainClient.height() >= mainMin.height(), qPrintable(where));
  QVERIFY2(scopeClient.width() >= scopeMin.width() && scopeClient.height() >= scopeMin.height(), qPrintable(where));

  const bool designFits = mainDesign.width() + scopeDesign.width() + frames <= available.width();
  const bool minimumsFit = mainMin.width() + scopeMin.width() + frames <= available.width();
  QCOMPARE(at.main.intersects(at.oscilloscope), !minimumsFit);
  if (designFits) {
    QCOMPARE(mainClient.width(), mainDesign.width());
    QCOMPARE(scopeClient.width(), scopeDesign.width());
  } else if (minimumsFit) {
    QVERIFY2(at.main.width() + at.oscilloscope.width() == available.width(), qPrintable(where));
    QVERIFY2(at.oscilloscope.left() == at.main.right() + 1, qPrintable(where));
  } else {
    QCOMPARE(at.main.left(), available.left());
    QCOMPARE(at.oscilloscope.right(), available.right());
  }
}

// The program's own first start (no working file, windows shown): the two
// windows stand where the placement puts them on this screen; a start with
// a working file keeps what the file says.
void TestMainWindow::firstStartShowsThePlacement() {
  windows_.reset();
  QTemporaryDir dir;
  const QString working = dir.filePath("default.ini");
  {
    ApplicationWindows first(StartupOptions{.show = true, .startClock = false, .workingFile = working});
    QVERIFY(first.firstStart());
    TfrmBodyPlan& m = first.mainWindow();
    QWidget* osc = first.oscilloscope();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    QMargins frame;
    const FirstStartPlacement at = firstStartPlacement(m, *osc, &frame);
    QCOMPARE(m.pos(), at.main.topLeft());
    // The oscilloscope's control strip wraps to its width once shown, which
    // may move its minimum by a few pixels from what the placement saw: it
    // stands right of the main window, at the same height, inside the screen.
    const QRect available = m.screen()->availableGeometry();
    QCOMPARE(osc->y(), at.oscilloscope.y());
    QVERIFY(osc->x() > m.x());
    QVERIFY2(osc->x() + osc->width() + frame.left() + frame.right() <= available.right() + 1,
             qPrintable(QStringLiteral("%1 + %2 on %3").arg(osc->x()).arg(osc->width()).arg(available.width())));
  }
  QVERIFY(QFile::exists(working));
  ApplicationWindows again(StartupOptions{.show = true, .startClock = false, .workingFile = working, .readOnly = true});
  QVERIFY(!again.firstStart());
}

// The empty field says how to start; the first part placed takes the hint
// away, and it comes back when "Clear" empties the field.
void TestMainWindow::emptyFieldShowsHowToStart() {
  showAndActivate(main());
  QVERIFY(field()->emptyHintShown());
  for (const char* words : {"Drag a part", "two presses", "Right-click", "Help", "Examples"})
    QVERIFY2(field()->emptyHint().contains(QLatin1String(words)), words);
  const int paints = field()->paintCount();
  toField("Soma_1", {60, 60});
  QVERIFY(!field()->emptyHintShown());
  QTRY_VERIFY(field()->paintCount() > paints);
  main().ReturnPartsToPalette();
  QVERIFY(field()->emptyHintShown());
}

// "Body Plan > Examples": after "Delete", one item per example plan in the
// folder (the circuits, a separator, the neuron types), each with its line
// as the hint; choosing one makes that plan the working file and starts the
// program again, as Load does. Without an examples folder the items are
// disabled.
void TestMainWindow::examplesMenuOpensAPlanAsLoadDoes() {
  // The folder holds exactly the listed plans, each with its picture.
  QStringList listed;
  for (const ExamplePlan& e : examplePlans())
    listed << QString::fromLatin1(e.stem) + ".pln" << QString::fromLatin1(e.stem) + ".png";
  listed.sort();
  QCOMPARE(QDir(KINETRA_EXAMPLES_DIR).entryList({"*.pln", "*.png"}, QDir::Files, QDir::Name), listed);
  QVERIFY(examplePlans().size() >= 12);

  windows_.reset();
  QTemporaryDir dir;
  const QString working = dir.filePath("default.ini");
  ApplicationWindows windows(hiddenStart(working));
  TfrmBodyPlan& m = windows.mainWindow();
  QMenu* file = m.menuItem("File1")->menu();
  QAction* examples = m.menuItem("mnuExamples");
  QVERIFY(examples && examples->menu());
  const QList<QAction*> fileItems = file->actions();
  QVERIFY(fileItems.indexOf(examples) > fileItems.indexOf(m.menuItem("DeletePlan")));
  QStringList captions;
  for (QAction* a : examples->menu()->actions()) {
    if (a->isSeparator()) {
      captions << "-";
      continue;
    }
    QVERIFY2(!a->toolTip().isEmpty() && a->toolTip() == a->statusTip(), qPrintable(a->text()));
    captions << a->text();
  }
  QStringList expected;
  bool types = false;
  for (const ExamplePlan& e : examplePlans()) {
    if (e.neuronType && !types) expected << "-";
    types = types || e.neuronType;
    expected << QString::fromLatin1(e.caption);
  }
  QCOMPARE(captions, expected);

  QAction* summing = m.menuItem("mnuExample_synapses_summing");
  m.setExamplesFolder({});
  emit examples->menu()->aboutToShow();
  QVERIFY(!summing->isEnabled());
  m.setExamplesFolder(KINETRA_EXAMPLES_DIR);
  emit examples->menu()->aboutToShow();
  QVERIFY(summing->isEnabled());

  QStringList started;
  m.planCommands().startInstance = [&started](const QString& exe) {
    started << exe;
    return true;
  };
  m.planCommands().underDebugger = [] { return false; };
  summing->trigger();
  QFile plan(QStringLiteral(KINETRA_EXAMPLES_DIR "/synapses_summing.pln"));
  QVERIFY(plan.open(QIODevice::ReadOnly));
  QFile now(working);
  QVERIFY(now.open(QIODevice::ReadOnly));
  QCOMPARE(now.readAll(), plan.readAll());
  QCOMPARE(started.size(), 1);
  QVERIFY(answers_->messages.isEmpty());
}

void TestMainWindow::screenshotOfASmallCircuit() {
  const QString path = qEnvironmentVariable("KINETRA_SCREENSHOT");
  if (path.isEmpty()) QSKIP("set KINETRA_SCREENSHOT to a file name to take the picture");
  windows_.reset();
  windows_ = std::make_unique<ApplicationWindows>(StartupOptions{.show = true, .startClock = true});
  showAndActivate(main());
  windows_->oscilloscope()->move(main().geometry().right() - 420, main().geometry().top() + 60);
  toField("Step_1", {30, 60});
  toField("Synapse_1", {150, 110});
  toField("Dendrite_1", {290, 60});
  toField("Soma_1", {430, 110});
  toField("Axon_1", {560, 60});
  toField("Synapse_2", {150, 230});
  toField("Scope_Red", {660, 230});
  toField("Scope_Blue", {290, 300});
  wire("Step_1", "Synapse_1");
  wire("Synapse_1", "Dendrite_1");
  wire("Dendrite_1", "Soma_1");
  wire("Soma_1", "Axon_1");
  wire("Axon_1", "Synapse_2");
  wire("Synapse_2", "Dendrite_1");
  wire("Soma_1", "Scope_Red");
  wire("Step_1", "Scope_Blue");
  const QModelIndex isps = main().Grid()->model()->index(4, ConnectionTable::ColIsps);
  main().circuit().Grid.toggleIsps(isps.row() + 1);
  main().DrawWires();
  press(icon("Soma_1"), middle(icon("Soma_1")), Qt::RightButton);
  QTest::qWait(1500);
  QScreen* screen = main().screen();
  QVERIFY(screen->grabWindow(0).save(path));
}

KINETRA_UI_TEST(TestMainWindow)
#include "test_main_window.moc"
