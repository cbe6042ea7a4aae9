#pragma once
// The four scope probes: each draws what its one source publishes as a trace
// in its own colour, on its own layer and Y scale of the oscilloscope chart.
// A probe computes nothing; apart from drawing, its only effect on the circuit
// is the input resistance it publishes to its source.
#include <array>
#include <string>
#include <string_view>

#include "sim/chart_sink.h"
#include "sim/circuit.h"
#include "sim/part.h"
#include "sim/part_names.h"
#include "sim/records.h"

namespace kinetra {

// Input resistance every probe publishes [kOhm].
constexpr double kScopeProbeRin = 127402.54;

// The colours the probes are drawn in: their own, or one that readers with the
// common colour-vision deficiencies can tell apart (the Okabe-Ito colours
// nearest to each probe's name). The probes' names never change.
enum class ProbePalette { Classic, ColourBlindSafe };

// Fixed per-probe settings: the trace layer doubles as the Y scale number, and
// the marker layer is the probe's among the chart's marker layers. This is the one source of the
// probes' colours, layers and scales; the windows take them from here.
struct ScopeProbeStyle {
  std::string_view partName;  // "Scope_Blue"
  int traceLayer = 0;
  Rgb colour;      // the probe's own colour (ProbePalette::Classic)
  Rgb safeColour;  // its colour in ProbePalette::ColourBlindSafe
  Rgb colourIn(ProbePalette palette) const { return palette == ProbePalette::Classic ? colour : safeColour; }
  int markerLayer() const { return chart_layers::markerOf(traceLayer); }
  int scale() const { return traceLayer; }
  // "Blue": the word the oscilloscope's marker controls are named with.
  std::string_view colourName() const { return partName.substr(partName.find('_') + 1); }
};
// The four probes in trace-layer order: Blue 1, Red 2, Green 3, Black 4.
const std::array<ScopeProbeStyle, kScopeCount>& scopeProbeStyles();
// The style of the probe named `partName`, or nullptr for any other name.
const ScopeProbeStyle* findScopeProbeStyle(std::string_view partName);
// The style of "Scope_Blue", "Scope_Red", "Scope_Green" or "Scope_Black";
// throws std::invalid_argument for any other name.
ScopeProbeStyle scopeProbeStyle(const std::string& partName);

// Fits every probe's Y scale to the neuron type: from FVr - 20 up to FVpeak + 10,
// zoomed as its probe is.
void setVrVPeak(const Circuit& circuit);

// The vertical zooms a probe's scale offers: its full span, a half, a fifth ...
inline constexpr std::array<int, 5> kScaleZooms = {1, 2, 5, 10, 20};
bool isScaleZoom(int zoom);
// A scale from `high` to `low` shown `factor` times as tall (0.5 zooms in
// twice): the resting potential keeps its place, or the middle when rest lies
// outside the scale, so a small EPSP on rest grows where it is drawn.
struct ScaleRange {
  double high = 0, low = 0;
};
ScaleRange zoomedRange(double high, double low, double rest, double factor);

class ScopeProbePart;

class TScopeFrame {
 public:
  TScopeFrame(Circuit& circuit, ScopeProbePart& window);
  TScopeFrame(const TScopeFrame&) = delete;
  TScopeFrame& operator=(const TScopeFrame&) = delete;

  SignalValue Vin;         // value to plot this tick [absolute mV], null for no signal
  SignalValue Previous;    // value plotted on the previous tick; null after a run restart
  TSetMessage SetMessage;  // the last set message, without its names (copyTickFields)
  TTagRec TagRec;
  int SetActiveLayer = 0;
  Rgb SetDataColor;
  int SetLineWidth = 1;
  bool InputEnable = true;
  TResetMessage resetMessage;

  void ProcessResetFunctionMessage(const TResetMessage& msg);
  void ProcessSetFunctionMessage(const TSetMessage& msg);

 private:
  Circuit& circuit_;
  ScopeProbePart& window_;
};

class ScopeProbePart : public Part {
 public:
  ScopeProbePart(const std::string& name, Circuit& circuit);

  void ProcessResetFunctionMessage(const TResetMessage& msg) override;
  void ProcessSetFunctionMessage(const TSetMessage& msg) override;

  const ScopeProbeStyle& style() const { return style_; }

  bool cbOn() const { return cbOn_; }
  // On shows the probe's Y scale and lets it draw; off hides the scale and
  // makes it ignore its input (Previous is kept for the first segment after).
  void setOn(bool on);
  // Scale shift: the up arrow lowers the scale by 1 mV so the trace moves up.
  void UpDown1Click(bool up);
  // "Reset": the scale back to 60 .. -80, at zoom 1.
  void btnResetClick();
  // The vertical zoom of the probe's scale (kScaleZooms; anything else is
  // ignored): n shows an n-th of the span the scale had at zoom 1.
  int zoom() const { return zoom_; }
  void setZoom(int zoom);
  // Shown when the icon is taken from the palette, hidden by Dock.
  void setScaleVisible(bool visible);

  TScopeFrame TScopeFrame1;

 private:
  friend class TScopeFrame;
  Circuit& circuit_;
  ScopeProbeStyle style_;
  bool cbOn_ = true;
  int zoom_ = 1;
};

}  // namespace kinetra
