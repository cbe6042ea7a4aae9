#pragma once
// Fills the circuit's part directory with the 164 part classes, each family
// bound to its model. Called once while the main window is being created.
#include <memory>
#include <string>

#include "sim/circuit.h"
#include "sim/part.h"
#include "sim/part_names.h"

namespace kinetra {

// A new model of `family` (step, synapse, dendrite, soma, axon or scope
// probe) named `name` and bound to `circuit`; nullptr for PartFamily::None.
// The directory's factories and the group set window's template parts both
// come from here.
std::unique_ptr<Part> makePart(PartFamily family, const std::string& name, Circuit& circuit);

// Registers "Tfrm" + every part name with a factory that creates the family's
// model (step, synapse, dendrite, soma, axon or scope probe) bound to
// `circuit`. Scope probes draw into circuit.chart, so set it first when there
// is one. Parts are created on their first lookup.
void registerPartModels(Circuit& circuit);

}  // namespace kinetra
