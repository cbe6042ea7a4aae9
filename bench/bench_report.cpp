// The lab report of the largest circuit: the full 119-row table of real parts,
// every one of them on the plan field, after a sweep on all four probes. One
// iteration gathers the report from the windows (both pictures drawn at print
// resolution, every part's settings read) and writes the HTML, the PDF and the
// traces, as "Lab report..." does.
//
//   FIGURE lab_report_ms_full_table <ms> ms
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <set>

#include "bench_util.h"
#include "runner.h"
#include "sim/circuit.h"
#include "store/prop_save_file.h"
#include "ui/persistence/saver_keys.h"
#include "ui/plan/icon_placement.h"
#include "ui/plan/main_window.h"
#include "ui/plan/part_icon.h"
#include "ui/plan/plan_field.h"
#include "ui/plan/startup.h"
#include "ui/report/lab_report.h"

namespace {

QString examplePlan() {
  return QFileInfo(QStringLiteral(KINETRA_EXAMPLES_DIR "/rs_spike_train.pln")).absoluteFilePath();
}

void BM_LabReportFullTable(benchmark::State& state) {
  kinetra::runner::Runner runner(examplePlan(), {});
  kinetra::ui::ApplicationWindows& windows = runner.windows();
  kinetra::ui::TfrmBodyPlan& main = windows.mainWindow();
  kinetra::ConnectionTable& grid = main.circuit().Grid;
  {
    kinetra::ConnectionTable::Batch batch(grid);
    grid.clear();
    kinetra::bench::fillChainTable(grid);
    grid.RenumberGrid();
  }
  // Every part of the table on the field, in columns by family.
  std::set<std::string> placed;
  int column = 0, row = 0;
  for (const auto& [source, sink] : kinetra::bench::chainRows())
    for (const std::string& name : {source, sink}) {
      if (!placed.insert(name).second) continue;
      if (kinetra::ui::PartIcon* icon = main.icon(QString::fromStdString(name))) {
        main.placement().dropOnField(*icon, QPoint(10 + column * 95, 10 + row * 30));
        if (++row == 18) row = 0, ++column;
      }
    }
  runner.run(1000, nullptr);
  kinetra::ui::writeLabNotes(main.PropSaveFile1(), QStringLiteral("Notes of a benchmark run.\nSecond line."));
  QTemporaryDir dir;
  long files = 0;
  for (auto _ : state) {
    const kinetra::ui::LabReport report =
        kinetra::ui::gatherLabReport(windows.labReportSources(), QStringLiteral("Full table"),
                                     QStringLiteral("Benchmark"), kinetra::ui::readLabNotes(main.PropSaveFile1()));
    QString error;
    const QStringList written = kinetra::ui::writeLabReport(report, dir.filePath("report"), true, true, &error);
    if (!error.isEmpty()) state.SkipWithError(qPrintable(error));
    files = written.size();
  }
  state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_LabReportFullTable)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  kinetra::bench::CpuTimeReporter reporter("BM_LabReportFullTable");
  kinetra::bench::runBenchmarks(argc, argv, reporter);
  std::printf("FIGURE lab_report_ms_full_table %.0f ms\n", reporter.cpuTime());
  return 0;
}
