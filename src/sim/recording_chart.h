#pragma once
// A chart that only remembers what it was asked to draw: for tests and the
// headless runner, which read the probes' traces back without a window.
#include <array>
#include <vector>

#include "sim/chart_sink.h"

namespace kinetra {

class RecordingChart : public ChartSink {
 public:
  enum class Op { MoveTo, DrawTo };

  // One MoveTo or DrawTo with the drawing state in force when it was made.
  struct Stroke {
    Op op = Op::MoveTo;
    int layer = 0;
    Rgb colour;
    int lineWidth = 1;
    PenStyle pen = PenStyle::Solid;
    double x = 0.0;
    double y = 0.0;
  };

  struct Scale {
    double rangeHigh = 0.0;
    double rangeLow = 0.0;
    bool visible = true;
  };

  void SetActiveLayer(int layer) override { activeLayer_ = layer; }
  int ActiveLayer() const override { return activeLayer_; }
  void SetDataColor(Rgb colour) override { colour_ = colour; }
  void SetLineWidth(int width) override { lineWidth_ = width; }
  void SetPenStyle(PenStyle style) override { pen_ = style; }
  void MoveTo(double x, double y) override { record(Op::MoveTo, x, y); }
  void DrawTo(double x, double y) override { record(Op::DrawTo, x, y); }
  void MarkSpike(double x) override { spikes_.push_back({activeLayer_, x}); }

  void SetScaleRange(int scale, double rangeHigh, double rangeLow) override;
  double ScaleRangeHigh(int scale) const override;
  double ScaleRangeLow(int scale) const override;
  void SetScaleVisible(int scale, bool visible) override;
  void SetLayerVisible(int layer, bool visible) override;

  struct Spike {
    int layer = 0;
    double x = 0.0;
  };

  const std::vector<Stroke>& strokes() const { return strokes_; }
  void clearStrokes() {
    strokes_.clear();
    spikes_.clear();
  }
  // The ticks at which spikes were marked on one layer, in order.
  std::vector<int> spikesOn(int layer) const;
  // Strokes drawn on one layer, in order.
  std::vector<Stroke> strokesOn(int layer) const;
  const Scale& scale(int scale) const;
  bool layerVisible(int layer) const;

 private:
  static constexpr int kScales = 16;
  static constexpr int kLayers = 16;
  void record(Op op, double x, double y);

  std::vector<Stroke> strokes_;
  std::vector<Spike> spikes_;
  int activeLayer_ = 1;
  Rgb colour_;
  int lineWidth_ = 1;
  PenStyle pen_ = PenStyle::Solid;
  std::array<Scale, kScales + 1> scales_{};
  std::array<bool, kLayers + 1> layerVisible_{};
};

}  // namespace kinetra
