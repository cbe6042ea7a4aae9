// The phase plane window in the real program: opened from the Setup menu and
// from a soma's window, it follows the running soma (its path is the soma's
// own record, the current shown is the soma's), its fixed points vanish as
// the step turns on, it takes the oscilloscope's colour setting, and it
// exports a picture and the path.
#include <qcustomplot.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "gui_helpers.h"
#include "sim/soma.h"
#include "ui/common/dialogs.h"
#include "ui/common/window_bounds.h"
#include "ui/plan/main_window.h"
#include "ui/plan/plan_field.h"
#include "ui/plan/startup.h"
#include "ui/scope/oscilloscope.h"
#include "ui/scope/phase_plane_window.h"
#include "ui_test_registry.h"

using namespace kinetra::ui;
using namespace kinetra::ui::test;

class TestPhasePlaneWindow : public QObject {
  Q_OBJECT

 private slots:
  void followsTheRunningSomaAndExports() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString plan = dir.filePath(QStringLiteral("rs.pln"));
    QVERIFY(QFile::copy(QStringLiteral(KINETRA_EXAMPLES_DIR "/neuron_rs.pln"), plan));
    QFile::setPermissions(plan, QFile::ReadOwner | QFile::WriteOwner);
    DialogAnswers answers;
    ApplicationWindows windows(hiddenStart(plan, true));
    TfrmBodyPlan& main = windows.mainWindow();
    showAndActivate(main);
    auto* osc = qobject_cast<TfrmOscilloscope*>(windows.oscilloscope());
    QVERIFY(osc);

    // From the menu: the somas in wires are listed, the first chosen.
    main.menuItem(QStringLiteral("mnuPhasePlane"))->trigger();
    auto* window = qobject_cast<PhasePlaneWindow*>(windows.phasePlane());
    QVERIFY(window && window->isVisible());
    // Opened over the plan field (below the main window's menus), wholly on
    // the screen.
    const QRect fieldArea(main.pnlField()->mapToGlobal(QPoint(0, 0)), main.pnlField()->size());
    QVERIFY(window->geometry().top() >= fieldArea.top());
    QVERIFY(availableAreaOf(&main).contains(window->frameGeometry()));
    auto* box = child<QComboBox>(window, "cbSoma");
    QCOMPARE(box->count(), 1);
    QCOMPARE(window->soma(), QStringLiteral("Soma_1"));
    window->hide();
    // From the soma's window: that soma is chosen.
    QWidget* somaWindow = main.partWindow(QStringLiteral("Soma_1"));
    QTest::mouseClick(child<QPushButton>(somaWindow, "btnPhasePlane"), Qt::LeftButton);
    QVERIFY(window->isVisible());
    QCOMPARE(window->soma(), QStringLiteral("Soma_1"));

    // At rest: an RS cell's rest and saddle. The step is on from tick 20.
    auto& soma = dynamic_cast<kinetra::SomaPart&>(main.circuit().directory.find("Soma_1")).TSomaFrame1;
    for (int event = 0; event < 10; ++event) osc->clockStep();
    window->refresh();
    QCOMPARE(window->fixedPoints().size(), std::size_t{2});
    QCOMPARE(window->fixedPoints().front().kind, kinetra::FixedPointKind::Stable);
    for (int event = 0; event < 300; ++event) osc->clockStep();
    window->refresh();
    // The step has pushed the v-nullcline above the u-nullcline: no rest left.
    QVERIFY(window->model().I > 100);
    QVERIFY(window->fixedPoints().empty());
    QVERIFY2(child<QLabel>(window, "lblCurrent")->text().contains(QString::number(window->model().I, 'f', 1)),
             qPrintable(child<QLabel>(window, "lblCurrent")->text()));
    QCOMPARE(window->model().I, static_cast<double>(static_cast<float>(soma.Iin.toDouble())));
    // The v-nullcline drawn stands at the present current, to the pixel (the
    // curves are drawn again only when they would move on the screen).
    QCPCurve* vNull = nullptr;
    for (int i = 0; i < window->plot()->plottableCount(); ++i)
      if (window->plot()->plottable(i)->name().startsWith(QStringLiteral("v-nullcline")))
        vNull = qobject_cast<QCPCurve*>(window->plot()->plottable(i));
    QVERIFY(vNull && vNull->dataCount() > 100);
    const QCPCurveData drawn = *(vNull->data()->constBegin() + vNull->dataCount() / 3);
    const double uPerPixel = window->plot()->yAxis->range().size() / window->plot()->axisRect()->height();
    QVERIFY2(std::abs(drawn.value - window->model().vNullcline(drawn.key)) <= uPerPixel,
             qPrintable(QStringLiteral("%1 vs %2").arg(drawn.value).arg(window->model().vNullcline(drawn.key))));
    // The path is the soma's own record, spikes and all.
    const std::vector<kinetra::PhaseSample> record = soma.trace.since(0);
    QCOMPARE(window->path().size(), record.size());
    QVERIFY(record.size() >= 300);
    int spikes = 0;
    for (std::size_t i = 0; i < record.size(); ++i) {
      QCOMPARE(window->path()[i].v, record[i].v);
      QCOMPARE(window->path()[i].u, record[i].u);
      spikes += record[i].fired ? 1 : 0;
    }
    QVERIFY(spikes > 0);
    QCOMPARE(window->path().back().v, soma.Vout);

    // The oscilloscope's colour setting follows.
    osc->setProbePalette(kinetra::ProbePalette::ColourBlindSafe);
    QCOMPARE(window->probePalette(), kinetra::ProbePalette::ColourBlindSafe);

    // Exports: a picture that decodes, and the path row by row.
    const QString png = dir.filePath(QStringLiteral("plane.png"));
    const QString csv = dir.filePath(QStringLiteral("path.csv"));
    answers.fileAnswers << png << csv;
    QTest::mouseClick(child<QPushButton>(window, "btnExportPicture"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(window, "btnExportCsv"), Qt::LeftButton);
    QImage picture(png);
    QVERIFY(!picture.isNull() && picture.width() > 200);
    const QStringList lines = QString::fromUtf8(readFile(csv)).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.front(), QStringLiteral("tick,v_mV,u_pA,I_pA,fired,v_peak_mV,u_peak_pA"));
    QCOMPARE(static_cast<std::size_t>(lines.size() - 1), window->path().size());
    const QStringList lastRow = lines.back().split(',');
    QCOMPARE(lastRow[0].toInt(), window->path().back().tick);
    QCOMPARE(lastRow[1].toFloat(), soma.Vout);
    QVERIFY(lines.filter(QRegularExpression(QStringLiteral("^\\d+,[^,]+,[^,]+,[^,]+,1,[^,]+,[^,]+$"))).size() ==
            spikes);
    QVERIFY(answers.messages.isEmpty());

    // A restart begins the path again.
    osc->clockStep();
    main.Dispatcher(true, true);
    window->refresh();
    QVERIFY(window->path().size() <= 1);
  }
};

KINETRA_UI_TEST(TestPhasePlaneWindow)
#include "test_phase_plane_window.moc"
