#pragma once
// What a synapse's weight did over the last few sweeps, for the small trace
// its window draws: the weight in use at the start of each sweep and at every
// change within it (a spike under STDP, the user's slider), with the tick it
// happened at. A sweep begins with every restart of the clock (the first tick
// and each wrap). Only changes are kept, never one entry per tick, and older
// sweeps are dropped, so the history stays small however long the run.
#include <cstdint>
#include <deque>

namespace kinetra {

class WeightHistory {
 public:
  // Sweeps kept: the current one and the ones before it.
  static constexpr int kSweeps = 5;
  // Changes kept at most (a user dragging the slider to and fro makes many).
  static constexpr std::size_t kMaxPoints = 4000;
  // Sweep length assumed until the first wrap tells the real one.
  static constexpr int kDefaultSweepTicks = 1000;

  struct Point {
    std::int64_t sweep = 0;  // counted from 1 at the first restart
    int tick = 0;            // the clock's tick when the weight took this value
    double weight = 0.0;     // the weight in use from then on (nlWeight)
  };

  // A restart of the clock at `tick` (0 at the first one, one past the right
  // end at a wrap) with `weight` in use: a new sweep begins.
  void newSweep(int tick, double weight);
  // The weight in use changed at `tick`. Before the first restart it only
  // sets where the first sweep will start.
  void changed(int tick, double weight);

  const std::deque<Point>& points() const { return points_; }
  std::int64_t sweep() const { return sweep_; }
  // Ticks in a sweep: the tick of the last wrap, or kDefaultSweepTicks before one.
  int sweepTicks() const { return sweepTicks_; }

 private:
  std::deque<Point> points_;
  std::int64_t sweep_ = 0;
  int sweepTicks_ = kDefaultSweepTicks;
};

}  // namespace kinetra
