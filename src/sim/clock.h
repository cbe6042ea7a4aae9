#pragma once
// The simulation clock: each event of the oscilloscope's 1 ms timer runs one
// tick through the dispatcher with the right pair of reset flags, lets the chart
// repaint, and advances the tick counter over the range chosen on the
// oscilloscope, wrapping from its right end back to its left end. The window's
// controls and chart are reached through two small interfaces so the clock runs
// the same with a real window, in the headless runner and in tests.
#include <functional>
#include <string>

#include "sim/circuit.h"

namespace kinetra {

// The oscilloscope controls the clock reads and sets.
class ClockControls {
 public:
  virtual ~ClockControls() = default;
  // The range slider: the counter restarts at the left end; the right end is
  // the last tick before a wrap.
  virtual int PositionLeft() const = 0;
  virtual int PositionRight() const = 0;
  // The pause value field; the clock uses its whole part.
  virtual double pauseValue() const = 0;
  virtual void setPauseValue(double value) = 0;
  // The "Pause At:" toggle button.
  virtual bool pauseDown() const = 0;
  virtual void enablePauseButton(const std::string& caption) = 0;
  // The 1 ms timer: the window starts or stops delivering events.
  virtual void setTimerEnabled(bool enabled) = 0;
};

// What the clock asks of the chart.
class ClockChart {
 public:
  virtual ~ClockChart() = default;
  virtual void suppressPainting() = 0;
  virtual void releasePainting() = 0;
  virtual void clearLayer(int layer) = 0;  // everything drawn on one trace layer
  virtual void eraseAll() = 0;
  // The first vertical scale's range.
  virtual double firstScaleLow() const = 0;
  virtual double firstScaleHigh() const = 0;
  virtual void setLayerRange(int layer, double xLow, double xHigh, double yLow, double yHigh) = 0;
  // A dispatcher call is about to run: what the probes draw from here on is
  // this call's piece of each trace. A chart that keeps one piece per tick
  // replaces the piece of a tick that is run again (a held tick).
  virtual void beginDispatch() {}
};

class SimulationClock {
 public:
  // Runs one dispatcher call; normally TickDispatcher::Dispatcher.
  using Dispatch = std::function<void(bool ResetX, bool ResetY)>;

  static constexpr const char* kPauseCaption = "Pause At:";

  SimulationClock(Circuit& circuit, Dispatch dispatch, ClockControls& controls, ClockChart& chart);

  // Erases the chart, sets its time range, restarts the counter at 0 and
  // enables the pause button and the timer.
  void Start();
  // One clock step, for one timer event. An exception from the dispatcher
  // leaves the step before the counter advances; the next event repeats it.
  void tmrCycleTimer();
  // The "Step" button: the pause value goes up by one.
  void btnStepClick();
  // Closing the oscilloscope stops the clock for good.
  void close();

  // The pause value P as a whole number.
  int pauseTick() const;

  // True until the first step of the run has dispatched its restart.
  bool FirstTime = true;

 private:
  Circuit& circuit_;
  Dispatch dispatch_;
  ClockControls& controls_;
  ClockChart& chart_;
};

}  // namespace kinetra
