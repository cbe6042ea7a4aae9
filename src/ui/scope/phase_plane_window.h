#pragma once
// The phase plane of one soma: its v- and u-nullclines at the present input
// current, the reset and cut-off lines, the fixed points, and the path the
// soma has taken over the last ticks. The tick only records (the soma's
// PhaseTrace); this window reads what is new at display rate while it is
// shown, as the oscilloscope does, and costs nothing while hidden.
#include <QIODevice>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "sim/phase_plane.h"
#include "sim/phase_trace.h"
#include "sim/scope_probe.h"

class QComboBox;
class QLabel;
class QCustomPlot;
class QCPCurve;
class QCPGraph;
class QCPLayer;

namespace kinetra {
class Circuit;
class SomaPart;
}  // namespace kinetra

namespace kinetra::ui {

class PhasePlaneWindow : public QWidget {
  Q_OBJECT
 public:
  // The path drawn: the newest ticks, older ones fading.
  static constexpr int kTailTicks = 600;

  explicit PhasePlaneWindow(kinetra::Circuit& circuit, QWidget* parent = nullptr);

  // Lists the somas that stand in the connection table, and keeps the one
  // chosen if it is still there.
  void refreshSomaList();
  // Chooses soma `name` (listed even when it is in no wire).
  void chooseSoma(const QString& name);
  QString soma() const;

  void setProbePalette(kinetra::ProbePalette palette);
  kinetra::ProbePalette probePalette() const { return palette_; }

  // One display-rate update: new samples, the constants and current in force.
  void refresh();
  // Exports ask for a file through the program's file dialog; false when
  // cancelled or refused (the refusal is said in a box).
  bool exportPicture();
  bool exportTrajectory();

  // What is drawn now.
  const kinetra::PhasePlaneModel& model() const { return model_; }
  const std::vector<kinetra::FixedPoint>& fixedPoints() const { return fixedPoints_; }
  const std::vector<kinetra::PhaseSample>& path() const { return path_; }
  QCustomPlot* plot() const { return plot_; }
  // The path as CSV: tick,v_mV,u_pA,I_pA,fired,v_peak_mV,u_peak_pA.
  QString trajectoryCsv() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  kinetra::SomaPart* somaPart() const;
  void rebuildCurves();
  // Whether the curves drawn last still stand where the present ones would, to the pixel.
  bool curvesLookAsDrawn() const;
  void drawPath();
  void applyColours();
  void fitRanges(bool reset);

  kinetra::Circuit& circuit_;
  kinetra::ProbePalette palette_ = kinetra::ProbePalette::Classic;
  QComboBox* cbSoma_ = nullptr;
  QLabel* lblCurrent_ = nullptr;
  QLabel* lblFixedPoints_ = nullptr;
  QCustomPlot* plot_ = nullptr;
  QCPCurve* vNull_ = nullptr;
  QCPCurve* uNull_ = nullptr;
  QCPCurve* reset_ = nullptr;
  QCPCurve* cutOff_ = nullptr;
  QCPGraph* stable_ = nullptr;
  QCPGraph* saddle_ = nullptr;
  QCPGraph* unstable_ = nullptr;
  std::vector<QCPCurve*> pathPieces_;  // oldest (faintest) first
  QCPCurve* jumps_ = nullptr;
  QCPGraph* now_ = nullptr;
  QCPLayer* curvesLayer_ = nullptr;
  QCPLayer* pathLayer_ = nullptr;
  QTimer displayTimer_;

  kinetra::PhasePlaneModel model_;
  bool modelValid_ = false;
  std::vector<kinetra::FixedPoint> fixedPoints_;
  kinetra::PhasePlaneModel drawn_;  // what the curves on screen show
  std::vector<kinetra::FixedPoint> drawnFixedPoints_;
  bool drawnValid_ = false;
  std::vector<kinetra::PhaseSample> path_;  // the newest samples, at most PhaseTrace::kCapacity
  QString pathSoma_;
  std::uint64_t pathRestarts_ = 0;
  std::uint64_t pathRead_ = 0;
  double vLo_ = -90, vHi_ = 50, uLo_ = -100, uHi_ = 300;
};

}  // namespace kinetra::ui
