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

namespace {
template <typename T>
PartDirectory::Factory factoryOf(Circuit& circuit) {
  return [&circuit](const std::string& name) -> std::unique_ptr<Part> { return std::make_unique<T>(name, circuit); };
}
}  // namespace

void registerPartModels(Circuit& circuit) {
  for (const std::string& name : allPartNames()) {
    PartDirectory::Factory factory;
    switch (familyOf(name)) {
      case PartFamily::Step:
        factory = factoryOf<StepPart>(circuit);
        break;
      case PartFamily::Synapse:
        factory = factoryOf<SynapsePart>(circuit);
        break;
      case PartFamily::Dendrite:
        factory = factoryOf<DendritePart>(circuit);
        break;
      case PartFamily::Soma:
        factory = factoryOf<SomaPart>(circuit);
        break;
      case PartFamily::Axon:
        factory = factoryOf<AxonPart>(circuit);
        break;
      case PartFamily::Scope:
        factory = factoryOf<ScopeProbePart>(circuit);
        break;
      case PartFamily::None:
        continue;  // never among the stock names
    }
    circuit.directory.registerClass(name, std::move(factory));
  }
}

}  // namespace kinetra
