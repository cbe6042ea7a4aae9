/*
 * Turns marker positions and per-tick probe data into the numbers the oscilloscope shows: the
 * differences between markers, the turn nearest a tick, and spike counts and rates. Each function
 * is a plain computation over its arguments. The vectors are indexed by tick, and each range is
 * clamped to what the vectors hold.
 */
#include "sim/scope_measurements.h"

#include <algorithm>
#include <cmath>

namespace kinetra {

std::optional<MarkerReadOut> markerReadOut(float leftX, float leftY, float rightX, float rightY, double msPerTick) {
  // A zero in any coordinate counts as unset, and this includes a marker placed exactly at tick 0
  // or at 0 mV.
  if (leftX == 0 || leftY == 0 || rightX == 0 || rightY == 0) return std::nullopt;
  MarkerReadOut r;
  r.dtTicks = static_cast<double>(rightX) - static_cast<double>(leftX);
  r.dtMs = r.dtTicks * msPerTick;
  r.dvMv = static_cast<double>(rightY) - static_cast<double>(leftY);
  // Example: markers at ticks 100 and 150 at 0.5 ms per tick give dtMs 25 and hz 1000 / 25 = 40.
  if (r.dtMs != 0.0) r.hz = 1000.0 / std::abs(r.dtMs);
  return r;
}

std::optional<int> nearestTurn(const std::vector<double>& samples, const std::vector<bool>& drawnAt, int tick,
                               int first, int last) {
  first = std::max(first, 0);
  // Capping last by both vectors keeps drawn() and at() inside each vector's bounds.
  last = std::min({last, static_cast<int>(samples.size()) - 1, static_cast<int>(drawnAt.size()) - 1});
  auto drawn = [&](int t) { return t >= first && t <= last && drawnAt[static_cast<std::size_t>(t)]; };
  auto at = [&](int t) { return samples[static_cast<std::size_t>(t)]; };
  std::optional<int> best;
  int t = first;
  while (t <= last) {
    if (!drawn(t)) {
      ++t;
      continue;
    }
    // A run of equal drawn values from t to end, judged by the drawn values
    // on either side of it.
    int end = t;
    while (drawn(end + 1) && at(end + 1) == at(t)) ++end;
    if (drawn(t - 1) && drawn(end + 1)) {
      const double v = at(t), before = at(t - 1), after = at(end + 1);
      if ((v > before && v > after) || (v < before && v < after)) {
        // Clamping tick into the flat run picks the run's tick closest to it. The strict < keeps
        // the earlier turn on a tie, because runs are scanned in rising tick order.
        const int nearest = std::clamp(tick, t, end);
        if (!best || std::abs(nearest - tick) < std::abs(*best - tick)) best = nearest;
      }
    }
    t = end + 1;
  }
  return best;
}

SpikeTally tallySpikes(const std::vector<bool>& spikeAt, const std::vector<bool>& drawnAt, int first, int last,
                       double msPerTick) {
  SpikeTally t;
  first = std::max(first, 0);
  const int lastSpike = std::min(last, static_cast<int>(spikeAt.size()) - 1);
  for (int tick = first; tick <= lastSpike; ++tick) {
    if (!spikeAt[static_cast<std::size_t>(tick)]) continue;
    ++t.spikes;
    if (t.firstSpike < 0) t.firstSpike = tick;
    t.lastSpike = tick;
  }
  // Example: spikes at ticks 100 and 300 at 0.5 ms per tick span one interval of 100 ms, which
  // gives 10 Hz.
  if (t.spikes >= 2) t.firingRateHz = (t.spikes - 1) * 1000.0 / ((t.lastSpike - t.firstSpike) * msPerTick);
  const int lastDrawn = std::min(last, static_cast<int>(drawnAt.size()) - 1);
  for (int tick = first; tick <= lastDrawn; ++tick)
    if (drawnAt[static_cast<std::size_t>(tick)]) ++t.ticks;
  const double seconds = t.ticks * msPerTick / 1000.0;
  // rateHz stays 0 when no tick in the range was drawn, so there is no division by zero.
  if (seconds > 0.0) t.rateHz = t.spikes / seconds;
  return t;
}

}  // namespace kinetra
