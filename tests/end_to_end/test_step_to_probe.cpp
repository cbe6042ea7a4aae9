// A whole circuit built by a user and run: the program's windows start up, a
// step generator and the blue probe are dragged onto the field and wired with
// two presses, and the clock runs one sweep. The blue trace must hold the
// step's pulse at ticks 1 to 5 (solid) and the dotted resting line elsewhere.
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>
#include <vector>

#include "gui_helpers.h"
#include "sim/circuit.h"
#include "ui/common/dialogs.h"
#include "ui/plan/main_window.h"
#include "ui/plan/palette.h"
#include "ui/plan/startup.h"
#include "ui/scope/oscilloscope.h"
#include "ui/scope/scope_chart.h"
#include "ui_test_registry.h"

using namespace kinetra::ui;
using namespace kinetra::ui::test;

class TestStepToProbe : public QObject {
  Q_OBJECT

 private slots:
  void pulseOnTheBlueTrace() {
    DialogAnswers answers;
    ApplicationWindows windows(hiddenStart());
    TfrmBodyPlan& main = windows.mainWindow();
    showAndActivate(main);

    toField(main, "Step_1", {60, 60});
    toField(main, "Scope_Blue", {300, 60});
    if (QTest::currentTestFailed()) return;
    wire(main, "Step_1", "Scope_Blue");
    const kinetra::TConnect row = main.circuit().Grid.getConnection(1);
    QCOMPARE(row.Source, std::string("Step_1"));
    QCOMPARE(row.Sink, std::string("Scope_Blue"));

    auto* osc = qobject_cast<TfrmOscilloscope*>(windows.oscilloscope());
    QVERIFY(osc);
    QVERIFY(!osc->liveClock().isActive());
    // One sweep over the default range: the first event runs the restart and
    // tick 0, then ticks 1 .. 999; the next event would wrap.
    for (int event = 0; event < 1000; ++event) osc->clockStep();
    QCOMPARE(main.circuit().FTick, 1000);
    QVERIFY(answers.messages.isEmpty());

    const double rest = main.circuit().FVr;
    const ScopeChart::Layer& blue = osc->Scope().chartLayer(1);
    const SweepRecorder::Track& blueTrack = osc->Scope().recorder().track(1);
    QVERIFY(blueTrack.sampled.size() >= 1000);
    for (int tick = 0; tick < 1000; ++tick) {
      QVERIFY2(blueTrack.sampled[tick], qPrintable(QString::number(tick)));
      if (tick >= 1 && tick <= 5) {
        // 10 pA into the probe's 127402.54 kOhm: about 1.27 mV above rest.
        QVERIFY2(std::abs(blueTrack.samples[tick] - rest - 1.274) < 0.01,
                 qPrintable(QString::number(blueTrack.samples[tick])));
      } else {
        QCOMPARE(blueTrack.samples[tick], rest);
      }
    }
    // Drawn as: dots at rest up to tick 1, one solid stretch for the pulse
    // (the jump at 1, the drop at 6, the flat step to 7), dots to the end.
    std::vector<const ScopeChart::Run*> solid;
    for (const auto& run : blue.runs) {
      QCOMPARE(run.colour, QColor(0, 0, 255));
      if (run.style == kinetra::PenStyle::Solid) solid.push_back(&run);
    }
    QCOMPARE(solid.size(), std::size_t(1));
    QCOMPARE(solid[0]->points.front(), QPointF(1, rest));
    QCOMPARE(solid[0]->points.back(), QPointF(7, rest));
    QCOMPARE(blue.runs.front().style, kinetra::PenStyle::Dot);
    QCOMPARE(blue.runs.back().style, kinetra::PenStyle::Dot);
    QCOMPARE(blue.runs.back().points.back(), QPointF(1000, rest));
    // No other probe drew.
    for (int layer = 2; layer <= 4; ++layer) QCOMPARE(osc->Scope().itemCount(layer), 0);

    // The wrap clears the trace; the next sweep starts at the left end.
    osc->clockStep();
    QCOMPARE(main.circuit().FTick, 0);
    QCOMPARE(osc->Scope().itemCount(1), 0);
  }

 private:
  static void toField(TfrmBodyPlan& main, const char* name, QPoint at) {
    dragToField(main, name, at);
    PartIcon* icon = main.icon(name);
    QCOMPARE(icon->parentWidget(), static_cast<QWidget*>(main.pnlField()));
  }
};

KINETRA_UI_TEST(TestStepToProbe)

#include "test_step_to_probe.moc"
