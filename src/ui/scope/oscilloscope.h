#pragma once
// The oscilloscope window: the chart the scope probes draw on, the range of
// ticks shown and simulated, the resolution, measurement markers, the mouse
// read-outs, and the live clock with its "Pause At:" and "Step" controls.
// It lives from start-up to exit and starts the clock at the end of its
// creation (FormCreate).
//
// As a measuring instrument it also reads out each probe's spikes and marker
// differences, can keep the last sweep drawn faint under the present one, and
// can draw the probes in colour-blind-safe colours.
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/clock.h"
#include "ui/scope/live_clock.h"
#include "ui/scope/markers.h"
#include "ui/scope/range_slider.h"
#include "ui/scope/read_outs.h"
#include "ui/scope/scope_chart.h"
#include "ui/scope/tracker.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace kinetra {
class TickDispatcher;
}  // namespace kinetra

namespace kinetra::ui {

class TfrmOscilloscope : public QWidget, public kinetra::ClockControls {
  Q_OBJECT
 public:
  // `dispatch` runs one dispatcher call (the main window's); without one the
  // window runs a dispatcher of its own over the circuit.
  explicit TfrmOscilloscope(kinetra::Circuit& circuit, kinetra::SimulationClock::Dispatch dispatch = {},
                            QWidget* parent = nullptr);
  ~TfrmOscilloscope() override;

  // The create handler: runs once, after the saved values were read back into
  // the controls. Ends by starting the clock.
  void FormCreate();
  // Fits the four probe scales to the current neuron type.
  void setVrVPeak();

  // --- kinetra::ClockControls ----------------------------------------------
  int PositionLeft() const override { return sliderRange_->PositionLeft(); }
  int PositionRight() const override { return sliderRange_->PositionRight(); }
  // nePauseOn's value (0..1000); the clock takes its whole part as P.
  double pauseValue() const override { return pauseValue_; }
  void setPauseValue(double value) override;
  bool pauseDown() const override { return btnPauseAt_->isChecked(); }
  void enablePauseButton(const std::string& caption) override;
  void setTimerEnabled(bool enabled) override;

  // Slow motion: the speed box's choices, real time first.
  struct SpeedChoice {
    const char* caption;  // UTF-8
    int slowdown;         // milliseconds of real time per tick
  };
  static const std::vector<SpeedChoice>& speedChoices();
  // The chosen speed as milliseconds per tick; an unknown value chooses real time.
  int slowdown() const;
  void setSlowdown(int milliseconds);

  // One clock step, as a timer event runs it (errors propagate).
  void clockStep();
  kinetra::SimulationClock& clock() const { return *clock_; }
  LiveClock& liveClock() { return live_; }

  // --- the rest of the window's behaviour, reachable for tests -------------
  ScopeChart& Scope() const { return *scope_; }
  RangeSlider& sliderRange() const { return *sliderRange_; }
  ScopeTracker& tracker() const { return *tracker_; }
  // The marker layer clicks on the chart act on: 0 (none) or 5..8, as the
  // marker shapes choose it. Setting it leaves the shapes as they are.
  int MarkLayer() const { return markers_->chosenLayer(); }
  void setMarkLayer(int markLayer) { markers_->choose(markLayer); }
  // Remembered marker points of a marker layer (5..8).
  const ScopeMarkers::Memory& markers(int markLayer) const { return markers_->memory(markLayer); }
  void chooseResolution(int index);
  // Mouse down on the chart at a pixel (what a click does).
  // With Shift a marker goes to the peak or trough of its probe's trace
  // nearest to the click.
  void chartMouseDown(Qt::MouseButton button, QPoint pixel, Qt::KeyboardModifiers modifiers = {});
  // Writes the sweep's traces as CSV (with the kept sweep's columns while
  // "Keep last sweep" is on), the read-outs as text beside it, and the chart
  // as PNG; names come from the file dialog seam. False when cancelled or a
  // write failed.
  bool exportSweep();

  // --- the instrument's settings and read-outs -------------------------------
  void setKeepLastSweep(bool on);
  bool keepLastSweep() const;
  void setProbePalette(kinetra::ProbePalette palette);
  kinetra::ProbePalette probePalette() const { return scope_->probePalette(); }
  // Brings the read-outs up to date (they also follow on their own timer).
  void refreshReadOuts();
  const ScopeReadOuts& readOuts() const { return *readOuts_; }
  // The read-outs as the export writes them beside the CSV.
  QString readOutsText() const;
  // Where the export writes the read-outs for a given CSV file.
  static QString readOutsFileFor(const QString& csvFile);

 signals:
  void probePaletteChanged(kinetra::ProbePalette palette);
  // "Lab report..." was pressed; whoever can reach every window writes it.
  void labReportRequested();
  // An error inside a tick came again (its first time opened a box): the
  // text and how often it has come, at most a few times a second.
  void tickErrorRepeated(const QString& text, quint64 times);
  // The close box was used: the window is minimised, not closed.
  void minimisedByClose();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void buildControls();
  void btnStepClick();
  void onLeftMoved(int position);
  void onRightMoved(int position);
  void applyRangeGap(bool rightMoved);
  // Probes that stand in a wire, by trace layer (1-4 at 0-3).
  const std::array<bool, 4>& probesInUse();
  // The smallest size at which nothing overlaps or is cut.
  void fitMinimumSize();

  kinetra::Circuit& circuit_;
  ScopeChart* scope_ = nullptr;
  RangeSlider* sliderRange_ = nullptr;
  QLineEdit* nePauseOn_ = nullptr;
  QPushButton* btnPauseAt_ = nullptr;
  QPushButton* btnStep_ = nullptr;
  QComboBox* cbResolution_ = nullptr;
  QComboBox* cbSpeed_ = nullptr;
  QLabel* lblTau_ = nullptr;
  ScopeMarkers* markers_ = nullptr;
  ScopeTracker* tracker_ = nullptr;
  QLineEdit* neCrossHairX_ = nullptr;
  QLineEdit* neAboveVRest_ = nullptr;
  QLineEdit* neV_ = nullptr;
  QLineEdit* neLeft_ = nullptr;
  QLineEdit* neright_ = nullptr;
  QPushButton* btnExport_ = nullptr;
  QCheckBox* cbKeepLastSweep_ = nullptr;
  QCheckBox* cbColourBlind_ = nullptr;
  ScopeReadOuts* readOuts_ = nullptr;
  QWidget* strip_ = nullptr;
  QTimer readOutTimer_;
  std::array<bool, 4> inUse_{};
  std::uint64_t inUseVersion_ = ~std::uint64_t{0};

  QString repeatedError_;
  quint64 repeatedTimes_ = 0;
  QTimer* repeatTimer_ = nullptr;
  double pauseValue_ = 0;
  bool adjustingRange_ = false;
  std::unique_ptr<kinetra::TickDispatcher> ownDispatcher_;
  std::unique_ptr<kinetra::SimulationClock> clock_;
  LiveClock live_;
};

}  // namespace kinetra::ui
