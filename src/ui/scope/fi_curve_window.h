#pragma once
// The f-I curve of the circuit as it stands: a step and a probe chosen from
// those in wires, a range of currents, and one run of the present circuit per
// current on every core (FiSweep), plotted as two rates against the current
// with the rheobase marked. The result exports as a picture and as the
// runner's CSV rows, and can be put into the lab report.
#include <QIODevice>
#include <QImage>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "sim/firing_rates.h"
#include "sim/scope_probe.h"
#include "ui/scope/fi_sweep.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QCustomPlot;
class QCPGraph;
class QCPItemStraightLine;
class QCPItemText;

namespace kinetra {
class Circuit;
}

namespace kinetra::ui {

class FiCurveWindow : public QWidget {
  Q_OBJECT
 public:
  // What "Add to lab report" keeps for the next report.
  struct ReportEntry {
    QImage picture;  // at twice the plot's size, for print
    QString caption;
    QStringList header;
    std::vector<QStringList> rows;
  };

  explicit FiCurveWindow(kinetra::Circuit& circuit, QWidget* parent = nullptr);

  // Writes the circuit as the student sees it to a plan file; returns why it
  // could not ("" when it did). Without it nothing can run.
  void setPlanWriter(std::function<QString(const QString& path)> writer) { planWriter_ = std::move(writer); }
  // The kinetra-run program the copies run in (found beside the program).
  void setRunner(const QString& program) { runner_ = program; }
  // How many runs go at once; every core by default.
  void setWorkers(int workers) { workers_ = workers; }

  // The steps and probes that stand in the connection table; the ones
  // chosen stay when they are still there.
  void refreshLists();
  void chooseStep(const QString& name);
  void chooseProbe(const QString& name);
  // The range as the student typed it: from, to, and a number of points or,
  // with `byStep`, a step in pA.
  void setRange(const QString& from, const QString& to, const QString& pointsOrStep, bool byStep = false);
  void setStepsPerRun(int steps);

  // Starts a sweep over the range typed; false (and the reason shown) when
  // the range or the choices are refused or the runs cannot start.
  bool run();
  void cancel();

  void setProbePalette(kinetra::ProbePalette palette);

  // Exports ask for a file through the program's file dialog; false when
  // cancelled or refused (the refusal is said in a box).
  bool exportPicture();
  bool exportCsv();
  // Keeps the curve shown for the lab report.
  void addToReport();
  const std::optional<ReportEntry>& reportEntry() const { return reportEntry_; }

  const FiSweep& sweep() const { return sweep_; }
  // The lowest current that made the cell fire, once a sweep is done.
  std::optional<double> rheobase() const { return rheobase_; }
  QString statusText() const;
  QCustomPlot* plot() const { return plot_; }

 protected:
  // Closing the window ends a sweep still running: no copy goes on using
  // every core behind a window the student has put away.
  void closeEvent(QCloseEvent* event) override;

 private:
  std::optional<kinetra::SweepRange> typedRange(QString& problem) const;
  void refuse(const QString& why);
  void showPoints();
  void sweepEnded(FiSweep::State state);
  void updateButtons();
  void applyColours();
  void stepChosen();

  kinetra::Circuit& circuit_;
  std::function<QString(const QString&)> planWriter_;
  QString runner_;
  int workers_ = 1;
  kinetra::ProbePalette palette_ = kinetra::ProbePalette::Classic;
  FiSweep sweep_;
  std::optional<double> rheobase_;
  std::optional<ReportEntry> reportEntry_;

  QComboBox* cbStep_ = nullptr;
  QComboBox* cbProbe_ = nullptr;
  QLineEdit* edFrom_ = nullptr;
  QLineEdit* edTo_ = nullptr;
  QComboBox* cbRangeBy_ = nullptr;
  QLineEdit* edCount_ = nullptr;
  QSpinBox* sbSteps_ = nullptr;
  QPushButton* btnRun_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  QPushButton* btnPicture_ = nullptr;
  QPushButton* btnCsv_ = nullptr;
  QPushButton* btnReport_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* lblStatus_ = nullptr;
  QCustomPlot* plot_ = nullptr;
  QCPGraph* first_ = nullptr;
  QCPGraph* late_ = nullptr;
  QCPItemStraightLine* rheobaseLine_ = nullptr;
  QCPItemText* rheobaseText_ = nullptr;
};

}  // namespace kinetra::ui
