#pragma once
// The lab report: what a student hands in after a lab, gathered in one step
// from the program as it stands — the circuit drawn from the plan field and
// its connection table, the settings that matter, the oscilloscope drawn at
// print resolution with its read-outs, the notes, and the first and last
// ticks of the traces, whose CSV is written beside the report.
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace kinetra {
class Circuit;
}
namespace kinetra::store {
class TPropSaveFile;
}

namespace kinetra::ui {

class TfrmOscilloscope;
class TfrmNeuronSelect;

struct ReportFigure;

// Where the report reads from: the running program's windows.
struct LabReportSources {
  kinetra::Circuit* circuit = nullptr;
  // The program's one store: the plan's file name and its notes.
  kinetra::store::TPropSaveFile* store = nullptr;
  QWidget* planField = nullptr;
  TfrmOscilloscope* oscilloscope = nullptr;
  TfrmNeuronSelect* neuronSelect = nullptr;
  // The window of a part ("Step_1", "Scope_Red"), made when it does not exist.
  std::function<QWidget*(const QString& partName)> partWindow;
  // What other windows were asked to put into the report.
  std::function<std::vector<ReportFigure>()> figures;
};

// A table as the report shows it; a marked cell differs from a new part's.
struct ReportTable {
  struct Cell {
    QString text;
    bool marked = false;
  };
  QString caption;
  QStringList header;
  std::vector<std::vector<Cell>> rows;
  int emphasisedRows = 0;  // the first rows stand apart (a new part's values)
};

// A picture with its table that another window put into the report (the f-I
// curve): a section of its own after the oscilloscope's.
struct ReportFigure {
  QString heading;
  QImage picture;  // at print resolution
  QString caption;
  ReportTable table;
};

struct LabReport {
  QString title;
  QString student;
  QDateTime written;
  QString planFile;  // the plan's file name, without its folder
  QString version;   // "Kinetra 0.1.0"

  QImage planPicture;  // the plan field at twice its size
  ReportTable connections;
  ReportTable circuitSettings;            // two columns: setting, value
  std::vector<ReportTable> partSettings;  // one table per family of parts in a wire
  QImage scopePicture;                    // the chart at print resolution
  QString scopeCaption;
  ReportTable readOuts;
  std::vector<ReportFigure> figures;
  QString notes;
  ReportTable traceEnds;
  QString tracesCsv;  // what "Export..." writes, written beside the report
};

// Everything but the title, the name and the notes comes from `sources`.
LabReport gatherLabReport(const LabReportSources& sources, const QString& title, const QString& student,
                          const QString& notes);

// The files a report named `chosen` ("lab3", "lab3.html", "lab3.pdf") is
// written to: NAME.html, NAME.pdf and the traces NAME-traces.csv beside them.
struct LabReportFiles {
  QString html;
  QString pdf;
  QString csv;
};
LabReportFiles labReportFiles(const QString& chosen);

// The report as one self-contained HTML page (pictures as data, no outside
// links); `csvName` is the traces' file the appendix points to.
QString labReportHtml(const LabReport& report, const QString& csvName);
// The same content as an A4 PDF with page numbers; `pages` receives the count.
QByteArray labReportPdf(const LabReport& report, const QString& csvName, int* pages = nullptr);

// Writes the report in the formats asked for, and the traces' CSV. Every file
// is written whole or not at all (a temporary file renamed over it); all the
// bytes are made before the first file is touched. Returns the files written;
// `error` receives the system's text and the file it refused ("" when all went).
QStringList writeLabReport(const LabReport& report, const QString& chosen, bool html, bool pdf, QString* error);

}  // namespace kinetra::ui
