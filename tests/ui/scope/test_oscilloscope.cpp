// The oscilloscope as a user meets it: traces buffered and repainted at
// display rate, the range slider's gap rule, the resolution, measurement
// markers, the crosshair feeding "Pause At:", errors inside a tick, and the
// scope probe windows.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <optional>
#include <stdexcept>

#include "gui_helpers.h"
#include "sim/circuit.h"
#include "sim/connection_table.h"
#include "sim/controls.h"
#include "sim/scope_probe.h"
#include "store/prop_save_file.h"
#include "ui/common/combo_boxes.h"
#include "ui/common/dialogs.h"
#include "ui/persistence/prop_savers.h"
#include "ui/persistence/saver_keys.h"
#include "ui/plan/main_window.h"
#include "ui/plan/startup.h"
#include "ui/scope/oscilloscope.h"
#include "ui/scope/range_slider.h"
#include "ui/scope/scope_chart.h"
#include "ui/scope/scope_probe_window.h"
#include "ui_test_registry.h"

using namespace kinetra;
using namespace kinetra::ui;
using namespace kinetra::ui::test;

namespace {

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

QString nameOf(const QWidget* w) {
  const QString text = qobject_cast<const QAbstractButton*>(w) ? qobject_cast<const QAbstractButton*>(w)->text()
                       : qobject_cast<const QLabel*>(w)        ? qobject_cast<const QLabel*>(w)->text()
                       : qobject_cast<const QGroupBox*>(w)     ? qobject_cast<const QGroupBox*>(w)->title()
                                                               : QString();
  return QStringLiteral("%1 \"%2\" %3").arg(QLatin1String(w->metaObject()->className()), w->objectName(), text);
}

// What a user would see as unfinished: a control that overlaps a sibling,
// sticks out of its parent, or is too small for its text.
QStringList layoutFaults(QWidget& window) {
  QStringList faults;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (w->isWindow() || !w->isVisibleTo(&window)) continue;
    QWidget* parent = w->parentWidget();
    if (!parent->rect().contains(w->geometry())) faults << nameOf(w) + " sticks out of " + nameOf(parent);
    const bool hasText = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w) ||
                         qobject_cast<QComboBox*>(w);
    if (hasText && (w->width() < w->minimumSizeHint().width() || w->height() < w->minimumSizeHint().height()))
      faults << nameOf(w) + " is cut";
    if (auto* e = qobject_cast<QLineEdit*>(w); e && e->fontMetrics().horizontalAdvance(e->text()) > e->width() - 8)
      faults << nameOf(w) + " cannot show its number";
    for (QObject* o : parent->children()) {
      auto* sibling = qobject_cast<QWidget*>(o);
      if (!sibling || sibling == w || sibling->isWindow() || !sibling->isVisibleTo(&window)) continue;
      if (w < sibling && w->geometry().intersects(sibling->geometry()))
        faults << nameOf(w) + " overlaps " + nameOf(sibling);
    }
  }
  return faults;
}

// Draws one tick of a flat trace on a probe layer, as a probe does.
void drawTick(ScopeChart& chart, int& tick, int layer, double mv) {
  tick = tick + 1;
  chart.SetActiveLayer(layer);
  chart.SetPenStyle(PenStyle::Solid);
  chart.MoveTo(tick, mv);
  chart.DrawTo(tick + 1, mv);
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
    const QString csv = chart.recorder().tracesCsv({"Scope_Blue", "Scope_Red", "Scope_Green", "Scope_Black"});
    QCOMPARE(csv, QString("tick,Scope_Blue,Scope_Red,Scope_Green,Scope_Black,ms,Scope_Blue.spike,Scope_Red.spike,"
                          "Scope_Green.spike,Scope_Black.spike\n"
                          "0,-50,-60,,,0,0,0,,\n"
                          "1,-40,,,,1,0,,,\n"
                          "2,-40,,,,2,0,,,\n"));

    chart.RemoveItemsByLayer(1);
    QCOMPARE(chart.itemCount(1), 0);
    QCOMPARE(chart.itemCount(2), 1);
    QCOMPARE(chart.itemCount(5), 2);
    QVERIFY(!chart.recorder().tracesCsv({}).contains("\n1,"));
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
    QCOMPARE(osc.Scope().recorder().track(1).samples[19], rest + source.computed);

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
    osc.tracker().setCrossHairPos(700, 0);
    slider.setPositionRight(300);
    QCOMPARE(osc.tracker().CrossHairPosX(), 290.0);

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

  // The resolution box is a list: typing picks among its items only, and
  // plans keep the choice by its text as before. Both boxes open as plain
  // drop-downs, not over the box with the current item under the pointer.
  void theResolutionAndSpeedBoxesAreLists() {
    OscilloscopeFixture scope;
    auto& [circuit, osc] = scope;
    osc.FormCreate();
    osc.liveClock().stop();
    auto* resolution = osc.findChild<QComboBox*>("cbResolution");
    auto* speed = osc.findChild<QComboBox*>("cbSpeed");
    QVERIFY(!resolution->isEditable());
    QVERIFY(!resolution->lineEdit());
    resolution->setFocus();
    QTest::keyClicks(resolution, QStringLiteral("0.3"));
    QVERIFY(resolution->findText(resolution->currentText()) >= 0);
    QCOMPARE(circuit.Ftau, resolution->currentText().toFloat());
    for (QComboBox* box : {resolution, speed}) {
      QStyleOptionComboBox option;
      option.initFrom(box);
      option.editable = box->isEditable();
      QCOMPARE(box->style()->styleHint(QStyle::SH_ComboBox_Popup, &option, box), 0);
    }

    osc.chooseResolution(2);
    kinetra::store::TPropSaveFile store;
    store.SetContentAsString("");
    {
      TPropSaveMain saver(&osc, &store, *saverKeysFor(QStringLiteral("frmOscilloscope")));
      saver.save();
    }
    QCOMPARE(store.ReadString("frmOscilloscope.cbResolution", "Text", ""), std::string("0.5"));
    QVERIFY(!store.ValueExists("frmOscilloscope.cbResolution", "ItemIndex"));
    store.WriteString("frmOscilloscope.cbResolution", "Text", "0.25");
    {
      TPropSaveMain saver(&osc, &store, *saverKeysFor(QStringLiteral("frmOscilloscope")));
      saver.restore();
    }
    osc.FormCreate();
    osc.liveClock().stop();
    QCOMPARE(resolution->currentText(), QStringLiteral("0.25"));
    QCOMPARE(circuit.Ftau, 0.25f);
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
    QCOMPARE(osc.MarkLayer(), 5);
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
    QCOMPARE(osc.MarkLayer(), 5);
    QCOMPARE(blue->gradientEndColour(), QColor(Qt::white));

    // Reset: no marker layer, layers 5..8 empty, remembered points gone.
    auto* red = osc.findChild<MarkerShape*>("shLayerRed");
    QTest::mouseClick(red, Qt::LeftButton);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, a);
    QCOMPARE(chart.itemCount(6), 2);
    QTest::mouseClick(osc.findChild<MarkerShape*>("shLayerNone"), Qt::LeftButton);
    QCOMPARE(osc.MarkLayer(), 0);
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
    QCOMPARE(osc.MarkLayer(), 7);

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
    // As the plan's saver leaves it.
    combo->setProperty(kRestoredTextProperty, shown);
    ScopeChart& chart = osc.Scope();
    chart.SetActiveLayer(5);
    chart.MarkAt(100, -20, MarkSymbol::LeftMarker);
    chart.SetActiveLayer(1);
    chart.MoveTo(0, -60);
    chart.DrawTo(1, -60);

    osc.FormCreate();
    osc.liveClock().stop();
    QCOMPARE(osc.windowTitle(), QString("Oscilloscope:  (") + QString::number(sizeof(void*) * 8) + QString(" Bit)"));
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
    QTRY_VERIFY(osc.tracker().crossHairVisible());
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
    QTRY_VERIFY(!osc.tracker().crossHairVisible());
  }

  // The close box (a close request from the window system) minimises the
  // window and says so; the clock never stops for good. The program's own
  // close at quit still goes ahead (a refusal there would cancel the quit).
  void theCloseBoxMinimises() {
    OscilloscopeFixture scope;
    auto& [circuit, osc] = scope;
    osc.FormCreate();
    QVERIFY(scope.show());
    QVERIFY(osc.windowFlags() & Qt::WindowCloseButtonHint);
    QSignalSpy minimised(&osc, &TfrmOscilloscope::minimisedByClose);
    // As the window system delivers it (sending an event makes it ours).
    QCloseEvent request;
    QSpontaneKeyEvent::setSpontaneous(&request);
    static_cast<QObject&>(osc).event(&request);
    QVERIFY(!request.isAccepted());
    QVERIFY(osc.isMinimized());
    QCOMPARE(minimised.size(), 1);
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

  // Slow motion on a clock that reads a time the test sets: each speed runs
  // one step per its share of real time, however the timer events fall; a
  // change of speed counts from the moment it is made; the speed box sets
  // the clock and its timer's pace.
  void slowMotionRunsStepsAtItsShareOfRealTime() {
    struct Case {
      int slowdown;
      int expectedIn400ms;
    };
    for (const Case c : {Case{1, 400}, Case{2, 200}, Case{4, 100}, Case{10, 40}}) {
      std::int64_t now = 1000;
      int steps = 0;
      LiveClock clock;
      clock.setTimeSource([&now] { return now; });
      clock.setStep([&steps] { ++steps; });
      clock.setSlowdown(c.slowdown);
      clock.start();
      // Events every 3 ms, every tenth one lost: the steps still match the
      // time passed.
      for (int ms = 3; ms < 400; ms += 3) {
        now = 1000 + ms;
        if ((ms / 3) % 10 != 0) clock.timerFired();
      }
      now = 1000 + 400;
      clock.timerFired();
      QCOMPARE(steps, c.expectedIn400ms);
      QCOMPARE(clock.timer().interval(), std::max(c.slowdown, LiveClock::kWakeIntervalMs));
      clock.stop();
    }

    // A change counts from the moment it is made: 40 ms in real time, then
    // 40 ms at a quarter of it.
    std::int64_t now = 0;
    int steps = 0;
    LiveClock clock;
    clock.setTimeSource([&now] { return now; });
    clock.setStep([&steps] { ++steps; });
    clock.start();
    auto runTo = [&](std::int64_t end) {
      while (now < end) {
        ++now;
        clock.timerFired();
      }
    };
    runTo(40);
    QCOMPARE(steps, 40);
    clock.setSlowdown(4);
    runTo(80);
    QCOMPARE(steps, 50);
    clock.stop();

    // A wake late by what a loaded machine's scheduler costs loses no step;
    // a stall beyond the cap drops the time it lost, at every speed.
    for (const int slowdown : {1, 4}) {
      now = 0;
      steps = 0;
      LiveClock late;
      late.setTimeSource([&now] { return now; });
      late.setStep([&steps] { ++steps; });
      late.setSlowdown(slowdown);
      late.start();
      now = 60 * slowdown;
      late.timerFired();
      QCOMPARE(steps, 60);
      now += 3000;
      late.timerFired();
      QCOMPARE(steps, 60 + LiveClock::kMaxCatchUpMs / slowdown);
      now += 4 * slowdown;
      late.timerFired();
      QCOMPARE(steps, 64 + LiveClock::kMaxCatchUpMs / slowdown);
    }

    OscilloscopeFixture scope;
    auto& [circuit, osc] = scope;
    auto* box = osc.findChild<QComboBox*>("cbSpeed");
    QVERIFY(box);
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    QCOMPARE(items, (QStringList{QString::fromUtf8("1\u00D7"), QString::fromUtf8("\u00BD\u00D7"),
                                 QString::fromUtf8("\u00BC\u00D7"), QStringLiteral("1/10\u00D7")}));
    QCOMPARE(box->currentIndex(), 0);
    box->setCurrentIndex(3);
    QCOMPARE(osc.liveClock().slowdown(), 10);
    QCOMPARE(osc.liveClock().timer().interval(), 10);
    osc.setSlowdown(7);  // not a choice: real time
    QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(osc.slowdown(), 1);
  }

  void probeWindowControls() {
    OscilloscopeFixture scope;
    auto& [circuit, osc] = scope;
    registerProbes(circuit);
    circuit.FVr = -65.0f;
    FakePartWindowHost host;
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
    QCOMPARE(host.colours.back().name, QString("Scope_Red"));
    QCOMPARE(host.colours.back().fill, std::optional<QColor>(QColor(128, 128, 128)));
    QCOMPARE(host.colours.back().font, std::optional<QColor>(QColor(255, 0, 0)));
    QVERIFY(!chart.scaleY(2)->visible());
    QVERIFY(!w->part().TScopeFrame1.InputEnable);
    QTest::mouseClick(w->cbOn(), Qt::LeftButton);
    QCOMPARE(host.colours.back().fill, std::optional<QColor>(QColor(255, 0, 0)));
    QCOMPARE(host.colours.back().font, std::optional<QColor>(QColor(Qt::white)));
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

  // At every size the window allows nothing overlaps and no text is cut; the
  // smallest size it allows is the one its layout needs.
  void controlStripIsWholeAtEverySize() {
    OscilloscopeFixture scope;
    auto& [circuit, osc] = scope;
    QVERIFY(scope.show());
    // All four read-out lines at their longest (each probe in a wire, both
    // markers of every layer set, a resolution whose times give their ticks),
    // so they take all their room.
    int row = 1;
    for (const char* probe : {"Scope_Blue", "Scope_Red", "Scope_Green", "Scope_Black"}) {
      circuit.Grid.setCell(ConnectionTable::ColSource, row, "Soma_1");
      circuit.Grid.setCell(ConnectionTable::ColSink, row++, probe);
    }
    circuit.Ftau = 0.125f;
    for (int layer = 5; layer <= 8; ++layer) {
      osc.setMarkLayer(layer);
      osc.chartMouseDown(Qt::LeftButton, osc.Scope().R2M(layer, 900, 30).toPoint());
      osc.chartMouseDown(Qt::RightButton, osc.Scope().R2M(layer, 3, -70).toPoint());
    }
    osc.refreshReadOuts();
    for (int layer = 1; layer <= 4; ++layer) QVERIFY(osc.readOuts().line(layer).dt.contains(QStringLiteral("ticks")));
    const QSize minimum = osc.minimumSize();
    QVERIFY(minimum.width() > 300 && minimum.height() > 300);
    QVERIFY(minimum.width() <= 862 && minimum.height() <= 612);
    const QSize sizes[] = {minimum,
                           {862, 612},
                           {minimum.width(), 612},
                           {862, minimum.height()},
                           {1500, 950},
                           {minimum.width() + 150, minimum.height() + 40}};
    for (const QSize size : sizes) {
      osc.resize(size);
      QTRY_COMPARE(osc.size(), size);
      QApplication::processEvents();
      const QStringList faults = layoutFaults(osc);
      QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1x%2: ").arg(size.width()).arg(size.height()) +
                                            faults.join(QStringLiteral("; "))));
      QVERIFY(osc.Scope().height() >= osc.Scope().minimumHeight());
    }
    // The window cannot be made smaller than that.
    osc.resize(200, 200);
    QApplication::processEvents();
    QCOMPARE(osc.size(), minimum);
  }

  // Left and right markers of a layer give the differences between them in
  // the layer's colour; a missing marker gives none.
  void markerReadOutFollowsTheMarkers() {
    OscilloscopeFixture scope;
    auto& [circuit, osc] = scope;
    circuit.FVr = -60.0f;
    QVERIFY(scope.show());
    ScopeChart& chart = osc.Scope();
    QTest::mouseClick(osc.findChild<MarkerShape*>("shLayerRed"), Qt::LeftButton);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, chart.R2M(6, 100, -30).toPoint());
    QVERIFY(!osc.readOuts().line(2).shown());  // one marker: nothing to measure
    QVERIFY(!osc.readOuts().isVisible());
    QTest::mouseClick(&chart, Qt::RightButton, {}, chart.R2M(6, 300, -50).toPoint());
    const ScopeMarkers::Memory& m = osc.markers(6);
    const ReadOutLine& line = osc.readOuts().line(2);
    const double dt = m.rightX - m.leftX;
    QCOMPARE(line.dt, QStringLiteral("\u0394t %1 ms").arg(QLocale().toString(dt, 'f', 1)));
    QCOMPARE(line.dv, QStringLiteral("\u0394V %1 mV").arg(QLocale().toString(double(m.rightY) - m.leftY, 'f', 1)));
    QCOMPARE(line.hz, QStringLiteral("1/\u0394t %1 Hz").arg(QLocale().toString(1000.0 / dt, 'f', 1)));
    QVERIFY(std::abs(dt - 200) < 3);
    QVERIFY(osc.readOuts().isVisible());
    auto* cell = osc.findChild<QLabel*>("lblReadOut2_4");
    QCOMPARE(cell->text(), line.dt);
    QCOMPARE(cell->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    // At half a ms per tick the time is in the model's ms, its ticks beside it.
    circuit.Ftau = 0.5f;
    osc.refreshReadOuts();
    QVERIFY2(line.dt.startsWith(QStringLiteral("\u0394t %1 ms (").arg(QLocale().toString(dt / 2, 'f', 1))),
             qPrintable(line.dt));
    circuit.Ftau = 1.0f;

    // The colour off hides the markers and their read-out; Reset forgets them.
    QTest::mouseClick(osc.findChild<MarkerShape*>("shLayerRed"), Qt::LeftButton);
    QVERIFY(osc.readOuts().line(2).dt.isEmpty());
    QTest::mouseClick(osc.findChild<MarkerShape*>("shLayerRed"), Qt::LeftButton);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, chart.R2M(6, 100, -30).toPoint());
    QVERIFY(!osc.readOuts().line(2).dt.isEmpty());  // the right one was remembered
    QTest::mouseClick(osc.findChild<MarkerShape*>("shLayerNone"), Qt::LeftButton);
    QVERIFY(osc.readOuts().line(2).dt.isEmpty());

    // Points in the plot's top corners keep their labels whole, inside it.
    QTest::mouseClick(osc.findChild<MarkerShape*>("shLayerGreen"), Qt::LeftButton);
    const QRect plot = chart.axisRect()->rect();
    QTest::mouseClick(&chart, Qt::LeftButton, {}, plot.topLeft() + QPoint(4, 4));
    QTest::mouseClick(&chart, Qt::RightButton, {}, plot.topRight() + QPoint(-4, 4));
    QCOMPARE(chart.chartLayer(7).labels.size(), std::size_t(2));
    for (const ScopeChart::Label& label : chart.chartLayer(7).labels)
      QVERIFY2(QRectF(plot).contains(chart.labelBox(7, label)), qPrintable(label.text));
  }

  // Spikes marked in the visible range, and their rate over the ticks drawn
  // there; a probe in no wire shows no line.
  void spikeReadOutCountsTheVisibleRange() {
    OscilloscopeFixture scope;
    auto& [circuit, osc] = scope;
    circuit.Grid.setCell(ConnectionTable::ColSource, 1, "Soma_1");
    circuit.Grid.setCell(ConnectionTable::ColSink, 1, "Scope_Blue");
    circuit.Grid.setCell(ConnectionTable::ColSource, 2, "Dendrite_1");
    circuit.Grid.setCell(ConnectionTable::ColSink, 2, "Scope_Green");
    ScopeChart& chart = osc.Scope();
    int tick = -1;
    chart.setTickSource([&] { return tick; });
    for (int t = 0; t < 1000; ++t) {
      drawTick(chart, tick, 1, -60);
      if (t % 50 == 10) chart.MarkSpike(tick);
      drawTick(chart, --tick, 3, -60);
    }
    osc.refreshReadOuts();
    QCOMPARE(osc.readOuts().line(1).spikes, QStringLiteral("20 spikes"));
    QCOMPARE(osc.readOuts().line(1).rate, QStringLiteral("range %1 Hz").arg(QLocale().toString(20.0, 'f', 1)));
    QCOMPARE(osc.readOuts().line(1).firing, QStringLiteral("firing %1 Hz").arg(QLocale().toString(20.0, 'f', 1)));
    QCOMPARE(osc.readOuts().line(3).spikes, QStringLiteral("0 spikes"));
    QVERIFY(!osc.readOuts().line(2).shown());
    QVERIFY(!osc.readOuts().line(4).shown());

    // Ticks 100 to 299 hold the spikes at 110, 160, 210 and 260: 4 in 200 ms.
    osc.sliderRange().setPositionRight(299);
    osc.sliderRange().setPositionLeft(100);
    QCOMPARE(osc.readOuts().line(1).spikes, QStringLiteral("4 spikes"));
    QCOMPARE(osc.readOuts().line(1).rate, QStringLiteral("range %1 Hz").arg(QLocale().toString(20.0, 'f', 1)));
  }

  // The oscilloscope's count on the shipped examples: every spike of the
  // part each probe shows (its recovery output jumping by d at each one),
  // none on a probe showing a passive part.
  void spikeReadOutOnTheExamples_data() {
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QStringList>("shown");  // per probe layer 1-4: the part, "" passive, "-" none
    QTest::newRow("rs_spike_train") << "rs_spike_train" << QStringList{"", "Soma_1", "-", "-"};
    QTest::newRow("axon_chain") << "axon_chain" << QStringList{"Axon_1", "Axon_2", "Axon_3", "Soma_1"};
    QTest::newRow("inhibition") << "inhibition" << QStringList{"Soma_2", "Soma_1", "-", "-"};
    QTest::newRow("charging_and_decay") << "charging_and_decay" << QStringList{"", "", "-", "-"};
  }
  void spikeReadOutOnTheExamples() {
    QFETCH(QString, plan);
    QFETCH(QStringList, shown);
    QTemporaryDir dir;
    const QString copy = dir.filePath("plan.pln");
    QVERIFY(QFile::copy(QStringLiteral(KINETRA_EXAMPLES_DIR "/") + plan + QStringLiteral(".pln"), copy));
    DialogAnswers answers;
    ApplicationWindows windows(test::hiddenStart(copy, true));
    kinetra::Circuit& circuit = windows.mainWindow().circuit();
    auto* osc = qobject_cast<TfrmOscilloscope*>(windows.oscilloscope());
    QVERIFY(osc);
    std::vector<int> jumps(4, 0);
    std::vector<double> before(4, 0.0);
    int lastTick = -1;
    for (int event = 0; event < 900; ++event) {
      osc->clockStep();
      if (circuit.FTick <= lastTick) std::fill(jumps.begin(), jumps.end(), 0);  // a new sweep
      lastTick = circuit.FTick;
      for (int i = 0; i < 4; ++i) {
        if (shown[i].isEmpty() || shown[i] == "-") continue;
        const double u = circuit.directory.find(shown[i].toStdString()).Tag().Uout.toDouble();
        if (u - before[i] > 50) ++jumps[i];
        before[i] = u;
      }
    }
    osc->refreshReadOuts();
    int fired = 0;
    for (int i = 0; i < 4; ++i) {
      const ReadOutLine& line = osc->readOuts().line(i + 1);
      if (shown[i] == "-") {
        QVERIFY(!line.shown());
        continue;
      }
      const int expected = shown[i].isEmpty() ? 0 : jumps[i];
      fired += expected;
      QCOMPARE(line.spikes, expected == 1 ? QStringLiteral("1 spike") : QStringLiteral("%1 spikes").arg(expected));
    }
    if (plan != QLatin1String("charging_and_decay")) QVERIFY(fired > 0);
    QVERIFY(answers.messages.isEmpty());
  }

  // "Keep last sweep" keeps one sweep, drawn faint under the next; Reset, a
  // range change and a resolution change each clear it.
  void lastSweepKeptAndClearedByEachCause_data() {
    QTest::addColumn<int>("cause");
    QTest::newRow("markers' Reset") << 0;
    QTest::newRow("range") << 1;
    QTest::newRow("resolution") << 2;
    QTest::newRow("switched off") << 3;
  }
  void lastSweepKeptAndClearedByEachCause() {
    QFETCH(int, cause);
    OscilloscopeFixture scope;
    auto& [circuit, osc] = scope;
    QVERIFY(scope.show());
    ScopeChart& chart = osc.Scope();
    int tick = -1;
    chart.setTickSource([&] { return tick; });
    for (int t = 0; t < 5; ++t) drawTick(chart, tick, 2, -50);
    chart.clearLayer(2);  // the wrap, with the switch off
    QVERIFY(!chart.recorder().hasLastSweep());

    QTest::mouseClick(osc.findChild<QCheckBox*>("cbKeepLastSweep"), Qt::LeftButton);
    QVERIFY(osc.keepLastSweep());
    tick = -1;
    for (int t = 0; t < 5; ++t) drawTick(chart, tick, 2, -40);
    chart.clearLayer(2);
    QVERIFY(chart.recorder().hasLastSweep());
    QCOMPARE(chart.recorder().lastSweep(2).runs.size(), std::size_t(1));
    QCOMPARE(chart.itemCount(2), 0);
    tick = -1;
    for (int t = 0; t < 3; ++t) drawTick(chart, tick, 2, -30);
    // The export gives the kept sweep in columns of its own.
    QCOMPARE(chart.recorder().tracesCsv({"B", "R", "G", "K"}, true),
             QStringLiteral("tick,B,R,G,K,B.last,R.last,G.last,K.last,ms,B.spike,R.spike,G.spike,K.spike\n"
                            "0,,-30,,,,-40,,,0,,0,,\n1,,-30,,,,-40,,,1,,0,,\n2,,-30,,,,-40,,,2,,0,,\n"
                            "3,,,,,,-40,,,3,,,,\n4,,,,,,-40,,,4,,,,\n"));
    // One sweep deep: the next wrap replaces it.
    chart.clearLayer(2);
    QCOMPARE(chart.recorder().lastSweep(2).samples.at(0), -30.0);

    switch (cause) {
      case 0:
        QTest::mouseClick(osc.findChild<MarkerShape*>("shLayerNone"), Qt::LeftButton);
        break;
      case 1:
        osc.sliderRange().setPositionLeft(200);
        break;
      case 2:
        osc.chooseResolution(2);
        break;
      default:
        QTest::mouseClick(osc.findChild<QCheckBox*>("cbKeepLastSweep"), Qt::LeftButton);
        break;
    }
    QVERIFY(!chart.recorder().hasLastSweep());
    QVERIFY(chart.recorder().lastSweep(2).runs.empty());
    QVERIFY(!chart.recorder().tracesCsv({"B", "R", "G", "K"}, true).contains(QStringLiteral("-30")));
  }

  // The colour-blind-safe setting recolours traces, scales, markers and the
  // probes' icons, and comes back with the plan; the names stay.
  void colourBlindSettingRecoloursAndIsKeptInThePlan() {
    QTemporaryDir dir;
    const QString working = dir.filePath("plan.pln");
    DialogAnswers answers;
    {
      ApplicationWindows windows(test::hiddenStart(working, false));
      auto* osc = qobject_cast<TfrmOscilloscope*>(windows.oscilloscope());
      QVERIFY(osc);
      QCOMPARE(osc->probePalette(), ProbePalette::Classic);
      ScopeChart& chart = osc->Scope();
      QCOMPARE(chart.layerColour(2, Qt::red), QColor(255, 0, 0));
      osc->findChild<QCheckBox*>("cbColourBlind")->click();
      osc->findChild<QCheckBox*>("cbKeepLastSweep")->click();
      QCOMPARE(osc->probePalette(), ProbePalette::ColourBlindSafe);
      // Vermillion for the red probe, on its trace, its markers and its scale.
      QCOMPARE(chart.layerColour(2, Qt::red), QColor(213, 94, 0));
      QCOMPARE(chart.layerColour(6, Qt::red), QColor(213, 94, 0));
      QCOMPARE(chart.layerColour(9, Qt::red), QColor(Qt::red));  // not a probe layer
      QCOMPARE(chart.axisRect()->axes(QCPAxis::atRight).size(), 2);
      bool vermillionScale = false;
      for (QCPAxis* a : chart.axisRect()->axes()) vermillionScale |= a->basePen().color() == QColor(213, 94, 0);
      QVERIFY(vermillionScale);
      QCOMPARE(osc->findChild<MarkerShape*>("shLayerRed")->gradientEndColour(), QColor(213, 94, 0));
      QVERIFY(answers.messages.isEmpty());
    }
    {
      kinetra::store::TPropSaveFile file;
      file.SetCompressFile(true);
      file.LoadFile(working.toStdString());
      QCOMPARE(file.ReadInteger("frmOscilloscope", "ColourBlindSafe", 0), 1);
      QCOMPARE(file.ReadInteger("frmOscilloscope", "KeepLastSweep", 0), 1);
      file.SetDisableAll(true);
    }
    ApplicationWindows again(test::hiddenStart(working, true));
    auto* osc = qobject_cast<TfrmOscilloscope*>(again.oscilloscope());
    QCOMPARE(osc->probePalette(), ProbePalette::ColourBlindSafe);
    QVERIFY(osc->findChild<QCheckBox*>("cbColourBlind")->isChecked());
    QVERIFY(osc->keepLastSweep());
    QCOMPARE(osc->findChild<MarkerShape*>("shLayerBlue")->gradientEndColour(), QColor(0, 114, 178));
    QVERIFY(answers.messages.isEmpty());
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
             QString("tick,Scope_Blue,Scope_Red,Scope_Green,Scope_Black,ms,Scope_Blue.spike,Scope_Red.spike,"
                     "Scope_Green.spike,Scope_Black.spike\n4,,,-42.5,,4,,,0,\n"));
    QImage png(dir.filePath("sweep.png"));
    QVERIFY(!png.isNull());
    QCOMPARE(answers.fileRequests.size(), 2);
    // The read-outs beside the CSV: the resolution, the range, and a line
    // per probe in use or pair of markers.
    QFile text(dir.filePath("sweep-readouts.txt"));
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QString readOuts = QString::fromUtf8(text.readAll());
    QVERIFY2(readOuts.contains(QStringLiteral("resolution 1 ms per tick; visible range 0 to 1000 ticks")),
             qPrintable(readOuts));
    QVERIFY2(readOuts.contains(QStringLiteral("no probe in use")), qPrintable(readOuts));
    text.close();
    circuit.Grid.setCell(ConnectionTable::ColSource, 1, "Soma_1");
    circuit.Grid.setCell(ConnectionTable::ColSink, 1, "Scope_Green");
    chart.SetActiveLayer(3);
    chart.MarkSpike(5);
    QTest::mouseClick(osc.findChild<MarkerShape*>("shLayerGreen"), Qt::LeftButton);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, chart.R2M(7, 100, -30).toPoint());
    QTest::mouseClick(&chart, Qt::RightButton, {}, chart.R2M(7, 150, -30).toPoint());
    answers.fileAnswers = {dir.filePath("sweep.csv"), dir.filePath("sweep.png")};
    QVERIFY(osc.exportSweep());
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(text.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[2].startsWith(QStringLiteral("Scope_Green  1 spike  ")), qPrintable(lines[2]));
    QVERIFY2(lines[2].contains(QStringLiteral("  \u0394t ")) && lines[2].contains(QStringLiteral("  1/\u0394t ")),
             qPrintable(lines[2]));

    // Cancelling the first dialog writes nothing.
    answers.fileAnswers.clear();
    QVERIFY(!osc.exportSweep());
  }
};

KINETRA_UI_TEST(TestOscilloscope)
#include "test_oscilloscope.moc"
