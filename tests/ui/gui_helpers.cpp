/*
 * Carries out the shared test actions through QTest's synthetic mouse and key events, so each
 * gesture reaches an icon or field the way a user's would and runs the same handlers. Windows are
 * made from hiddenStart options, a test shows only what it needs with showAndActivate, and the
 * connection helpers read the circuit's table back as text to compare.
 */
#include "gui_helpers.h"

#include <QFile>
#include <QTest>

#include "ui/parts/controls_widgets.h"
#include "ui/plan/main_window.h"
#include "ui/plan/part_icon.h"

namespace kinetra::ui::test {

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

StartupOptions hiddenStart(const QString& workingFile, bool readOnly) {
  return StartupOptions{.show = false, .startClock = false, .workingFile = workingFile, .readOnly = readOnly};
}

// FirstTime() turns false only once the first activation has run, so the restored icons are in
// place before a test touches them.
void showAndActivate(TfrmBodyPlan& main) {
  main.show();
  main.activateWindow();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  QTRY_VERIFY(!main.FirstTime());
}

// Five pixels in from the right or left edge, at half the icon's height.
QPoint rightStrip(const QWidget* icon) {
  return {icon->width() - 5, icon->height() / 2};
}

QPoint leftStrip(const QWidget* icon) {
  return {5, icon->height() / 2};
}

QPoint middle(const QWidget* widget) {
  return {widget->width() / 2, widget->height() / 2};
}

void press(PartIcon* icon, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
  QTest::mousePress(icon, button, mods, at);
  QTest::mouseRelease(icon, button, mods, at);
}

// The default grab of {-1, -1} means the middle; the first move of 12 px each way passes the drag
// threshold, and the target point is mapped through global coordinates into the icon's own, since
// every event goes to the icon holding the grab.
void drag(PartIcon* icon, QWidget* target, QPoint targetPos, QPoint grab) {
  if (grab.x() < 0) grab = middle(icon);
  QTest::mousePress(icon, Qt::LeftButton, {}, grab);
  QTest::mouseMove(icon, grab + QPoint(12, 12));
  const QPoint dest = icon->mapFromGlobal(target->mapToGlobal(targetPos));
  QTest::mouseMove(icon, dest);
  QTest::mouseRelease(icon, Qt::LeftButton, {}, dest);
}

void dragToField(TfrmBodyPlan& main, const char* name, QPoint at) {
  drag(main.icon(QString::fromLatin1(name)), main.pnlField(), at);
}

void wire(TfrmBodyPlan& main, const char* source, const char* sink) {
  PartIcon* from = main.icon(QString::fromLatin1(source));
  PartIcon* to = main.icon(QString::fromLatin1(sink));
  press(from, rightStrip(from));
  press(to, leftStrip(to));
}

void typeInto(NumSpinWidget* spin, const QString& text) {
  spin->setFocus();
  spin->selectAll();
  QTest::keyClicks(spin, text);
  QTest::keyClick(spin, Qt::Key_Return);
}

bool OscilloscopeFixture::show() {
  osc.show();
  return QTest::qWaitForWindowExposed(&osc);
}

QStringList connections(const ConnectionTable& table) {
  QStringList rows;
  // Rows start at 1, so row 0 is never listed.
  for (int r = 1; r < ConnectionTable::kRowCount; ++r) {
    const auto c = table.getConnection(r);
    if (c.Source.empty() && c.Sink.empty()) continue;
    rows << QString::fromStdString(c.Source + ">" + c.Sink);
  }
  return rows;
}

QStringList circuitOf(const QString& plan) {
  // The windows close when this returns; the names are copied into the list before that.
  ApplicationWindows windows(hiddenStart(plan, true));
  return connections(windows.mainWindow().circuit().Grid);
}

}  // namespace kinetra::ui::test
