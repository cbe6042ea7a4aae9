// What a user sees in the windows of steps, synapses, dendrites, somas and
// axons: the control strip, the frames' fields and read-outs, the icon colours
// behind "On", and what "Disconnect", "Dock" and EPSP/IPSP ask of the program.
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

#include "gui_helpers.h"
#include "sim/circuit.h"
#include "sim/part_factory.h"
#include "sim/step.h"
#include "sim/synapse.h"
#include "ui/parts/controls_widgets.h"
#include "ui/parts/part_window.h"
#include "ui/parts/synapse_frame.h"
#include "ui_test_registry.h"

using namespace kinetra;
using namespace kinetra::ui;
using namespace kinetra::ui::test;

namespace {

// A circuit whose directory makes every part as the program does.
struct Fixture {
  // The parts, their directory and the connection table that the windows read and write.
  Circuit circuit;
  // Records each request the windows make, in place of a main window acting on it.
  FakePartWindowHost host;
  // Counts calls of the circuit's drawWires event, so a test can tell when a change asked for the
  // wires to be redrawn.
  int wireDraws = 0;
  // Declared after circuit and host, so the windows, which use both, are destroyed first; the
  // unique_ptrs make the fixture their owner.
  std::vector<std::unique_ptr<PartWindow>> windows;

  Fixture() {
    circuit.FVr = -60.0f;
    circuit.events.drawWires = [this] { ++wireDraws; };
    // Registers the part models, so directory.find and createPartWindow can reach parts by name.
    registerPartModels(circuit);
  }

  // A name without a part window gives nullptr and nothing is stored; otherwise the fixture takes
  // the window and shows it, which starts its display timer.
  PartWindow* open(const QString& name) {
    PartWindow* w = createPartWindow(name, circuit, host);
    if (!w) return nullptr;
    windows.emplace_back(w);
    w->show();
    return w;
  }

  template <class P>
  P& part(const QString& name) {
    return dynamic_cast<P&>(circuit.directory.find(name.toStdString()));
  }
};

// Looks the name up as a spin field, then an edit, then a label, and returns the text the user
// sees. A name matching none of these warns and gives an empty string, so the comparison fails.
QString shown(QWidget* window, const char* name) {
  if (auto* spin = window->findChild<NumSpinWidget*>(QString::fromLatin1(name))) return spin->text();
  if (auto* edit = window->findChild<NumEditWidget*>(QString::fromLatin1(name))) return edit->text();
  if (auto* lab = window->findChild<NumLabWidget*>(QString::fromLatin1(name))) return lab->valueText();
  qWarning("no field named %s", name);
  return {};
}

void type(QWidget* window, const char* name, const QString& text) {
  typeInto(child<NumSpinWidget>(window, name), text);
}

// Delivers one tick straight to the part without the clock: a command, the tick number, and the
// sink resistance in kOhm.
void sendTick(Part& part, int tick, float sinkRm) {
  TSetMessage m;
  m.Command = true;
  m.Tick = tick;
  m.kohmSinkRm = sinkRm;
  part.ProcessSetFunctionMessage(m);
}

// Gives "-" for an unset colour, matching the "-" in the data rows.
QString name(const std::optional<QColor>& c) {
  return c ? c->name() : QStringLiteral("-");
}

}  // namespace

class PartWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  // One row per part kind: its frame's object name, the window's minimum and maximum size, and its
  // background colour.
  void shellOfEveryKind_data() {
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("maximum");
    QTest::addColumn<QColor>("colour");
    // QWIDGETSIZE_MAX in both directions marks a kind with no maximum, which chooses the looser
    // size check below.
    const QSize any(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QTest::newRow("step") << "Step_3"
                          << "TStepFrame1" << QSize(226, 270) << QSize(226, 313) << QColor(128, 0, 128);
    QTest::newRow("synapse") << "Synapse_12"
                             << "TSynapseFrame1" << QSize(200, 200) << any << QColor(192, 192, 192);
    QTest::newRow("dendrite") << "Dendrite_50"
                              << "TDendriteFrame1" << QSize(200, 200) << any << QColor(192, 192, 192);
    QTest::newRow("soma") << "Soma_10"
                          << "TSomaFrame1" << QSize(231, 375) << QSize(231, 375) << QColor(240, 251, 255);
    QTest::newRow("axon") << "Axon_1"
                          << "TAxonFrame1" << QSize(215, 370) << QSize(216, 370) << QColor(192, 220, 192);
  }

  void shellOfEveryKind() {
    QFETCH(QString, part);
    QFETCH(QString, frame);
    QFETCH(QSize, minimum);
    QFETCH(QSize, maximum);
    QFETCH(QColor, colour);
    Fixture fx;
    PartWindow* w = createPartWindow(part, fx.circuit, fx.host);
    QVERIFY(w);
    fx.windows.emplace_back(w);
    QVERIFY(w->isHidden());  // created hidden; the plan field shows it
    QCOMPARE(w->objectName(), QStringLiteral("frm") + part);
    QCOMPARE(w->windowTitle(), part);
    QCOMPARE(w->palette().color(QPalette::Window), colour);
    // Synapses and dendrites grow with their content above the minimum.
    if (maximum.width() == QWIDGETSIZE_MAX)
      QVERIFY(w->minimumSize().expandedTo(minimum) == w->minimumSize());
    else
      QCOMPARE(w->minimumSize(), minimum);
    // For synapses and dendrites this also requires the maximum to be unbounded.
    QCOMPARE(w->maximumSize(), maximum);
    QVERIFY(w->findChild<QWidget*>(QStringLiteral("pnlControl")));
    QCOMPARE(child<QCheckBox>(w, "cbOn")->text(), QStringLiteral("On"));
    QVERIFY(child<QCheckBox>(w, "cbOn")->isChecked());
    QCOMPARE(child<QPushButton>(w, "btnDisconnect")->text(), QStringLiteral("Disconnect"));
    QCOMPARE(child<QPushButton>(w, "btnDock")->text(), QStringLiteral("Dock"));
    QVERIFY(w->findChild<QWidget*>(frame));
    // Making a window must ask nothing of the host.
    QVERIFY(fx.host.calls.isEmpty());

    // Closing only hides: the window and its model live on.
    w->show();
    QVERIFY(w->displayTimerActive());
    QPointer<PartWindow> alive(w);
    // If close() deleted the window, the QPointer would turn null.
    w->close();
    QVERIFY(alive);
    QVERIFY(w->isHidden());
    QVERIFY(!w->displayTimerActive());  // a hidden window costs nothing per tick
  }

  // A scope name yields nullptr, while Step_26 throws ClassNotFound instead, so a caller has to
  // handle both outcomes.
  void otherNamesHaveNoPartWindow() {
    Fixture fx;
    QCOMPARE(createPartWindow(QStringLiteral("Scope_Red"), fx.circuit, fx.host), nullptr);
    QVERIFY_THROWS_EXCEPTION(ClassNotFound, createPartWindow(QStringLiteral("Step_26"), fx.circuit, fx.host));
  }

  // The other tests reach controls only by these object names, so renaming a control breaks them.
  void namedControlsAndHints() {
    Fixture fx;
    PartWindow* step = fx.open(QStringLiteral("Step_1"));
    for (const char* n : {"nsCurrent", "neVOut", "btnResetCurrent", "nsStart", "nsWidth", "nlOutput"})
      QVERIFY2(step->findChild<QWidget*>(QString::fromLatin1(n)), n);
    // The tooltip states the limits; the status tip adds the step size.
    QCOMPARE(child<QWidget>(step, "nsCurrent")->toolTip(), QStringLiteral("Select Current (0.1 to 10,000 pA)"));
    QCOMPARE(child<QWidget>(step, "nsCurrent")->statusTip(),
             QStringLiteral("Choose the output from the constant current generator, in steps of 0.1 pA (0.1 to "
                            "10,000 pA)"));
    QCOMPARE(child<QWidget>(step, "nsStart")->toolTip(), QStringLiteral("0 to 1,000,000 ticks"));
    QCOMPARE(child<QWidget>(step, "nlOutput")->toolTip(), QStringLiteral("Out"));
    QCOMPARE(child<QWidget>(step, "nlOutput")->statusTip(), QStringLiteral("Output Voltage [mV]"));
    QCOMPARE(child<QPushButton>(step, "btnResetCurrent")->text(), QStringLiteral("Reset (Constant Current 10pA)"));
    QCOMPARE(child<NumLabWidget>(step, "nlOutput")->leftText(), QStringLiteral("Output"));
    QCOMPARE(child<NumLabWidget>(step, "nlOutput")->rightText(), QStringLiteral("mV above Vr"));

    // The capacitance display keeps the name each kind gives it.
    const char* compartmentControls[] = {"nsLength", "nsDiameter",         "neRm",    "neRa",       "neTC",
                                         "neLamda",  "btnResetDimensions", "nlInput", "nlMaxInput", "nlOutput"};
    // Dendrites name their capacitance display neCm, the other kinds neCM; a lookup must use the
    // kind's own name.
    const std::pair<const char*, const char*> kinds[] = {
        {"Synapse_1", "neCM"}, {"Dendrite_1", "neCm"}, {"Soma_1", "neCM"}, {"Axon_1", "neCM"}};
    for (auto [part, capacitance] : kinds) {
      PartWindow* w = fx.open(QString::fromLatin1(part));
      for (const char* n : compartmentControls)
        QVERIFY2(w->findChild<QWidget*>(QString::fromLatin1(n)), (std::string(part) + "." + n).c_str());
      QVERIFY2(w->findChild<QWidget*>(QString::fromLatin1(capacitance)), part);
      QVERIFY(child<QWidget>(w, "nsLength")->toolTip().startsWith(QStringLiteral("Lengeth (")));
      QCOMPARE(child<QWidget>(w, "btnResetDimensions")->statusTip(), QStringLiteral("Restore default demensions"));
    }
    PartWindow* synapse = fx.open(QStringLiteral("Synapse_2"));
    for (const char* n : {"rbEPSP", "rbIPSP", "nlWeight", "slideWeight"}) QVERIFY2(synapse->findChild<QWidget*>(n), n);
    // The expected tooltip includes a trailing CR LF.
    QCOMPARE(child<QWidget>(synapse, "nlMaxInput")->toolTip(), QStringLiteral("MaxInput\r\n"));
    QCOMPARE(child<QWidget>(synapse, "nlInput")->statusTip(), QStringLiteral("Input current [picoA] from source"));
    PartWindow* soma = fx.open(QStringLiteral("Soma_2"));
    QCOMPARE(child<QWidget>(soma, "nlMaxInput")->statusTip(),
             QStringLiteral("Maximum Input current [picoA] this scan"));
  }

  void typingAndSteppingRecomputeTheConstants() {
    Fixture fx;
    PartWindow* w = fx.open(QStringLiteral("Synapse_1"));
    // The synapse defaults are 100 um by 0.5 um, and Rm, Ra and CM follow from them.
    QCOMPARE(shown(w, "nsLength"), QStringLiteral("100.0"));
    QCOMPARE(shown(w, "nsDiameter"), QStringLiteral("0.5"));
    QCOMPARE(shown(w, "neRm"), QStringLiteral("6,366,198"));
    QCOMPARE(shown(w, "neRa"), QStringLiteral("509,296"));
    QCOMPARE(shown(w, "neCM"), QStringLiteral("1.57"));

    // Doubling the diameter halves Rm and quarters Ra.
    type(w, "nsDiameter", QStringLiteral("1"));
    QCOMPARE(shown(w, "nsDiameter"), QStringLiteral("1.0"));
    // 6,366,198 / 2 = 3,183,099 and 509,296 / 4 = 127,324.
    QCOMPARE(shown(w, "neRm"), QStringLiteral("3,183,099"));
    QCOMPARE(shown(w, "neRa"), QStringLiteral("127,324"));

    // One step down (0.5) brings the first numbers back.
    QTest::keyClick(child<NumSpinWidget>(w, "nsDiameter"), Qt::Key_Down);
    // The diameter steps by 0.5, so one Down from 1.0 gives 0.5 and Rm returns to its first value
    // exactly.
    QCOMPARE(shown(w, "nsDiameter"), QStringLiteral("0.5"));
    QCOMPARE(shown(w, "neRm"), QStringLiteral("6,366,198"));

    // The minimum holds, and a number below it or junk leaves the field as
    // it was.
    QTest::keyClick(child<NumSpinWidget>(w, "nsDiameter"), Qt::Key_Down);
    // 0.5 is the floor, and a further Down leaves it there.
    QCOMPARE(shown(w, "nsDiameter"), QStringLiteral("0.5"));
    type(w, "nsLength", QStringLiteral("0"));
    // Zero is below the 10 um minimum and is refused, not clamped, so the field keeps 100.0.
    QCOMPARE(shown(w, "nsLength"), QStringLiteral("100.0"));
    type(w, "nsLength", QStringLiteral("-"));
    QCOMPARE(shown(w, "nsLength"), QStringLiteral("100.0"));

    // "Rst": 100 x 1.5 um.
    QTest::mouseClick(child<QPushButton>(w, "btnResetDimensions"), Qt::LeftButton);
    QCOMPARE(shown(w, "nsLength"), QStringLiteral("100.0"));
    QCOMPARE(shown(w, "nsDiameter"), QStringLiteral("1.5"));
    // A diameter of 1.5 is three times 0.5, so Rm is 6,366,198 / 3 = 2,122,066 and CM 1.57 x 3 =
    // 4.71.
    QCOMPARE(shown(w, "neRm"), QStringLiteral("2,122,066"));
    QCOMPARE(shown(w, "neCM"), QStringLiteral("4.71"));

    // A restore from the plan file goes through the model like typing; a
    // restored display shows the stored text exactly.
    QVERIFY(child<QWidget>(w, "nsLength")->setProperty("valueText", QStringLiteral("200")));
    // Doubling the length from 100 to 200 halves Rm, from 2,122,066 to 1,061,033.
    QCOMPARE(shown(w, "nsLength"), QStringLiteral("200.0"));
    QCOMPARE(shown(w, "neRm"), QStringLiteral("1,061,033"));
    QVERIFY(child<QWidget>(w, "neRa")->setProperty("valueText", QStringLiteral("1,234")));
    // A derived display restored this way is not recomputed from the dimensions.
    QCOMPARE(shown(w, "neRa"), QStringLiteral("1,234"));

    PartWindow* soma = fx.open(QStringLiteral("Soma_1"));
    QTest::mouseClick(child<QPushButton>(soma, "btnResetDimensions"), Qt::LeftButton);
    // 50 x 50 is fifty times the synapse's 100 x 0.5 product, so CM is 1.5708 x 50 = 78.54 and Rm
    // is 6,366,198 / 50 = 127,324.
    QCOMPARE(shown(soma, "nsLength"), QStringLiteral("50.0"));
    QCOMPARE(shown(soma, "nsDiameter"), QStringLiteral("50.0"));
    QCOMPARE(shown(soma, "neCM"), QStringLiteral("78.54"));
    QCOMPARE(shown(soma, "neRm"), QStringLiteral("127,324"));
  }

  void stepCurrentField() {
    Fixture fx;
    PartWindow* w = fx.open(QStringLiteral("Step_2"));
    StepPart& step = fx.part<StepPart>(QStringLiteral("Step_2"));
    QCOMPARE(shown(w, "nsCurrent"), QStringLiteral("10.00"));
    QTest::keyClick(child<NumSpinWidget>(w, "nsCurrent"), Qt::Key_Up);
    // An Up arrow adds 0.1 pA, and the model holds the new value, not only the field.
    QCOMPARE(step.TStepFrame1.nsCurrent.value(), 10.1);
    QCOMPARE(shown(w, "nsCurrent"), QStringLiteral("10.10"));
    type(w, "nsCurrent", QStringLiteral("0.25"));
    QCOMPARE(shown(w, "nsCurrent"), QStringLiteral("0.25"));
    type(w, "nsCurrent", QStringLiteral("0.05"));  // below the minimum of 0.1
    QCOMPARE(shown(w, "nsCurrent"), QStringLiteral("0.25"));
    // A change on the model reaches the field only through refreshControls; the reset button then
    // restores 10 pA and enables the field again.
    step.TStepFrame1.nsCurrent.setEnabled(false);
    w->refreshControls();
    QVERIFY(!child<NumSpinWidget>(w, "nsCurrent")->isEnabled());
    QTest::mouseClick(child<QPushButton>(w, "btnResetCurrent"), Qt::LeftButton);
    QCOMPARE(shown(w, "nsCurrent"), QStringLiteral("10.00"));
    QVERIFY(child<NumSpinWidget>(w, "nsCurrent")->isEnabled());

    // A click into a field selects its whole text, so typing replaces it.
    auto* start = child<NumSpinWidget>(w, "nsStart");
    QLineEdit* edit = start->findChild<QLineEdit*>();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    // The default start of 1 is the whole text, and all of it is selected.
    QCOMPARE(edit->selectedText(), QStringLiteral("1"));
  }

  void readOutsFollowTheModelWhileShown() {
    Fixture fx;
    PartWindow* w = fx.open(QStringLiteral("Step_1"));
    StepPart& step = fx.part<StepPart>(QStringLiteral("Step_1"));
    sendTick(step, 1, 6366198.0f);  // 10 pA into 6,366,198 kOhm
    // The label follows through the display timer, hence QTRY. 10 x 6,366,198 = 63,661,980
    // pA·kOhm, and one pA·kOhm is a millionth of a mV, so 63.66 here and 63.662 in neVOut.
    QTRY_COMPARE(shown(w, "nlOutput"), QStringLiteral("63.66"));
    QCOMPARE(shown(w, "neVOut"), QStringLiteral("63.662"));
    sendTick(step, 7, 6366198.0f);  // after the pulse: nothing above rest
    QTRY_COMPARE(shown(w, "nlOutput"), QStringLiteral("0.00"));

    // Hidden, the window does not follow; shown again, it catches up at once.
    w->hide();
    // Tick 2 lies in the pulse again, but the hidden window's timer is stopped, so 60 ms later the
    // label still reads 0.00.
    sendTick(step, 2, 6366198.0f);
    QTest::qWait(60);
    QCOMPARE(shown(w, "nlOutput"), QStringLiteral("0.00"));
    w->show();
    // Showing refreshes at once, with no timer wait, so QCOMPARE is enough here.
    QCOMPARE(shown(w, "nlOutput"), QStringLiteral("63.66"));
  }

  // Each string gives fill, gradient end and font as QColor::name() writes them, "-" where unset;
  // only the step window hides when switched off.
  void onRecoloursTheIcon_data() {
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("offColours");  // fill, gradient end, font
    QTest::addColumn<QString>("onColours");
    QTest::addColumn<bool>("hiddenWhenOff");
    QTest::newRow("step") << "Step_4"
                          << "#808080 - #ffffff"
                          << "#800080 - #ffffff" << true;
    QTest::newRow("synapse") << "Synapse_4"
                             << "#808080 #ffffff -"
                             << "#c0c0c0 #ffffff -" << false;
    QTest::newRow("dendrite") << "Dendrite_4"
                              << "#a6caf0 - #ffffff"
                              << "#008080 - #ffffff" << false;
    QTest::newRow("soma") << "Soma_4"
                          << "#ffffff #c0c0c0 -"
                          << "#ffffff #000080 -" << false;
    QTest::newRow("axon") << "Axon_4"
                          << "#ffffff #ffffff -"
                          << "#ffffff #c0dcc0 -" << false;
  }

  void onRecoloursTheIcon() {
    QFETCH(QString, part);
    QFETCH(QString, offColours);
    QFETCH(QString, onColours);
    QFETCH(bool, hiddenWhenOff);
    Fixture fx;
    PartWindow* w = fx.open(part);
    // Any recolouring from opening is dropped, so the count below sees only the click's.
    fx.host.colours.clear();
    auto* on = child<QCheckBox>(w, "cbOn");
    auto last = [&] {
      const FakePartWindowHost::Colours& c = fx.host.colours.back();
      return name(c.fill) + ' ' + name(c.gradientEnd) + ' ' + name(c.font);
    };

    QTest::mouseClick(on, Qt::LeftButton);
    // Exactly one recolouring per click.
    QCOMPARE(fx.host.colours.size(), size_t(1));
    QCOMPARE(fx.host.colours.back().name, part);
    QCOMPARE(last(), offColours);
    QCOMPARE(w->isHidden(), hiddenWhenOff);
    QVERIFY(!w->frame()->partOn());

    // The step window hid itself when switched off, so it is shown again before the second click.
    w->show();
    QTest::mouseClick(on, Qt::LeftButton);
    QCOMPARE(last(), onColours);
    QVERIFY(w->isVisible());
    QVERIFY(w->frame()->partOn());

    // A restore that changes the box runs the same action as a click.
    on->setChecked(false);
    QCOMPARE(last(), offColours);
    QVERIFY(!w->frame()->partOn());
  }

  // Switched off, the step still takes a tick but leaves its tag's mV null, and the display keeps
  // what tick 1 gave.
  void switchedOffStepPublishesNothingAndKeepsLastVoltage() {
    Fixture fx;
    PartWindow* w = fx.open(QStringLiteral("Step_5"));
    StepPart& step = fx.part<StepPart>(QStringLiteral("Step_5"));
    sendTick(step, 1, 6366198.0f);
    QTest::mouseClick(child<QCheckBox>(w, "cbOn"), Qt::LeftButton);
    sendTick(step, 2, 6366198.0f);
    QVERIFY(step.Tag().mV.isNull());
    w->show();
    QCOMPARE(shown(w, "nlOutput"), QStringLiteral("0.00"));  // above rest, as in the pulse
    QCOMPARE(shown(w, "neVOut"), QStringLiteral("63.662"));
  }

  // Disconnect asks only for removal of the entry; Dock asks for removal, renumbering and docking,
  // in that order. Both hide the window.
  void disconnectAndDockAskTheHost() {
    Fixture fx;
    PartWindow* dendrite = fx.open(QStringLiteral("Dendrite_7"));
    QTest::mouseClick(child<QPushButton>(dendrite, "btnDisconnect"), Qt::LeftButton);
    QCOMPARE(fx.host.calls, QStringList{QStringLiteral("RemoveEntry Dendrite_7")});
    QVERIFY(dendrite->isHidden());

    fx.host.calls.clear();
    PartWindow* soma = fx.open(QStringLiteral("Soma_3"));
    QTest::mouseClick(child<QPushButton>(soma, "btnDock"), Qt::LeftButton);
    QCOMPARE(fx.host.calls, (QStringList{QStringLiteral("RemoveEntry Soma_3"), QStringLiteral("RenumberGrid"),
                                         QStringLiteral("dockIcon Soma_3")}));
    QVERIFY(soma->isHidden());
  }

  void epspAndIpspMarkTheOutgoingRows() {
    Fixture fx;
    ConnectionTable& g = fx.circuit.Grid;
    // The rows are filled by hand; Synapse_1 is the source of rows 2 and 4 only.
    auto row = [&](int r, const char* source, const char* sink) {
      g.setCell(ConnectionTable::ColSource, r, source);
      g.setCell(ConnectionTable::ColSink, r, sink);
    };
    row(1, "Step_1", "Synapse_1");
    row(2, "Synapse_1", "Dendrite_1");
    row(3, "Synapse_2", "Dendrite_1");
    row(4, "Synapse_1", "Soma_1");
    // The ISPS cells of rows 1 to 4 joined by |, so an empty cell leaves an empty field:
    // "|Yes||Yes" marks rows 2 and 4.
    auto isps = [&] {
      QStringList cells;
      for (int r = 1; r <= 4; ++r) cells << QString::fromStdString(g.cell(ConnectionTable::ColIsps, r));
      return cells.join('|');
    };

    PartWindow* w = fx.open(QStringLiteral("Synapse_1"));
    auto* frame = w->frame();
    QCOMPARE(frame->frameColour(), QColor(192, 192, 192));
    QVERIFY(child<QRadioButton>(w, "rbEPSP")->isChecked());
    fx.host.colours.clear();
    const int drawsBefore = fx.wireDraws;

    QTest::mouseClick(child<QRadioButton>(w, "rbIPSP"), Qt::LeftButton);
    QCOMPARE(isps(), QStringLiteral("|Yes||Yes"));
    QCOMPARE(frame->frameColour(), QColor(255, 0, 0));
    QCOMPARE(name(fx.host.colours.back().fill), QStringLiteral("#ff0000"));
    // Each change of kind asks once for the wires to be redrawn.
    QCOMPARE(fx.wireDraws, drawsBefore + 1);

    QTest::mouseClick(child<QRadioButton>(w, "rbEPSP"), Qt::LeftButton);
    QCOMPARE(isps(), QStringLiteral("|||"));
    QCOMPARE(frame->frameColour(), QColor(192, 192, 192));
    QCOMPARE(name(fx.host.colours.back().fill), QStringLiteral("#c0c0c0"));
    QCOMPARE(fx.wireDraws, drawsBefore + 2);

    // Switched off, the synapse would ignore a change of kind, so neither
    // button takes one: the window keeps showing the kind in force.
    auto* epsp = child<QRadioButton>(w, "rbEPSP");
    auto* ipsp = child<QRadioButton>(w, "rbIPSP");
    QTest::mouseClick(child<QCheckBox>(w, "cbOn"), Qt::LeftButton);
    QVERIFY(!epsp->isEnabled() && !ipsp->isEnabled());
    // The colour count must not grow while the buttons are disabled.
    const size_t coloursBefore = fx.host.colours.size();
    QTest::mouseClick(ipsp, Qt::LeftButton);
    QVERIFY(epsp->isChecked());
    QCOMPARE(isps(), QStringLiteral("|||"));
    QCOMPARE(frame->frameColour(), QColor(192, 192, 192));
    QCOMPARE(fx.host.colours.size(), coloursBefore);
    // Switched off by another way (the group set works on the model): the
    // buttons follow when the window shows the part again.
    QTest::mouseClick(child<QCheckBox>(w, "cbOn"), Qt::LeftButton);
    QVERIFY(epsp->isEnabled() && ipsp->isEnabled());
    auto& model = dynamic_cast<kinetra::SynapsePart&>(fx.circuit.directory.find("Synapse_1"));
    // A change made straight on the model leaves the buttons alone until refreshControls reads the
    // model again.
    model.setOn(false);
    w->refreshControls();
    QVERIFY(!epsp->isEnabled() && !ipsp->isEnabled());
    model.setOn(true);
    w->refreshControls();
    // Back on, IPSP works again and marks the same two rows.
    QTest::mouseClick(ipsp, Qt::LeftButton);
    QCOMPARE(isps(), QStringLiteral("|Yes||Yes"));
  }

  void weightSliderSetsTheWeight() {
    Fixture fx;
    PartWindow* w = fx.open(QStringLiteral("Synapse_3"));
    SynapsePart& synapse = fx.part<SynapsePart>(QStringLiteral("Synapse_3"));
    auto* slider = child<WeightSliderWidget>(w, "slideWeight");
    QCOMPARE(slider->position(), 1);
    // w is 0 until the slider first moves; the read-out is the factor 1 + w.
    QCOMPARE(shown(w, "nlWeight"), QStringLiteral("1.00"));
    QCOMPARE(slider->barColour(), QColor(0, 255, 0));

    // One step per key: two Left presses from 1 give -1, read as 1 + (-1)/100 = 0.99, with a red
    // bar below zero.
    QTest::keyClick(slider, Qt::Key_Left);
    QTest::keyClick(slider, Qt::Key_Left);
    QCOMPARE(slider->position(), -1);
    QCOMPARE(shown(w, "nlWeight"), QStringLiteral("0.99"));
    QCOMPARE(slider->barColour(), QColor(255, 0, 0));

    // Dragging to the right end gives +100; a double click puts it back to 0.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 1, slider->height() / 2));
    // The click at the right end sets position 100, read as 1 + 100/100 = 2.00.
    QCOMPARE(synapse.TSynapseFrame1.slideWeight.position(), 100);
    QCOMPARE(shown(w, "nlWeight"), QStringLiteral("2.00"));
    QTest::mouseDClick(slider, Qt::LeftButton, {}, QPoint(slider->width() / 4, slider->height() / 2));
    QCOMPARE(slider->position(), 0);
    QCOMPARE(slider->barColour(), QColor(0, 255, 0));

    // Spikes move the slider from the model; the view follows at display rate.
    fx.circuit.STDP = true;
    // With STDP on, each spike lowers the model's position by one; from 0, three spikes give -3,
    // read as 0.97 once the view catches up.
    for (int i = 0; i < 3; ++i) synapse.ProcesssetAPFunctionMessage(TbAPMessage{});
    QTRY_COMPARE(shown(w, "nlWeight"), QStringLiteral("0.97"));
    QCOMPARE(slider->barColour(), QColor(255, 0, 0));
  }

  // Under STDP each spike lowers the weight; the window's trace shows it
  // falling through the sweep and on into the next, the newest sweep in the
  // rightmost column, red once below zero.
  void weightTraceFollowsTheWeightOverSweeps() {
    Fixture fx;
    PartWindow* w = fx.open(QStringLiteral("Synapse_3"));
    SynapsePart& synapse = fx.part<SynapsePart>(QStringLiteral("Synapse_3"));
    auto* trace = child<WeightTraceView>(w, "weightTrace");
    QVERIFY(trace);
    QVERIFY(trace->isVisible());
    QVERIFY(trace->segments().empty());  // the clock has not started

    fx.circuit.STDP = true;
    // restart sets the circuit tick and sends a reset with its first flag set, the second only at
    // tick 0; spikesAt sends a reset with the flags the other way round before its spikes.
    auto restart = [&](int tick) {
      fx.circuit.FTick = tick;
      synapse.ProcessResetFunctionMessage(TResetMessage{true, tick == 0});
    };
    auto spikesAt = [&](int tick, int n) {
      fx.circuit.FTick = tick;
      synapse.ProcessResetFunctionMessage(TResetMessage{false, true});
      for (int i = 0; i < n; ++i) synapse.ProcesssetAPFunctionMessage(TbAPMessage{});
    };
    restart(0);
    spikesAt(200, 2);  // 0 -> -0.01 (the slider starts at 1)
    spikesAt(600, 2);  // -0.03
    restart(1000);
    spikesAt(300, 3);  // -0.06
    // Six steps of 0.01 below the factor 1.
    QTRY_COMPARE(shown(w, "nlWeight"), QStringLiteral("0.94"));

    const std::vector<WeightTraceView::Segment> lines = trace->segments();
    QVERIFY(!lines.empty());
    const QLineF first = lines.front().line;
    const QLineF last = lines.back().line;
    // Screen y grows downward, so a larger y1 is a smaller weight.
    QVERIFY(last.y1() > first.y1());  // lower on screen: a smaller weight
    QVERIFY(!lines.front().negative);
    QVERIFY(lines.back().negative);
    // Sweep 2 of 5 shown: the newest stands in the last fifth.
    QVERIFY(last.x1() > trace->width() * 4.0 / 5.0 - 2);
    QVERIFY(first.x1() < trace->width() * 4.0 / 5.0);
    // Every segment must start inside the view.
    for (const auto& s : lines) QVERIFY(trace->rect().contains(s.line.p1().toPoint()));
  }

  // Not a check: with KINETRA_PART_WINDOW_SHOTS=<folder> the windows are
  // drawn into <folder>/window_<kind>.png for a person to look at.
  void pictures() {
    const QString folder = qEnvironmentVariable("KINETRA_PART_WINDOW_SHOTS");
    // Skipped, not failed, when the variable is unset, so ordinary runs pass.
    if (folder.isEmpty()) QSKIP("set KINETRA_PART_WINDOW_SHOTS to draw the windows");
    Fixture fx;
    StepPart& step = fx.part<StepPart>(QStringLiteral("Step_1"));
    // One tick into Step_1 gives its read-outs a non-zero output in the picture.
    sendTick(step, 1, 6366198.0f);
    const std::pair<const char*, const char*> kinds[] = {{"Step_1", "step"},
                                                         {"Synapse_1", "synapse"},
                                                         {"Dendrite_1", "dendrite"},
                                                         {"Soma_1", "soma"},
                                                         {"Axon_1", "axon"}};
    for (auto [part, kind] : kinds) {
      PartWindow* w = fx.open(QString::fromLatin1(part));
      // Compartments other than the synapse compute nothing until resized.
      if (w->findChild<QPushButton*>(QStringLiteral("btnResetDimensions")) && QString::fromLatin1(kind) != "synapse")
        QTest::mouseClick(child<QPushButton>(w, "btnResetDimensions"), Qt::LeftButton);
      QVERIFY(QTest::qWaitForWindowExposed(w));
      // Brings every field up to date before grab() without waiting for the display timer.
      w->refreshControls();
      // The file name comes from the kind, e.g. window_soma.png, and a failed save fails the test.
      QVERIFY(w->grab().save(QDir(folder).filePath(QStringLiteral("window_%1.png").arg(QString::fromLatin1(kind)))));
    }
  }
};

KINETRA_UI_TEST(PartWindowsTest)

#include "test_part_windows.moc"
