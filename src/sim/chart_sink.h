#pragma once
// What a scope probe asks of the oscilloscope chart. The real chart implements
// it over the plotting widget; tests and the headless runner record the calls.
// Probes call it inside a tick, so implementations only buffer: painting
// happens later, at display rate.
#include <cstddef>
#include <cstdint>

namespace kinetra {

// The chart's layers. Each probe draws its trace on its trace layer (1-4, in
// the probes' order Blue, Red, Green, Black) and its measurement markers on
// its marker layer, the same probe's place among layers 5-8. Layers 9-16 carry
// nothing.
namespace chart_layers {
inline constexpr int kCount = 16;
inline constexpr int kProbeCount = 4;  // trace layers, and as many marker layers
inline constexpr int kFirstTrace = 1;
inline constexpr int kLastTrace = kFirstTrace + kProbeCount - 1;
inline constexpr int kFirstMarker = kLastTrace + 1;
inline constexpr int kLastMarker = kFirstMarker + kProbeCount - 1;
// The oscilloscope's "no marker layer chosen": its clicks then set the pause tick.
inline constexpr int kNoMarker = 0;

constexpr bool isTrace(int layer) {
  return layer >= kFirstTrace && layer <= kLastTrace;
}
constexpr bool isMarker(int layer) {
  return layer >= kFirstMarker && layer <= kLastMarker;
}
constexpr int markerOf(int traceLayer) {
  return traceLayer + kProbeCount;
}
constexpr int traceOf(int markerLayer) {
  return markerLayer - kProbeCount;
}
// 0-3: the probe whose trace or marker layer `layer` is (per-probe arrays).
constexpr std::size_t probeIndex(int layer) {
  return static_cast<std::size_t>(isMarker(layer) ? layer - kFirstMarker : layer - kFirstTrace);
}
}  // namespace chart_layers

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

enum class PenStyle { Solid, Dot };

class ChartSink {
 public:
  virtual ~ChartSink() = default;

  // Drawing on the active layer (see chart_layers).
  virtual void SetActiveLayer(int layer) = 0;
  virtual int ActiveLayer() const = 0;
  virtual void SetDataColor(Rgb colour) = 0;
  virtual void SetLineWidth(int width) = 0;
  virtual void SetPenStyle(PenStyle style) = 0;
  virtual void MoveTo(double x, double y) = 0;
  virtual void DrawTo(double x, double y) = 0;
  // The part the active probe layer shows fired at tick x (see
  // sim/scope_measurements.h for what counts as a spike).
  virtual void MarkSpike(double x) = 0;

  // Y scales 1-4 (one per probe): range and visibility; layers' visibility.
  virtual void SetScaleRange(int scale, double rangeHigh, double rangeLow) = 0;
  virtual double ScaleRangeHigh(int scale) const = 0;
  virtual double ScaleRangeLow(int scale) const = 0;
  virtual void SetScaleVisible(int scale, bool visible) = 0;
  virtual void SetLayerVisible(int layer, bool visible) = 0;
};

}  // namespace kinetra
