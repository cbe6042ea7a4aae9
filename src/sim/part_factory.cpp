/*
 * Binds each part name to a factory for its family's model, with every model sharing one circuit.
 * A factory builds nothing until the directory first looks its name up.
 */
#include "sim/part_factory.h"

#include <memory>

#include "sim/axon.h"
#include "sim/dendrite.h"
#include "sim/part_names.h"
#include "sim/scope_probe.h"
#include "sim/soma.h"
#include "sim/step.h"
#include "sim/synapse.h"

namespace kinetra {

std::unique_ptr<Part> makePart(PartFamily family, const std::string& name, Circuit& circuit) {
  switch (family) {
    case PartFamily::Step:
      return std::make_unique<StepPart>(name, circuit);
    case PartFamily::Synapse:
      return std::make_unique<SynapsePart>(name, circuit);
    case PartFamily::Dendrite:
      return std::make_unique<DendritePart>(name, circuit);
    case PartFamily::Soma:
      return std::make_unique<SomaPart>(name, circuit);
    case PartFamily::Axon:
      return std::make_unique<AxonPart>(name, circuit);
    case PartFamily::Scope:
      return std::make_unique<ScopeProbePart>(name, circuit);
    case PartFamily::None:
      break;
  }
  // Reached for PartFamily::None and for any value outside the listed cases.
  return nullptr;
}

void registerPartModels(Circuit& circuit) {
  for (const std::string& name : allPartNames()) {
    const PartFamily family = familyOf(name);
    // The circuit is captured by reference, so it must outlive every registered factory; the
    // family is captured by value, which fixes it for each name.
    circuit.directory.registerClass(name, [&circuit, family](const std::string& n) -> std::unique_ptr<Part> {
      return makePart(family, n, circuit);
    });
  }
}

}  // namespace kinetra
