#include "sim/scope_measurements.h"

#include <algorithm>
#include <cmath>

namespace kinetra {

std::optional<MarkerReadOut> markerReadOut(float leftX, float leftY, float rightX, float rightY, double msPerTick) {
  if (leftX == 0 || leftY == 0 || rightX == 0 || rightY == 0) return std::nullopt;
  MarkerReadOut r;
  r.dtTicks = static_cast<double>(rightX) - static_cast<double>(leftX);
  r.dtMs = r.dtTicks * msPerTick;
  r.dvMv = static_cast<double>(rightY) - static_cast<double>(leftY);
  if (r.dtMs != 0.0) r.hz = 1000.0 / std::abs(r.dtMs);
  return r;
}

SpikeTally tallySpikes(const std::vector<bool>& spikeAt, const std::vector<bool>& drawnAt, int first, int last,
                       double msPerTick) {
  SpikeTally t;
  first = std::max(first, 0);
  const int lastSpike = std::min(last, static_cast<int>(spikeAt.size()) - 1);
  for (int tick = first; tick <= lastSpike; ++tick)
    if (spikeAt[static_cast<std::size_t>(tick)]) ++t.spikes;
  const int lastDrawn = std::min(last, static_cast<int>(drawnAt.size()) - 1);
  for (int tick = first; tick <= lastDrawn; ++tick)
    if (drawnAt[static_cast<std::size_t>(tick)]) ++t.ticks;
  const double seconds = t.ticks * msPerTick / 1000.0;
  if (seconds > 0.0) t.rateHz = t.spikes / seconds;
  return t;
}

}  // namespace kinetra
