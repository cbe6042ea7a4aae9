#pragma once
// What the oscilloscope measures for the student: the differences between a
// layer's two markers, and the spikes a probe showed in the visible range.
//
// What counts as a spike. A spike is one step of a soma's or an axon
// segment's neuron model in which the membrane potential passed the type's
// cut-off and was reset: v > vpeak (LTS: v > vpeak - 0.1 u; TC: v > vpeak +
// 0.1 u), whatever the type and the resolution. It is counted at the tick of
// that step on the probe that shows the part's potential (its output 0).
// Steps, synapses and dendrites have no such step, so their traces never
// count, and neither does the recovery output (1).
//
// The count does not read the trace, because the trace cannot show every
// spike: a part hands on its potential after the reset, so the peak is never
// drawn, and a soma driven hard enough to fire on consecutive ticks draws a
// flat line at its reset value c. Each of those spikes still counts.
#include <optional>
#include <vector>

namespace kinetra {

// Between the left and the right marker of one layer (right minus left).
struct MarkerReadOut {
  double dtTicks = 0.0;  // on the time axis [ticks]
  double dtMs = 0.0;     // in the neuron model's time: ticks x ms per tick [ms]
  double dvMv = 0.0;     // [mV]
  // 1 / |dt| in the model's time [Hz]; none when both markers share a tick.
  std::optional<double> hz;
};

// The read-out of a layer's remembered points, where 0 in either coordinate
// means "no marker"; nothing unless both markers are set. `msPerTick` is the
// resolution (ms of model time per tick).
std::optional<MarkerReadOut> markerReadOut(float leftX, float leftY, float rightX, float rightY, double msPerTick);

struct SpikeTally {
  int spikes = 0;     // spikes marked in the range
  int ticks = 0;      // ticks of the range the probe has drawn this sweep
  double rateHz = 0;  // spikes per second of model time over those ticks
  // The firing rate a student reports: (spikes - 1) intervals over the model
  // time from the first spike in the range to the last; none below two
  // spikes. A 700-tick pulse in a 1000-tick range fires over 700 ticks,
  // which the rate over the range (the spikes over all 1000) hides.
  int firstSpike = -1, lastSpike = -1;  // [ticks]; -1 without spikes
  std::optional<double> firingRateHz;
};

// The spikes marked (spikeAt[tick]) and the ticks drawn (drawnAt[tick]) from
// `first` to `last` inclusive; ticks beyond either vector count as neither.
SpikeTally tallySpikes(const std::vector<bool>& spikeAt, const std::vector<bool>& drawnAt, int first, int last,
                       double msPerTick);

// The peak or trough nearest to `tick`, for snapping a marker to a trace:
// a drawn tick from `first` to `last` whose value lies above both drawn
// neighbours or below both (a flat top or bottom counts at each of its ticks;
// the ends of a drawn stretch never count, since what lies beyond is not
// known). Ties go to the earlier tick. None when the trace has no turn there.
std::optional<int> nearestTurn(const std::vector<double>& samples, const std::vector<bool>& drawnAt, int tick,
                               int first, int last);

}  // namespace kinetra
