// The lab report of a small circuit, written through the dialog as a student
// writes it: the HTML parses and holds every part in a wire with its settings
// (those that differ from a new part marked), the oscilloscope's read-outs as
// it shows them, pictures that decode and show something, and the notes; the
// PDF says the same on A4 pages. Names the system refuses leave nothing behind.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <algorithm>
#include <map>

#include "gui_helpers.h"
#include "store/prop_save_file.h"
#include "ui/common/dialogs.h"
#include "ui/persistence/saver_keys.h"
#include "ui/plan/main_window.h"
#include "ui/plan/startup.h"
#include "ui/report/report_dialog.h"
#include "ui/scope/oscilloscope.h"
#include "ui_test_registry.h"

using namespace kinetra::ui;
using namespace kinetra::ui::test;

namespace {

// What the HTML holds, read with a strict XML reader: a page that does not
// parse fails here.
struct ParsedReport {
  struct Table {
    QString caption;  // the heading before it
    QStringList header;
    std::vector<QStringList> rows;
    std::vector<QSet<int>> marked;  // columns marked in each row
  };
  std::vector<Table> tables;
  QStringList pictures;  // the img sources
  QString text;          // all text
  QString error;

  const Table* table(const QString& caption) const {
    for (const Table& t : tables)
      if (t.caption == caption) return &t;
    return nullptr;
  }
  // The row of a table whose first cell is `first`.
  const QStringList* row(const QString& caption, const QString& first, QSet<int>* marked = nullptr) const {
    const Table* t = table(caption);
    for (std::size_t i = 0; t && i < t->rows.size(); ++i)
      if (!t->rows[i].isEmpty() && t->rows[i].front() == first) {
        if (marked) *marked = t->marked[i];
        return &t->rows[i];
      }
    return nullptr;
  }
};

ParsedReport parseReport(const QByteArray& html) {
  ParsedReport out;
  QXmlStreamReader xml(html);
  QString heading;
  QString cell;
  bool inCell = false, inHeading = false, inHead = false, cellMarked = false;
  while (!xml.atEnd()) {
    xml.readNext();
    const QString name = xml.name().toString();
    if (xml.isStartElement()) {
      if (name == QLatin1String("h2") || name == QLatin1String("h3")) {
        inHeading = true;
        heading.clear();
      } else if (name == QLatin1String("table")) {
        out.tables.push_back({heading, {}, {}, {}});
      } else if (name == QLatin1String("thead")) {
        inHead = true;
      } else if (name == QLatin1String("tr") && !inHead && !out.tables.empty()) {
        out.tables.back().rows.emplace_back();
        out.tables.back().marked.emplace_back();
      } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
        inCell = true;
        cell.clear();
        cellMarked = xml.attributes().value(QLatin1String("class")) == QLatin1String("changed");
      } else if (name == QLatin1String("img")) {
        out.pictures << xml.attributes().value(QLatin1String("src")).toString();
      }
    } else if (xml.isEndElement()) {
      if (name == QLatin1String("h2") || name == QLatin1String("h3")) {
        inHeading = false;
      } else if (name == QLatin1String("thead")) {
        inHead = false;
      } else if ((name == QLatin1String("td") || name == QLatin1String("th")) && !out.tables.empty()) {
        inCell = false;
        ParsedReport::Table& t = out.tables.back();
        if (inHead) {
          t.header << cell.trimmed();
        } else if (!t.rows.empty()) {
          QString text = cell.trimmed();
          if (cellMarked && text.endsWith(QLatin1String(" *"))) text.chop(2);
          if (cellMarked) t.marked.back().insert(static_cast<int>(t.rows.back().size()));
          t.rows.back() << text;
        }
      }
    } else if (xml.isCharacters()) {
      out.text += xml.text();
      if (inHeading) heading += xml.text();
      if (inCell) cell += xml.text();
    }
  }
  if (xml.hasError()) out.error = xml.errorString() + QStringLiteral(" at line %1").arg(xml.lineNumber());
  return out;
}

QStringList filesIn(const QString& dir) {
  return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A picture shows something: a few colours, and more than a sliver of it
// not the background.
bool showsSomething(const QImage& image) {
  if (image.isNull()) return false;
  std::map<QRgb, int> counts;
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) ++counts[image.pixel(x, y)];
  int most = 0, total = 0;
  for (const auto& [colour, n] : counts) {
    most = std::max(most, n);
    total += n;
  }
  return counts.size() >= 4 && total - most >= total / 500;
}

QString tool(const char* name, const QStringList& arguments) {
  QProcess p;
  p.start(QString::fromLatin1(name), arguments);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

LabReportDialog* reportDialog(TfrmBodyPlan& main) {
  return main.findChild<LabReportDialog*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

class TestLabReport : public QObject {
  Q_OBJECT

 private slots:
  void reportOfASmallCircuit() {
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "pdftotext and pdfinfo (poppler-utils, scripts/deps.sh) are needed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString plan = dir.filePath(QStringLiteral("spikes.pln"));
    QVERIFY(QFile::copy(QStringLiteral(KINETRA_EXAMPLES_DIR "/rs_spike_train.pln"), plan));
    QFile::setPermissions(plan, QFile::ReadOwner | QFile::WriteOwner);
    DialogAnswers answers;
    ApplicationWindows windows(hiddenStart(plan, true));
    TfrmBodyPlan& main = windows.mainWindow();
    showAndActivate(main);
    auto* osc = qobject_cast<TfrmOscilloscope*>(windows.oscilloscope());
    QVERIFY(osc);
    osc->show();
    QVERIFY(QTest::qWaitForWindowExposed(osc));
    for (int event = 0; event < 1000; ++event) osc->clockStep();
    // A marker pair on the red probe (the soma) across the sweep.
    osc->setMarkLayer(6);
    osc->chartMouseDown(Qt::LeftButton, osc->Scope().R2M(6, 150, 0).toPoint());
    osc->chartMouseDown(Qt::RightButton, osc->Scope().R2M(6, 650, 20).toPoint());
    osc->setMarkLayer(0);

    // The menu item opens the dialog; a plan without notes shows an empty box.
    main.menuItem(QStringLiteral("mnuLabReport"))->trigger();
    LabReportDialog* dialog = reportDialog(main);
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->notesEdit()->toPlainText(), QString());
    dialog->titleEdit()->setText(QStringLiteral("Lab 3 <spike trains>"));
    dialog->studentEdit()->setText(QStringLiteral("Ada Student"));
    const QString notes = QStringLiteral("The train slows down.\n\u0394t grows from spike to spike & more.");
    dialog->notesEdit()->setPlainText(notes);
    // Kept in the plan's store as typed, in the main window's section.
    QCOMPARE(readLabNotes(main.PropSaveFile1()), notes);
    QVERIFY(main.PropSaveFile1().ValueExists("frmBodyPlan", "LabNotes"));

    answers.fileAnswers << dir.filePath(QStringLiteral("lab3.pdf"));
    QTest::mouseClick(dialog->writeButton(), Qt::LeftButton);
    QCOMPARE(answers.fileRequests.size(), 1);
    QCOMPARE(answers.fileRequests.front().kind, FileDialogKind::Save);
    QCOMPARE(filesIn(dir.path()),
             (QStringList{"lab3-traces.csv", "lab3.html", "lab3.pdf", "spikes.pln"}));  // no temporary left
    QTRY_COMPARE(answers.messages.size(), 1);
    QVERIFY2(answers.messages.front().contains(dir.filePath(QStringLiteral("lab3.html"))) &&
                 answers.messages.front().contains(dir.filePath(QStringLiteral("lab3.pdf"))),
             qPrintable(answers.messages.front()));
    QVERIFY(!dialog->isVisible());

    // The HTML parses and stands alone.
    const QByteArray html = readFile(dir.filePath(QStringLiteral("lab3.html")));
    const ParsedReport r = parseReport(html);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QVERIFY(!html.contains("http:") && !html.contains("https:") && !html.contains("<link") &&
            !html.contains("<script"));
    QVERIFY(r.text.contains(QStringLiteral("Lab 3 <spike trains>")));
    QVERIFY(r.text.contains(QStringLiteral("Ada Student")));
    QVERIFY(r.text.contains(QStringLiteral("spikes.pln")));
    QVERIFY(r.text.contains(QStringLiteral(KINETRA_VERSION)));
    QVERIFY(r.text.contains(QStringLiteral("lab3-traces.csv")));
    for (const QString& line : notes.split(QLatin1Char('\n'))) QVERIFY2(r.text.contains(line), qPrintable(line));

    // Every picture decodes and shows something.
    QCOMPARE(r.pictures.size(), 2);
    for (const QString& src : r.pictures) {
      QVERIFY(src.startsWith(QLatin1String("data:image/png;base64,")));
      const QImage image = QImage::fromData(QByteArray::fromBase64(src.mid(src.indexOf(',') + 1).toLatin1()), "PNG");
      QVERIFY2(showsSomething(image), qPrintable(QStringLiteral("%1x%2").arg(image.width()).arg(image.height())));
    }

    // The connection table as the circuit holds it.
    const ParsedReport::Table* table = r.table(QStringLiteral("Connection table"));
    QVERIFY(table);
    QCOMPARE(static_cast<qsizetype>(table->rows.size()), connections(main.circuit().Grid).size());
    for (std::size_t i = 0; i < table->rows.size(); ++i)
      QCOMPARE(table->rows[i].mid(1, 2).join(QLatin1Char('>')), connections(main.circuit().Grid)[int(i)]);

    // Every part in a wire with its settings; what differs from a new part
    // is marked: the step's 5 pA against a new step's 10.
    for (const char* part : {"Step_1", "Synapse_1", "Dendrite_1", "Soma_1", "Scope_Blue", "Scope_Red"}) {
      bool found = false;
      for (const ParsedReport::Table& t : r.tables)
        found = found || r.row(t.caption, QString::fromLatin1(part)) != nullptr;
      QVERIFY2(found, part);
    }
    const ParsedReport::Table* steps = r.table(QStringLiteral("Steps"));
    QVERIFY(steps);
    const int current = static_cast<int>(steps->header.indexOf(QStringLiteral("Current [pA]")));
    const int on = static_cast<int>(steps->header.indexOf(QStringLiteral("On")));
    QVERIFY2(current > 0 && on > 0, qPrintable(steps->header.join(QLatin1Char('|'))));
    QSet<int> marked;
    QCOMPARE(r.row(QStringLiteral("Steps"), QStringLiteral("new part"))->at(current), QStringLiteral("10.00"));
    QCOMPARE(r.row(QStringLiteral("Steps"), QStringLiteral("Step_1"), &marked)->at(current), QStringLiteral("5.00"));
    QVERIFY(marked.contains(current) && !marked.contains(on));
    const ParsedReport::Table* synapses = r.table(QStringLiteral("Synapses"));
    QVERIFY(synapses);
    QVERIFY(synapses->header.contains(QStringLiteral("EPSP / IPSP")));
    QVERIFY(synapses->header.contains(QStringLiteral("Weight \u00d7 (now)")));
    QVERIFY(r.table(QStringLiteral("Somas"))->header.contains(QStringLiteral("Length [um]")));
    QVERIFY(r.table(QStringLiteral("Circuit")));
    QVERIFY(r.row(QStringLiteral("Circuit"), QStringLiteral("Neuron type")));

    // The read-outs are the oscilloscope's own.
    QStringList numbers;
    for (int layer : {1, 2}) {
      const ReadOutLine& line = osc->readOuts().line(layer);
      const QStringList* row = r.row(QStringLiteral("Read-outs"), line.name);
      QVERIFY2(row, qPrintable(line.name));
      QCOMPARE(row->at(1), line.spikes);
      QCOMPARE(QStringLiteral("range ") + row->at(2), line.rate);
      QCOMPARE(QStringLiteral("firing ") + row->at(3), line.firing);
      numbers << line.spikes << row->at(2) << row->at(3);
    }
    const ReadOutLine& red = osc->readOuts().line(2);
    QVERIFY(!red.dt.isEmpty() && red.spikes != QLatin1String("0 spikes"));
    const QStringList* redRow = r.row(QStringLiteral("Read-outs"), red.name);
    QCOMPARE(QStringLiteral("\u0394t ") + redRow->at(4), red.dt);
    QCOMPARE(QStringLiteral("\u0394V ") + redRow->at(5), red.dv);
    QCOMPARE(QStringLiteral("1/\u0394t ") + redRow->at(6), red.hz);
    numbers << redRow->at(4) << redRow->at(6);

    // The traces beside it are the export's.
    QStringList probes{"Scope_Blue", "Scope_Red", "Scope_Green", "Scope_Black"};
    QCOMPARE(QString::fromUtf8(readFile(dir.filePath(QStringLiteral("lab3-traces.csv")))),
             osc->Scope().recorder().tracesCsv(probes, osc->keepLastSweep()));

    // The PDF: A4, its pages numbered, the same numbers and notes.
    const QString pdf = dir.filePath(QStringLiteral("lab3.pdf"));
    const QString info = tool("pdfinfo", {pdf});
    QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    QVERIFY(pages.hasMatch());
    const int pageCount = pages.captured(1).toInt();
    QVERIFY(pageCount >= 2);
    const QString text = tool("pdftotext", {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (int p = 1; p <= pageCount; ++p)
      QVERIFY2(text.contains(QStringLiteral("Page %1 of %2").arg(p).arg(pageCount)), qPrintable(QString::number(p)));
    for (const QString& n : numbers) QVERIFY2(text.contains(n), qPrintable(n));
    for (const char* s : {"Step_1", "Soma_1", "Ada Student", "The train slows down.", "spike to spike & more"})
      QVERIFY2(text.contains(QString::fromUtf8(s)), s);

    // Opened again, the dialog shows the notes the plan now keeps.
    dialog->notesEdit()->clear();
    writeLabNotes(main.PropSaveFile1(), notes);
    main.menuItem(QStringLiteral("mnuLabReport"))->trigger();
    QCOMPARE(reportDialog(main)->notesEdit()->toPlainText(), notes);
    reportDialog(main)->close();
  }

  // A folder that is not there or is a file, or a name the file system
  // refuses: the system's text and the name are said, the dialog stays for
  // another try, and no file is written, not even in part.
  void refusedNamesWriteNothing() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    DialogAnswers answers;
    ApplicationWindows windows(hiddenStart());
    TfrmBodyPlan& main = windows.mainWindow();
    LabReportDialog* dialog = openLabReport(&main, windows.labReportSources());
    struct Case {
      QString name;
      const char* says;
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("missing/report.html")), "No such file or directory"},
        {dir.filePath(QStringLiteral("notes.txt/report.html")), "Not a directory"},
        {dir.filePath(QString(300, QLatin1Char('r')) + QStringLiteral(".html")), "File name too long"},
    };
    for (const Case& c : cases) {
      answers.messages.clear();
      answers.fileAnswers << c.name;
      QTest::mouseClick(dialog->writeButton(), Qt::LeftButton);
      QTRY_COMPARE(answers.messages.size(), 1);
      QVERIFY2(answers.messages.front().contains(QLatin1String(c.says)), qPrintable(answers.messages.front()));
      // A name longer than a message line is shown cut, its start kept.
      QVERIFY2(answers.messages.front().contains(QFileInfo(c.name).fileName().left(40)),
               qPrintable(answers.messages.front()));
      QVERIFY(dialog->isVisible());
      QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("notes.txt")});
    }
    // Neither format chosen: nothing to write, nothing asked.
    dialog->htmlBox()->setChecked(false);
    dialog->pdfBox()->setChecked(false);
    QVERIFY(!dialog->writeButton()->isEnabled());
    dialog->close();
  }
};

KINETRA_UI_TEST(TestLabReport)
#include "test_lab_report.moc"
