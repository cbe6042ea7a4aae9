#include "sim/weight_history.h"

namespace kinetra {

void WeightHistory::newSweep(int tick, double weight) {
  // A wrap's restart carries the tick one past the right end: the length of
  // the sweep that ended (the first restart, at tick 0, tells nothing).
  if (sweep_ > 0 && tick > 0) sweepTicks_ = tick;
  ++sweep_;
  while (!points_.empty() && points_.front().sweep <= sweep_ - kSweeps) points_.pop_front();
  points_.push_back({sweep_, 0, weight});
}

void WeightHistory::changed(int tick, double weight) {
  if (sweep_ == 0) return;
  if (!points_.empty() && points_.back().weight == weight) return;
  points_.push_back({sweep_, tick, weight});
  while (points_.size() > kMaxPoints) points_.pop_front();
}

}  // namespace kinetra
