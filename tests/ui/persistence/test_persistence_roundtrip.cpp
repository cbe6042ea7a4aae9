// The whole program's state through a plan file: a circuit built with the
// mouse is saved, and a fresh start on that plan shows it again; SaveAs in the
// middle of a run writes every window as it is on screen; a plan written by
// hand loads into the circuit it describes; and a read-only start writes
// nothing at all.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cmath>
#include <memory>

#include "examples_dir.h"
#include "gui_helpers.h"
#include "sim/connection_table.h"
#include "sim/controls.h"
#include "sim/dendrite.h"
#include "sim/part_names.h"
#include "sim/step.h"
#include "store/prop_save_file.h"
#include "ui/common/dialogs.h"
#include "ui/parts/controls_widgets.h"
#include "ui/persistence/plan_commands.h"
#include "ui/persistence/prop_savers.h"
#include "ui/plan/grid_view.h"
#include "ui/plan/main_window.h"
#include "ui/plan/palette.h"
#include "ui/plan/startup.h"
#include "ui/scope/oscilloscope.h"
#include "ui/scope/range_slider.h"
#include "ui/setup/neuron_select.h"
#include "ui_test_registry.h"

using namespace kinetra::ui;
using namespace kinetra::ui::test;
using kinetra::ConnectionTable;

using kinetra::ui::test::fixturePath;

namespace {

QStringList connectionsAndIsps(const ConnectionTable& t) {
  QStringList rows;
  for (int r = 1; r < ConnectionTable::kRowCount; ++r) {
    const auto c = t.getConnection(r);
    if (c.Source.empty() && c.Sink.empty()) continue;
    QString row = QString::fromStdString(c.Source + ">" + c.Sink);
    if (t.cell(ConnectionTable::ColIsps, r) == "Yes") row += " ISPS";
    rows << row;
  }
  return rows;
}

// The icons on the field with where they stand, in part-name order.
QStringList iconsOnField(TfrmBodyPlan& main) {
  QStringList out;
  for (PartIcon* ic : main.icons())
    if (main.isOnField(*ic)) out << QStringLiteral("%1@%2,%3").arg(ic->name()).arg(ic->x()).arg(ic->y());
  return out;
}

QByteArray fileDigest(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QString examplePlan(const char* name) {
  return QStringLiteral(KINETRA_EXAMPLES_DIR "/") + QLatin1String(name);
}

// What a control shows, as one text for every kind the tests change.
QString shown(QObject* control) {
  if (auto* spin = qobject_cast<NumSpinWidget*>(control)) return spin->valueText();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->isChecked() ? "checked" : "unchecked";
  if (auto* box = qobject_cast<QComboBox*>(control)) return box->currentText();
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
  if (auto* tree = qobject_cast<QTreeWidget*>(control))
    return tree->currentItem() ? tree->currentItem()->text(0) : QString();
  return QStringLiteral("(no control)");
}

// A window by its object name: the oscilloscope, the IPSP or the neuron type
// window, or else a part's window by the part's name.
QWidget* windowNamed(const ApplicationWindows& windows, const QString& name) {
  for (QWidget* w : {windows.oscilloscope(), windows.ipsp(), windows.neuronSelect()})
    if (w->objectName() == name) return w;
  return windows.mainWindow().partWindow(name);
}

// The start kinetra-run makes on a plan before its first step: the program's
// start-up on the plan as a read-only working file, then the main window's
// first activation.
std::unique_ptr<ApplicationWindows> startAsTheRunnerDoes(const QString& plan) {
  auto windows = std::make_unique<ApplicationWindows>(hiddenStart(plan, true));
  windows->mainWindow().firstActivation();
  return windows;
}

std::string storedText(const QString& plan, const char* section) {
  kinetra::store::TPropSaveFile file;
  file.SetCompressFile(true);
  file.LoadFile(plan.toStdString());
  file.SetDisableAll(true);
  return file.ReadString(section, "Text", "(none)");
}

}  // namespace

class TestPersistenceRoundTrip : public QObject {
  Q_OBJECT
 private slots:
  void circuitBuiltWithTheMouseComesBackFromItsPlan();
  void saveAsWritesEveryWindowAsItIsOnScreen();
  void handWrittenPlanLoadsIntoItsCircuit();
  void planFromAnotherLocaleLoadsIntoExactlyItsCircuit();
  void readOnlyStartWritesNothing_data();
  void readOnlyStartWritesNothing();
};

void TestPersistenceRoundTrip::circuitBuiltWithTheMouseComesBackFromItsPlan() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString working = dir.filePath("default.ini");
  const QString plan = dir.filePath("two cells.pln");
  DialogAnswers answers;

  QStringList fieldBefore;
  QStringList tableBefore;
  QRect stepWindowBefore;
  {
    ApplicationWindows windows(hiddenStart(working, false));
    TfrmBodyPlan& main = windows.mainWindow();
    showAndActivate(main);

    dragToField(main, "Step_1", {20, 140});
    dragToField(main, "Synapse_1", {110, 160});
    dragToField(main, "Dendrite_1", {200, 180});
    dragToField(main, "Soma_1", {290, 200});
    wire(main, "Step_1", "Synapse_1");
    wire(main, "Synapse_1", "Dendrite_1");
    wire(main, "Dendrite_1", "Soma_1");
    QCOMPARE(connectionsAndIsps(main.circuit().Grid),
             (QStringList{"Step_1>Synapse_1", "Synapse_1>Dendrite_1", "Dendrite_1>Soma_1"}));

    // Part settings through their windows, opened by a right press on the icon.
    QTest::mouseClick(main.icon("Step_1"), Qt::RightButton, {}, middle(main.icon("Step_1")));
    QWidget* step = main.existingPartWindow("Step_1");
    QTRY_VERIFY(step->isVisible());
    typeInto(child<NumSpinWidget>(step, "nsCurrent"), QStringLiteral("37"));
    QCOMPARE(child<NumSpinWidget>(step, "nsCurrent")->text(), QStringLiteral("37.00"));
    step->move(step->pos() + QPoint(30, 20));
    stepWindowBefore = step->geometry();
    QTest::mouseClick(main.icon("Synapse_1"), Qt::RightButton, {}, middle(main.icon("Synapse_1")));
    QWidget* synapse = main.existingPartWindow("Synapse_1");
    QTest::mouseClick(child<QRadioButton>(synapse, "rbIPSP"), Qt::LeftButton);
    QVERIFY(child<QRadioButton>(synapse, "rbIPSP")->isChecked());
    QWidget* dendrite = main.existingPartWindow("Dendrite_1");
    QTest::mouseClick(child<QCheckBox>(dendrite, "cbOn"), Qt::LeftButton);
    QVERIFY(!child<QCheckBox>(dendrite, "cbOn")->isChecked());

    // The neuron type: a click on "TC" in the tree.
    auto* select = qobject_cast<TfrmNeuronSelect*>(windows.neuronSelect());
    QVERIFY(select);
    select->show();
    QVERIFY(QTest::qWaitForWindowExposed(select));
    QTreeWidgetItem* tc = select->treeItem(7);
    select->tvTree()->scrollToItem(tc);
    QTest::mouseClick(select->tvTree()->viewport(), Qt::LeftButton, {}, select->tvTree()->visualItemRect(tc).center());
    QCOMPARE(select->getSelectedNodeIndexAbs(), 7);
    QCOMPARE(main.circuit().FSomaType, 6);
    // A mark of the "Setup" menu.
    main.menuItem("STDP")->trigger();
    QVERIFY(main.circuit().STDP);
    // Slow motion on the oscilloscope: a quarter of real time.
    auto* speed = child<QComboBox>(windows.oscilloscope(), "cbSpeed");
    speed->setCurrentIndex(speed->findText(QString::fromUtf8("\u00BC\u00D7")));
    QCOMPARE(qobject_cast<TfrmOscilloscope*>(windows.oscilloscope())->liveClock().slowdown(), 4);

    fieldBefore = iconsOnField(main);
    tableBefore = connectionsAndIsps(main.circuit().Grid);

    // SaveAs, answered by the dialog hook; from now on the plan is the file
    // the program writes at exit.
    main.planCommands().saveAsPauseMs = 0;
    answers.fileAnswers << plan;
    main.menuItem("mnuSavePlanAs")->trigger();
    QVERIFY(answers.messages.isEmpty());
    QVERIFY(QFile::exists(plan));
  }
  // The exit went to the plan, and to the working file too: the next start
  // shows the same circuit whichever it opens.
  QFile planFile(plan), workingFile(working);
  QVERIFY(planFile.open(QIODevice::ReadOnly) && workingFile.open(QIODevice::ReadOnly));
  QCOMPARE(workingFile.readAll(), planFile.readAll());

  ApplicationWindows again(hiddenStart(plan, true));
  TfrmBodyPlan& main = again.mainWindow();
  QCOMPARE(connectionsAndIsps(main.circuit().Grid), tableBefore);
  showAndActivate(main);
  QCOMPARE(iconsOnField(main), fieldBefore);
  QCOMPARE(iconsOnField(main).size(), 4);

  QWidget* step = main.existingPartWindow("Step_1");
  QCOMPARE(child<NumSpinWidget>(step, "nsCurrent")->text(), QStringLiteral("37.00"));
  QCOMPARE(step->geometry(), stepWindowBefore);
  QVERIFY(child<QRadioButton>(main.existingPartWindow("Synapse_1"), "rbIPSP")->isChecked());
  QVERIFY(!child<QCheckBox>(main.existingPartWindow("Dendrite_1"), "cbOn")->isChecked());
  auto* select = qobject_cast<TfrmNeuronSelect*>(again.neuronSelect());
  QCOMPARE(select->getSelectedNodeIndexAbs(), 7);
  QCOMPARE(main.circuit().FSomaType, 6);
  QVERIFY(main.menuItem("STDP")->isChecked());
  QVERIFY(main.circuit().STDP);
  QCOMPARE(child<QComboBox>(again.oscilloscope(), "cbSpeed")->currentText(), QString::fromUtf8("\u00BC\u00D7"));
  QCOMPARE(qobject_cast<TfrmOscilloscope*>(again.oscilloscope())->liveClock().slowdown(), 4);
  QVERIFY(answers.messages.isEmpty());
}

// A session that changes a setting in every kind of window through its
// controls and then saves: the plan holds what the windows showed, read back
// as kinetra-run reads it. The session is read-only, so no exit save can
// write what SaveAs left out.
void TestPersistenceRoundTrip::saveAsWritesEveryWindowAsItIsOnScreen() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString working = dir.filePath("default.ini");
  const QString plan = dir.filePath("fi.pln");
  QVERIFY(QFile::copy(examplePlan("rs_spike_train.pln"), working));
  DialogAnswers answers;

  enum How { Type, TypeNoEnter, Click, Choose };
  struct Change {
    const char* window;
    const char* control;
    How how;
    const char* input;
    QString expected;  // empty: what the control shows once changed
  };
  // The field typed into last keeps the focus: its text is not confirmed.
  const Change changes[] = {
      {"Step_1", "nsCurrent", Type, "51.5", {}},
      {"Step_1", "nsStart", Type, "120", {}},
      {"Step_1", "nsWidth", Type, "300", {}},
      {"Synapse_1", "rbIPSP", Click, nullptr, {}},
      {"Synapse_1", "nsLength", Type, "12", {}},
      {"Dendrite_1", "nsDiameter", Type, "2.5", {}},
      {"Dendrite_1", "cbOn", Click, nullptr, {}},
      {"Soma_1", "nsLength", Type, "40", {}},
      {"Axon_1", "nsLength", Type, "250", {}},
      {"frmNeuronSelect", "tvTree", Choose, "7", {}},
      {"frmIPSP", "SetIPSP", Type, "-12", {}},
      {"frmOscilloscope", "nePauseOn", Type, "300", {}},
      {"frmOscilloscope", "cbResolution", Choose, "0.5", {}},
      {"Step_2", "nsCurrent", TypeNoEnter, "7.5", QStringLiteral("7.50")},
  };
  std::vector<QString> expected;
  {
    ApplicationWindows windows(hiddenStart(working, true));
    TfrmBodyPlan& main = windows.mainWindow();
    showAndActivate(main);
    // Its first activation puts the window at its restored bounds once.
    QWidget* step = main.partWindow("Step_1");
    step->show();
    step->activateWindow();
    QTRY_VERIFY(step->isActiveWindow());
    for (const Change& c : changes) {
      const QString what = QStringLiteral("%1.%2").arg(c.window, c.control);
      QWidget* window = windowNamed(windows, QString::fromLatin1(c.window));
      window->show();
      auto* control = window->findChild<QWidget*>(QString::fromLatin1(c.control));
      QVERIFY2(control, qPrintable(what));
      const QString before = shown(control);
      switch (c.how) {
        case Type:
        case TypeNoEnter:
          control->setFocus();
          if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) spin->selectAll();
          if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
          QTest::keyClicks(control, QString::fromLatin1(c.input));
          if (c.how == Type) QTest::keyClick(control, Qt::Key_Return);
          break;
        case Click:
          QTest::mouseClick(control, Qt::LeftButton);
          break;
        case Choose:
          if (auto* box = qobject_cast<QComboBox*>(control)) {
            box->setCurrentIndex(box->findText(QString::fromLatin1(c.input)));
          } else {
            auto* select = qobject_cast<TfrmNeuronSelect*>(window);
            QTreeWidgetItem* item = select->treeItem(QString::fromLatin1(c.input).toInt());
            select->tvTree()->scrollToItem(item);
            QTest::mouseClick(select->tvTree()->viewport(), Qt::LeftButton, {},
                              select->tvTree()->visualItemRect(item).center());
          }
          break;
      }
      expected.push_back(c.expected.isEmpty() ? shown(control) : c.expected);
      QVERIFY2(expected.back() != before, qPrintable(what));
      // The unconfirmed text is on the screen only: the part has not taken it.
      if (c.how == TypeNoEnter) QCOMPARE(shown(control), before);
    }
    QCOMPARE(qobject_cast<TfrmNeuronSelect*>(windows.neuronSelect())->getSelectedNodeIndexAbs(), 7);

    main.planCommands().saveAsPauseMs = 0;
    answers.fileAnswers << plan;
    main.menuItem("mnuSavePlanAs")->trigger();
    QVERIFY(answers.messages.isEmpty());
    QCOMPARE(shown(windowNamed(windows, "Step_2")->findChild<QWidget*>("nsCurrent")), QStringLiteral("7.50"));

    // A window moved after the save stays where it was put when it is
    // next activated.
    const QPoint movedTo = step->pos() + QPoint(40, 30);
    step->move(movedTo);
    main.activateWindow();
    QTRY_VERIFY(main.isActiveWindow());
    step->activateWindow();
    QTRY_VERIFY(step->isActiveWindow());
    QCOMPARE(step->pos(), movedTo);

    // Saved over, the plan keeps the version before as its backup.
    typeInto(child<NumSpinWidget>(step, "nsCurrent"), QStringLiteral("60"));
    answers.fileAnswers << plan;
    main.menuItem("mnuSavePlanAs")->trigger();
    QCOMPARE(storedText(plan, "frmStep_1.TStepFrame1.nsCurrent"), std::string("60.00"));
    QCOMPARE(storedText(plan + ".bak", "frmStep_1.TStepFrame1.nsCurrent"), std::string("51.50"));
  }

  const auto again = startAsTheRunnerDoes(plan + ".bak");
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    const Change& c = changes[i];
    QWidget* window = windowNamed(*again, QString::fromLatin1(c.window));
    const QString what = QStringLiteral("%1.%2").arg(c.window, c.control);
    QCOMPARE(what + " " + shown(window->findChild<QWidget*>(QString::fromLatin1(c.control))), what + " " + expected[i]);
  }
  // The models run what the windows show.
  kinetra::Circuit& circuit = again->mainWindow().circuit();
  QCOMPARE(static_cast<kinetra::StepPart&>(circuit.directory.find("Step_1")).TStepFrame1.nsCurrent.value(), 51.5);
  QCOMPARE(circuit.FSomaType, 6);
  QCOMPARE(circuit.Ftau, 0.5f);
  QVERIFY(answers.messages.isEmpty());
}

void TestPersistenceRoundTrip::handWrittenPlanLoadsIntoItsCircuit() {
  QTemporaryDir dir;
  const QString plan = dir.filePath("two_cell_plan.pln");
  {
    // The hand-written plan keeps Step_1 at 36, 40, inside the Steps group's
    // rectangle; three more icons are put out on the field here.
    kinetra::store::TPropSaveFile file;
    file.SetCompressFile(true);
    file.LoadFile(fixturePath("two_cell_plan.pln").toStdString());
    const struct {
      const char* section;
      int left, top, width;
    } icons[] = {{"frmBodyPlan.Synapse_1_XY", 150, 150, 50},
                 {"frmBodyPlan.Soma_1_XY", 250, 150, 50},
                 {"frmBodyPlan.Scope_Red_XY", 350, 150, 50}};
    for (const auto& i : icons) {
      file.WriteInteger(i.section, "Left", i.left);
      file.WriteInteger(i.section, "Right", i.left + i.width);
      file.WriteInteger(i.section, "Top", i.top);
      file.WriteInteger(i.section, "Bottom", i.top + 21);
    }
    file.SaveFile(plan.toStdString());
    file.SetDisableAll(true);
  }
  DialogAnswers answers;

  ApplicationWindows windows(hiddenStart(plan, true));
  TfrmBodyPlan& main = windows.mainWindow();
  QCOMPARE(connectionsAndIsps(main.circuit().Grid),
           (QStringList{"Step_1>Synapse_1", "Synapse_1>Dendrite_1 ISPS", "Dendrite_1>Soma_1", "Soma_1>Scope_Red"}));
  // Until the first activation every icon is still in its palette group.
  QVERIFY(iconsOnField(main).isEmpty());
  showAndActivate(main);
  QCOMPARE(iconsOnField(main), (QStringList{"Synapse_1@150,150", "Soma_1@250,150", "Scope_Red@350,150"}));
  QCOMPARE(main.icon("Step_1")->parentWidget(), main.group(kinetra::PartFamily::Step));
  QCOMPARE(main.icon("Step_1")->pos(), QPoint(36, 40));
  QCOMPARE(main.group(kinetra::PartFamily::Soma)->title(), QStringLiteral("Somas [9]"));

  // The step window: switched off, with the plan's current and width.
  QWidget* step = main.existingPartWindow("Step_1");
  QVERIFY(!child<QCheckBox>(step, "cbOn")->isChecked());
  QCOMPARE(child<NumSpinWidget>(step, "nsCurrent")->text(), QStringLiteral("25.00"));
  QCOMPARE(child<NumSpinWidget>(step, "nsWidth")->text(), QStringLiteral("12"));
  QCOMPARE(step->pos(), QPoint(300, 200));
  auto* select = qobject_cast<TfrmNeuronSelect*>(windows.neuronSelect());
  QCOMPARE(select->getSelectedNodeIndexAbs(), 3);
  // A plan that names no speed runs in real time.
  QCOMPARE(qobject_cast<TfrmOscilloscope*>(windows.oscilloscope())->slowdown(), 1);
  QVERIFY(answers.messages.isEmpty());
}

// foreign_plan.ini says what it holds and why.
void TestPersistenceRoundTrip::planFromAnotherLocaleLoadsIntoExactlyItsCircuit() {
  DialogAnswers answers;
  ApplicationWindows windows(hiddenStart(fixturePath("foreign_plan.pln"), true));
  TfrmBodyPlan& main = windows.mainWindow();
  kinetra::Circuit& circuit = main.circuit();

  // The list with gaps keeps its last row's mark.
  QCOMPARE(connectionsAndIsps(circuit.Grid),
           (QStringList{"Step_1>Synapse_1", "Synapse_1>Dendrite_1", "Dendrite_1>Soma_1", "Soma_1>Scope_Red",
                        "Step_2>Synapse_2", "Synapse_2>Soma_1 ISPS"}));
  // Decimal commas read as decimals.
  auto& step = static_cast<kinetra::StepPart&>(circuit.directory.find("Step_1")).TStepFrame1;
  QCOMPARE(step.nsCurrent.value(), 25.5);
  QCOMPARE(child<NumSpinWidget>(main.existingPartWindow("Step_1"), "nsCurrent")->text(), QStringLiteral("25.50"));
  QCOMPARE(step.nsWidth.value(), 400.0);
  // The dendrite has its saved size and the constants of that size, and
  // publishes them before the first tick; the display the plan wrote with
  // point grouping shows the computed value.
  auto& dendrite = static_cast<kinetra::DendritePart&>(circuit.directory.find("Dendrite_1"));
  kinetra::TDendriteFrame& frame = dendrite.TDendriteFrame1;
  QCOMPARE(frame.nsLength.text(), std::string("200.0"));
  QCOMPARE(frame.nsDiameter.text(), std::string("1.0"));
  QVERIFY(std::abs(frame.Rm - 1591549.4f) < 1.0f);
  QCOMPARE(frame.neRm.text(), kinetra::formatFloat(",#0#", frame.Rm));
  QCOMPARE(frame.neRm.value(), double(frame.Rm));
  QCOMPARE(dendrite.Tag().Rin.toDouble(), frame.inputResistance());
  // "Show Grid" comes back unticked; only the mark: the table stays shown.
  QVERIFY(!main.menuItem("mnuGrid")->isChecked());
  QVERIFY(!main.Grid()->isHidden());
  QVERIFY(circuit.STDP);
  // The saved resolution is the one in force.
  auto* osc = qobject_cast<TfrmOscilloscope*>(windows.oscilloscope());
  QCOMPARE(osc->findChild<QComboBox*>("cbResolution")->currentText(), QStringLiteral("0,25"));
  QCOMPARE(circuit.Ftau, 0.25f);
  QCOMPARE(osc->sliderRange().maximum(), 250);
  QCOMPARE(osc->sliderRange().PositionRight(), 250);
  // Two names that differ only in the case of an accented letter are one
  // section, holding what came under the first.
  kinetra::store::TPropSaveFile& store = main.PropSaveFile1();
  int notes = 0;
  for (const std::string& section : store.IniFile()->ReadSections())
    notes += QString::fromStdString(section).startsWith(QStringLiteral("notes"), Qt::CaseInsensitive);
  QCOMPARE(notes, 1);
  QCOMPARE(store.ReadString("NOTES \u00c4RZTE", "Author", ""), std::string("first"));
  QVERIFY(!store.ValueExists("notes \u00e4rzte", "Extra"));

  // Ticks leave the dendrite at its size: nothing fails for want of a
  // resistance, so nothing resets it.
  const float rm = frame.Rm;
  for (int tick = 0; tick <= 5; ++tick) {
    circuit.FTick = tick;
    if (tick == 0) main.Dispatcher(true, true);
    main.Dispatcher(false, true);
  }
  QCOMPARE(frame.Rm, rm);
  QCOMPARE(frame.nsDiameter.text(), std::string("1.0"));
  QVERIFY(answers.messages.isEmpty());
}

void TestPersistenceRoundTrip::readOnlyStartWritesNothing_data() {
  QTest::addColumn<bool>("planExists");
  QTest::newRow("existing plan") << true;
  QTest::newRow("missing working file") << false;
}

void TestPersistenceRoundTrip::readOnlyStartWritesNothing() {
  QFETCH(bool, planExists);
  QTemporaryDir dir;
  const QString plan = dir.filePath("default.ini");
  if (planExists) QVERIFY(QFile::copy(fixturePath("two_cell_plan.pln"), plan));
  const QByteArray before = fileDigest(plan);
  DialogAnswers answers;
  {
    ApplicationWindows windows(hiddenStart(plan, true));
    TfrmBodyPlan& main = windows.mainWindow();
    QVERIFY(main.readOnly());
    showAndActivate(main);
    // Changes that an ordinary exit would store.
    dragToField(main, "Soma_2", {300, 300});
    QCOMPARE(main.icon("Soma_2")->parentWidget(), main.pnlField());
    QTest::mouseClick(main.icon("Soma_2"), Qt::RightButton, {}, middle(main.icon("Soma_2")));
    main.close();
  }
  QCOMPARE(fileDigest(plan), before);
  QCOMPARE(QFile::exists(plan), planExists);
  const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
  QCOMPARE(left, planExists ? QStringList{"default.ini"} : QStringList{});
}

KINETRA_UI_TEST(TestPersistenceRoundTrip)
#include "test_persistence_roundtrip.moc"
