// The property savers: what a window and its controls leave in the store, and
// what they look like after the store is read back into a fresh window.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <limits>
#include <memory>
#include <optional>

#include "examples_dir.h"
#include "gui_helpers.h"
#include "sim/circuit.h"
#include "sim/connection_table.h"
#include "sim/controls.h"
#include "sim/part_factory.h"
#include "sim/step.h"
#include "store/prop_save_file.h"
#include "ui/parts/controls_widgets.h"
#include "ui/parts/part_window.h"
#include "ui/persistence/prop_savers.h"
#include "ui/persistence/saver_keys.h"
#include "ui/plan/grid_view.h"
#include "ui_test_registry.h"

using namespace kinetra;
using namespace kinetra::ui;
using kinetra::store::TPropSaveFile;
using kinetra::ui::test::FakePartWindowHost;

using kinetra::ui::test::fixturePath;

namespace {

// A window with one control of each kind the part windows use, some inside
// an owning frame as the part frames are.
class SaverTestWindow : public QWidget {
 public:
  // Models behind the two numeric widgets in the frame. The restore checks read them directly to
  // see that a restored text reaches the model, not just the widget. They are declared as members
  // so they already exist when the constructor body builds the widgets on them.
  NumSpin lengthModel{50.0, 1.0, 1.0, "#0.0#"};
  NumEdit cmModel{"#0.00#", 1.0};
  QCheckBox* cbOn;
  QLineEdit* neNote;
  QComboBox* cbPick;   // drop-down list: "ItemIndex"
  QComboBox* cbTyped;  // editable: "Text"
  QAction* mnuMark;
  QFrame* frame;
  QRadioButton* rbEPSP;
  QRadioButton* rbIPSP;
  NumSpinWidget* nsLength;
  NumEditWidget* neCm;
  // Counts emissions of the check box's toggled signal. The round trip expects exactly one run
  // after restore, so restore must go through the box's ordinary setter.
  int onHandlerRuns = 0;
  // Counts triggered signals of the menu item. It must stay at zero after restore, because only
  // the checked mark is restored and the item's action is not run.
  int markClicks = 0;

  // The object names set here are what the saver matches entries against. Sections in the store
  // are written under these names, not under the spelling of the entries.
  SaverTestWindow() {
    setObjectName(QStringLiteral("frmTest"));
    cbOn = new QCheckBox(QStringLiteral("On"), this);
    cbOn->setObjectName(QStringLiteral("cbOn"));
    connect(cbOn, &QCheckBox::toggled, this, [this] { ++onHandlerRuns; });
    neNote = new QLineEdit(this);
    neNote->setObjectName(QStringLiteral("neNote"));
    cbPick = new QComboBox(this);
    cbPick->setObjectName(QStringLiteral("cbPick"));
    cbPick->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    cbTyped = new QComboBox(this);
    cbTyped->setObjectName(QStringLiteral("cbTyped"));
    cbTyped->setEditable(true);
    cbTyped->addItems({QStringLiteral("1.0"), QStringLiteral("0.5")});
    mnuMark = new QAction(QStringLiteral("Mark"), this);
    mnuMark->setObjectName(QStringLiteral("mnuMark"));
    mnuMark->setCheckable(true);
    connect(mnuMark, &QAction::triggered, this, [this] { ++markClicks; });

    // The owner property makes the frame's children reachable only as "TTestFrame1.<child>". That
    // is why the plain "nsLength" entry finds nothing and writes no section.
    frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("TTestFrame1"));
    frame->setProperty(kOwnerProperty, true);
    rbEPSP = new QRadioButton(QStringLiteral("EPSP"), frame);
    rbEPSP->setObjectName(QStringLiteral("rbEPSP"));
    // EPSP starts checked so the test can show the exclusive switch to IPSP being saved as 0 and 1
    // and read back the same way.
    rbEPSP->setChecked(true);
    rbIPSP = new QRadioButton(QStringLiteral("IPSP"), frame);
    rbIPSP->setObjectName(QStringLiteral("rbIPSP"));
    nsLength = new NumSpinWidget(lengthModel, frame);
    nsLength->setObjectName(QStringLiteral("nsLength"));
    neCm = new NumEditWidget(cmModel, frame);
    neCm->setObjectName(QStringLiteral("neCm"));
  }

  // Keys handed to TPropSaveMain. Position entries produce "<form>.<entry>_XY" sections, and value
  // entries produce "<form>.<entry>" sections. "CBON" and "ttestframe1.RBEPSP" still find their
  // controls, while "nsLength" and "missingControl" write nothing.
  static WindowSaverKeys saved() {
    WindowSaverKeys s;
    s.formKey = QStringLiteral("frmTest");
    // Besides these two, the window itself gets a "frmTest_XY" section, which the first test
    // checks for.
    s.positionComponents = {QStringLiteral("cbOn"), QStringLiteral("TTestFrame1.nsLength")};
    // Letter case of the entries differs from the controls on purpose.
    s.stdComponents = {QStringLiteral("CBON"),
                       QStringLiteral("neNote"),
                       QStringLiteral("cbPick"),
                       QStringLiteral("cbTyped"),
                       QStringLiteral("mnuMark"),
                       QStringLiteral("ttestframe1.RBEPSP"),
                       QStringLiteral("TTestFrame1.rbIPSP"),
                       QStringLiteral("TTestFrame1.nsLength"),
                       QStringLiteral("TTestFrame1.neCm"),
                       QStringLiteral("nsLength"),
                       QStringLiteral("missingControl")};
    return s;
  }
};

// The other kinds of standard control the value saver keeps, none of them
// in their first state.
class MoreControlsWindow : public QWidget {
 public:
  QListWidget* lbPick;   // one choice: "ItemIndex"
  QListWidget* lbMulti;  // several choices and check boxes: "Selected<i>", "Checked<i>"
  QPlainTextEdit* memNotes;
  QTabWidget* pgTabs;
  QStackedWidget* pgStack;
  QDateEdit* deDay;
  QMenu* mnuView;

  MoreControlsWindow() {
    setObjectName(QStringLiteral("frmMore"));
    lbPick = new QListWidget(this);
    lbPick->setObjectName(QStringLiteral("lbPick"));
    lbPick->addItems({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    lbMulti = new QListWidget(this);
    lbMulti->setObjectName(QStringLiteral("lbMulti"));
    lbMulti->setSelectionMode(QAbstractItemView::MultiSelection);
    lbMulti->addItems({QStringLiteral("p"), QStringLiteral("q")});
    // Items are made user-checkable and start unchecked so each item has a check state the saver
    // records as "Checked<i>", separate from its selection.
    for (int i = 0; i < lbMulti->count(); ++i) {
      lbMulti->item(i)->setFlags(lbMulti->item(i)->flags() | Qt::ItemIsUserCheckable);
      lbMulti->item(i)->setCheckState(Qt::Unchecked);
    }
    memNotes = new QPlainTextEdit(this);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    pgTabs = new QTabWidget(this);
    pgTabs->setObjectName(QStringLiteral("pgTabs"));
    pgStack = new QStackedWidget(this);
    pgStack->setObjectName(QStringLiteral("pgStack"));
    // Three pages in each container make the later indices 2 and 1 valid. With fewer pages,
    // setting and restoring those indices would fail.
    for (int i = 0; i < 3; ++i) {
      pgTabs->addTab(new QWidget, QString::number(i));
      pgStack->addWidget(new QWidget);
    }
    // The initial date differs from the one set before saving, so a restored date cannot just be
    // the designed one.
    deDay = new QDateEdit(QDate(2001, 2, 3), this);
    deDay->setObjectName(QStringLiteral("deDay"));
    mnuView = new QMenu(QStringLiteral("View"), this);
    mnuView->setObjectName(QStringLiteral("mnuView"));
    // The menu's own action is made checkable so its checked state has something to save under
    // "Checked".
    mnuView->menuAction()->setCheckable(true);
  }

  // Aggregate order is form key, position list, value list, grid list, the same order the other
  // tests use. No position or grid entries are listed here.
  static WindowSaverKeys saved() {
    return {QStringLiteral("frmMore"),
            {},
            {QStringLiteral("lbPick"), QStringLiteral("lbMulti"), QStringLiteral("memNotes"), QStringLiteral("pgTabs"),
             QStringLiteral("pgStack"), QStringLiteral("deDay"), QStringLiteral("mnuView")},
            {}};
  }
};

// Scoped override of the desktop rectangle the saver clamps bounds to. The destructor clears it
// with nullopt so later tests see the real desktop again.
struct DesktopOverride {
  explicit DesktopOverride(QRect r) { TPropSaveMain::setDesktopOverride(r); }
  ~DesktopOverride() { TPropSaveMain::setDesktopOverride(std::nullopt); }
};

}  // namespace

// QTest runs these private slots in order. Each "_data" slot supplies the rows for the slot of the
// same name.
class TestPropSavers : public QObject {
  Q_OBJECT
 private slots:
  void standardControlsRoundTrip();
  void otherControlKindsRoundTripAndDelete();
  void windowBoundsStayOnTheDesktop_data();
  void windowBoundsStayOnTheDesktop();
  void maximisedWindowMaximisesAtFirstActivation();
  void disableAllStopsOnlyEventDrivenPasses();
  void gridSectionsHoldEveryRowAndColumn();
  void boundsAtTheIntegerLimits_data();
  void boundsAtTheIntegerLimits();
  void gridRowsAndColumnsAreHeldToTheScreen();
  void handWrittenPlanRestoresTheConnectionTable();
  void restoredOnBoxRunsTheStepWindowsHandler();
  void everyWindowHasItsKeyAndLists();
  void everyPartWindowValueKeyNamesOneOfItsControls();
};

void TestPropSavers::standardControlsRoundTrip() {
  // Every test starts from a store with no sections, so any section found afterwards was written
  // by the code under test.
  TPropSaveFile store;
  store.SetContentAsString("");
  {
    SaverTestWindow w;
    TPropSaveMain saver(&w, &store, SaverTestWindow::saved());
    // The partial state is stored as State "2", the numeric value of Qt::PartiallyChecked, as the
    // first check shows.
    w.cbOn->setCheckState(Qt::PartiallyChecked);
    // A tab in the text: the store's ReadString hands it back unchanged, while the raw ini file
    // holds it in the escaped form checked below.
    w.neNote->setText(QStringLiteral("a\tb"));
    w.cbPick->setCurrentIndex(2);
    w.cbTyped->setCurrentText(QStringLiteral("0.25"));
    w.mnuMark->setChecked(true);
    w.rbIPSP->setChecked(true);
    // restoreText sets the widget text the way a restore would. The stored Text is therefore
    // exactly "75.5" and "2.50", formatting included.
    w.nsLength->restoreText(QStringLiteral("75.5"));
    w.neCm->restoreText(QStringLiteral("2.50"));
    saver.save();
  }

  // What the file holds: sections named after the controls themselves (not
  // the letter case of the entries), frame controls under the frame's name.
  QCOMPARE(store.ReadString("frmTest.cbOn", "State", ""), std::string("2"));
  QCOMPARE(store.ReadString("frmTest.neNote", "Text", ""), std::string("a\tb"));
  QCOMPARE(store.IniFile()->ReadString("frmTest.neNote", "Text", ""), std::string("a_#9_b"));
  QCOMPARE(store.ReadString("frmTest.cbPick", "ItemIndex", ""), std::string("2"));
  // The item count is written next to the index, "3" for the three items a, b and c.
  QCOMPARE(store.ReadString("frmTest.cbPick", "ItemsCount", ""), std::string("3"));
  QCOMPARE(store.ReadString("frmTest.cbTyped", "Text", ""), std::string("0.25"));
  // An editable combo box keeps only its Text, so a typed value such as "0.25" that is not in the
  // list survives the round trip.
  QVERIFY(!store.ValueExists("frmTest.cbTyped", "ItemIndex"));
  QCOMPARE(store.ReadString("frmTest.mnuMark", "Checked", ""), std::string("1"));
  QCOMPARE(store.ReadString("frmTest.TTestFrame1.rbEPSP", "Checked", ""), std::string("0"));
  QCOMPARE(store.ReadString("frmTest.TTestFrame1.rbIPSP", "Checked", ""), std::string("1"));
  QCOMPARE(store.ReadString("frmTest.TTestFrame1.nsLength", "Text", ""), std::string("75.5"));
  QCOMPARE(store.ReadString("frmTest.TTestFrame1.neCm", "Text", ""), std::string("2.50"));
  QVERIFY(store.SectionExists("frmTest.TTestFrame1.nsLength_XY"));
  QVERIFY(store.SectionExists("frmTest_XY"));
  // A frame's controls are not found by a plain entry, and missing names write nothing.
  QVERIFY(!store.SectionExists("frmTest.nsLength"));
  QVERIFY(!store.SectionExists("frmTest.missingControl"));

  // Saving twice gives the same document.
  const std::string once = store.GetContentAsString();
  {
    SaverTestWindow w;
    TPropSaveMain saver(&w, &store, SaverTestWindow::saved());
    saver.restore();
    saver.save();
  }
  QCOMPARE(store.GetContentAsString(), once);

  // This saver stays alive to the end of the test so that ReadProperties can be called on it again
  // further down.
  SaverTestWindow fresh;
  TPropSaveMain saver(&fresh, &store, SaverTestWindow::saved());
  saver.restore();
  QCOMPARE(fresh.cbOn->checkState(), Qt::PartiallyChecked);
  // One run, from Unchecked to PartiallyChecked, shows restore used the box's setter and so fired
  // the connected handler.
  QCOMPARE(fresh.onHandlerRuns, 1);
  QCOMPARE(fresh.neNote->text(), QStringLiteral("a\tb"));
  QCOMPARE(fresh.cbPick->currentIndex(), 2);
  QCOMPARE(fresh.cbTyped->currentText(), QStringLiteral("0.25"));
  // Restoring the Text of the editable box does not add an item, so the list still holds its two
  // designed entries.
  QCOMPARE(fresh.cbTyped->count(), 2);
  QVERIFY(fresh.mnuMark->isChecked());
  QCOMPARE(fresh.markClicks, 0);  // the mark only, not the item's action
  QVERIFY(fresh.rbIPSP->isChecked());
  QVERIFY(!fresh.rbEPSP->isChecked());
  // Restored texts reach the models, as typed ones would.
  QCOMPARE(fresh.lengthModel.value(), 75.5);
  QCOMPARE(QString::fromStdString(fresh.cmModel.text()), QStringLiteral("2.50"));

  // A stored value that does not parse leaves the control as it is.
  store.WriteString("frmTest.cbPick", "ItemIndex", "junk");
  saver.ReadProperties();
  QCOMPARE(fresh.cbPick->currentIndex(), 2);
}

void TestPropSavers::otherControlKindsRoundTripAndDelete() {
  TPropSaveFile store;
  store.SetContentAsString("");
  {
    MoreControlsWindow w;
    TPropSaveMain saver(&w, &store, MoreControlsWindow::saved());
    w.lbPick->setCurrentRow(1);
    // Item 1 is selected and item 0 is checked, so the saved "Selected1" and "Checked0" prove that
    // selection and check state are kept per item and independently.
    w.lbMulti->item(1)->setSelected(true);
    w.lbMulti->item(0)->setCheckState(Qt::Checked);
    w.memNotes->setPlainText(QStringLiteral("one\ntwo"));
    w.pgTabs->setCurrentIndex(2);
    w.pgStack->setCurrentIndex(1);
    w.deDay->setDate(QDate(2024, 5, 6));
    w.mnuView->menuAction()->setChecked(true);
    saver.save();
  }

  QCOMPARE(store.ReadString("frmMore.lbPick", "ItemIndex", ""), std::string("1"));
  QCOMPARE(store.ReadString("frmMore.lbPick", "ItemsCount", ""), std::string("3"));
  QCOMPARE(store.ReadString("frmMore.lbMulti", "Selected1", ""), std::string("1"));
  QCOMPARE(store.ReadString("frmMore.lbMulti", "Checked0", ""), std::string("1"));
  // A list with several choices is saved as per-item flags only, with no ItemIndex.
  QVERIFY(!store.ValueExists("frmMore.lbMulti", "ItemIndex"));
  // The two-line text is stored as ItemsCount 2, one item per line.
  QCOMPARE(store.ReadString("frmMore.memNotes", "ItemsCount", ""), std::string("2"));
  QCOMPARE(store.ReadString("frmMore.pgTabs", "ItemIndex", ""), std::string("2"));
  QCOMPARE(store.ReadString("frmMore.pgStack", "ItemIndex", ""), std::string("1"));
  // Only the presence of Date is checked. Its stored format is not fixed by this test, only the
  // restored value.
  QVERIFY(store.ValueExists("frmMore.deDay", "Date"));
  QCOMPARE(store.ReadString("frmMore.mnuView", "Checked", ""), std::string("1"));

  MoreControlsWindow fresh;
  TPropSaveMain saver(&fresh, &store, MoreControlsWindow::saved());
  saver.restore();
  QCOMPARE(fresh.lbPick->currentRow(), 1);
  QVERIFY(fresh.lbMulti->item(1)->isSelected());
  QVERIFY(!fresh.lbMulti->item(0)->isSelected());
  QCOMPARE(fresh.lbMulti->item(0)->checkState(), Qt::Checked);
  QCOMPARE(fresh.lbMulti->item(1)->checkState(), Qt::Unchecked);
  QCOMPARE(fresh.memNotes->toPlainText(), QStringLiteral("one\ntwo"));
  QCOMPARE(fresh.pgTabs->currentIndex(), 2);
  QCOMPARE(fresh.pgStack->currentIndex(), 1);
  QCOMPARE(fresh.deDay->date(), QDate(2024, 5, 6));
  QVERIFY(fresh.mnuView->menuAction()->isChecked());

  // A delete pass leaves no section of these controls behind.
  saver.DeleteProperties();
  for (const char* section : {"frmMore.lbPick", "frmMore.lbMulti", "frmMore.memNotes", "frmMore.pgTabs",
                              "frmMore.pgStack", "frmMore.deDay", "frmMore.mnuView"})
    QVERIFY2(!store.SectionExists(section), section);
}

// Each row gives the stored edges and the expected restored geometry on the 1600 by 1000 desktop
// set in the test. Width is Right minus Left, so Left 1500 and Right 1900 is 400 wide, and it
// moves left to 1600 − 400 = 1200.
void TestPropSavers::windowBoundsStayOnTheDesktop_data() {
  QTest::addColumn<QRect>("saved");      // as Left, Top, Right, Bottom
  QTest::addColumn<QSize>("fixedSize");  // empty: a sizeable border
  QTest::addColumn<QRect>("restored");
  const QSize sizeable;
  // Width 2100 − 100 = 2000 is more than the desktop's 1600, so the width is cut to 1600 and the
  // left edge moves to 0.
  QTest::newRow("wider than the desktop")
      << QRect(QPoint(100, 50), QPoint(2100, 450)) << sizeable << QRect(0, 50, 1600, 400);
  QTest::newRow("sticks out to the right")
      << QRect(QPoint(1500, 50), QPoint(1900, 450)) << sizeable << QRect(1200, 50, 400, 400);
  // Top 900 with height 200 would end at 1100, so the top moves to 1000 − 200 = 800.
  QTest::newRow("sticks out at the bottom")
      << QRect(QPoint(10, 900), QPoint(310, 1100)) << sizeable << QRect(10, 800, 300, 200);
  // A 30 by 30 window grows to the 120 by 120 minimum, and its position is kept.
  QTest::newRow("smaller than the minimum")
      << QRect(QPoint(10, 20), QPoint(40, 50)) << sizeable << QRect(10, 20, 120, 120);
  QTest::newRow("inside") << QRect(QPoint(30, 40), QPoint(530, 440)) << sizeable << QRect(30, 40, 500, 400);
  // Not pushed past the corner by its minimum size.
  QTest::newRow("far corner, no size") << QRect(QPoint(100000, 100000), QPoint(100000, 100000)) << sizeable
                                       << QRect(1480, 880, 120, 120);
  // A fixed border takes only the position; its size stays the designed one.
  QTest::newRow("fixed border") << QRect(QPoint(40, 60), QPoint(940, 660)) << QSize(231, 375)
                                << QRect(40, 60, 231, 375);
}

void TestPropSavers::windowBoundsStayOnTheDesktop() {
  QFETCH(QRect, saved);
  QFETCH(QSize, fixedSize);
  QFETCH(QRect, restored);
  DesktopOverride desk(QRect(0, 0, 1600, 1000));
  TPropSaveFile store;
  store.SetContentAsString("");
  // A WinMinMax of 0 is the normal, non-maximised state, so the bounds are applied right away.
  store.WriteInteger("frmTest_XY", "WinMinMax", 0);
  // QRect's right() is one short of Left + Width; the file holds Left + Width.
  store.WriteInteger("frmTest_XY", "Left", saved.left());
  store.WriteInteger("frmTest_XY", "Top", saved.top());
  store.WriteInteger("frmTest_XY", "Right", saved.right());
  store.WriteInteger("frmTest_XY", "Bottom", saved.bottom());
  QWidget w;
  w.setObjectName(QStringLiteral("frmTest"));
  // These designed bounds are what the window keeps when the store has no bounds section.
  w.setGeometry(5, 5, 300, 300);
  // An invalid QSize marks the sizeable rows, and only the fixed row gets a fixed size.
  if (fixedSize.isValid()) w.setFixedSize(fixedSize);
  TPropSaveMain saver(&w, &store, WindowSaverKeys{QStringLiteral("frmTest"), {}, {}, {}});
  saver.restore();
  QCOMPARE(w.geometry(), restored);
  // WasFormPosSaved reports that a bounds section for the form was found and used.
  QVERIFY(saver.WasFormPosSaved());

  // Without a bounds section (first start) the designed bounds stay.
  TPropSaveFile empty;
  empty.SetContentAsString("");
  QWidget fresh;
  fresh.setObjectName(QStringLiteral("frmTest"));
  fresh.setGeometry(5, 5, 300, 300);
  TPropSaveMain freshSaver(&fresh, &empty, WindowSaverKeys{QStringLiteral("frmTest"), {}, {}, {}});
  freshSaver.restore();
  QCOMPARE(fresh.geometry(), QRect(5, 5, 300, 300));
}

void TestPropSavers::maximisedWindowMaximisesAtFirstActivation() {
  DesktopOverride desk(QRect(0, 0, 1600, 1000));
  TPropSaveFile store;
  // WinMinMax=2 is the maximised state. Its Left, Top, Right and Bottom are the normal bounds to
  // return to.
  store.SetContentAsString("[frmBig_XY]\nWinMinMax=2\nLeft=100\nRight=700\nTop=50\nBottom=450\n");
  QWidget w;
  w.setObjectName(QStringLiteral("frmBig"));
  TPropSaveMain saver(&w, &store, WindowSaverKeys{QStringLiteral("frmBig"), {}, {}, {}});
  saver.restore();
  // Restore only records a pending maximise. The window is given the normal bounds of 700 − 100 =
  // 600 by 450 − 50 = 400 and is not maximised yet.
  QVERIFY(saver.IsMaximized());
  QVERIFY(!(w.windowState() & Qt::WindowMaximized));
  QCOMPARE(w.geometry(), QRect(100, 50, 600, 400));

  // The first WindowActivate event carries out the pending maximise and clears the flag.
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(&w, &activate);
  QVERIFY(w.windowState() & Qt::WindowMaximized);
  QVERIFY(!saver.IsMaximized());

  // Saved while maximised: the state is written, the earlier normal bounds kept.
  saver.save();
  QCOMPARE(store.ReadInteger("frmBig_XY", "WinMinMax", -1), 2);
  QCOMPARE(store.ReadInteger("frmBig_XY", "Left", -1), 100);
  QCOMPARE(store.ReadInteger("frmBig_XY", "Right", -1), 700);
}

void TestPropSavers::disableAllStopsOnlyEventDrivenPasses() {
  TPropSaveFile store;
  store.SetContentAsString("");
  // With the disable flag set, save() writes nothing. The direct SaveProperties pass below still
  // writes, so only the event-driven entry point obeys the flag.
  store.SetDisableAll(true);
  SaverTestWindow w;
  TPropSaveMain saver(&w, &store, SaverTestWindow::saved());
  saver.save();
  QVERIFY(!store.SectionExists("frmTest.cbOn"));
  saver.SaveProperties();
  QVERIFY(store.SectionExists("frmTest.cbOn"));
}

// The grid view is a child of the form window and is found through the grid list's "Grid" entry.
void TestPropSavers::gridSectionsHoldEveryRowAndColumn() {
  TPropSaveFile store;
  store.SetContentAsString("");
  ConnectionTable table;
  QWidget w;
  w.setObjectName(QStringLiteral("frmBodyPlan"));
  auto* grid = new ConnectionGridView(table, &w);
  table.setCell(ConnectionTable::ColSource, 1, "Step_1");
  table.setCell(ConnectionTable::ColSink, 1, "Synapse_1");
  // The fourth list names grid controls, which are saved as a table section plus one section per
  // column.
  WindowSaverKeys saved{QStringLiteral("frmBodyPlan"), {}, {}, {QStringLiteral("Grid")}};
  TPropSaveMain saver(&w, &store, saved);
  saver.save();

  // All 120 rows and 10 columns are written, whatever cells are filled. Each row gets RowHeight0
  // to RowHeight119, and each column gets Item0 to Item119.
  QCOMPARE(store.ReadInteger("frmBodyPlan.Grid", "RowCount", 0), 120);
  QCOMPARE(store.ReadInteger("frmBodyPlan.Grid", "ColCount", 0), 10);
  for (int r = 0; r < 120; ++r)
    QVERIFY2(store.ValueExists("frmBodyPlan.Grid", "RowHeight" + std::to_string(r)), qPrintable(QString::number(r)));
  QVERIFY(!store.ValueExists("frmBodyPlan.Grid", "RowHeight120"));
  QCOMPARE(store.ReadInteger("frmBodyPlan.Grid", "RowHeight5", 0), ConnectionGridView::kRowHeight);
  for (int c = 0; c < 10; ++c) {
    const std::string col = "frmBodyPlan.Grid.Column" + std::to_string(c);
    QCOMPARE(store.ReadInteger(col, "Width", 0), grid->columnWidth(c));
    QCOMPARE(store.ReadInteger(col, "ItemsCount", 0), 120);
    QVERIFY(store.ValueExists(col, "Item119"));
    QVERIFY(!store.ValueExists(col, "Item120"));
  }
  // Item0 of each column is its header text and Item1 is table row 1, so "Source" and "Step_1"
  // share Column1.
  QCOMPARE(store.ReadString("frmBodyPlan.Grid.Column1", "Item0", ""), std::string("Source"));
  QCOMPARE(store.ReadString("frmBodyPlan.Grid.Column1", "Item1", ""), std::string("Step_1"));
  QCOMPARE(store.ReadString("frmBodyPlan.Grid.Column2", "Item1", ""), std::string("Synapse_1"));

  // The same table read into a fresh one.
  ConnectionTable other;
  QWidget w2;
  w2.setObjectName(QStringLiteral("frmBodyPlan"));
  new ConnectionGridView(other, &w2);
  TPropSaveMain reader(&w2, &store, saved);
  reader.restore();
  QCOMPARE(other.cell(ConnectionTable::ColSource, 1), std::string("Step_1"));
  QCOMPARE(other.getConnection(1).Sink, std::string("Synapse_1"));
}

// Each row lists the four stored edges at or near the 32-bit limits, including edges that cross
// each other.
void TestPropSavers::boundsAtTheIntegerLimits_data() {
  QTest::addColumn<QList<int>>("stored");  // Left, Top, Right, Bottom
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  QTest::newRow("all at the top") << QList<int>{kMax, kMax, kMax, kMax};
  QTest::newRow("all at the bottom") << QList<int>{kMin, kMin, kMin, kMin};
  QTest::newRow("edges crossed") << QList<int>{kMax, kMax, kMin, kMin};
  QTest::newRow("right just below the top") << QList<int>{kMin, kMin, kMax - 1000, kMax - 1000};
  QTest::newRow("left just above the bottom") << QList<int>{kMin + 1000, kMin + 1000, kMax, kMax};
}

// A damaged plan may hold any 32-bit bound for a window or a control: each is
// restored within what a window system can place, and saved back so.
void TestPropSavers::boundsAtTheIntegerLimits() {
  QFETCH(QList<int>, stored);
  DesktopOverride desk(QRect(0, 0, 1600, 1000));
  TPropSaveFile store;
  store.SetContentAsString("");
  // The same extreme bounds go into the form's section and into the cbOn position section, so both
  // a window and a control get clamped.
  for (const char* section : {"frmTest_XY", "frmTest.cbOn_XY"}) {
    store.WriteInteger(section, "WinMinMax", 0);
    store.WriteInteger(section, "Left", stored[0]);
    store.WriteInteger(section, "Top", stored[1]);
    store.WriteInteger(section, "Right", stored[2]);
    store.WriteInteger(section, "Bottom", stored[3]);
  }
  SaverTestWindow w;
  TPropSaveMain saver(&w, &store, SaverTestWindow::saved());
  saver.restore();
  for (const QWidget* restored : {static_cast<QWidget*>(&w), static_cast<QWidget*>(w.cbOn)}) {
    const QRect g = restored->geometry();
    // Restored positions stay within ±32767, and sizes stay between 0 and 32767.
    QVERIFY2(std::abs(g.x()) <= 32767 && std::abs(g.y()) <= 32767, qPrintable(restored->objectName()));
    QVERIFY2(g.width() >= 0 && g.width() <= 32767 && g.height() >= 0 && g.height() <= 32767,
             qPrintable(restored->objectName()));
  }
  saver.save();
  for (const char* section : {"frmTest_XY", "frmTest.cbOn_XY"})
    for (const char* key : {"Left", "Top", "Right", "Bottom"})
      QVERIFY2(std::abs(store.ReadInteger(section, key, std::numeric_limits<int>::max())) <= 65534, key);
}

// A row height or column width from a plan never exceeds the screen: the
// window around the table would grow with it, and the memory it draws in.
void TestPropSavers::gridRowsAndColumnsAreHeldToTheScreen() {
  DesktopOverride desk(QRect(0, 0, 1600, 1000));
  TPropSaveFile store;
  // The counts are out of range too: RowCount at the top, ColCount of −1 and ItemsCount at the
  // top. These checks only need restore to finish and clamp the sizes.
  store.SetContentAsString(
      "[frmBodyPlan.Grid]\nRowHeight0=2147483647\nRowHeight5=99999\nRowHeight6=-2147483648\nRowCount=2147483647\n"
      "ColCount=-1\n[frmBodyPlan.Grid.Column3]\nWidth=2147483647\n[frmBodyPlan.Grid.Column4]\nWidth=-2147483648\n"
      "[frmBodyPlan.Grid.Column5]\nItemsCount=2147483647\nItem1=Step_1\n");
  ConnectionTable table;
  QWidget w;
  w.setObjectName(QStringLiteral("frmBodyPlan"));
  auto* grid = new ConnectionGridView(table, &w);
  TPropSaveMain reader(&w, &store, WindowSaverKeys{QStringLiteral("frmBodyPlan"), {}, {}, {QStringLiteral("Grid")}});
  reader.restore();
  // RowHeight0 sets the header, and the huge value is held to the 1000-pixel desktop height.
  // RowHeight5 lands on view row 4, which is also held to 1000.
  QCOMPARE(grid->horizontalHeader()->minimumHeight(), 1000);
  QCOMPARE(grid->rowHeight(4), 1000);
  // The negative RowHeight6 would be view row 5. It is rejected, so that row keeps its designed
  // height.
  QCOMPARE(grid->rowHeight(5), ConnectionGridView::kRowHeight);  // not a height: the designed one stays
  // A huge column width is held to the 1600-pixel desktop width, and a negative one is rejected.
  QCOMPARE(grid->columnWidth(3), 1600);
  QCOMPARE(grid->columnWidth(4), 69);  // not a width: the designed one stays
}

void TestPropSavers::handWrittenPlanRestoresTheConnectionTable() {
  TPropSaveFile store;
  // The fixture is read as a compressed file. Any message the store reports during loading would
  // fail the check below.
  store.SetCompressFile(true);
  QStringList messages;
  store.OnMessage = [&](const std::string& text) { messages << QString::fromStdString(text); };
  store.LoadFile(fixturePath("two_cell_plan.pln").toStdString());
  QVERIFY(messages.isEmpty());
  QVERIFY(store.SectionExists("frmBodyPlan.Grid.Column9"));
  // The selected node index the plan holds is 3.
  QCOMPARE(readSelectedNodeIndexAbs(store), std::optional<int>(3));

  ConnectionTable table;
  table.setCell(ConnectionTable::ColSourceX, 1, "kept");  // column 5 has no items in the plan
  QWidget w;
  w.setObjectName(QStringLiteral("frmBodyPlan"));
  auto* grid = new ConnectionGridView(table, &w);
  TPropSaveMain saver(&w, &store, WindowSaverKeys{QStringLiteral("frmBodyPlan"), {}, {}, {QStringLiteral("Grid")}});
  saver.restore();

  struct Row {
    const char* source;
    const char* sink;
    const char* isps;
  };
  const Row expected[] = {{"Step_1", "Synapse_1", ""},
                          {"Synapse_1", "Dendrite_1", "Yes"},
                          {"Dendrite_1", "Soma_1", ""},
                          {"Soma_1", "Scope_Red", ""}};
  // Table rows 1 to 4 must match the plan's four connections, each numbered, with port "0", and
  // "Yes" in the ISPS column only for the second.
  for (int r = 1; r <= 4; ++r) {
    const Row& e = expected[r - 1];
    QCOMPARE(table.cell(ConnectionTable::ColNumber, r), std::to_string(r));
    QCOMPARE(table.cell(ConnectionTable::ColSource, r), std::string(e.source));
    QCOMPARE(table.cell(ConnectionTable::ColSink, r), std::string(e.sink));
    QCOMPARE(table.cell(ConnectionTable::ColIsps, r), std::string(e.isps));
    QCOMPARE(table.cell(ConnectionTable::ColSinkPort, r), std::string("0"));
  }
  // Row 5 gets no connection from the plan, so its source stays empty.
  QCOMPARE(table.getConnection(5).Source, std::string());
  QCOMPARE(table.cell(ConnectionTable::ColSourceX, 1), std::string("kept"));
  // Column 6 does hold items in the plan, so its row-1 value replaces what the table held.
  QCOMPARE(table.cell(ConnectionTable::ColSourceY, 1), std::string("10"));
  // Row 0 keeps the header text, so the header is not overwritten with plan data.
  QCOMPARE(table.cell(ConnectionTable::ColSource, 0), std::string("Source"));
  // The plan's width for the ISPS column is applied to the view.
  QCOMPARE(grid->columnWidth(ConnectionTable::ColIsps), 40);
}

void TestPropSavers::restoredOnBoxRunsTheStepWindowsHandler() {
  DesktopOverride desk(QRect(0, 0, 1600, 1000));
  TPropSaveFile store;
  store.SetCompressFile(true);
  store.LoadFile(fixturePath("two_cell_plan.pln").toStdString());
  Circuit circuit;
  registerPartModels(circuit);
  FakePartWindowHost host;
  // The window for Step_1 is built on the circuit's model. Its box starts checked, so restoring
  // "On" = 0 is an actual change.
  std::unique_ptr<PartWindow> window(createPartWindow(QStringLiteral("Step_1"), circuit, host));
  QVERIFY(window);
  QVERIFY(window->cbOn()->isChecked());
  // Clearing the host's colour record means only icons recoloured during restore are counted
  // below.
  host.colours.clear();
  auto saved = saverKeysFor(window->objectName());
  QVERIFY(saved);
  auto* saver = new TPropSaveMain(window.get(), &store, *saved);
  saver->restore();

  // The plan's "On" = 0 went through the box's ordinary setter: the model is
  // off and the icon was recoloured, as after a click.
  QVERIFY(!window->cbOn()->isChecked());
  QVERIFY(!window->frame()->partOn());
  QCOMPARE(host.colouredIcons(), QStringList{QStringLiteral("Step_1")});
  // The plan's values for the step's current and width reach the part model itself, as 25.0 and
  // 12.
  auto& step = dynamic_cast<StepPart&>(circuit.directory.find("Step_1"));
  QCOMPARE(step.TStepFrame1.nsCurrent.value(), 25.0);
  QCOMPARE(step.TStepFrame1.nsWidth.intValue(), 12);
  QCOMPARE(window->pos(), QPoint(300, 200));
}

void TestPropSavers::everyWindowHasItsKeyAndLists() {
  // Each key is a window that has saver lists, and the main window's key comes first.
  const QStringList keys = windowKeysWithSavers();
  QCOMPARE(keys.size(), 163);  // main window, oscilloscope, neuron types, 160 part windows
  QCOMPARE(keys.first(), QStringLiteral("frmBodyPlan"));

  const auto main = saverKeysFor(QStringLiteral("frmBodyPlan"));
  QVERIFY(main);
  QCOMPARE(main->positionComponents.size(), 164 + 14);
  QVERIFY(main->stdComponents.contains(QStringLiteral("mnuGrid")));
  QCOMPARE(main->gridComponents, QStringList{QStringLiteral("Grid")});

  // A step window's value list covers its on box and the four numeric controls in its frame, in
  // this order.
  const auto step = saverKeysFor(QStringLiteral("frmStep_3"));
  QVERIFY(step);
  QCOMPARE(step->formKey, QStringLiteral("frmStep_3"));
  QCOMPARE(step->stdComponents, (QStringList{"cbOn", "TStepFrame1.neVOut", "TStepFrame1.nsCurrent",
                                             "TStepFrame1.nsStart", "TStepFrame1.nsWidth"}));
  const auto synapse = saverKeysFor(QStringLiteral("frmSynapse_50"));
  QVERIFY(synapse && synapse->stdComponents.contains(QStringLiteral("TSynapseFrame1.rbIPSP")));
  // Only the neuron selection window is checked here for saving the selected node.
  QVERIFY(saverKeysFor(QStringLiteral("frmNeuronSelect"))->savesSelectedNode);
  QVERIFY(saverKeysFor(QStringLiteral("frmOscilloscope"))->stdComponents.contains(QStringLiteral("cbResolution")));

  // Windows without saver keys give back an empty result rather than a set of empty lists.
  for (const char* none : {"frmScope_Red", "frmIPSP", "frmClone", "frmAbout", "frmStep_26", "frmSoma_0"})
    QVERIFY2(!saverKeysFor(QString::fromLatin1(none)), none);
}

// A value key naming a control the window lacks would lose that state from
// every plan without a word; each family's list is checked against its window.
void TestPropSavers::everyPartWindowValueKeyNamesOneOfItsControls() {
  Circuit circuit;
  registerPartModels(circuit);
  FakePartWindowHost host;
  // One window per part family is built. SaveProperties is used because it writes whatever the
  // disable flag says, and every value entry must then have produced its own section.
  for (const char* name : {"Step_1", "Synapse_1", "Dendrite_1", "Soma_1", "Axon_1"}) {
    std::unique_ptr<PartWindow> window(createPartWindow(QString::fromLatin1(name), circuit, host));
    QVERIFY(window);
    const auto saved = saverKeysFor(window->objectName());
    QVERIFY(saved);
    TPropSaveFile store;
    store.SetContentAsString("");
    auto* saver = new TPropSaveMain(window.get(), &store, *saved);
    saver->SaveProperties();
    for (const QString& entry : saved->stdComponents) {
      const QString section = window->objectName() + QLatin1Char('.') + entry;
      QVERIFY2(store.SectionExists(section.toStdString()), qPrintable(section));
    }
  }
}

KINETRA_UI_TEST(TestPropSavers)
#include "test_prop_savers.moc"
