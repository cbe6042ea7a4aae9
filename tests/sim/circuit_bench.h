// A small circuit on the bench: the program's own part models, wired row by
// row into a connection table and run by the tick dispatcher the way the
// clock runs it, with the probes drawing into a recording chart. The help
// pages' experiments are built on it, so the numbers they promise come from
// exactly what the program computes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/axon.h"
#include "sim/circuit.h"
#include "sim/dendrite.h"
#include "sim/dispatcher.h"
#include "sim/ipsp_level.h"
#include "sim/neuron_types.h"
#include "sim/part_factory.h"
#include "sim/recording_chart.h"
#include "sim/scope_probe.h"
#include "sim/soma.h"
#include "sim/step.h"
#include "sim/synapse.h"

namespace kinetra::bench {

// The tree item (absolute index) of a neuron type, 1 RS ... 7 RTN.
inline int treeIndexOf(int typeNumber) {
  const auto& tree = neuronTypeTree();
  for (std::size_t i = 0; i < tree.size(); ++i)
    if (tree[i].level == 1 && tree[i].typeNumber == typeNumber) return static_cast<int>(i);
  return -1;
}

class Bench {
 public:
  // A fresh program: every part new, the given neuron type chosen, the
  // resolution `tau` (ms of integration per tick).
  explicit Bench(int typeNumber = 1, float tau = 1.0f) {
    circuit.chart = &chart;
    circuit.Ftau = tau;
    select.tvTreeChange(treeIndexOf(typeNumber));
    registerPartModels(circuit);
  }
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;

  // One wire, appended to the table. Rows are given in the order the wiring
  // rules settle on (every part after the parts that feed it), so the table
  // is the one the program would hold. Port "1" hands on the recovery output.
  void wire(const std::string& source, const std::string& sink, const std::string& sourcePort = "0") {
    ++rows_;
    circuit.Grid.setCell(ConnectionTable::ColSource, rows_, source);
    circuit.Grid.setCell(ConnectionTable::ColSink, rows_, sink);
    circuit.Grid.setCell(ConnectionTable::ColSourcePort, rows_, sourcePort);
    circuit.Grid.setCell(ConnectionTable::ColSinkPort, rows_, "0");
  }
  // A chain of wires a -> b -> c ...
  void chain(const std::vector<std::string>& names) {
    for (std::size_t i = 1; i < names.size(); ++i) wire(names[i - 1], names[i]);
  }

  template <class P>
  P& part(const std::string& name) {
    return static_cast<P&>(circuit.directory.find(name));
  }
  TStepFrame& step(const std::string& name) { return part<StepPart>(name).TStepFrame1; }
  TSynapseFrame& synapse(const std::string& name) { return part<SynapsePart>(name).TSynapseFrame1; }
  TDendriteFrame& dendrite(const std::string& name) { return part<DendritePart>(name).TDendriteFrame1; }
  TSomaFrame& soma(const std::string& name) { return part<SomaPart>(name).TSomaFrame1; }
  TAxonFrame& axon(const std::string& name) { return part<AxonPart>(name).TAxonFrame1; }

  // A stimulus as typed into a step's window: current [pA], first tick, width [ticks].
  void pulse(const std::string& name, double pa, int start, int width) {
    TStepFrame& s = step(name);
    s.nsCurrent.setValue(pa);
    s.nsStart.setValue(start);
    s.nsWidth.setValue(width);
  }

  // Runs ticks 0 .. ticks-1 as the clock does from its start: the restart
  // call, then one ordinary call per tick. `after(tick)` runs after each
  // ordinary call.
  void run(int ticks, const std::function<void(int tick)>& after = {}) {
    circuit.FTick = 0;
    dispatcher.Dispatcher(true, true);
    ticksOf(ticks, after);
  }
  // The next sweep, as the clock starts it when it wraps over a range of
  // `ticks` ticks: the restart call, then ticks 0 .. ticks-1.
  void nextSweep(int ticks, const std::function<void(int tick)>& after = {}) {
    dispatcher.Dispatcher(true, false);
    ticksOf(ticks, after);
  }

  // What a part published after the last call, relative to rest [mV].
  double published(const std::string& name) { return circuit.directory.find(name).Tag().mV.toDouble(); }

  // The value a probe drew for each tick (absolute mV), or nothing where it
  // drew the dotted rest line (no signal).
  std::vector<std::optional<double>> trace(const std::string& probe, int ticks) const {
    std::vector<std::optional<double>> out(static_cast<std::size_t>(ticks));
    const int layer = scopeProbeStyle(probe).traceLayer;
    double moveX = -1.0;
    for (const auto& s : chart.strokesOn(layer)) {
      // Each tick's piece starts with a MoveTo at the tick and ends with a
      // DrawTo one tick on, at the value drawn (dotted: the rest line).
      if (s.op == RecordingChart::Op::MoveTo) {
        moveX = s.x;
        continue;
      }
      if (s.x != moveX + 1.0) continue;
      const int tick = static_cast<int>(moveX);
      if (tick < 0 || tick >= ticks) continue;
      if (s.pen == PenStyle::Dot)
        out[static_cast<std::size_t>(tick)].reset();
      else
        out[static_cast<std::size_t>(tick)] = s.y;
    }
    return out;
  }

  Circuit circuit;
  RecordingChart chart;
  IpspLevel ipsp{circuit};
  NeuronSelect select{circuit, &ipsp};
  TickDispatcher dispatcher{circuit};

 private:
  void ticksOf(int ticks, const std::function<void(int tick)>& after) {
    for (int t = 0; t < ticks; ++t) {
      circuit.FTick = t;
      dispatcher.Dispatcher(false, true);
      if (after) after(t);
    }
  }
  int rows_ = 0;
};

// Ticks at which a series rises through a level.
inline std::vector<int> crossings(const std::vector<double>& series, double level) {
  std::vector<int> at;
  for (std::size_t i = 1; i < series.size(); ++i)
    if (series[i] > level && series[i - 1] <= level) at.push_back(static_cast<int>(i));
  return at;
}

}  // namespace kinetra::bench
