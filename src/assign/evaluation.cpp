/*
 * Evaluates an assignment by running a separate copy of the live circuit from tick 0 to the last
 * tick any measurable run check needs. CheckChart is the copy's chart sink and draws nothing. It
 * only records which probe layer was active when a draw or spike mark happened. After each tick,
 * evaluate moves those flags and each probe's input value into per-layer ProbeRecord arrays.
 * measure then reads those arrays for run checks, while setting, synapse, neuron-type and
 * connection checks read the copy or the live circuit directly.
 */
#include "assign/evaluation.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

#include "sim/chart_sink.h"
#include "sim/dispatcher.h"
#include "sim/part_factory.h"
#include "sim/part_names.h"
#include "sim/scope_measurements.h"
#include "sim/scope_probe.h"
#include "sim/step.h"
#include "sim/synapse.h"

namespace kinetra::assign {

namespace {

// Notes, per dispatcher call, which probe layers drew and which marked a
// spike; draws nothing.
class CheckChart : public ChartSink {
 public:
  // The dispatcher selects a layer before drawing on it, so selecting any of layers 1–4 marks that
  // probe as drawn for the tick. Other layer numbers only change active_.
  void SetActiveLayer(int layer) override {
    active_ = layer;
    if (layer >= 1 && layer <= 4) drawn_[static_cast<std::size_t>(layer)] = true;
  }
  int ActiveLayer() const override { return active_; }
  void SetDataColor(Rgb) override {}
  void SetLineWidth(int) override {}
  void SetPenStyle(PenStyle) override {}
  void MoveTo(double, double) override {}
  void DrawTo(double, double) override {}
  // A spike is credited to whichever layer was active when it was marked.
  void MarkSpike(double) override {
    if (active_ >= 1 && active_ <= 4) spiked_[static_cast<std::size_t>(active_)] = true;
  }
  void SetScaleRange(int, double, double) override {}
  double ScaleRangeHigh(int) const override { return 0.0; }
  double ScaleRangeLow(int) const override { return 0.0; }
  void SetScaleVisible(int, bool) override {}
  void SetLayerVisible(int, bool) override {}

  bool drawn(int layer) const { return drawn_[static_cast<std::size_t>(layer)]; }
  bool spiked(int layer) const { return spiked_[static_cast<std::size_t>(layer)]; }
  // evaluate clears the flags before each tick's dispatch, so they describe that single tick.
  void forget() {
    drawn_ = {};
    spiked_ = {};
  }

 private:
  int active_ = 1;
  // Five slots let layer numbers 1–4 index directly; slot 0 is never set.
  std::array<bool, 5> drawn_{};
  std::array<bool, 5> spiked_{};
};

// What one probe showed on each tick of the run.
struct ProbeRecord {
  // Every vector has one entry per tick from 0 to the last tick run.
  std::vector<bool> drawn, spiked;
  std::vector<double> mv;  // NaN where it drew no value (no signal)
};

// A circuit of its own with the wiring and settings of `live`.
struct CircuitCopy {
  Circuit circuit;
  CheckChart chart;

  // Copies the model constants and builds the parts. It then gives each copy part its live
  // counterpart's settings, the probes their on state and the synapses their current weight, and
  // finally copies the wiring. The chart points at the copy's own sink, so the run draws nothing
  // the student sees.
  explicit CircuitCopy(const Circuit& live) {
    circuit.chart = &chart;
    circuit.Fa = live.Fa;
    circuit.Fb = live.Fb;
    circuit.Fc = live.Fc;
    circuit.Fk = live.Fk;
    circuit.FVt = live.FVt;
    circuit.Fd = live.Fd;
    circuit.FVpeak = live.FVpeak;
    circuit.FVr = live.FVr;
    circuit.FCap = live.FCap;
    circuit.Ftau = live.Ftau;
    circuit.FSomaType = live.FSomaType;
    circuit.STDP = live.STDP;
    circuit.IPSP = live.IPSP;
    registerPartModels(circuit);
    for (const Part* part : live.directory.parts()) {
      Part& copy = circuit.directory.find(part->name());
      if (const auto settings = part->settings()) copy.restoreSettings(*settings);
      if (const auto* probe = dynamic_cast<const ScopeProbePart*>(part))
        dynamic_cast<ScopeProbePart&>(copy).setOn(probe->cbOn());
      if (const auto* synapse = dynamic_cast<const SynapsePart*>(part)) {
        // The weight in use, as STDP or the slider left it.
        auto& frame = dynamic_cast<SynapsePart&>(copy).TSynapseFrame1;
        frame.slideWeight.setPosition(synapse->TSynapseFrame1.slideWeight.position());
        frame.nlWeight.setValue(synapse->TSynapseFrame1.nlWeight.value());
      }
    }
    // The wiring is restored after every part has its settings.
    circuit.Grid.restore(live.Grid.snapshot());
  }
};

bool connected(const Circuit& circuit, const std::string& source, const std::string& sink) {
  // Rows are 1-based. The first row with an empty source or sink ends the search, so rows after it
  // are not looked at.
  for (int row = 1; row <= ConnectionTable::kMaxConnections; ++row) {
    const TConnect c = circuit.Grid.getConnection(row);
    if (c.Source.empty() || c.Sink.empty()) break;
    if (c.Source == source && c.Sink == sink) return true;
  }
  return false;
}

std::optional<double> settingValue(Circuit& copy, const Check& c) {
  const auto settings = copy.directory.find(c.part).settings();
  if (!settings) return std::nullopt;
  switch (c.setting) {
    case SettingKey::Current:
    case SettingKey::Start:
    case SettingKey::Width: {
      // Current, Start and Width are pulse entries 0, 1 and 2. A part lacking the entry, or
      // lacking cable settings for Length and Diameter, gives no value, which marks the evaluation
      // incomplete.
      const auto index = static_cast<std::size_t>(c.setting == SettingKey::Current ? 0
                                                  : c.setting == SettingKey::Start ? 1
                                                                                   : 2);
      if (settings->pulse.size() <= index) return std::nullopt;
      return settings->pulse[index].value;
    }
    case SettingKey::Length:
      if (!settings->cable) return std::nullopt;
      return settings->cable->nsLength.value;
    case SettingKey::Diameter:
      if (!settings->cable) return std::nullopt;
      return settings->cable->nsDiameter.value;
  }
  return std::nullopt;
}

std::optional<int> firstSpike(const ProbeRecord& r, int from, int to) {
  // The loop also stops at the record's length and returns the earliest tick in range with a
  // spike.
  for (int t = from; t <= to && t < static_cast<int>(r.spiked.size()); ++t)
    if (r.spiked[static_cast<std::size_t>(t)]) return t;
  return std::nullopt;
}

CheckResult measure(const Check& c, const std::array<ProbeRecord, 5>& records, const Circuit& copy) {
  CheckResult result;
  auto recordOf = [&records](const std::string& probe) -> const ProbeRecord& {
    // Each probe name maps to its trace layer, which indexes the records.
    return records[static_cast<std::size_t>(scopeProbeStyle(probe).traceLayer)];
  };
  const ProbeRecord& r = recordOf(c.part);
  switch (c.kind) {
    case CheckKind::SpikeCount:
    case CheckKind::SpikeRate: {
      const SpikeTally tally = tallySpikes(r.spiked, r.drawn, c.from, c.to, copy.Ftau);
      // Zero ticks in the tally means the probe drew on no tick of the range, so there is no count
      // or rate to give.
      if (tally.ticks == 0) {
        result.note = c.part + " drew nothing";
        break;
      }
      result.value = c.kind == CheckKind::SpikeCount ? tally.spikes : tally.rateHz;
      break;
    }
    case CheckKind::VoltageAt:
    case CheckKind::VoltageMax:
    case CheckKind::VoltageMin: {
      std::optional<double> v;
      for (int t = c.from; t <= c.to; ++t) {
        const double mv = r.mv[static_cast<std::size_t>(t)];
        // mv != mv holds only for NaN. Ticks where the probe drew without a signal value are
        // skipped, as are ticks it did not draw. VoltageAt covers one tick, and VoltageMin keeps
        // the lowest value through the else branch.
        if (!r.drawn[static_cast<std::size_t>(t)] || mv != mv) continue;
        if (!v || (c.kind == CheckKind::VoltageMax ? mv > *v : mv < *v)) v = mv;
      }
      result.value = v;
      if (!v) result.note = c.part + " drew no value there";
      break;
    }
    case CheckKind::FirstSpikeLag: {
      const auto a = firstSpike(r, c.from, c.to);
      const auto b = firstSpike(recordOf(c.other), c.from, c.to);
      if (!a || !b) {
        result.note = (!a ? c.part : c.other) + " did not fire";
        break;
      }
      // Both probes are searched over the same range. If part fires at 210 and other at 235, the
      // lag is 25; it is negative when other fires first.
      result.value = *b - *a;
      break;
    }
    default:
      break;
  }
  return result;
}

}  // namespace

Evaluation evaluate(const Assignment& assignment, const Circuit& circuit, int sweepEnd) {
  Evaluation evaluation;
  evaluation.results.resize(assignment.checks.size());
  // -1 means no run check fits within the sweep, and then nothing is simulated. Checks ending past
  // sweepEnd do not stretch the run.
  int lastTick = -1;
  for (const Check& c : assignment.checks)
    if (needsRun(c.kind) && c.to <= sweepEnd) lastTick = std::max(lastTick, c.to);

  CircuitCopy copy(circuit);
  std::array<ProbeRecord, 5> records;
  if (lastTick >= 0) {
    // lastTick + 1 slots, so that tick lastTick has an index.
    const auto ticks = static_cast<std::size_t>(lastTick + 1);
    for (ProbeRecord& r : records) {
      r.drawn.assign(ticks, false);
      r.spiked.assign(ticks, false);
      r.mv.assign(ticks, std::numeric_limits<double>::quiet_NaN());
    }
    std::array<const ScopeProbePart*, 5> probes{};
    // probes[layer] becomes the copy's probe for the same layer that indexes records.
    for (const ScopeProbeStyle& style : scopeProbeStyles())
      probes[static_cast<std::size_t>(style.traceLayer)] =
          &dynamic_cast<const ScopeProbePart&>(copy.circuit.directory.find(style.partName));
    TickDispatcher dispatcher(copy.circuit);
    // As the clock starts its first sweep: the restart call, then ticks 0 on.
    // An error inside a tick ends that tick, as it does on the clock.
    copy.circuit.FTick = 0;
    try {
      dispatcher.Dispatcher(true, true);
    } catch (const std::exception&) {
    }
    for (int t = 0; t <= lastTick; ++t) {
      copy.circuit.FTick = t;
      copy.chart.forget();
      try {
        dispatcher.Dispatcher(false, true);
      } catch (const std::exception&) {
      }
      // A layer that did not draw this tick keeps false flags and NaN.
      for (int layer = 1; layer <= 4; ++layer) {
        ProbeRecord& r = records[static_cast<std::size_t>(layer)];
        const auto at = static_cast<std::size_t>(t);
        if (!copy.chart.drawn(layer)) continue;
        r.drawn[at] = true;
        r.spiked[at] = copy.chart.spiked(layer);
        const SignalValue& vin = probes[static_cast<std::size_t>(layer)]->TScopeFrame1.Vin;
        // An empty or null input leaves NaN: the tick counts as drawn for spike tallies, but
        // voltage checks skip it.
        if (!vin.isEmpty() && !vin.isNull()) r.mv[at] = vin.toDouble();
      }
    }
  }

  for (std::size_t i = 0; i < assignment.checks.size(); ++i) {
    const Check& c = assignment.checks[i];
    CheckResult& result = evaluation.results[i];
    if (needsRun(c.kind)) {
      // Such a check gets a note and no value, which makes the evaluation incomplete.
      if (c.to > sweepEnd)
        result.note = "ticks past the sweep's end (" + std::to_string(sweepEnd) + ")";
      else
        result = measure(c, records, copy.circuit);
    } else if (c.kind == CheckKind::Setting) {
      result.value = settingValue(copy.circuit, c);
    } else if (c.kind == CheckKind::SynapseIpsp) {
      // 1 when the copy's synapse has IPSP selected, otherwise 0.
      result.value = dynamic_cast<SynapsePart&>(copy.circuit.directory.find(c.part)).TSynapseFrame1.rbIPSP ? 1 : 0;
    } else if (c.kind == CheckKind::NeuronType) {
      // Neuron type and wiring are read from the live circuit, which the copy mirrors.
      result.value = circuit.FSomaType;
    } else if (c.kind == CheckKind::Connection) {
      result.value = connected(circuit, c.part, c.other) ? 1 : 0;
    }
    if (result.value) {
      // Bounds are inclusive, and a missing one sets no limit. For example, 24.5 with min 20 and
      // max 30 passes.
      result.passed = (!c.min || *result.value >= *c.min) && (!c.max || *result.value <= *c.max);
    } else {
      // A check with no value counts as failed and marks the evaluation incomplete.
      evaluation.complete = false;
    }
    if (result.passed) ++evaluation.passed;
  }
  return evaluation;
}

std::string passedText(const Evaluation& evaluation) {
  // The count is over every check, including those that got no value.
  return "passed " + std::to_string(evaluation.passed) + " of " + std::to_string(evaluation.results.size());
}

}  // namespace kinetra::assign
