// What the oscilloscope's numbers tell a student: the rate over the range
// beside the firing rate from the first spike to the last, the export with its
// time in ms and a spike column per probe, the step's and the synapse's
// read-outs with their units, a probe's scale shown only while the probe is
// on the field, its vertical zoom, and markers snapped to a peak or trough.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <vector>

#include "gui_helpers.h"
#include "sim/circuit.h"
#include "sim/scope_probe.h"
#include "sim/synapse.h"
#include "ui/common/dialogs.h"
#include "ui/parts/controls_widgets.h"
#include "ui/plan/main_window.h"
#include "ui/plan/startup.h"
#include "ui/scope/markers.h"
#include "ui/scope/oscilloscope.h"
#include "ui/scope/read_outs.h"
#include "ui/scope/scope_chart.h"
#include "ui/scope/scope_probe_window.h"
#include "ui_test_registry.h"

using namespace kinetra;
using namespace kinetra::ui;
using namespace kinetra::ui::test;

namespace {

QString number(double v) {
  return QLocale().toString(v, 'f', 1);
}

// A copy of a shipped example, for a start that may write it.
QString exampleCopy(const QTemporaryDir& dir, const char* name) {
  const QString copy = dir.filePath(QStringLiteral("plan.pln"));
  QFile::copy(QStringLiteral(KINETRA_EXAMPLES_DIR "/") + QLatin1String(name) + QStringLiteral(".pln"), copy);
  return copy;
}

// Clock steps until the sweep stands at `tick`.
void runTo(TfrmOscilloscope& osc, const Circuit& circuit, int tick) {
  for (int guard = 0; guard < 3000 && circuit.FTick != tick; ++guard) osc.clockStep();
}

bool scaleShown(TfrmOscilloscope& osc, const char* probe) {
  return osc.Scope().scaleY(scopeProbeStyle(probe).scale())->visible();
}

}  // namespace

class TestReadOuts : public QObject {
  Q_OBJECT

 private slots:
  // rs_spike_train: a 700-tick pulse (ticks 100 to 799) in a sweep of 1000
  // ticks, the soma on the red probe. The rate over the range divides its
  // spikes by the whole second shown; the firing rate by the time from the
  // first spike to the last. Both are read against the exported traces.
  void firingRateAndExportOfA700TickPulse() {
    QTemporaryDir dir;
    DialogAnswers answers;
    ApplicationWindows windows(hiddenStart(exampleCopy(dir, "rs_spike_train"), true));
    Circuit& circuit = windows.mainWindow().circuit();
    auto* osc = qobject_cast<TfrmOscilloscope*>(windows.oscilloscope());
    QVERIFY(osc);
    runTo(*osc, circuit, 999);
    QCOMPARE(circuit.FTick, 999);

    answers.fileAnswers << dir.filePath(QStringLiteral("sweep.csv")) << QString();  // no picture
    osc->exportSweep();
    QFile csvFile(dir.filePath(QStringLiteral("sweep.csv")));
    QVERIFY(csvFile.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csvFile.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList header = lines.first().split(QLatin1Char(','));
    // The columns scripts read stay first and in their order; the new ones follow.
    QCOMPARE(header, (QStringList{"tick", "Scope_Blue", "Scope_Red", "Scope_Green", "Scope_Black", "ms",
                                  "Scope_Blue.spike", "Scope_Red.spike", "Scope_Green.spike", "Scope_Black.spike"}));
    const int red = header.indexOf(QStringLiteral("Scope_Red"));
    const int redSpike = header.indexOf(QStringLiteral("Scope_Red.spike"));
    const int ms = header.indexOf(QStringLiteral("ms"));
    std::vector<int> spikes;
    int drawn = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const QStringList row = lines[i].split(QLatin1Char(','));
      QCOMPARE(row.size(), header.size());
      QCOMPARE(row[ms], row[0]);  // at 1.0 ms per tick
      if (row[red].isEmpty()) {
        QVERIFY(row[redSpike].isEmpty());
        continue;
      }
      ++drawn;
      QVERIFY(row[redSpike] == QLatin1String("0") || row[redSpike] == QLatin1String("1"));
      if (row[redSpike] == QLatin1String("1")) spikes.push_back(row[0].toInt());
      QVERIFY(row[header.indexOf(QStringLiteral("Scope_Blue.spike"))] != QLatin1String("1"));  // a dendrite
    }
    QVERIFY(drawn >= 999);
    const int n = static_cast<int>(spikes.size());
    QVERIFY2(n >= 5, qPrintable(QString::number(n)));
    QVERIFY(spikes.front() >= 100 && spikes.back() <= 800);  // only while the pulse runs

    const ReadOutLine& line = osc->readOuts().line(2);
    QCOMPARE(line.spikes, QStringLiteral("%1 spikes").arg(n));
    QCOMPARE(line.rate, QStringLiteral("range %1 Hz").arg(number(n * 1000.0 / drawn)));
    const double firing = 1000.0 * (n - 1) / (spikes.back() - spikes.front());
    QCOMPARE(line.firing, QStringLiteral("firing %1 Hz").arg(number(firing)));
    QVERIFY(firing > n * 1.2);  // what the rate over the whole range hides

    // The read-outs file says the same, each rate named.
    QFile readOuts(dir.filePath(QStringLiteral("sweep-readouts.txt")));
    QVERIFY(readOuts.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readOuts.readAll());
    QVERIFY2(text.contains(line.rate) && text.contains(line.firing), qPrintable(text));
  }

  // At 0.5 ms per tick the export's ms column is half the tick.
  void exportTimeInMsAtAnotherResolution() {
    OscilloscopeFixture scope;
    ScopeChart& chart = scope.osc.Scope();
    int tick = -1;
    chart.setTickSource([&] { return tick; });
    for (double mv : {-60.0, -50.0, -40.0}) {
      ++tick;
      chart.SetActiveLayer(2);
      chart.MoveTo(tick, mv);
      chart.DrawTo(tick + 1, mv);
      if (mv == -40.0) chart.MarkSpike(tick);
    }
    QCOMPARE(chart.recorder().tracesCsv({"B", "R", "G", "K"}, false, 0.5),
             QStringLiteral("tick,B,R,G,K,ms,B.spike,R.spike,G.spike,K.spike\n"
                            "0,,-60,,,0,,0,,\n"
                            "1,,-50,,,0.5,,0,,\n"
                            "2,,-40,,,1,,1,,\n"));
  }

  // The step's Output is above rest, as everything the parts exchange: the
  // pulse's voltage during it, 0 outside. The synapse's weight is a factor.
  void stepOutputAndWeightSayWhatTheyAre() {
    QTemporaryDir dir;
    DialogAnswers answers;
    ApplicationWindows windows(hiddenStart(exampleCopy(dir, "rs_spike_train"), true));
    TfrmBodyPlan& main = windows.mainWindow();
    Circuit& circuit = main.circuit();
    auto* osc = qobject_cast<TfrmOscilloscope*>(windows.oscilloscope());
    QWidget* step = main.partWindow(QStringLiteral("Step_1"));
    step->show();
    auto* output = child<NumLabWidget>(step, "nlOutput");
    QCOMPARE(output->rightText(), QStringLiteral("mV above Vr"));
    runTo(*osc, circuit, 50);
    output->refresh();
    QCOMPARE(output->valueText(), QStringLiteral("0.00"));
    runTo(*osc, circuit, 400);
    output->refresh();
    QVERIFY(output->valueText().toDouble() > 0);
    QCOMPARE(output->valueText(), QString::asprintf("%.2f", circuit.directory.find("Step_1").Tag().mV.toDouble()));
    runTo(*osc, circuit, 900);
    output->refresh();
    QCOMPARE(output->valueText(), QStringLiteral("0.00"));

    // The weight shows as the factor the synapse's output is multiplied by.
    QWidget* synapse = main.partWindow(QStringLiteral("Synapse_1"));
    auto* weight = child<NumLabWidget>(synapse, "nlWeight");
    QCOMPARE(weight->leftText(), QString::fromUtf8("Weight \u00d7"));
    auto& synapsePart = dynamic_cast<SynapsePart&>(circuit.directory.find("Synapse_1"));
    synapsePart.TSynapseFrame1.slideWeight.setPosition(50);
    weight->refresh();
    QCOMPARE(synapsePart.TSynapseFrame1.nlWeight.value(), 0.5);
    QCOMPARE(weight->valueText(), QStringLiteral("1.50"));
  }

  // A scale shows while its probe is on the field and switched on: none on
  // an empty field, its own once a probe is placed, gone with "On" off or
  // "Dock".
  void scaleShowsWhileItsProbeIsOnTheField() {
    QTemporaryDir dir;
    DialogAnswers answers;
    ApplicationWindows windows(hiddenStart(dir.filePath(QStringLiteral("default.ini"))));
    TfrmBodyPlan& main = windows.mainWindow();
    auto* osc = qobject_cast<TfrmOscilloscope*>(windows.oscilloscope());
    showAndActivate(main);
    for (const char* probe : {"Scope_Blue", "Scope_Red", "Scope_Green", "Scope_Black"})
      QVERIFY2(!scaleShown(*osc, probe), probe);
    dragToField(main, "Scope_Red", {200, 150});
    QVERIFY(scaleShown(*osc, "Scope_Red"));
    QVERIFY(!scaleShown(*osc, "Scope_Blue") && !scaleShown(*osc, "Scope_Green") && !scaleShown(*osc, "Scope_Black"));
    auto* window = qobject_cast<ScopeProbeWindow*>(main.partWindow(QStringLiteral("Scope_Red")));
    window->show();
    QTest::mouseClick(window->cbOn(), Qt::LeftButton, {}, QPoint(4, window->cbOn()->height() / 2));
    QVERIFY(!window->cbOn()->isChecked());
    QVERIFY(!scaleShown(*osc, "Scope_Red"));
    QTest::mouseClick(window->cbOn(), Qt::LeftButton, {}, QPoint(4, window->cbOn()->height() / 2));
    QVERIFY(scaleShown(*osc, "Scope_Red"));
    QTest::mouseClick(child<QPushButton>(window, "btnDock"), Qt::LeftButton);
    QVERIFY(!main.isOnField(*main.icon(QStringLiteral("Scope_Red"))));
    QVERIFY(!scaleShown(*osc, "Scope_Red"));

    // A plan's probes on the field show their scales from the start.
    ApplicationWindows example(hiddenStart(exampleCopy(dir, "rs_spike_train"), true));
    showAndActivate(example.mainWindow());
    auto* exampleOsc = qobject_cast<TfrmOscilloscope*>(example.oscilloscope());
    QVERIFY(scaleShown(*exampleOsc, "Scope_Blue") && scaleShown(*exampleOsc, "Scope_Red"));
    QVERIFY(!scaleShown(*exampleOsc, "Scope_Green") && !scaleShown(*exampleOsc, "Scope_Black"));
  }

  // The zoom list in a probe's window: ×5 shows a fifth of the scale with
  // rest where it was; the plan keeps it; Reset goes back to ×1.
  void probeZoomKeptInThePlan() {
    QTemporaryDir dir;
    const QString plan = exampleCopy(dir, "rs_spike_train");
    DialogAnswers answers;
    double restAt = 0;
    {
      ApplicationWindows windows(hiddenStart(plan, false));
      TfrmBodyPlan& main = windows.mainWindow();
      showAndActivate(main);
      auto* osc = qobject_cast<TfrmOscilloscope*>(windows.oscilloscope());
      QCPAxis* scale = osc->Scope().scaleY(scopeProbeStyle("Scope_Red").scale());
      const double rest = main.circuit().FVr;
      const QCPRange before = scale->range();
      restAt = (rest - before.lower) / before.size();
      auto* window = qobject_cast<ScopeProbeWindow*>(main.partWindow(QStringLiteral("Scope_Red")));
      window->show();
      QCOMPARE(window->cbZoom()->currentText(), QString::fromUtf8("\u00d71"));
      window->cbZoom()->setFocus();
      QTest::keyClick(window->cbZoom(), Qt::Key_Down);
      QTest::keyClick(window->cbZoom(), Qt::Key_Down);
      QCOMPARE(window->cbZoom()->currentText(), QString::fromUtf8("\u00d75"));
      QVERIFY(qAbs(scale->range().size() - before.size() / 5) < 1e-9);
      QVERIFY(qAbs((rest - scale->range().lower) / scale->range().size() - restAt) < 1e-9);
      windows.mainWindow().saveStateAtExit();
    }
    {
      ApplicationWindows again(hiddenStart(plan, false));
      TfrmBodyPlan& main = again.mainWindow();
      auto* window = qobject_cast<ScopeProbeWindow*>(main.partWindow(QStringLiteral("Scope_Red")));
      window->show();
      QCOMPARE(window->cbZoom()->currentText(), QString::fromUtf8("\u00d75"));
      auto* osc = qobject_cast<TfrmOscilloscope*>(again.oscilloscope());
      QCPAxis* scale = osc->Scope().scaleY(scopeProbeStyle("Scope_Red").scale());
      QVERIFY(qAbs(scale->range().size() - 115.0 / 5) < 1e-9);
      QTest::mouseClick(child<QPushButton>(window, "btnReset"), Qt::LeftButton);
      QCOMPARE(window->cbZoom()->currentText(), QString::fromUtf8("\u00d71"));
      QCOMPARE(scale->range().upper, 60.0);
      QCOMPARE(scale->range().lower, -80.0);
    }
  }

  // Shift with a marker's click puts it on the peak or trough of its probe's
  // trace nearest to the click; a plain click stays where it was.
  void shiftSnapsAMarkerToTheNearestTurn() {
    OscilloscopeFixture scope;
    auto& [circuit, osc] = scope;
    circuit.FVr = -60.0f;
    QVERIFY(scope.show());
    ScopeChart& chart = osc.Scope();
    int tick = -1;
    chart.setTickSource([&] { return tick; });
    // A bump with its top at tick 400 (-20 mV) on a 1000-tick sweep.
    double previous = -60;
    for (int t = 0; t < 1000; ++t) {
      const double mv = -20.0 - std::abs(t - 400) * 0.2;
      ++tick;
      chart.SetActiveLayer(2);
      chart.MoveTo(tick, previous);
      chart.DrawTo(tick + 1, mv);
      previous = mv;
    }
    const int markLayer = scopeProbeStyle("Scope_Red").markerLayer();
    osc.setMarkLayer(markLayer);
    const QPointF click = chart.R2M(markLayer, 380, -40);
    QTest::mouseClick(&chart, Qt::LeftButton, Qt::ShiftModifier, click.toPoint());
    const ScopeMarkers::Memory& m = osc.markers(markLayer);
    QCOMPARE(m.leftX, 401.0f);  // tick 400's value ends its segment at 401
    QCOMPARE(m.leftY, -20.0f);
    QTest::mouseClick(&chart, Qt::RightButton, {}, click.toPoint());
    QVERIFY(qAbs(m.rightX - 380.0f) < 3 && qAbs(m.rightY + 40.0f) < 3);
  }
};

KINETRA_UI_TEST(TestReadOuts)

#include "test_read_outs.moc"
