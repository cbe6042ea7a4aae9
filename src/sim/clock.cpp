#include "sim/clock.h"

#include <cmath>
#include <utility>

namespace kinetra {

SimulationClock::SimulationClock(Circuit& circuit, Dispatch dispatch, ClockControls& controls, ClockChart& chart)
    : circuit_(circuit), dispatch_(std::move(dispatch)), controls_(controls), chart_(chart) {}

void SimulationClock::Start() {
  chart_.eraseAll();
  chart_.setLayerRange(1, controls_.PositionLeft(), controls_.PositionRight(), chart_.firstScaleLow(),
                       chart_.firstScaleHigh());
  // The first run covers 0 to the right end; only wraps restart at the left end.
  circuit_.FTick = 0;
  controls_.enablePauseButton(kPauseCaption);
  controls_.setTimerEnabled(true);
}

void SimulationClock::close() {
  controls_.setTimerEnabled(false);
}

int SimulationClock::pauseTick() const {
  return static_cast<int>(std::trunc(controls_.pauseValue()));
}

void SimulationClock::btnStepClick() {
  controls_.setPauseValue(pauseTick() + 1);
}

void SimulationClock::tmrCycleTimer() {
  if (FirstTime) {
    chart_.beginDispatch();
    dispatch_(true, true);
    FirstTime = false;
  }
  // Nothing repaints while parts draw; traces appear once per ordinary tick.
  chart_.suppressPainting();
  const int right = controls_.PositionRight();
  if (circuit_.FTick > right) {
    // Passed the right end: restart the run, clear the traces, and leave the
    // chart suppressed until the next step draws from the left end.
    chart_.beginDispatch();
    dispatch_(true, false);
    for (int layer = 1; layer <= 4; ++layer) chart_.clearLayer(layer);
    circuit_.FTick = controls_.PositionLeft();
    return;
  }
  chart_.beginDispatch();
  dispatch_(false, true);
  chart_.releasePainting();
  // Held: the same tick runs again on every event until released or stepped.
  if (controls_.pauseDown() && circuit_.FTick == pauseTick() - 1) return;
  ++circuit_.FTick;
}

}  // namespace kinetra
