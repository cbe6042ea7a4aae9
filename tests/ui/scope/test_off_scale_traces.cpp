// A trace that goes beyond its probe's scale: the chart marks the edge it
// left by, at the time it crossed it, so the student sees where it went.
#include <QImage>
#include <QTest>
#include <cmath>

#include "ui/scope/scope_chart.h"
#include "ui_test_registry.h"

using namespace kinetra::ui;
using kinetra::PenStyle;
using kinetra::Rgb;

class TestOffScaleTraces : public QObject {
  Q_OBJECT

 private slots:
  void aTraceBeyondItsScaleIsMarkedWhereItLeft() {
    ScopeChart chart;
    chart.resize(600, 400);
    chart.SetScaleRange(2, 40, -80);
    chart.SetActiveLayer(2);
    chart.SetDataColor(Rgb{255, 0, 0});
    chart.SetPenStyle(PenStyle::Solid);
    chart.MoveTo(0, 0);
    chart.DrawTo(10, 0);
    chart.DrawTo(20, 100);  // leaves by the top where it passes 40: x = 14
    chart.DrawTo(30, 100);
    chart.SetPenStyle(PenStyle::Dot);  // a new run, still beyond: no second mark
    chart.MoveTo(30, 100);
    chart.DrawTo(40, 120);
    chart.SetPenStyle(PenStyle::Solid);
    chart.MoveTo(40, 120);
    chart.DrawTo(50, 0);     // back inside
    chart.DrawTo(60, -200);  // leaves by the bottom at -80: x = 54
    chart.DrawTo(70, 300);   // from below straight past the top at 40: x = 64.8
    chart.MoveTo(80, -100);  // a trace that starts beyond the scale
    chart.DrawTo(90, -100);

    struct Expected {
      double x;
      bool top;
    };
    const Expected expected[] = {{14, true}, {54, false}, {64.8, true}, {80, false}};
    const std::vector<ScopeChart::EdgeMark> marks = chart.offScaleMarks(2);
    QCOMPARE(marks.size(), std::size(expected));
    for (std::size_t i = 0; i < marks.size(); ++i) {
      QVERIFY2(std::abs(marks[i].x - expected[i].x) < 1e-9, qPrintable(QString::number(marks[i].x)));
      QCOMPARE(marks[i].top, expected[i].top);
      QCOMPARE(marks[i].colour, QColor(255, 0, 0));
    }
    // Only a trace layer is marked, on its own scale: shifting the scale so
    // that the trace fits takes the marks away.
    QVERIFY(chart.offScaleMarks(1).empty());
    QVERIFY(chart.offScaleMarks(6).empty());
    chart.SetScaleRange(2, 400, -400);
    QVERIFY(chart.offScaleMarks(2).empty());
  }

  // The mark is drawn inside the plot, on the edge: a vertical jump past the
  // top shows red beside the jump, just under the top edge.
  void theMarkIsPainted() {
    ScopeChart chart;
    chart.resize(600, 400);
    chart.SetScaleRange(2, 40, -80);
    chart.SetActiveLayer(2);
    chart.SetDataColor(Rgb{255, 0, 0});
    chart.MoveTo(500, 0);
    chart.DrawTo(500, 100);
    chart.DrawTo(510, 100);
    chart.replot(QCustomPlot::rpImmediateRefresh);
    const QImage shot = chart.grab().toImage();
    const QPointF top = chart.R2M(2, 500, 40);
    const QColor beside = shot.pixelColor(qRound(top.x()) + 2, qRound(top.y()) + 5);
    QVERIFY2(beside.red() > 200 && beside.green() < 100 && beside.blue() < 100, qPrintable(beside.name()));

    // Where the trace stays on the scale nothing is marked.
    chart.SetScaleRange(2, 400, -400);
    chart.replot(QCustomPlot::rpImmediateRefresh);
    const QImage fits = chart.grab().toImage();
    const QPointF edge = chart.R2M(2, 500, 400);
    const QColor none = fits.pixelColor(qRound(edge.x()) + 2, qRound(edge.y()) + 5);
    QCOMPARE(none, QColor(Qt::white));
  }
};

KINETRA_UI_TEST(TestOffScaleTraces)
#include "test_off_scale_traces.moc"
