// The oscilloscope as a user meets it: traces buffered and repainted at
// display rate, the range slider's gap rule, the resolution, measurement
// markers, the crosshair feeding "Pause At:", errors inside a tick, and the
// scope probe windows.
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <optional>
#include <stdexcept>

#include "gui_helpers.h"
#include "sim/circuit.h"
#include "sim/controls.h"
#include "sim/scope_probe.h"
#include "ui/common/dialogs.h"
#include "ui/parts/part_window_host.h"
#include "ui/scope/oscilloscope.h"
#include "ui/scope/range_slider.h"
#include "ui/scope/scope_chart.h"
#include "ui/scope/scope_probe_window.h"
#include "ui_test_registry.h"

using namespace kinetra;
using namespace kinetra::ui;
using namespace kinetra::ui::test;

namespace {

class FakeHost : public PartWindowHost {
 public:
  QStringList calls;
  struct Colours {
    std::optional<QColor> fill, gradientEnd, font;
  };
  Colours lastColours;
  void RemoveEntry(const QString& name) override { calls << "RemoveEntry " + name; }
  void RenumberGrid() override { calls << "RenumberGrid"; }
  void dockIcon(const QString& name) override { calls << "dockIcon " + name; }
  void PositionScopeIcon(const QString& name) override { calls << "PositionScopeIcon " + name; }
  void setIconColours(const QString& name, std::optional<QColor> fill, std::optional<QColor> gradientEnd,
                      std::optional<QColor> font) override {
    calls << "setIconColours " + name;
    lastColours = {fill, gradientEnd, font};
  }
};

void registerProbes(Circuit& circuit) {
  for (const char* name : {"Scope_Blue", "Scope_Red", "Scope_Green", "Scope_Black"})
    circuit.directory.registerClass(
        name, [&circuit](const std::string& n) { return std::make_unique<ScopeProbePart>(n, circuit); });
}

// A source whose output moves on every computation, also while the clock
// holds one tick: what a firing soma does at a held tick.
class Drifting : public Part {
 public:
  explicit Drifting(const std::string& name) : Part(name) {}
  void ProcessResetFunctionMessage(const TResetMessage&) override {}
  void ProcessSetFunctionMessage(const TSetMessage& msg) override {
    if (msg.Command) TagRec.mV = SignalValue(static_cast<double>(++computed));
  }
  int computed = 0;
};

QLineEdit* edit(QWidget& w, const char* name) {
  return w.findChild<QLineEdit*>(QString::fromLatin1(name));
}

}  // namespace

class TestOscilloscope : public QObject {
  Q_OBJECT

 private slots:
  void chartBuffersDrawingIntoRunsPerLayer() {
    ScopeChart chart;
    int tick = 0;
    chart.setTickSource([&] { return tick; });
    chart.SetActiveLayer(1);
    chart.SetDataColor(Rgb{0, 0, 255});
    chart.SetPenStyle(PenStyle::Solid);
    // Two ticks of a ramp continue one polyline: MoveTo lands on the pen.
    chart.MoveTo(0, -60);
    chart.DrawTo(1, -50);
    tick = 1;
    chart.MoveTo(1, -50);
    chart.DrawTo(2, -40);
    QCOMPARE(chart.chartLayer(1).runs.size(), std::size_t(1));
    QCOMPARE(chart.chartLayer(1).runs[0].points.size(), std::size_t(3));
    // A change of pen starts a new run even where the line continues.
    tick = 2;
    chart.SetPenStyle(PenStyle::Dot);
    chart.MoveTo(2, -40);
    chart.DrawTo(3, -40);
    QCOMPARE(chart.chartLayer(1).runs.size(), std::size_t(2));
    QCOMPARE(chart.itemCount(1), 3);

    tick = 0;
    chart.SetActiveLayer(2);
    chart.SetPenStyle(PenStyle::Solid);
    chart.MoveTo(0, -60);
    chart.DrawTo(1, -60);
    chart.SetActiveLayer(5);
    chart.MarkAt(10, -20, MarkSymbol::LeftMarker);
    chart.MarkAt(10, -20, MarkSymbol::LeftMarker);  // a duplicate adds nothing
    chart.Text(10, -20, 8, "X", -4, 3, TextAlign::Right);
    QCOMPARE(chart.itemCount(5), 2);

    // The export sees each probe's last DrawTo per tick, absolute mV.
    const QString csv = chart.tracesCsv({"Scope_Blue", "Scope_Red", "Scope_Green", "Scope_Black"});
    QCOMPARE(csv, QString("tick,Scope_Blue,Scope_Red,Scope_Green,Scope_Black\n"
                          "0,-50,-60,,\n"
                          "1,-40,,,\n"
                          "2,-40,,,\n"));

    chart.RemoveItemsByLayer(1);
    QCOMPARE(chart.itemCount(1), 0);
    QCOMPARE(chart.itemCount(2), 1);
    QCOMPARE(chart.itemCount(5), 2);
    QVERIFY(!chart.tracesCsv({}).contains("\n1,"));
    chart.ClearGraf();
    for (int layer = 1; layer <= ScopeChart::kLayerCount; ++layer) QCOMPARE(chart.itemCount(layer), 0);
  }

  // Held at "Pause At:", every event runs the same tick again. The chart keeps
  // only the latest drawing of that tick, joined to the one before, so a sweep
  // held for an hour holds as many items as one held for a second.
  void heldTickKeepsOnePieceOnTheChart() {
    OscilloscopeFixture scope;
    auto& [circuit, osc] = scope;
    registerProbes(circuit);
    circuit.directory.registerClass("Step_1", [](const std::string& n) { return std::make_unique<Drifting>(n); });
    circuit.Grid.setCell(ConnectionTable::ColSource, 1, "Step_1");
    circuit.Grid.setCell(ConnectionTable::ColSink, 1, "Scope_Blue");
    circuit.Grid.setCell(ConnectionTable::ColSourcePort, 1, "0");
    circuit.Grid.setCell(ConnectionTable::ColSinkPort, 1, "0");
    osc.FormCreate();
    osc.liveClock().stop();
    osc.setPauseValue(20);
    osc.findChild<QPushButton*>("btnPauseAt")->setChecked(true);
    const ScopeChart::Layer& blue = osc.Scope().chartLayer(1);
    for (int event = 0; event < 30; ++event) osc.clockStep();
    QCOMPARE(circuit.FTick, 19);
    const int items = osc.Scope().itemCount(1);
    const std::size_t runs = blue.runs.size();
    for (int event = 0; event < 2000; ++event) osc.clockStep();
    QCOMPARE(circuit.FTick, 19);
    QCOMPARE(osc.Scope().itemCount(1), items);
    QCOMPARE(blue.runs.size(), runs);
    // What shows at the held tick is the latest computation, reached without
    // a gap from where tick 18 ended.
    const auto& source = static_cast<Drifting&>(circuit.directory.find("Step_1"));
    const double rest = circuit.FVr;
    QCOMPARE(blue.runs.back().points.back(), QPointF(20, rest + source.computed));
    const auto& points = blue.runs.back().points;
    QCOMPARE(points[points.size() - 3].x(), 19.0);
    QCOMPARE(points[points.size() - 2], QPointF(19, rest + source.computed - 1));
    QCOMPARE(blue.samples[19], rest + source.computed);

    // Released, the next event runs the held tick once more and moves on;
    // from then on the trace grows by one piece a tick.
    osc.findChild<QPushButton*>("btnPauseAt")->setChecked(false);
    for (int event = 0; event < 10; ++event) osc.clockStep();
    QCOMPARE(circuit.FTick, 29);
    QCOMPARE(osc.Scope().itemCount(1), items + 9);
  }

  void chartPaintsAtFrameRateNeverWhileSuppressed() {
    ScopeChart chart;
    chart.resize(600, 400);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    chart.flushFrame();
    const int base = chart.paintCount();
    chart.flushFrame();
    QCOMPARE(chart.paintCount(), base);  // nothing new: no repaint

    // A tick draws while suppressed; a frame in between does not paint.
    chart.SuppressPaint();
    chart.SetActiveLayer(1);
    for (int t = 0; t < 50; ++t) {
      chart.MoveTo(t, -60);
      chart.DrawTo(t + 1, -60);
    }
    chart.flushFrame();
    QCOMPARE(chart.paintCount(), base);
    // Released: the fifty ticks cost one repaint.
    chart.ReleasePaint();
    chart.flushFrame();
    chart.flushFrame();
    QCOMPARE(chart.paintCount(), base + 1);
  }

  void rangeGapRule_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<bool>("rightMoved");
    QTest::addColumn<int>("wantLeft");
    QTest::addColumn<int>("wantRight");
    QTest::newRow("right far enough") << 0 << 999 << true << 0 << 999;
    QTest::newRow("right to within 25 is pushed 25 beyond") << 100 << 110 << true << 100 << 135;
    QTest::newRow("right exactly 25 beyond is pushed again") << 100 << 125 << true << 100 << 150;
    QTest::newRow("right dragged onto the left thumb") << 100 << 100 << true << 100 << 150;
    QTest::newRow("left to within 25 is pushed back") << 490 << 500 << false << 465 << 500;
    QTest::newRow("left dragged past the right thumb") << 510 << 500 << false << 460 << 500;
    QTest::newRow("slider end stops the right: left gives way") << 990 << 995 << true << 974 << 1000;
    QTest::newRow("slider start stops the left: right gives way") << 0 << 10 << false << 0 << 26;
  }

  void rangeGapRule() {
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(bool, rightMoved);
    QFETCH(int, wantLeft);
    QFETCH(int, wantRight);
    const RangeGap g = enforceRangeGap(left, right, rightMoved, 1000);
    QCOMPARE(g.left, wantLeft);
    QCOMPARE(g.right, wantRight);
    QVERIFY(g.right - g.left > 25);
  }

  void draggingThumbsMovesTheTimeAxis() {
    OscilloscopeFixture scope;
    auto& [circuit, osc] = scope;
    QVERIFY(scope.show());
    RangeSlider& slider = osc.sliderRange();
    ScopeChart& chart = osc.Scope();

    // Drag the right thumb with the mouse to about 400.
    const int y = slider.height() / 2;
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(slider.pixelOf(999), y));
    QMouseEvent move(QEvent::MouseMove, QPointF(slider.pixelOf(400), y),
                     slider.mapToGlobal(QPointF(slider.pixelOf(400), y)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&slider, &move);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(slider.pixelOf(400), y));
    const int right = slider.PositionRight();
    QVERIFY(std::abs(right - 400) <= 3);
    QCOMPARE(chart.XHigh(), double(right));
    QCOMPARE(edit(osc, "neright")->text(), QString::number(right));

    // The crosshair beyond the new right end comes back to 10 before it.
    chart.setCrossHairPos(700, 0);
    slider.setPositionRight(300);
    QCOMPARE(chart.CrossHairPosX(), 290.0);

    // The left thumb pushed close to the right one backs off by 25.
    slider.setPositionLeft(290);
    QCOMPARE(slider.PositionLeft(), 265);
    QCOMPARE(chart.XLow(), 265.0);
    QCOMPARE(edit(osc, "neLeft")->text(), QString("265"));
  }

  void resolutionSetsTauAxisAndSlider() {
    OscilloscopeFixture scope;
    auto& [circuit, osc] = scope;
    auto* combo = osc.findChild<QComboBox*>("cbResolution");
    QVERIFY(combo);
    QCOMPARE(combo->count(), 5);
    QCOMPARE(combo->itemText(2), QString("0.5"));

    osc.chooseResolution(3);  // "0.25"
    QCOMPARE(circuit.Ftau, 0.25f);
    QCOMPARE(osc.Scope().XHigh(), 250.0);
    QCOMPARE(osc.sliderRange().maximum(), 250);
    QCOMPARE(osc.sliderRange().PositionRight(), 250);
    QCOMPARE(osc.PositionRight(), 250);

    // A left thumb beyond the new end does not leave the thumbs too close.
    osc.chooseResolution(0);
    osc.sliderRange().setPositionLeft(600);
    osc.chooseResolution(4);  // "0.125"
    QCOMPARE(osc.sliderRange().PositionRight(), 125);
    QVERIFY(osc.sliderRange().PositionRight() - osc.sliderRange().PositionLeft() > 25);
  }

  void markersReplaceJoinAndReset() {
    OscilloscopeFixture scope;
    auto& [circuit, osc] = scope;
    circuit.FVr = -60.0f;
    QVERIFY(scope.show());
    ScopeChart& chart = osc.Scope();
    auto* blue = osc.findChild<MarkerShape*>("shLayerBlue");
    QVERIFY(blue);
    QTest::mouseClick(blue, Qt::LeftButton);
    QCOMPARE(osc.MarkLayer, 5);
    QCOMPARE(blue->fillColour(), QColor(0, 0, 255));

    const QPoint a = chart.R2M(5, 100, -30).toPoint();
    const QPoint b = chart.R2M(5, 300, -50).toPoint();
    const QPoint c = chart.R2M(5, 200, -20).toPoint();

    QTest::mouseClick(&chart, Qt::LeftButton, {}, a);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, a + QPoint(20, 0));  // replaces the first
    const auto& layer = chart.chartLayer(5);
    QCOMPARE(layer.marks.size(), std::size_t(1));
    QCOMPARE(layer.labels.size(), std::size_t(1));
    QCOMPARE(layer.segments, 0);

    QTest::mouseClick(&chart, Qt::RightButton, {}, b);
    QCOMPARE(layer.marks.size(), std::size_t(2));
    QCOMPARE(layer.labels.size(), std::size_t(2));
    QCOMPARE(layer.segments, 1);  // the joining line
    const auto& mem = osc.markers(5);
    QVERIFY(std::abs(mem.rightX - 300) < 2);
    // Labels read ticks and mV above rest.
    const QString rightLabel = mem.labelRight;
    QVERIFY2(rightLabel.startsWith("X: ") && rightLabel.contains(QChar(10) + QString("Y:")), qPrintable(rightLabel));
    QVERIFY2(rightLabel.endsWith(QLocale().toString(double(mem.rightY) - circuit.FVr, 'f', 1)), qPrintable(rightLabel));

    // A new left marker redraws the right one with its old label.
    QTest::mouseClick(&chart, Qt::LeftButton, {}, c);
    QCOMPARE(layer.marks.size(), std::size_t(2));
    QCOMPARE(layer.labels[1].text, rightLabel);
    QCOMPARE(layer.segments, 1);
    QVERIFY(std::abs(osc.markers(5).leftX - 200) < 2);

    // Toggling the shape off clears its layer but keeps it the click target.
    QTest::mouseClick(blue, Qt::LeftButton);
    QCOMPARE(chart.itemCount(5), 0);
    QCOMPARE(osc.MarkLayer, 5);
    QCOMPARE(blue->gradientEndColour(), QColor(Qt::white));

    // Reset: no marker layer, layers 5..8 empty, remembered points gone.
    auto* red = osc.findChild<MarkerShape*>("shLayerRed");
    QTest::mouseClick(red, Qt::LeftButton);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, a);
    QCOMPARE(chart.itemCount(6), 2);
    QTest::mouseClick(osc.findChild<MarkerShape*>("shLayerNone"), Qt::LeftButton);
    QCOMPARE(osc.MarkLayer, 0);
    QCOMPARE(chart.itemCount(6), 0);
    QCOMPARE(red->fillColour(), QColor(Qt::white));
    QVERIFY(!red->selected);
    QCOMPARE(osc.markers(6).leftX, 0.0f);
    QCOMPARE(osc.markers(5).rightX, 0.0f);
    QCOMPARE(osc.markers(5).labelRight, rightLabel);  // labels stay
  }

  // A point on the left edge of the time axis reads x = 0, which means "no
  // marker": it is not redrawn when its partner is set. A button other than
  // left or right only clears the layer.
  void markerAtZeroIsNotRedrawnAndOtherButtonsOnlyClear() {
    OscilloscopeFixture scope;
    auto& [circuit, osc] = scope;
    circuit.FVr = -60.0f;
    QVERIFY(scope.show());
    ScopeChart& chart = osc.Scope();
    QTest::mouseClick(osc.findChild<MarkerShape*>("shLayerGreen"), Qt::LeftButton);
    QCOMPARE(osc.MarkLayer, 7);

    const QPoint atZero = chart.R2M(7, 0, -30).toPoint();
    double x = 1, y = 0;
    chart.M2R(7, atZero.x(), atZero.y(), x, y);
    QCOMPARE(x, 0.0);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, atZero);
    QCOMPARE(osc.markers(7).leftX, 0.0f);
    QCOMPARE(chart.chartLayer(7).marks.size(), std::size_t(1));

    QTest::mouseClick(&chart, Qt::RightButton, {}, chart.R2M(7, 400, -40).toPoint());
    const auto& layer = chart.chartLayer(7);
    QCOMPARE(layer.marks.size(), std::size_t(1));  // only the right marker
    QCOMPARE(layer.labels.size(), std::size_t(1));
    QCOMPARE(layer.segments, 0);  // no joining line
    QCOMPARE(layer.marks[0].symbol, MarkSymbol::RightMarker);
    QCOMPARE(layer.marks[0].colour, QColor(0, 128, 0));
    QCOMPARE(layer.labels[0].dx, 5);
    QCOMPARE(layer.labels[0].dy, 3);
    QCOMPARE(layer.labels[0].align, TextAlign::Left);

    QTest::mouseClick(&chart, Qt::MiddleButton, {}, chart.R2M(7, 500, -40).toPoint());
    QCOMPARE(chart.itemCount(7), 0);
    QVERIFY(std::abs(osc.markers(7).rightX - 400) < 2);  // the remembered point stays
  }

  // The create handler after the saved state was read back: the resolution
  // the box shows is applied as if chosen (Ftau, axis, slider), so what is
  // shown is what runs; the right end of the range survives within it; the
  // probe scales start at -80..60 and the chart is cleared.
  void createHandlerAppliesTheRestoredResolution_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("right");
    QTest::addColumn<float>("tau");
    QTest::addColumn<QString>("showsAfter");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("rightAfter");
    struct Row {
      const char* name;
      const char* shown;
      const char* right;
      float tau;
      const char* showsAfter;
      int maximum, rightAfter;
    };
    const Row rows[] = {
        {"first item", "1.0", "600", 1.0f, "1.0", 1000, 600},
        {"0.25", "0.25", "200", 0.25f, "0.25", 250, 200},
        {"end beyond the resolution", "0.25", "600", 0.25f, "0.25", 250, 250},
        {"comma locale", "0,5", "400", 0.5f, "0.5", 500, 400},
        {"not an item", "0.3", "600", 1.0f, "1.0", 1000, 600},
        {"junk", "fast", "600", 1.0f, "1.0", 1000, 600},
    };
    for (const Row& r : rows)
      QTest::newRow(r.name) << QString(r.shown) << QString(r.right) << r.tau << QString(r.showsAfter) << r.maximum
                            << r.rightAfter;
  }
  void createHandlerAppliesTheRestoredResolution() {
    QFETCH(QString, shown);
    QFETCH(QString, right);
    QFETCH(float, tau);
    QFETCH(QString, showsAfter);
    QFETCH(int, maximum);
    QFETCH(int, rightAfter);
    OscilloscopeFixture scope;
    auto& [circuit, osc] = scope;
    circuit.Ftau = 0.5f;
    circuit.FTick = 77;
    edit(osc, "neright")->setText(right);
    auto* combo = osc.findChild<QComboBox*>("cbResolution");
    combo->setEditText(shown);
    ScopeChart& chart = osc.Scope();
    chart.SetActiveLayer(5);
    chart.MarkAt(100, -20, MarkSymbol::LeftMarker);
    chart.SetActiveLayer(1);
    chart.MoveTo(0, -60);
    chart.DrawTo(1, -60);

    osc.FormCreate();
    osc.liveClock().stop();
    QCOMPARE(osc.windowTitle(),
             QString("Oscilloscope:  (") + QString::number(sizeof(void*) * 8) + QString(" Bit) + EurekaLog "));
    QCOMPARE(circuit.Ftau, tau);
    QCOMPARE(combo->currentText(), showsAfter);
    QCOMPARE(osc.sliderRange().maximum(), maximum);
    QCOMPARE(osc.sliderRange().PositionLeft(), 0);
    QCOMPARE(osc.sliderRange().PositionRight(), rightAfter);
    QCOMPARE(chart.XLow(), 0.0);
    QCOMPARE(chart.XHigh(), double(rightAfter));
    QCOMPARE(circuit.FTick, 0);
    for (int s = 1; s <= 4; ++s) {
      QCOMPARE(chart.ScaleRangeHigh(s), 60.0);
      QCOMPARE(chart.ScaleRangeLow(s), -80.0);
    }
    QCOMPARE(chart.itemCount(1), 0);
    QCOMPARE(chart.itemCount(5), 0);
    QVERIFY(osc.clock().FirstTime);
  }

  void crosshairClickSetsPauseTick() {
    OscilloscopeFixture scope;
    auto& [circuit, osc] = scope;
    circuit.FVr = -60.0f;
    QVERIFY(scope.show());
    ScopeChart& chart = osc.Scope();
    chart.SetActiveLayer(5);
    const QPoint p = chart.R2M(5, 123.6, -40).toPoint();
    QTest::mouseMove(&chart, p);
    QTRY_VERIFY(chart.crossHairVisible());
    double x = 0, y = 0;
    chart.M2R(5, p.x(), p.y(), x, y);
    QCOMPARE(edit(osc, "neCrossHairX")->text(), QString::fromStdString(formatFloat("#0.0#", x)));
    QCOMPARE(edit(osc, "neAboveVRest")->text(), QString::fromStdString(formatFloat("#0.0#", y + 60)));
    QCOMPARE(edit(osc, "neV")->text(), QString::fromStdString(formatFloat("#0.0#", y)));

    QTest::mouseClick(&chart, Qt::LeftButton, {}, p);
    QCOMPARE(osc.pauseValue(), std::trunc(x));
    QCOMPARE(edit(osc, "nePauseOn")->text(), QString::fromStdString(formatFloat("#0.0#", std::trunc(x))));
    // "Step" raises the pause tick by one.
    QTest::mouseClick(osc.findChild<QPushButton*>("btnStep"), Qt::LeftButton);
    QCOMPARE(osc.pauseValue(), std::trunc(x) + 1);

    // Outside the plot area the crosshair goes.
    QTest::mouseMove(&chart, QPoint(2, 2));
    QTRY_VERIFY(!chart.crossHairVisible());
  }

  // The window has no close box; a close request from the window system is
  // refused, so the clock never stops for good. The program's own close at
  // quit still goes ahead (a refusal there would cancel the quit).
  void closeRequestsAreRefused() {
    OscilloscopeFixture scope;
    auto& [circuit, osc] = scope;
    osc.FormCreate();
    QVERIFY(scope.show());
    QVERIFY(!(osc.windowFlags() & Qt::WindowCloseButtonHint));
    // As the window system delivers it (sending an event makes it ours).
    QCloseEvent request;
    QSpontaneKeyEvent::setSpontaneous(&request);
    static_cast<QObject&>(osc).event(&request);
    QVERIFY(!request.isAccepted());
    QVERIFY(osc.isVisible());
    QVERIFY(osc.liveClock().isActive());
    const int tick = circuit.FTick;
    QTRY_VERIFY(circuit.FTick > tick + 5);

    QVERIFY(osc.close());
    QVERIFY(!osc.liveClock().isActive());
  }

  void liveClockRunsOnTimerAndReportsErrorsOnce() {
    OscilloscopeFixture scope;
    auto& [circuit, osc] = scope;
    osc.FormCreate();
    QCOMPARE(osc.findChild<QPushButton*>("btnPauseAt")->text(), QString("Pause At:"));
    QVERIFY(osc.findChild<QPushButton*>("btnPauseAt")->isEnabled());
    QVERIFY(osc.windowTitle().startsWith("Oscilloscope:  ("));
    // The real timer advances the counter.
    QTRY_VERIFY(circuit.FTick > 20);

    LiveClock clock;
    DialogAnswers answers;
    int calls = 0;
    bool fail = true;
    clock.setStep([&] {
      ++calls;
      if (fail) throw std::runtime_error("tick went wrong");
    });
    // The handler stands for a modal box: while it is open, timer events try
    // to run more steps; none runs and no second box opens.
    clock.setErrorHandler([&](const QString& text) {
      showMessage(nullptr, text);
      QVERIFY(!clock.runStep());
      QVERIFY(!clock.runStep());
    });
    QVERIFY(!clock.runStep());
    QCOMPARE(calls, 1);
    QCOMPARE(answers.messages, QStringList{"tick went wrong"});
    // The next step runs again.
    fail = false;
    QVERIFY(clock.runStep());
    QCOMPARE(calls, 2);
    QCOMPARE(clock.stepsRun(), 1u);
  }

  void probeWindowControls() {
    OscilloscopeFixture scope;
    auto& [circuit, osc] = scope;
    registerProbes(circuit);
    circuit.FVr = -65.0f;
    FakeHost host;
    std::unique_ptr<ScopeProbeWindow> w(createScopeProbeWindow("Scope_Red", circuit, host, osc));
    ScopeChart& chart = osc.Scope();
    QCOMPARE(w->objectName(), QString("frmScope_Red"));
    QCOMPARE(w->windowTitle(), QString("Scope Red"));
    QVERIFY(w->isHidden());
    // Creation fits the red scale to 15 mV below rest .. 100 above.
    QCOMPARE(chart.ScaleRangeHigh(2), 35.0);
    QCOMPARE(chart.ScaleRangeLow(2), -80.0);

    w->show();
    auto* up = w->findChild<QToolButton*>("btnUp");
    for (int i = 0; i < 3; ++i) QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(chart.ScaleRangeHigh(2), 32.0);
    QCOMPARE(chart.ScaleRangeLow(2), -83.0);
    QTest::mouseClick(w->findChild<QToolButton*>("btnDown"), Qt::LeftButton);
    QCOMPARE(chart.ScaleRangeHigh(2), 33.0);
    QTest::mouseClick(w->findChild<QPushButton*>("btnReset"), Qt::LeftButton);
    QCOMPARE(chart.ScaleRangeHigh(2), 60.0);
    QCOMPARE(chart.ScaleRangeLow(2), -80.0);

    // Off: grey icon with red text, scale hidden, input ignored.
    QTest::mouseClick(w->cbOn(), Qt::LeftButton);
    QCOMPARE(host.calls.last(), QString("setIconColours Scope_Red"));
    QCOMPARE(host.lastColours.fill, std::optional<QColor>(QColor(128, 128, 128)));
    QCOMPARE(host.lastColours.font, std::optional<QColor>(QColor(255, 0, 0)));
    QVERIFY(!chart.scaleY(2)->visible());
    QVERIFY(!w->part().TScopeFrame1.InputEnable);
    QTest::mouseClick(w->cbOn(), Qt::LeftButton);
    QCOMPARE(host.lastColours.fill, std::optional<QColor>(QColor(255, 0, 0)));
    QCOMPARE(host.lastColours.font, std::optional<QColor>(QColor(Qt::white)));
    QVERIFY(chart.scaleY(2)->visible());

    host.calls.clear();
    QTest::mouseClick(w->findChild<QPushButton*>("btnDock"), Qt::LeftButton);
    QCOMPARE(host.calls, QStringList({"RemoveEntry Scope_Red", "RenumberGrid", "PositionScopeIcon Scope_Red"}));
    QVERIFY(!chart.scaleY(2)->visible());
    QVERIFY(w->isHidden());

    w->show();
    host.calls.clear();
    QTest::mouseClick(w->findChild<QPushButton*>("btnDisconnect"), Qt::LeftButton);
    QCOMPARE(host.calls, QStringList{"RemoveEntry Scope_Red"});
    QVERIFY(w->isHidden());
  }

  void setVrVPeakFitsAllProbeScales() {
    OscilloscopeFixture scope;
    auto& [circuit, osc] = scope;
    circuit.FVr = -65.0f;
    circuit.FVpeak = 30.0f;
    osc.setVrVPeak();
    for (int s = 1; s <= 4; ++s) {
      QCOMPARE(osc.Scope().ScaleRangeHigh(s), 40.0);
      QCOMPARE(osc.Scope().ScaleRangeLow(s), -85.0);
    }
  }

  void exportWritesCsvAndPng() {
    OscilloscopeFixture scope;
    auto& [circuit, osc] = scope;
    QVERIFY(scope.show());
    ScopeChart& chart = osc.Scope();
    circuit.FTick = 4;
    chart.SetActiveLayer(3);
    chart.MoveTo(4, -60);
    chart.DrawTo(5, -42.5);
    QTemporaryDir dir;
    DialogAnswers answers;
    answers.fileAnswers = {dir.filePath("sweep.csv"), dir.filePath("sweep.png")};
    QVERIFY(osc.exportSweep());
    QFile csv(dir.filePath("sweep.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(csv.readAll()),
             QString("tick,Scope_Blue,Scope_Red,Scope_Green,Scope_Black\n4,,,-42.5,\n"));
    QImage png(dir.filePath("sweep.png"));
    QVERIFY(!png.isNull());
    QCOMPARE(answers.fileRequests.size(), 2);

    // Cancelling the first dialog writes nothing.
    answers.fileAnswers.clear();
    QVERIFY(!osc.exportSweep());
  }
};

KINETRA_UI_TEST(TestOscilloscope)
#include "test_oscilloscope.moc"
