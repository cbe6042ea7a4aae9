// What a user meets typing numbers: every number field of the part, IPSP and
// oscilloscope windows shows the value it computes with, refuses what it
// cannot use with a message in the main window's status bar, and keeps its
// last good value; its hint states its limits.
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include "gui_helpers.h"
#include "sim/step.h"
#include "ui/parts/controls_widgets.h"
#include "ui/plan/main_window.h"
#include "ui/plan/startup.h"
#include "ui/setup/ipsp_window.h"
#include "ui_test_registry.h"

using namespace kinetra;
using namespace kinetra::ui;
using namespace kinetra::ui::test;

namespace {

// A field of one of the program's windows, as a user reaches it.
struct Field {
  QString window;  // a part's name, "IPSP" or "Oscilloscope"
  const char* name;
  QString limits;  // as the hint states them
};

QWidget* windowOf(ApplicationWindows& windows, const QString& name) {
  if (name == QLatin1String("IPSP")) return windows.ipsp();
  if (name == QLatin1String("Oscilloscope")) return windows.oscilloscope();
  return windows.mainWindow().partWindow(name);
}

// The line the user types into: the spin field's own, or the plain edit.
QLineEdit* editOf(QWidget* field) {
  if (auto* spin = qobject_cast<NumSpinWidget*>(field)) return spin->findChild<QLineEdit*>();
  return qobject_cast<QLineEdit*>(field);
}

// Selects the field's text, types over it and confirms with Enter or by
// leaving the field.
void typeAndConfirm(QWidget* field, const QString& text, bool byEnter) {
  QWidget* window = field->window();
  window->show();
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window));
  field->setFocus();
  QTRY_VERIFY(field->hasFocus());
  QLineEdit* edit = editOf(field);
  edit->selectAll();
  if (text.isEmpty())
    QTest::keyClick(field, Qt::Key_Delete);
  else
    QTest::keyClicks(field, text);
  QCOMPARE(edit->text(), text);  // every key shows, none is dropped
  if (byEnter)
    QTest::keyClick(field, Qt::Key_Return);
  else
    field->clearFocus();
}

}  // namespace

class TestNumberFields : public QObject {
  Q_OBJECT

 private slots:
  void fieldsRefuseWhatTheyCannotUse() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ApplicationWindows windows(hiddenStart(dir.filePath(QStringLiteral("default.ini"))));
    TfrmBodyPlan& main = windows.mainWindow();
    showAndActivate(main);

    const std::vector<Field> fields = {
        {"Step_1", "nsCurrent", "0.1 to 10,000 pA"},
        {"Step_1", "nsStart", "0 to 1,000,000 ticks"},
        {"Step_1", "nsWidth", "1 to 1,000,000 ticks"},
        {"Synapse_1", "nsLength", "10 to 100,000 um"},
        {"Synapse_1", "nsDiameter", "0.5 to 10,000 um"},
        {"Soma_1", "nsLength", "1 to 100,000 um"},
        {"IPSP", "SetIPSP", "-20 to 0 mV"},
        {"Oscilloscope", "nePauseOn", "0 to 1,000"},
    };
    // What no field can use, each refused with its own reason.
    struct Refused {
      QString typed, why;
    };
    const std::vector<Refused> refused = {
        {"1e9", "\"1e9\" is outside"},
        {"12abc", "\"12abc\" is not a number"},
        {"1000000000", "\"1000000000\" is outside"},
        {"", "an empty entry is not a number"},
        {"--3", "\"--3\" is not a number"},
    };
    for (const Field& f : fields) {
      QWidget* window = windowOf(windows, f.window);
      QVERIFY2(window, qPrintable(f.window));
      QWidget* field = child<QWidget>(window, f.name);
      QVERIFY2(field, f.name);
      const QString where = f.window + QLatin1Char('.') + QLatin1String(f.name);
      QVERIFY2(field->toolTip().contains(f.limits), qPrintable(where + ": " + field->toolTip()));
      bool byEnter = true;
      for (const Refused& r : refused) {
        const QString before = editOf(field)->text();
        main.setStatusText(TfrmBodyPlan::kMessagePanel, QString());
        typeAndConfirm(field, r.typed, byEnter);
        const QString context = where + " <- \"" + r.typed + "\"";
        QVERIFY2(editOf(field)->text() == before, qPrintable(context + ": shows " + editOf(field)->text()));
        const QString message = main.statusText(TfrmBodyPlan::kMessagePanel);
        QVERIFY2(message.contains(r.why) && message.endsWith(QStringLiteral("keeps ") + before),
                 qPrintable(context + ": " + message));
        byEnter = !byEnter;
      }
    }

    // Numbers a field can use: it shows the value it computes with.
    struct Taken {
      QString window;
      const char* name;
      QString typed, shown;
    };
    for (const Taken& t : std::vector<Taken>{
             {"Step_1", "nsCurrent", "0.3", "0.30"},
             {"Step_1", "nsCurrent", "1e2", "100.00"},
             {"Step_1", "nsCurrent", "12.3456", "12.346"},
             {"Step_1", "nsStart", "12.7", "13"},
             {"Step_1", "nsWidth", "700", "700"},
             {"Synapse_1", "nsLength", "250.5", "250.5"},
             {"Soma_1", "nsDiameter", "2", "2.0"},
             {"IPSP", "SetIPSP", "-12.5", "-12.5"},
             {"Oscilloscope", "nePauseOn", "300", "300.0"},
         }) {
      QWidget* field = child<QWidget>(windowOf(windows, t.window), t.name);
      main.setStatusText(TfrmBodyPlan::kMessagePanel, QStringLiteral("-"));
      typeAndConfirm(field, t.typed, true);
      QCOMPARE(editOf(field)->text(), t.shown);
      QCOMPARE(main.statusText(TfrmBodyPlan::kMessagePanel), QStringLiteral("-"));
    }
    auto& step = dynamic_cast<StepPart&>(main.circuit().directory.find("Step_1"));
    QCOMPARE(step.TStepFrame1.nsCurrent.value(), 12.346);
    QCOMPARE(step.TStepFrame1.nsStart.intValue(), 13);
    QCOMPARE(step.TStepFrame1.nsStart.value(), 13.0);
  }

  // The current goes in tenths of a pA: an arrow is 0.1 pA, Page Up a whole
  // pA, and the field stops at its limits.
  void stepCurrentInTenthsOfAPicoampere() {
    QTemporaryDir dir;
    ApplicationWindows windows(hiddenStart(dir.filePath(QStringLiteral("default.ini"))));
    TfrmBodyPlan& main = windows.mainWindow();
    QWidget* window = main.partWindow(QStringLiteral("Step_1"));
    auto* current = child<NumSpinWidget>(window, "nsCurrent");
    window->show();
    typeInto(current, QStringLiteral("0.5"));
    QCOMPARE(current->text(), QStringLiteral("0.50"));
    QTest::keyClick(current, Qt::Key_Up);
    QCOMPARE(current->text(), QStringLiteral("0.60"));
    QTest::keyClick(current, Qt::Key_PageUp);
    QCOMPARE(current->text(), QStringLiteral("1.60"));
    for (int i = 0; i < 20; ++i) QTest::keyClick(current, Qt::Key_Down);
    QCOMPARE(current->text(), QStringLiteral("0.10"));
    auto& step = dynamic_cast<StepPart&>(main.circuit().directory.find("Step_1"));
    QCOMPARE(step.TStepFrame1.nsCurrent.value(), 0.1);
  }
};

KINETRA_UI_TEST(TestNumberFields)

#include "test_number_fields.moc"
