#pragma once
// Fills the circuit's part directory with the 164 part classes, each family
// bound to its model. Called once while the main window is being created.
#include "sim/circuit.h"

namespace kinetra {

// Registers "Tfrm" + every part name with a factory that creates the family's
// model (step, synapse, dendrite, soma, axon or scope probe) bound to
// `circuit`. Scope probes draw into circuit.chart, so set it first when there
// is one. Parts are created on their first lookup.
void registerPartModels(Circuit& circuit);

}  // namespace kinetra
