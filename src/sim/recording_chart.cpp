/*
 * Records every stroke and spike mark together with the drawing state in force when it was made,
 * and keeps scale ranges and layer visibility in arrays, so tests can read back what a probe drew.
 * Setters ignore scale and layer numbers outside 1 to 16, and getters return defaults for them.
 */
#include "sim/recording_chart.h"

namespace kinetra {

namespace {
// Scales and layers are numbered from 1, so the setters never write slot 0 of either array; this
// is why each array holds one extra entry.
bool inRange(int i, int n) {
  return i >= 1 && i <= n;
}
}  // namespace

void RecordingChart::record(Op op, double x, double y) {
  strokes_.push_back(Stroke{op, activeLayer_, colour_, lineWidth_, pen_, x, y});
}

void RecordingChart::SetScaleRange(int scale, double rangeHigh, double rangeLow) {
  if (!inRange(scale, kScales)) return;
  scales_[scale].rangeHigh = rangeHigh;
  scales_[scale].rangeLow = rangeLow;
}

double RecordingChart::ScaleRangeHigh(int scale) const {
  return inRange(scale, kScales) ? scales_[scale].rangeHigh : 0.0;
}

double RecordingChart::ScaleRangeLow(int scale) const {
  return inRange(scale, kScales) ? scales_[scale].rangeLow : 0.0;
}

void RecordingChart::SetScaleVisible(int scale, bool visible) {
  if (inRange(scale, kScales)) scales_[scale].visible = visible;
}

void RecordingChart::SetLayerVisible(int layer, bool visible) {
  if (inRange(layer, kLayers)) layerVisible_[layer] = visible;
}

// Returns a copy, so the result stays valid after more strokes are recorded or after clearStrokes.
std::vector<RecordingChart::Stroke> RecordingChart::strokesOn(int layer) const {
  std::vector<Stroke> out;
  for (const auto& s : strokes_)
    if (s.layer == layer) out.push_back(s);
  return out;
}

std::vector<int> RecordingChart::spikesOn(int layer) const {
  std::vector<int> out;
  // Each spike's x is truncated to int, so a mark made at 12.0 reads back as tick 12.
  for (const Spike& s : spikes_)
    if (s.layer == layer) out.push_back(static_cast<int>(s.x));
  return out;
}

const RecordingChart::Scale& RecordingChart::scale(int scale) const {
  // An out-of-range scale reads as one shared default Scale (range 0 to 0, visible) instead of
  // throwing, which matches ScaleRangeHigh and ScaleRangeLow returning 0.
  static const Scale none{};
  return inRange(scale, kScales) ? scales_[scale] : none;
}

bool RecordingChart::layerVisible(int layer) const {
  return inRange(layer, kLayers) && layerVisible_[layer];
}

}  // namespace kinetra
