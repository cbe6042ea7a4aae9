// Where windows open: restored bounds brought onto a smaller screen with the
// window manager's frame counted, part windows beside their icons inside the
// field, menu windows cascaded; every part and setup window a tool window of
// the main window, so a click on the main window never hides it.
#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QWindow>
#include <climits>
#include <memory>

#include "gui_helpers.h"
#include "sim/connection_rules.h"
#include "ui/common/dialogs.h"
#include "ui/common/window_bounds.h"
#include "ui/plan/grid_view.h"
#include "ui/plan/main_window.h"
#include "ui/plan/startup.h"
#include "ui_test_registry.h"

using namespace kinetra::ui;
using namespace kinetra::ui::test;

namespace {

// What openbox puts round a window: a 1-pixel border, a 19-pixel title bar.
const QMargins kFrame(1, 20, 1, 1);

bool frameInside(const QRect& client, const QRect& available) {
  return available.contains(client.marginsAdded(kFrame));
}

}  // namespace

class TestWindowPlacement : public QObject {
  Q_OBJECT
 private slots:
  void restoredBoundsComeOntoTheScreen_data();
  void restoredBoundsComeOntoTheScreen();
  void besideTheIcon_data();
  void besideTheIcon();
  void menuWindowsCascade();

  void partAndSetupWindowsAreToolWindowsOfTheMain();
  void aPartWindowOpensBesideItsIconOnTheScreen();

 private:
  std::unique_ptr<ApplicationWindows> windows_;
  std::unique_ptr<DialogAnswers> answers_;
};

void TestWindowPlacement::restoredBoundsComeOntoTheScreen_data() {
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QRect>("client");
  QTest::addColumn<QRect>("placed");
  const QRect wide(0, 0, 1600, 1000);
  QTest::newRow("inside stays") << wide << QRect(100, 100, 400, 300) << QRect(100, 100, 400, 300);
  QTest::newRow("client at the top: title bar comes down")
      << wide << QRect(100, 0, 400, 300) << QRect(100, 20, 400, 300);
  QTest::newRow("from a larger screen") << QRect(0, 0, 1024, 768) << QRect(1500, 900, 400, 300)
                                        << QRect(623, 467, 400, 300);
  QTest::newRow("larger than a small screen")
      << QRect(0, 0, 800, 600) << QRect(0, 0, 1110, 700) << QRect(1, 20, 798, 579);
  QTest::newRow("a screen on the left that is gone")
      << QRect(0, 0, 1280, 1024) << QRect(-1500, 200, 600, 400) << QRect(1, 200, 600, 400);
  QTest::newRow("a second screen below a panel")
      << QRect(1920, 30, 1280, 994) << QRect(100, 100, 300, 200) << QRect(1921, 100, 300, 200);
  QTest::newRow("int limits, no size") << wide << QRect(QPoint(INT_MAX - 1, INT_MAX - 1), QPoint(INT_MAX, INT_MAX))
                                       << QRect(1479, 919, 120, 80);
}

void TestWindowPlacement::restoredBoundsComeOntoTheScreen() {
  QFETCH(QRect, available);
  QFETCH(QRect, client);
  QFETCH(QRect, placed);
  const QRect got = fittedClientBounds(client, kFrame, available, kSmallestRestoredWindow);
  QCOMPARE(got, placed);
  QVERIFY(frameInside(got, available));
}

void TestWindowPlacement::besideTheIcon_data() {
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QRect>("anchor");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QRect>("placed");
  // The field: x 200 to 999, y 60 to 759, below the main window's menus.
  const QRect screen(0, 0, 1280, 800);
  QTest::newRow("below the icon") << screen << QRect(300, 100, 66, 21) << QSize(250, 200) << QRect(301, 146, 250, 200);
  QTest::newRow("no room below: above it")
      << screen << QRect(300, 600, 66, 21) << QSize(250, 200) << QRect(301, 394, 250, 200);
  QTest::newRow("too tall for above or below: on the right")
      << screen << QRect(300, 250, 66, 21) << QSize(250, 500) << QRect(372, 259, 250, 500);
  QTest::newRow("too tall, no room on the right: on the left")
      << screen << QRect(900, 250, 66, 21) << QSize(250, 500) << QRect(644, 259, 250, 500);
  QTest::newRow("near the field's right edge")
      << screen << QRect(960, 100, 66, 21) << QSize(250, 200) << QRect(749, 146, 250, 200);
  QTest::newRow("a screen shorter than the field")
      << QRect(0, 0, 1024, 600) << QRect(300, 500, 66, 21) << QSize(250, 200) << QRect(301, 294, 250, 200);
  QTest::newRow("a window taller than the screen: title bar at its top")
      << QRect(0, 0, 1024, 400) << QRect(300, 100, 66, 21) << QSize(250, 500) << QRect(372, 20, 250, 379);
}

void TestWindowPlacement::besideTheIcon() {
  QFETCH(QRect, available);
  QFETCH(QRect, anchor);
  QFETCH(QSize, size);
  QFETCH(QRect, placed);
  const QRect field(200, 60, 800, 700);
  const QRect got = boundsBesideAnchor(anchor, size, kFrame, field, available);
  QCOMPARE(got, placed);
  QVERIFY(frameInside(got, available));
}

void TestWindowPlacement::menuWindowsCascade() {
  const QRect screen(0, 0, 1280, 800);
  const QPoint fieldCorner(200, 60);
  // A window the widened main window covers steps right, wholly on the
  // screen, covered as little as the screen allows.
  const QRect mainFrame(0, 0, 1100, 700);
  QCOMPARE(movedRightOff(QRect(900, 0, 150, 400), mainFrame, screen), QRect(1100, 0, 150, 400));
  QCOMPARE(movedRightOff(QRect(700, 0, 400, 400), mainFrame, screen), QRect(880, 0, 400, 400));
  QCOMPARE(movedRightOff(QRect(1120, 0, 100, 400), mainFrame, screen), QRect(1120, 0, 100, 400));
  QCOMPARE(cascadedBounds(0, QSize(300, 200), kFrame, fieldCorner, screen), QRect(201, 80, 300, 200));
  QCOMPARE(cascadedBounds(1, QSize(300, 200), kFrame, fieldCorner, screen), QRect(231, 110, 300, 200));
  // Round again after eight.
  QCOMPARE(cascadedBounds(8, QSize(300, 200), kFrame, fieldCorner, screen), QRect(201, 80, 300, 200));
  // A large window still wholly on the screen.
  const QRect large = cascadedBounds(7, QSize(900, 700), kFrame, fieldCorner, screen);
  QVERIFY(frameInside(large, screen));
  QCOMPARE(large.size(), QSize(900, 700));
}

// Tool windows with the main window as their parent: the window system keeps
// them above it (their transient parent), also when the main window is
// clicked; the oscilloscope and the help stay windows of their own.
void TestWindowPlacement::partAndSetupWindowsAreToolWindowsOfTheMain() {
  answers_ = std::make_unique<DialogAnswers>();
  windows_ = std::make_unique<ApplicationWindows>(hiddenStart());
  TfrmBodyPlan& main = windows_->mainWindow();
  showAndActivate(main);
  dragToField(main, "Step_1", {60, 60});
  press(main.icon("Step_1"), middle(main.icon("Step_1")), Qt::RightButton);
  main.menuItem(QStringLiteral("mnuNeuronSelect"))->trigger();
  main.menuItem(QStringLiteral("mnuIPSP"))->trigger();
  QList<QWidget*> tools{
      main.partWindow("Step_1"), main.partWindow("Synapse_1"), main.partWindow("Scope_Blue"), windows_->neuronSelect(),
      windows_->ipsp(),          windows_->groupSet()};
  for (QWidget* w : tools) {
    QVERIFY2(w->windowType() == Qt::Tool, qPrintable(w->objectName()));
    QCOMPARE(w->parentWidget(), &main);
  }
  for (QWidget* w : {main.partWindow("Step_1"), windows_->neuronSelect(), windows_->ipsp()}) {
    QTRY_VERIFY(w->isVisible());
    QVERIFY(w->windowHandle());
    QCOMPARE(w->windowHandle()->transientParent(), main.windowHandle());
  }
  QCOMPARE(windows_->oscilloscope()->windowType(), Qt::Window);
  windows_.reset();
  answers_.reset();
}

// Through the real windows: wherever the icon lies, the window opens beside
// it inside the field and wholly on the screen.
void TestWindowPlacement::aPartWindowOpensBesideItsIconOnTheScreen() {
  answers_ = std::make_unique<DialogAnswers>();
  windows_ = std::make_unique<ApplicationWindows>(hiddenStart());
  TfrmBodyPlan& main = windows_->mainWindow();
  main.resize(main.minimumSize());
  showAndActivate(main);
  PlanField* field = main.pnlField();
  const QRect fieldArea(field->mapToGlobal(QPoint(0, 0)), field->size());
  const QRect screen = availableAreaOf(&main);
  struct Case {
    const char* part;
    QPoint at;
  };
  for (const Case& c :
       {Case{"Step_1", {20, 20}}, Case{"Soma_1", {20, field->height() - 40}},
        Case{"Synapse_1", {field->width() - 80, field->height() - 40}}, Case{"Axon_1", {field->width() - 80, 20}}}) {
    dragToField(main, c.part, c.at);
    PartIcon* icon = main.icon(c.part);
    press(icon, middle(icon), Qt::RightButton);
    QWidget* w = main.partWindow(c.part);
    QTRY_VERIFY(w->isVisible());
    const QRect frame = w->frameGeometry();
    QVERIFY2(screen.contains(frame), c.part);
    if (frame.height() <= fieldArea.height()) QVERIFY2(fieldArea.contains(frame), c.part);
    const QRect iconArea(field->mapToGlobal(icon->pos()), icon->size());
    QVERIFY2(!frame.intersects(iconArea) || frame.height() > fieldArea.height() - iconArea.height() - 10, c.part);
  }
  windows_.reset();
  answers_.reset();
}

KINETRA_UI_TEST(TestWindowPlacement)

// What the main window shows can be read whole: a refusal too wide for the
// message panel, the table's ISPS marks, and where the oscilloscope went.
class TestWindowsInReach : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    answers_ = std::make_unique<DialogAnswers>();
    windows_ = std::make_unique<ApplicationWindows>(hiddenStart());
  }
  void cleanup() {
    windows_.reset();
    answers_.reset();
  }

  void refusalsAreShownWhole() {
    TfrmBodyPlan& main = windows_->mainWindow();
    main.resize(main.minimumSize());
    showAndActivate(main);
    auto* panel = main.statusBar()->findChild<QLabel*>(QStringLiteral("sbBodyPlanPanel7"));
    QVERIFY(panel);
    dragToField(main, "Scope_Blue", {100, 100});
    PartIcon* scope = main.icon("Scope_Blue");
    press(scope, rightStrip(scope));
    const QString refusal = QString::fromLatin1(kinetra::ConnectionRules::kScopeCannotSource);
    QCOMPARE(main.statusText(TfrmBodyPlan::kMessagePanel), refusal);
    // The narrow window's panel cannot hold it: the whole bar does.
    QVERIFY(panel->fontMetrics().horizontalAdvance(refusal.trimmed()) > panel->contentsRect().width());
    QCOMPARE(main.statusBar()->currentMessage(), refusal.trimmed());
    QVERIFY(main.statusBar()->fontMetrics().horizontalAdvance(refusal.trimmed()) < main.statusBar()->width());
    QCOMPARE(panel->toolTip(), refusal.trimmed());
    // One that fits stays in the panel, and the bar shows the panels again.
    main.setStatusText(TfrmBodyPlan::kMessagePanel, QStringLiteral("ok"));
    QVERIFY(main.statusBar()->currentMessage().isEmpty());
  }

  // At the window's designed size (larger than the test screen, so the
  // window is shown off the screen): the columns up to ISPS fit the table.
  void theIspsColumnIsInSightAtTheDefaultSize() {
    TfrmBodyPlan& main = windows_->mainWindow();
    ConnectionGridView* grid = main.Grid();
    auto marksInSight = [grid] {
      const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid->verticalScrollBar());
      const int viewport = grid->width() - 2 * grid->frameWidth() - scrollBar;
      int columns = 0;
      for (int c = 0; c <= kinetra::ConnectionTable::ColIsps; ++c) columns += grid->columnWidth(c);
      return columns <= viewport;
    };
    main.setAttribute(Qt::WA_DontShowOnScreen);
    main.resize(1110, 650);
    main.show();
    QCOMPARE(main.width(), 1110);
    QVERIFY(marksInSight());
    QCOMPARE(grid->horizontalScrollBar()->value(), 0);
    // Wider columns from a plan (or the user) widen the table with them.
    grid->setColumnWidth(kinetra::ConnectionTable::ColSource, 100);
    QVERIFY(marksInSight());
    // The narrowest window keeps the field's room; the table scrolls.
    main.resize(main.minimumSize());
    QCOMPARE(grid->width(), ConnectionGridView::kTableWidth);
  }

  // The close box minimises the oscilloscope and the status bar says how to
  // bring it back; Window > Oscilloscope (or its keys) does.
  void theOscilloscopeComesBackFromTheWindowMenu() {
    TfrmBodyPlan& main = windows_->mainWindow();
    QWidget* osc = windows_->oscilloscope();
    osc->show();
    showAndActivate(main);
    QCloseEvent request;
    QSpontaneKeyEvent::setSpontaneous(&request);
    static_cast<QObject*>(osc)->event(&request);
    QVERIFY(osc->isMinimized());
    QAction* item = main.menuItem(QStringLiteral("mnuOscilloscope"));
    QVERIFY(item);
    const QString message = main.statusText(TfrmBodyPlan::kMessagePanel);
    QVERIFY2(message.contains(QStringLiteral("Window \u25B8 Oscilloscope")), qPrintable(message));
    QVERIFY2(message.contains(item->shortcut().toString(QKeySequence::NativeText)), qPrintable(message));
    QTest::keyClick(&main, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!osc->isMinimized());
    QVERIFY(osc->isVisible());
    osc->showMinimized();
    item->trigger();
    QVERIFY(!osc->isMinimized());
  }

 private:
  std::unique_ptr<ApplicationWindows> windows_;
  std::unique_ptr<DialogAnswers> answers_;
};

KINETRA_UI_TEST(TestWindowsInReach)
#include "test_window_placement.moc"
