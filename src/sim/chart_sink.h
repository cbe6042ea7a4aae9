#pragma once
// What a scope probe asks of the oscilloscope chart. The real chart implements
// it over the plotting widget; tests and the headless runner record the calls.
// Probes call it inside a tick, so implementations only buffer: painting
// happens later, at display rate.
#include <cstdint>

namespace kinetra {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

enum class PenStyle { Solid, Dot };

class ChartSink {
 public:
  virtual ~ChartSink() = default;

  // Drawing: layers 1-4 are the probes' traces, 5-8 their marker layers.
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
