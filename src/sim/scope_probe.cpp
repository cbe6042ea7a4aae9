/*
 * Holds the four probes' fixed styles and the scale arithmetic, and makes a probe a Part that
 * forwards its reset and set messages to its TScopeFrame. On each set message the frame turns the
 * source's potential above rest into absolute mV. It then draws one segment from the previous
 * tick's value to this one on the probe's trace layer, and republishes the probe's tag. Previous
 * carries the last plotted value from one tick to the next and is cleared only on a run restart.
 * Every scale change uses the circuit's FVr and the probe's zoom.
 */
#include "sim/scope_probe.h"

#include <algorithm>
#include <stdexcept>

namespace kinetra {

const std::array<ScopeProbeStyle, kScopeCount>& scopeProbeStyles() {
  static const std::array<ScopeProbeStyle, kScopeCount> styles = {{
      // Safe colours: blue, vermillion, bluish green and black.
      {"Scope_Blue", 1, Rgb{0, 0, 255}, Rgb{0, 114, 178}},
      {"Scope_Red", 2, Rgb{255, 0, 0}, Rgb{213, 94, 0}},
      {"Scope_Green", 3, Rgb{0, 128, 0}, Rgb{0, 158, 115}},
      {"Scope_Black", 4, Rgb{0, 0, 0}, Rgb{0, 0, 0}},
  }};
  return styles;
}

// A linear search over the four entries; the pointer it returns refers into the static array, so
// it stays valid for the whole run.
const ScopeProbeStyle* findScopeProbeStyle(std::string_view partName) {
  for (const ScopeProbeStyle& style : scopeProbeStyles())
    if (style.partName == partName) return &style;
  return nullptr;
}

ScopeProbeStyle scopeProbeStyle(const std::string& partName) {
  if (const ScopeProbeStyle* style = findScopeProbeStyle(partName)) return *style;
  throw std::invalid_argument("not a scope probe: " + partName);
}

void setVrVPeak(const Circuit& circuit) {
  if (circuit.chart == nullptr) return;
  // Example: with FVr -60 and FVpeak 30, the unzoomed scale runs from 40 down to -80.
  const double high = static_cast<double>(circuit.FVpeak) + 10.0;
  const double low = static_cast<double>(circuit.FVr) - 20.0;
  for (const ScopeProbeStyle& style : scopeProbeStyles()) {
    ScaleRange range{high, low};
    // When no ScopeProbePart is found under the name, the full range is used. Otherwise the range
    // is zoomed about FVr by 1 / zoom, so zoom 5 shows a fifth of the span.
    if (const auto* probe = dynamic_cast<const ScopeProbePart*>(circuit.directory.existing(style.partName)))
      range = zoomedRange(high, low, circuit.FVr, 1.0 / probe->zoom());
    circuit.chart->SetScaleRange(style.scale(), range.high, range.low);
  }
}

bool isScaleZoom(int zoom) {
  return std::find(kScaleZooms.begin(), kScaleZooms.end(), zoom) != kScaleZooms.end();
}

ScaleRange zoomedRange(double high, double low, double rest, double factor) {
  // Example: high 40, low -80, rest -60 and factor 0.5 give -60 + 100 x 0.5 = -10 and -60 - 20 x
  // 0.5 = -70.
  const double anchor = rest >= low && rest <= high ? rest : (high + low) / 2.0;
  return {anchor + (high - anchor) * factor, anchor - (anchor - low) * factor};
}

TScopeFrame::TScopeFrame(Circuit& circuit, ScopeProbePart& window) : circuit_(circuit), window_(window) {}

void TScopeFrame::ProcessResetFunctionMessage(const TResetMessage& msg) {
  resetMessage = msg;
  TagRec = window_.Tag();
  // Only a run restart forgets the last value. An ordinary tick keeps Previous, so the trace stays
  // joined from one tick to the next.
  if (resetMessage.ResetX) Previous = SignalValue::null();
}

void TScopeFrame::ProcessSetFunctionMessage(const TSetMessage& msg) {
  // The tick fields are copied before the enable check, so Tick and the carried input stay current
  // while the probe is off.
  SetMessage.copyTickFields(msg);
  if (!InputEnable) return;

  const double rest = circuit_.FVr;
  // Null propagates through the addition, so a source with no output this tick leaves Vin null. An
  // empty input counts as 0 and plots at rest.
  Vin = SetMessage.mvSourceIn + SignalValue(rest);

  if (ChartSink* chart = circuit_.chart) {
    chart->SetActiveLayer(SetActiveLayer);
    chart->SetDataColor(SetDataColor);
    chart->SetLineWidth(SetLineWidth);
    const double t = SetMessage.Tick;
    // An empty Previous (a probe joined mid-run) is plotted as 0 mV.
    const bool vinPresent = !Vin.isNull();
    const bool prevPresent = !Previous.isNull();
    // There are four cases, by which of Previous and Vin are present. With both, a straight
    // segment joins them. With neither, a dotted rest line is drawn. With only one, a vertical
    // step is drawn at t between rest and the value present, then a flat line runs to t + 1.
    if (vinPresent && prevPresent) {
      chart->SetPenStyle(PenStyle::Solid);
      chart->MoveTo(t, Previous.toDouble());
      chart->DrawTo(t + 1, Vin.toDouble());
    } else if (!vinPresent && !prevPresent) {
      // Each tick's piece reaches one tick back and one forward so that the
      // dots join up into a line at rest.
      chart->SetPenStyle(PenStyle::Dot);
      chart->MoveTo(t, rest);
      chart->DrawTo(t - 1, rest);
      chart->DrawTo(t, rest);
      chart->DrawTo(t + 1, rest);
    } else if (vinPresent) {
      chart->SetPenStyle(PenStyle::Solid);
      chart->MoveTo(t, rest);
      chart->DrawTo(t, Vin.toDouble());
      chart->DrawTo(t + 1, Vin.toDouble());
    } else {
      chart->SetPenStyle(PenStyle::Solid);
      chart->MoveTo(t, Previous.toDouble());
      chart->DrawTo(t, rest);
      chart->DrawTo(t + 1, rest);
    }
    // The spike is marked while the trace layer is still active, so the mark lands on the trace's
    // layer.
    if (SetMessage.spikeIn) chart->MarkSpike(t);
    // The probe leaves its marker layer active, not its trace layer: the
    // oscilloscope's mouse read-outs follow the active layer's coordinates.
    chart->SetActiveLayer(chart_layers::markerOf(SetActiveLayer));
  }

  // This is reached only when input is enabled, because a disabled probe returns before drawing.
  Previous = Vin;
  TagRec = window_.Tag();
  window_.setTag(&TagRec);
}

ScopeProbePart::ScopeProbePart(const std::string& name, Circuit& circuit)
    : Part(name), TScopeFrame1(circuit, *this), circuit_(circuit), style_(scopeProbeStyle(name)) {
  TagRec.Rin = kScopeProbeRin;
  TScopeFrame1.SetActiveLayer = style_.traceLayer;
  TScopeFrame1.SetDataColor = style_.colour;
  TScopeFrame1.SetLineWidth = 1;
  if (ChartSink* chart = circuit_.chart) {
    chart->SetLayerVisible(style_.traceLayer, true);
    chart->SetScaleRange(style_.scale(), 40.0, -75.0);
    const double rest = circuit_.FVr;
    // The scale is left centred on rest: with FVr -65 it runs from 35 down to -80.
    chart->SetScaleRange(style_.scale(), rest + 100.0, rest - 15.0);
  }
  TScopeFrame1.InputEnable = true;
}

void ScopeProbePart::ProcessResetFunctionMessage(const TResetMessage& msg) {
  TScopeFrame1.ProcessResetFunctionMessage(msg);
}

void ScopeProbePart::ProcessSetFunctionMessage(const TSetMessage& msg) {
  TScopeFrame1.ProcessSetFunctionMessage(msg);
}

void ScopeProbePart::setOn(bool on) {
  cbOn_ = on;
  setScaleVisible(on);
  TScopeFrame1.InputEnable = on;
}

void ScopeProbePart::UpDown1Click(bool up) {
  ChartSink* chart = circuit_.chart;
  if (chart == nullptr) return;
  const int s = style_.scale();
  // Example: pressing up on a 40 to -80 scale gives 39 to -81, so the trace sits 1 mV higher on
  // screen.
  const double shift = up ? -1.0 : 1.0;
  chart->SetScaleRange(s, chart->ScaleRangeHigh(s) + shift, chart->ScaleRangeLow(s) + shift);
}

void ScopeProbePart::btnResetClick() {
  // Resetting zoom_ to 1 together with the fixed span makes later setZoom ratios count from 60 to
  // -80.
  zoom_ = 1;
  if (ChartSink* chart = circuit_.chart) chart->SetScaleRange(style_.scale(), 60.0, -80.0);
}

void ScopeProbePart::setZoom(int zoom) {
  if (!isScaleZoom(zoom) || zoom == zoom_) return;
  if (ChartSink* chart = circuit_.chart) {
    const int s = style_.scale();
    const ScaleRange range =
        zoomedRange(chart->ScaleRangeHigh(s), chart->ScaleRangeLow(s), circuit_.FVr, static_cast<double>(zoom_) / zoom);
    chart->SetScaleRange(s, range.high, range.low);
  }
  zoom_ = zoom;
}

void ScopeProbePart::setScaleVisible(bool visible) {
  if (ChartSink* chart = circuit_.chart) chart->SetScaleVisible(style_.scale(), visible);
}

}  // namespace kinetra
