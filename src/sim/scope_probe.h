#pragma once
// The four scope probes: each draws what its one source publishes as a trace
// in its own colour, on its own layer and Y scale of the oscilloscope chart.
// A probe computes nothing; apart from drawing, its only effect on the circuit
// is the input resistance it publishes to its source.
#include <string>

#include "sim/chart_sink.h"
#include "sim/circuit.h"
#include "sim/part.h"
#include "sim/records.h"

namespace kinetra {

// Input resistance every probe publishes [kOhm].
constexpr double kScopeProbeRin = 127402.54;

// Fixed per-probe settings: the trace layer doubles as the Y scale number, and
// the marker layer is the trace layer + 4.
struct ScopeProbeStyle {
  int traceLayer = 0;
  Rgb colour;
  int markerLayer() const { return traceLayer + 4; }
  int scale() const { return traceLayer; }
};
// The style of "Scope_Blue", "Scope_Red", "Scope_Green" or "Scope_Black";
// throws std::invalid_argument for any other name.
ScopeProbeStyle scopeProbeStyle(const std::string& partName);

// Fits every probe's Y scale to the neuron type: from FVr - 20 up to FVpeak + 10.
void setVrVPeak(const Circuit& circuit);

class ScopeProbePart;

class TScopeFrame {
 public:
  TScopeFrame(Circuit& circuit, ScopeProbePart& window);
  TScopeFrame(const TScopeFrame&) = delete;
  TScopeFrame& operator=(const TScopeFrame&) = delete;

  SignalValue Vin;       // value to plot this tick [absolute mV], null for no signal
  SignalValue Previous;  // value plotted on the previous tick; null after a run restart
  TSetMessage SetMessage;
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
  // "Reset": the scale back to 60 .. -80.
  void btnResetClick();
  // Shown when the icon is taken from the palette, hidden by Dock.
  void setScaleVisible(bool visible);

  TScopeFrame TScopeFrame1;

 private:
  friend class TScopeFrame;
  Circuit& circuit_;
  ScopeProbeStyle style_;
  bool cbOn_ = true;
};

}  // namespace kinetra
