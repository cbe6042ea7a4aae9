#pragma once
// What the oscilloscope keeps of each probe's sweep beside its drawing: the
// value the probe showed at each tick (the export's columns), the ticks at
// which the part it shows fired (the spike read-outs), and, while "Keep last
// sweep" is on, the sweep before the present one, one sweep deep. The chart
// owns one and feeds it from the probes' drawing calls, so like the drawing it
// only appends inside a tick.
#include <QColor>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "sim/chart_sink.h"
#include "sim/scope_measurements.h"

namespace kinetra::ui {

// One polyline drawn with one pen: consecutive MoveTo/DrawTo that continue
// from the pen position with an unchanged pen extend the same run, so a whole
// sweep of one probe is usually a handful of runs.
struct TraceRun {
  QColor colour;
  int width = 1;
  kinetra::PenStyle style = kinetra::PenStyle::Solid;
  std::vector<QPointF> points;
};

class SweepRecorder {
 public:
  // A probe's present sweep, by tick.
  struct Track {
    std::vector<double> samples;  // the last y a DrawTo left at the tick [absolute mV]
    std::vector<bool> sampled;    // whether the tick drew at all
    std::vector<bool> spikes;     // whether the part the probe shows fired at the tick
  };
  // What a probe drew in the sweep before the present one.
  struct Sweep {
    std::vector<TraceRun> runs;
    std::vector<double> samples;
    std::vector<bool> sampled;
  };

  // Where the ticks of the current sweep come from (the circuit's counter), so
  // the export can tell which tick drew what. Without it the ticks are read
  // off the drawing's x.
  void setTickSource(std::function<int()> source) { tickSource_ = std::move(source); }
  bool followsTicks() const { return static_cast<bool>(tickSource_); }
  int currentTick() const { return tickSource_(); }

  // A DrawTo on a trace layer (1-4) ended at (x, y).
  void recordSample(int traceLayer, double x, double y);
  // The part the probe on `traceLayer` shows fired at tick x.
  void markSpike(int traceLayer, double x);
  // Forgets the present sweep of a trace layer.
  void clear(int traceLayer);
  // The sweep of a trace layer wrapped. While keeping, its samples and the
  // runs taken out of `runs` become the kept sweep; `runs` gets the buffers of
  // the sweep before, for the caller to clear.
  void endSweep(int traceLayer, std::vector<TraceRun>& runs);

  // "Keep last sweep": off forgets what is kept.
  void setKeepLastSweep(bool on);
  bool keepLastSweep() const { return keepLastSweep_; }
  // Forgets the kept sweep; false when there was none.
  bool clearLastSweep();
  bool hasLastSweep() const { return hasLastSweep_; }
  const Sweep& lastSweep(int traceLayer) const { return lastSweep_.at(kinetra::chart_layers::probeIndex(traceLayer)); }
  const Track& track(int traceLayer) const { return tracks_.at(kinetra::chart_layers::probeIndex(traceLayer)); }

  // Spikes marked on a trace layer (1-4) in the ticks from xLow to xHigh.
  kinetra::SpikeTally spikesInView(int traceLayer, double xLow, double xHigh, double msPerTick) const;

  // The value each probe layer (1-4) showed at each tick of the sweep:
  // "tick,<names...>" with absolute mV, empty where nothing was drawn. With
  // `withLastSweep`, four more columns "<name>.last" hold the kept sweep.
  // Then, after the columns scripts already read, "ms" (the tick in model
  // time at `msPerTick`) and "<name>.spike" per probe as the runner writes
  // it: 1 where the part the probe shows fired, 0 where it drew without
  // firing, empty where it drew nothing.
  QString tracesCsv(const QStringList& columnNames, bool withLastSweep = false, double msPerTick = 1.0) const;

 private:
  std::function<int()> tickSource_;
  std::array<Track, kinetra::chart_layers::kProbeCount> tracks_;
  std::array<Sweep, kinetra::chart_layers::kProbeCount> lastSweep_;
  bool keepLastSweep_ = false;
  bool hasLastSweep_ = false;
};

}  // namespace kinetra::ui
