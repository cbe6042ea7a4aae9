// The clock's dispatch sequence over start, wraps, pause and step.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "sim/clock.h"

using namespace kinetra;

namespace {

// Drives SimulationClock through its timer event, tmrCycleTimer, using fake controls and a fake
// chart, and records each call of the dispatcher it was given as a Call holding the two reset
// flags and the counter. The fixture builds the clock over a Circuit whose FTick is the counter. A
// test sets the fake range, pause value and pause button, fires events, then compares the recorded
// calls and the chart's call log. Start must come before the first event, and nextEvent slices out
// only what one event dispatched.
struct Call {
  bool resetX, resetY;
  int tick;  // FTick while the dispatcher ran
  friend bool operator==(const Call&, const Call&) = default;
};

std::ostream& operator<<(std::ostream& os, const Call& c) {
  return os << "(" << c.resetX << "," << c.resetY << " @" << c.tick << ")";
}

struct FakeControls : ClockControls {
  int left = 0, right = 999;
  double pause = 0.0;
  bool down = false;
  std::string caption;
  bool timer = false;
  int PositionLeft() const override { return left; }
  int PositionRight() const override { return right; }
  double pauseValue() const override { return pause; }
  void setPauseValue(double v) override { pause = v; }
  bool pauseDown() const override { return down; }
  void enablePauseButton(const std::string& c) override { caption = c; }
  void setTimerEnabled(bool on) override { timer = on; }
};

// Logs each painting call as text so a test can compare the exact order. The first scale is fixed
// at -90..40, and Start passes it as the y range of layer 1.
struct FakeChart : ClockChart {
  std::vector<std::string> calls;
  void suppressPainting() override { calls.push_back("suppress"); }
  void releasePainting() override { calls.push_back("release"); }
  void clearLayer(int layer) override { calls.push_back("clear " + std::to_string(layer)); }
  void eraseAll() override { calls.push_back("erase"); }
  double firstScaleLow() const override { return -90.0; }
  double firstScaleHigh() const override { return 40.0; }
  void setLayerRange(int layer, double xl, double xh, double yl, double yh) override {
    calls.push_back("range " + std::to_string(layer) + " " + std::to_string(int(xl)) + " " + std::to_string(int(xh)) +
                    " " + std::to_string(int(yl)) + " " + std::to_string(int(yh)));
  }
};

struct ClockFixture {
  Circuit circuit;
  FakeControls controls;
  FakeChart chart;
  std::vector<Call> calls;
  int failOnCall = -1;  // index of a dispatch that throws
  // Declared after every member it uses, so those are built before the clock. The dispatcher
  // throws once, when the count of recorded calls equals failOnCall, then resets it to -1 so the
  // retry succeeds. A call that throws records nothing.
  SimulationClock clock{circuit,
                        [this](bool x, bool y) {
                          if (int(calls.size()) == failOnCall) {
                            failOnCall = -1;
                            throw std::runtime_error("tick failed");
                          }
                          calls.push_back({x, y, circuit.FTick});
                        },
                        controls, chart};
  void events(int n) {
    for (int i = 0; i < n; ++i) clock.tmrCycleTimer();
  }
  // The calls made by the next event alone.
  std::vector<Call> nextEvent() {
    const size_t from = calls.size();
    clock.tmrCycleTimer();
    return {calls.begin() + from, calls.end()};
  }
};

using Calls = std::vector<Call>;

}  // namespace

TEST(SimulationClock, StartPreparesChartControlsAndCounter) {
  ClockFixture f;
  f.controls.left = 10;
  f.controls.right = 500;
  f.circuit.FTick = 55;
  // Start erases the chart, sets layer 1 to the left..right range, clears the counter, sets the
  // pause caption and starts the timer, all without dispatching.
  f.clock.Start();
  EXPECT_EQ(f.chart.calls, (std::vector<std::string>{"erase", "range 1 10 500 -90 40"}));
  EXPECT_EQ(f.circuit.FTick, 0);  // not the left end: the first run starts at 0
  EXPECT_EQ(f.controls.caption, "Pause At:");
  EXPECT_TRUE(f.controls.timer);
  EXPECT_TRUE(f.calls.empty());
  f.clock.close();
  EXPECT_FALSE(f.controls.timer);
}

TEST(SimulationClock, RunsOverTheRangeAndWraps) {
  struct Case {
    int left, right;
  } cases[] = {{0, 999}, {100, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + ".." + std::to_string(c.right));
    ClockFixture f;
    f.controls.left = c.left;
    f.controls.right = c.right;
    f.clock.Start();
    f.chart.calls.clear();

    // The first event after Start dispatches twice: a restart call with both resets, then ordinary
    // tick 0, between one suppress and one release of painting.
    EXPECT_EQ(f.nextEvent(), (Calls{{true, true, 0}, {false, true, 0}}));
    EXPECT_EQ(f.chart.calls, (std::vector<std::string>{"suppress", "release"}));
    f.events(c.right);  // ticks 1 .. right
    Calls expected;
    expected.push_back({true, true, 0});
    // Even with left at 100 the first run counts from 0, so the record holds the restart call and
    // ticks 0..right, e.g. 502 calls for 100..500.
    for (int t = 0; t <= c.right; ++t) expected.push_back({false, true, t});
    EXPECT_EQ(f.calls, expected);

    f.chart.calls.clear();
    // Once the counter passes the right end, one wrap call (resetX only) carries right+1. The four
    // trace layers are cleared with no release, and the counter goes to the left end, where later
    // runs start.
    EXPECT_EQ(f.nextEvent(), (Calls{{true, false, c.right + 1}}));
    EXPECT_EQ(f.chart.calls, (std::vector<std::string>{"suppress", "clear 1", "clear 2", "clear 3", "clear 4"}));
    EXPECT_EQ(f.circuit.FTick, c.left);
    EXPECT_EQ(f.nextEvent(), (Calls{{false, true, c.left}}));
    EXPECT_EQ(f.nextEvent(), (Calls{{false, true, c.left + 1}}));
  }
}

TEST(SimulationClock, PauseHoldsAndStepAdvancesByOne) {
  ClockFixture f;
  f.clock.Start();
  f.controls.pause = 100;
  f.controls.down = true;
  f.events(150);
  // With the button down the counter stops one below the pause value: 150 events dispatch ticks
  // 0..99, then 99 again, 51 times in all.
  EXPECT_EQ(f.circuit.FTick, 99);
  EXPECT_EQ(f.calls.back(), (Call{false, true, 99}));
  EXPECT_EQ(f.calls[100], (Call{false, true, 99}));  // the first run of 99 (after the restart call)
  EXPECT_EQ(f.calls.size(), 151u);                   // the dispatcher keeps running while held
  for (const Call& c : f.calls) EXPECT_LE(c.tick, 99);

  f.clock.btnStepClick();
  // Step while held raises the pause value by one. The next event dispatches the held 99, then
  // advances to 100, where the new value holds it.
  EXPECT_EQ(f.controls.pause, 101.0);
  EXPECT_EQ(f.nextEvent(), (Calls{{false, true, 99}}));
  EXPECT_EQ(f.circuit.FTick, 100);
  EXPECT_EQ(f.nextEvent(), (Calls{{false, true, 100}}));
  EXPECT_EQ(f.circuit.FTick, 100);
  EXPECT_EQ(f.nextEvent(), (Calls{{false, true, 100}}));

  f.controls.down = false;  // released: advances again
  f.nextEvent();
  EXPECT_EQ(f.circuit.FTick, 101);
  f.clock.btnStepClick();  // while up it only raises the pause value
  EXPECT_EQ(f.controls.pause, 102.0);
  f.nextEvent();
  EXPECT_EQ(f.circuit.FTick, 102);
}

TEST(SimulationClock, PauseValuesThatNeverHold) {
  ClockFixture f;
  f.clock.Start();
  f.controls.down = true;
  f.controls.pause = 0;  // would hold at -1
  f.events(50);
  EXPECT_EQ(f.circuit.FTick, 50);

  f.controls.right = 60;
  f.controls.pause = 500;  // beyond the right end
  f.events(20);
  EXPECT_EQ(f.calls.back(), (Call{false, true, 7}));  // ran 50 .. 60, wrapped, then 0 .. 7
}

TEST(SimulationClock, RightEndMovedBelowTheCounterRestartsAtOnce) {
  ClockFixture f;
  f.clock.Start();
  f.controls.left = 20;
  f.events(300);
  EXPECT_EQ(f.circuit.FTick, 300);
  f.controls.right = 200;
  f.chart.calls.clear();
  // Lowering the right end below the counter makes the next event a wrap carrying 300, and the
  // counter goes to the left end set after Start.
  EXPECT_EQ(f.nextEvent(), (Calls{{true, false, 300}}));
  EXPECT_EQ(f.chart.calls.size(), 5u);  // suppressed and the four traces cleared
  EXPECT_EQ(f.circuit.FTick, 20);
}

TEST(SimulationClock, FailedTickIsRepeatedByTheNextEvent) {
  ClockFixture f;
  f.clock.Start();
  f.failOnCall = 0;  // the very first (restart) dispatch
  EXPECT_THROW(f.clock.tmrCycleTimer(), std::runtime_error);
  // A throw from the restart dispatch leaves FirstTime set, so the next event repeats the restart
  // call and tick 0.
  EXPECT_TRUE(f.clock.FirstTime);
  EXPECT_EQ(f.nextEvent(), (Calls{{true, true, 0}, {false, true, 0}}));

  f.events(4);
  EXPECT_EQ(f.circuit.FTick, 5);
  f.failOnCall = int(f.calls.size());
  // The counter advances only after the dispatcher returns, so a throw on tick 5 leaves it at 5
  // for the next event to retry.
  EXPECT_THROW(f.clock.tmrCycleTimer(), std::runtime_error);
  EXPECT_EQ(f.circuit.FTick, 5);
  EXPECT_EQ(f.nextEvent(), (Calls{{false, true, 5}}));
  EXPECT_EQ(f.circuit.FTick, 6);
}
