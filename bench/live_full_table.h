#pragma once
// The live benchmarks' circuit: a full table of real parts behind an
// offscreen oscilloscope, the regular spiking type in force, and pulses that
// come and go within each sweep, strong enough to make the somas and axons
// fire, so the traces change all the time. Shown and started as the program
// shows the oscilloscope.
#include "bench_util.h"
#include "sim/circuit.h"
#include "sim/neuron_types.h"
#include "sim/part_factory.h"
#include "sim/step.h"
#include "ui/scope/oscilloscope.h"

namespace kinetra::bench {

struct LiveFullTable {
  kinetra::Circuit circuit;
  kinetra::ui::TfrmOscilloscope osc{circuit};  // sets circuit.chart: made before the probes
  kinetra::NeuronSelect select{circuit};

  LiveFullTable() {
    select.restoreSelection(std::nullopt);  // RS
    kinetra::registerPartModels(circuit);
    fillChainTable(circuit.Grid);
    for (int k = 1; k <= 25; ++k) {
      auto& step = static_cast<kinetra::StepPart&>(circuit.directory.find(partName("Step", k)));
      step.TStepFrame1.nsStart.setValue(100 + 10 * k);
      step.TStepFrame1.nsWidth.setValue(500);
      step.TStepFrame1.nsCurrent.setValue(400);
    }
    resetChainDimensions(circuit);
    for (int s = 1; s <= 4; ++s) circuit.chart->SetScaleVisible(s, true);
    osc.show();
    osc.FormCreate();
  }
};

}  // namespace kinetra::bench
