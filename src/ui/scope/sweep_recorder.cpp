#include "ui/scope/sweep_recorder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kinetra::ui {

namespace layers = kinetra::chart_layers;

namespace {

// A sweep never runs past this tick; anything beyond is not recorded (the
// buffers must not grow with a runaway counter).
constexpr int kMaxSampledTick = 1 << 20;

void setAt(std::vector<bool>& flags, int tick) {
  if (static_cast<int>(flags.size()) <= tick) flags.resize(static_cast<std::size_t>(tick) + 1, false);
  flags[static_cast<std::size_t>(tick)] = true;
}

}  // namespace

void SweepRecorder::recordSample(int traceLayer, double x, double y) {
  if (!layers::isTrace(traceLayer)) return;
  // A probe's last DrawTo in a tick is its value for that tick. Read off the
  // drawing, the tick is one less than x: a probe's DrawTo ends where the
  // next tick begins.
  const int tick = tickSource_ ? tickSource_() : static_cast<int>(std::floor(x)) - 1;
  if (tick < 0 || tick > kMaxSampledTick) return;
  Track& track = tracks_[layers::probeIndex(traceLayer)];
  if (static_cast<int>(track.samples.size()) <= tick) track.samples.resize(static_cast<std::size_t>(tick) + 1, 0.0);
  track.samples[static_cast<std::size_t>(tick)] = y;
  setAt(track.sampled, tick);
}

void SweepRecorder::markSpike(int traceLayer, double x) {
  if (!layers::isTrace(traceLayer)) return;
  // Marked at the tick it drew: a probe passes the tick itself, not where its
  // line ends.
  const int tick = tickSource_ ? tickSource_() : static_cast<int>(std::floor(x));
  if (tick < 0 || tick > kMaxSampledTick) return;
  setAt(tracks_[layers::probeIndex(traceLayer)].spikes, tick);
}

void SweepRecorder::clear(int traceLayer) {
  if (!layers::isTrace(traceLayer)) return;
  Track& track = tracks_[layers::probeIndex(traceLayer)];
  // Keep the capacity: the next sweep refills the same ticks.
  std::fill(track.sampled.begin(), track.sampled.end(), false);
  std::fill(track.spikes.begin(), track.spikes.end(), false);
}

void SweepRecorder::endSweep(int traceLayer, std::vector<TraceRun>& runs) {
  if (!keepLastSweep_ || !layers::isTrace(traceLayer)) return;
  // Swapping hands the finished sweep over without copying, and gives the
  // layer the buffers of the sweep before, which it clears and refills: one
  // sweep more is all that is ever kept.
  Track& track = tracks_[layers::probeIndex(traceLayer)];
  Sweep& kept = lastSweep_[layers::probeIndex(traceLayer)];
  std::swap(kept.runs, runs);
  std::swap(kept.samples, track.samples);
  std::swap(kept.sampled, track.sampled);
  hasLastSweep_ = true;
}

void SweepRecorder::setKeepLastSweep(bool on) {
  keepLastSweep_ = on;
  if (!on) clearLastSweep();
}

bool SweepRecorder::clearLastSweep() {
  if (!hasLastSweep_) return false;
  for (Sweep& kept : lastSweep_) {
    kept.runs.clear();
    std::fill(kept.sampled.begin(), kept.sampled.end(), false);
  }
  hasLastSweep_ = false;
  return true;
}

kinetra::SpikeTally SweepRecorder::spikesInView(int traceLayer, double xLow, double xHigh, double msPerTick) const {
  if (!layers::isTrace(traceLayer)) return {};
  const Track& track = tracks_[layers::probeIndex(traceLayer)];
  // The clock runs the ticks from the left end of the range to the right end.
  return kinetra::tallySpikes(track.spikes, track.sampled, static_cast<int>(std::ceil(xLow)),
                              static_cast<int>(std::floor(xHigh)), msPerTick);
}

QString SweepRecorder::tracesCsv(const QStringList& columnNames, bool withLastSweep, double msPerTick) const {
  // The columns: the present sweep's four layers, then the kept sweep's.
  std::vector<std::pair<const std::vector<double>*, const std::vector<bool>*>> columns;
  QString out = QStringLiteral("tick");
  for (int i = 0; i < layers::kProbeCount; ++i) {
    out += QLatin1Char(',') + columnNames.value(i);
    columns.emplace_back(&tracks_[i].samples, &tracks_[i].sampled);
  }
  if (withLastSweep) {
    for (int i = 0; i < layers::kProbeCount; ++i) {
      out += QLatin1Char(',') + columnNames.value(i) + QStringLiteral(".last");
      columns.emplace_back(&lastSweep_[i].samples, &lastSweep_[i].sampled);
    }
  }
  out += QStringLiteral(",ms");
  for (int i = 0; i < layers::kProbeCount; ++i)
    out += QLatin1Char(',') + columnNames.value(i) + QStringLiteral(".spike");
  out += QLatin1Char('\n');
  auto drewAt = [](const std::vector<bool>& sampled, std::size_t t) { return t < sampled.size() && sampled[t]; };
  std::size_t ticks = 0;
  for (const auto& [samples, sampled] : columns)
    for (std::size_t t = sampled->size(); t > 0; --t)
      if ((*sampled)[t - 1]) {
        ticks = std::max(ticks, t);
        break;
      }
  for (std::size_t t = 0; t < ticks; ++t) {
    bool any = false;
    for (const auto& [samples, sampled] : columns) any = any || drewAt(*sampled, t);
    if (!any) continue;
    out += QString::number(t);
    for (const auto& [samples, sampled] : columns) {
      out += QLatin1Char(',');
      if (drewAt(*sampled, t)) out += QString::number((*samples)[t], 'g', 9);
    }
    out += QLatin1Char(',') + QString::number(static_cast<double>(t) * msPerTick, 'g', 9);
    for (const Track& track : tracks_) {
      out += QLatin1Char(',');
      if (drewAt(track.sampled, t)) out += drewAt(track.spikes, t) ? QLatin1Char('1') : QLatin1Char('0');
    }
    out += QLatin1Char('\n');
  }
  return out;
}

}  // namespace kinetra::ui
