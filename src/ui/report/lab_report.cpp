/*
 * Builds a lab report from the running program's circuit, store, plan field and oscilloscope, and
 * writes it out as HTML, PDF and a CSV of the traces. gatherLabReport fills one LabReport from
 * LabReportSources; helpers make each of its tables: the connection table, the circuit settings,
 * one part-settings table per family compared against freshly made part windows, the
 * oscilloscope's read-outs and the two ends of the traces CSV. labReportFiles derives all three
 * file names from the one name chosen, and writeLabReport turns the report into bytes before
 * writing them file by file, stopping at the first write that fails.
 */
#include "ui/report/lab_report.h"

#include <QFileInfo>
#include <QLocale>
#include <memory>
#include <set>

#include "sim/circuit.h"
#include "sim/connection_table.h"
#include "sim/neuron_types.h"
#include "sim/part_factory.h"
#include "sim/part_names.h"
#include "sim/scope_probe.h"
#include "store/file_io.h"
#include "store/prop_save_file.h"
#include "ui/common/part_families.h"
#include "ui/common/text.h"
#include "ui/parts/part_window.h"
#include "ui/report/report_widgets.h"
#include "ui/scope/oscilloscope.h"
#include "ui/setup/neuron_select.h"

namespace kinetra::ui {

namespace {

using Cell = ReportTable::Cell;

// The chart's size on the page, in logical pixels; drawn at twice that.
constexpr int kScopeWidth = 900;
constexpr int kScopeHeight = 480;
// The plan field's picture is rendered at this same scale.
constexpr double kPrintScale = 2.0;
// Ticks of the traces the appendix shows at each end.
constexpr int kTraceEndRows = 5;

// Overloads: a float argument picks the version below, so the circuit's float fields print as
// floats rather than as their widened double digits.
QString decimal(double value) {
  return QString::fromStdString(kinetra::shortestDecimal(value));
}
// A value the circuit keeps as a float, to the digits a float holds.
QString decimal(float value) {
  // With 6 significant digits, 0.1f (0.100000001490116... once widened) prints as 0.1.
  return QString::number(static_cast<double>(value), 'g', 6);
}

// Every cell comes out unmarked; only partSettings marks cells.
std::vector<Cell> cells(const QStringList& texts) {
  std::vector<Cell> out;
  for (const QString& t : texts) out.push_back({t, false});
  return out;
}

// A part window without a plan, to tell what a new part shows. The windows
// of one family all start alike, so one of each is made, in a circuit of its
// own that nothing else sees.
class NewParts : private PartWindowHost {
 public:
  // The private circuit needs the part models registered before createPartWindow can build a
  // window in it.
  NewParts() { kinetra::registerPartModels(circuit_); }
  // The windows go in the body, before any member or the host base is torn down, because each was
  // made with this object as its host and circuit_ as its circuit.
  ~NewParts() override { windows_.clear(); }
  NewParts(const NewParts&) = delete;
  NewParts& operator=(const NewParts&) = delete;

  // A linear search by family: the first part name of a family makes the window, and every later
  // name of that family gets the same one.
  QWidget* window(const QString& partName) {
    const PartFamily family = kinetra::familyOf(partName.toStdString());
    for (const auto& [f, w] : windows_)
      if (f == family) return w.get();
    std::unique_ptr<QWidget> made(createPartWindow(partName, circuit_, *this));
    windows_.emplace_back(family, std::move(made));
    return windows_.back().second.get();
  }

 private:
  // The host callbacks do nothing, so the fresh windows touch no icon, grid or plan.
  void RemoveEntry(const QString&) override {}
  void RenumberGrid() override {}
  void dockIcon(const QString&) override {}
  void PositionScopeIcon(const QString&) override {}
  void setIconColours(const QString&, std::optional<QColor>, std::optional<QColor>, std::optional<QColor>) override {}

  kinetra::Circuit circuit_;
  std::vector<std::pair<PartFamily, std::unique_ptr<QWidget>>> windows_;
};

// Part names that stand in a wire, in the order of the part names.
std::vector<QString> partsInWires(const kinetra::ConnectionTable& grid) {
  // The set drops repeats, so a part in several wires appears once; the output order follows
  // allPartNames, not the table.
  std::set<std::string> named;
  for (int row = 1; row <= kinetra::ConnectionTable::kMaxConnections; ++row) {
    const kinetra::TConnect c = grid.getConnection(row);
    // A half-made row (one end empty) names no part here.
    if (c.Source.empty() || c.Sink.empty()) continue;
    named.insert(c.Source);
    named.insert(c.Sink);
  }
  std::vector<QString> out;
  for (const std::string& name : kinetra::allPartNames())
    if (named.count(name)) out.push_back(QString::fromStdString(name));
  return out;
}

ReportTable connectionTable(const kinetra::ConnectionTable& grid) {
  ReportTable table;
  table.caption = QStringLiteral("Connection table");
  for (const char* h : kinetra::ConnectionTable::headers()) table.header << QString::fromLatin1(h);
  for (int row = 1; row <= kinetra::ConnectionTable::kMaxConnections; ++row) {
    const kinetra::TConnect c = grid.getConnection(row);
    // Unlike partsInWires, a row with only one end filled is still listed; only fully empty rows
    // are left out.
    if (c.Source.empty() && c.Sink.empty()) continue;
    QStringList texts;
    for (int col = 0; col < kinetra::ConnectionTable::kColCount; ++col)
      texts << QString::fromStdString(grid.cell(col, row));
    table.rows.push_back(cells(texts));
  }
  return table;
}

ReportTable circuitSettings(const LabReportSources& s) {
  const kinetra::Circuit& c = *s.circuit;
  ReportTable table;
  table.caption = QStringLiteral("Circuit");
  table.header << QStringLiteral("Setting") << QStringLiteral("Value");
  auto add = [&table](const QString& setting, const QString& value) { table.rows.push_back(cells({setting, value})); };
  // The bare type number stays when there is no neuron select window or its index is outside the
  // tree.
  QString type = QStringLiteral("type %1").arg(c.FSomaType);
  if (s.neuronSelect) {
    const auto& tree = kinetra::neuronTypeTree();
    const int index = s.neuronSelect->getSelectedNodeIndexAbs();
    if (index >= 0 && index < static_cast<int>(tree.size()))
      type = QString::fromStdString(tree[static_cast<std::size_t>(index)].text);
  }
  add(QStringLiteral("Neuron type"), type);
  add(QStringLiteral("Neuron constants"),
      QStringLiteral("C %1 pF, k %2, vr %3 mV, vt %4 mV, a %5, b %6, c %7 mV, d %8, vpeak %9 mV")
          .arg(decimal(c.FCap), decimal(c.Fk), decimal(c.FVr), decimal(c.FVt), decimal(c.Fa), decimal(c.Fb),
               decimal(c.Fc), decimal(c.Fd), decimal(c.FVpeak)));
  add(QStringLiteral("IPSP level"), decimal(c.IPSP) + QStringLiteral(" mV"));
  add(QStringLiteral("STDP"), c.STDP ? QStringLiteral("on") : QStringLiteral("off"));
  add(QStringLiteral("Resolution"), decimal(c.Ftau) + QStringLiteral(" ms per tick"));
  if (TfrmOscilloscope* osc = s.oscilloscope) {
    QString speed;
    // The caption stays empty when no choice has the current slowdown; with several matches the
    // last one wins.
    for (const TfrmOscilloscope::SpeedChoice& choice : TfrmOscilloscope::speedChoices())
      if (choice.slowdown == osc->slowdown()) speed = QString::fromUtf8(choice.caption);
    add(QStringLiteral("Speed"), speed + QStringLiteral(" real time"));
    add(QStringLiteral("Range shown"),
        QStringLiteral("ticks %1 to %2").arg(decimal(osc->Scope().XLow()), decimal(osc->Scope().XHigh())));
    add(QStringLiteral("Pause At"),
        osc->pauseDown() ? QStringLiteral("tick %1").arg(decimal(osc->pauseValue())) : QStringLiteral("off"));
    add(QStringLiteral("Keep last sweep"), osc->keepLastSweep() ? QStringLiteral("on") : QStringLiteral("off"));
    add(QStringLiteral("Colour-blind safe"),
        osc->probePalette() == kinetra::ProbePalette::ColourBlindSafe ? QStringLiteral("on") : QStringLiteral("off"));
  }
  // FTick goes through arg() directly, not through decimal().
  add(QStringLiteral("Clock"), QStringLiteral("tick %1").arg(c.FTick));
  return table;
}

// The report caption is preferred; a family with none uses its palette caption.
QString familyCaption(PartFamily family) {
  if (family == PartFamily::None) return QStringLiteral("Parts");
  const FamilyFacts& facts = familyFacts(family);
  return QString::fromLatin1(facts.reportCaption ? facts.reportCaption : facts.paletteCaption);
}

// One table per family: a column per stored setting, then the read-outs; the
// first row holds a new part's settings, and a part's setting that differs
// from it is marked.
std::vector<ReportTable> partSettings(const LabReportSources& s, const std::vector<QString>& parts) {
  std::vector<ReportTable> tables;
  NewParts fresh;
  // A new table starts whenever a part's family differs from the one before, so a family whose
  // names are not adjacent in the list gets more than one table.
  PartFamily current = PartFamily::None;
  std::vector<ShownSetting> defaults;
  for (const QString& name : parts) {
    const PartFamily family = kinetra::familyOf(name.toStdString());
    QWidget* window = s.partWindow ? s.partWindow(name) : nullptr;
    // A part with no window gets no row and cannot start a table.
    if (!window) continue;
    const std::vector<ShownSetting> settings = shownSettings(window);
    const std::vector<ShownReadOut> readOuts = shownReadOuts(window);
    if (tables.empty() || family != current) {
      current = family;
      ReportTable table;
      table.caption = familyCaption(family);
      table.header << QStringLiteral("Part");
      for (const ShownSetting& setting : settings) table.header << setting.caption;
      for (const ShownReadOut& r : readOuts) table.header << r.caption + QStringLiteral(" (now)");
      defaults.clear();
      // Probes get no "new part" row, so none of their settings is ever marked.
      if (family != PartFamily::Scope) {
        defaults = shownSettings(fresh.window(name));
        std::vector<Cell> row{{QStringLiteral("new part"), false}};
        for (const ShownSetting& d : defaults) row.push_back({d.value, false});
        // Pads the defaults row with empty cells under the read-out columns.
        row.resize(static_cast<std::size_t>(table.header.size()));
        table.rows.push_back(row);
        table.emphasisedRows = 1;
      }
      tables.push_back(table);
    }
    std::vector<Cell> row{{name, false}};
    for (std::size_t i = 0; i < settings.size(); ++i) {
      // Marked only when editable, when the fresh window has the same entry at the same index, and
      // when the values differ; e.g. a defaults list shorter than settings leaves the extra
      // settings unmarked.
      const bool differs = settings[i].editable && i < defaults.size() && defaults[i].entry == settings[i].entry &&
                           defaults[i].value != settings[i].value;
      row.push_back({settings[i].value, differs});
    }
    for (const ShownReadOut& r : readOuts) row.push_back({r.value, false});
    row.resize(static_cast<std::size_t>(tables.back().header.size()));
    tables.back().rows.push_back(row);
  }
  // A probe's table also says what it shows.
  for (ReportTable& table : tables) {
    // The probe tables are found by their caption text.
    if (table.caption != familyCaption(PartFamily::Scope)) continue;
    table.header << QStringLiteral("Shows");
    for (auto& row : table.rows) {
      QStringList sources;
      // A probe that is the sink of wires from A and then B shows "A, B", in table row order.
      for (int r = 1; r <= kinetra::ConnectionTable::kMaxConnections; ++r) {
        const kinetra::TConnect c = s.circuit->Grid.getConnection(r);
        if (QString::fromStdString(c.Sink) == row.front().text && !c.Source.empty())
          sources << QString::fromStdString(c.Source);
      }
      row.push_back({sources.join(QStringLiteral(", ")), false});
    }
  }
  return tables;
}

ReportTable readOutTable(TfrmOscilloscope& osc) {
  ReportTable table;
  table.caption = QStringLiteral("Read-outs");
  table.header << QStringLiteral("Probe") << QStringLiteral("Spikes") << QStringLiteral("Rate over range")
               << QStringLiteral("Firing rate (first to last spike)") << QStringLiteral("\u0394t")
               << QStringLiteral("\u0394V") << QStringLiteral("1/\u0394t");
  // The numbers as the oscilloscope shows them now, not a second measurement.
  osc.refreshReadOuts();
  for (const kinetra::ScopeProbeStyle& probe : kinetra::scopeProbeStyles()) {
    const ReadOutLine& line = osc.readOuts().line(probe.traceLayer);
    if (!line.shown()) continue;
    // A text without the prefix is kept whole; "range x" becomes "x".
    auto strip = [](QString text, const QString& prefix) {
      if (text.startsWith(prefix)) text = text.mid(prefix.size());
      return text;
    };
    table.rows.push_back(
        cells({line.name, line.spikes, strip(line.rate, QStringLiteral("range ")),
               strip(line.firing, QStringLiteral("firing ")), strip(line.dt, QStringLiteral("\u0394t ")),
               strip(line.dv, QStringLiteral("\u0394V ")), strip(line.hz, QStringLiteral("1/\u0394t "))}));
  }
  return table;
}

// The first and last ticks of the traces, in the columns that hold anything.
ReportTable traceEnds(const QString& csv) {
  ReportTable table;
  table.caption = QStringLiteral("Traces: first and last ticks");
  // Empty lines, such as after a trailing newline, are dropped before the header is taken.
  QStringList lines = csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  if (lines.isEmpty()) return table;
  const QStringList header = lines.takeFirst().split(QLatin1Char(','));
  std::vector<QStringList> rows;
  for (const QString& line : lines) rows.push_back(line.split(QLatin1Char(',')));
  // The first column is always kept; any other column is kept when at least one row has a
  // non-empty cell in it.
  std::vector<int> keep{0};
  for (int col = 1; col < header.size(); ++col)
    for (const QStringList& row : rows)
      if (col < row.size() && !row[col].isEmpty()) {
        keep.push_back(col);
        break;
      }
  for (int col : keep) table.header << header[col];
  auto addRow = [&](const QStringList& row) {
    QStringList texts;
    // A short row gets empty cells in the kept columns it lacks.
    for (int col : keep) texts << (col < row.size() ? row[col] : QString());
    table.rows.push_back(cells(texts));
  };
  const int n = static_cast<int>(rows.size());
  for (int i = 0; i < n; ++i) {
    // With 5 rows per end and n = 12: rows 0 to 4, then an ellipsis row, then i jumps to 7 and
    // rows 7 to 11 follow; with n = 10 or fewer all rows show and there is no gap.
    if (n > 2 * kTraceEndRows && i == kTraceEndRows) {
      QStringList gap(static_cast<int>(keep.size()), QStringLiteral("\u2026"));
      table.rows.push_back(cells(gap));
      i = n - kTraceEndRows;
    }
    addRow(rows[static_cast<std::size_t>(i)]);
  }
  return table;
}

}  // namespace

LabReport gatherLabReport(const LabReportSources& s, const QString& title, const QString& student,
                          const QString& notes) {
  LabReport r;
  r.title = title;
  r.student = student;
  r.notes = notes;
  r.written = QDateTime::currentDateTime();
  r.version = QStringLiteral("Kinetra " KINETRA_VERSION);
  // Only the file name goes in, without its folder.
  if (s.store) r.planFile = QFileInfo(QString::fromStdString(s.store->GetFileName())).fileName();
  if (s.planField) r.planPicture = renderWidget(s.planField, kPrintScale);
  if (s.circuit) {
    r.connections = connectionTable(s.circuit->Grid);
    r.circuitSettings = circuitSettings(s);
    r.partSettings = partSettings(s, partsInWires(s.circuit->Grid));
  }
  if (TfrmOscilloscope* osc = s.oscilloscope) {
    ScopeChart& chart = osc->Scope();
    // Drawn from the chart's buffers at a size of its own, so neither the
    // window's size nor anything covering it shows; the layout on the screen
    // is put back at the next frame.
    r.scopePicture = chart.toPixmap(kScopeWidth, kScopeHeight, kPrintScale).toImage();
    chart.replot(QCustomPlot::rpQueuedReplot);
    r.scopeCaption =
        QStringLiteral("Ticks %1 to %2 at %3 ms per tick%4.")
            .arg(decimal(chart.XLow()), decimal(chart.XHigh()), decimal(s.circuit ? s.circuit->Ftau : 1.0f),
                 chart.recorder().keepLastSweep() && chart.recorder().hasLastSweep()
                     ? QStringLiteral("; the sweep before drawn faint beneath")
                     : QString());
    r.readOuts = readOutTable(*osc);
    QStringList probes;
    // Every probe style's part name is passed, whether or not its read-out line is shown.
    for (const kinetra::ScopeProbeStyle& probe : kinetra::scopeProbeStyles()) probes << latin1(probe.partName);
    r.tracesCsv = chart.recorder().tracesCsv(probes, chart.recorder().keepLastSweep(),
                                             s.circuit ? static_cast<double>(s.circuit->Ftau) : 1.0);
    r.traceEnds = traceEnds(r.tracesCsv);
  }
  // The figures come from an optional callback and stay as default without one.
  if (s.figures) r.figures = s.figures();
  return r;
}

LabReportFiles labReportFiles(const QString& chosen) {
  QString base = chosen;
  // Only the first matching suffix is cut, regardless of case: "Lab.PDF" gives Lab.html, Lab.pdf
  // and Lab-traces.csv, while "lab.txt" gives lab.txt.html and so on.
  for (const char* suffix : {".html", ".htm", ".pdf"})
    if (base.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) {
      base.chop(static_cast<int>(qstrlen(suffix)));
      break;
    }
  return {base + QStringLiteral(".html"), base + QStringLiteral(".pdf"), base + QStringLiteral("-traces.csv")};
}

QStringList writeLabReport(const LabReport& report, const QString& chosen, bool html, bool pdf, QString* error) {
  const LabReportFiles files = labReportFiles(chosen);
  // Every byte first: a report that cannot be made touches no file.
  std::vector<std::pair<QString, QByteArray>> out;
  // Only the CSV's file name goes into the HTML and PDF, which refer to it beside them.
  const QString csvName = QFileInfo(files.csv).fileName();
  if (html) out.emplace_back(files.html, labReportHtml(report, csvName).toUtf8());
  if (pdf) out.emplace_back(files.pdf, labReportPdf(report, csvName));
  // The CSV is written even when neither HTML nor PDF is asked for.
  out.emplace_back(files.csv, report.tracesCsv.toUtf8());
  QStringList written;
  if (error) error->clear();
  // Files are written in the order HTML, PDF, CSV; on a failure the error is set and the list
  // holds those already written, which stay on disk.
  for (const auto& [name, bytes] : out) {
    try {
      kinetra::store::writeFileAtomically(QFileInfo(name).absoluteFilePath().toStdString(),
                                          std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const kinetra::store::FileError& e) {
      if (error) *error = QString::fromStdString(e.what());
      return written;
    }
    // The list holds absolute paths, the same ones the write used.
    written << QFileInfo(name).absoluteFilePath();
  }
  return written;
}

}  // namespace kinetra::ui
