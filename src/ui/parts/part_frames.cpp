/*
 * Dispatches a part family to the factory for its frame. Each factory checks the part's actual
 * type and returns nullptr on a mismatch, so a wrong pairing yields no frame rather than a wrong
 * one.
 */
#include "ui/parts/part_frames.h"

#include "ui/parts/axon_frame.h"
#include "ui/parts/dendrite_frame.h"
#include "ui/parts/soma_frame.h"
#include "ui/parts/step_frame.h"
#include "ui/parts/synapse_frame.h"

namespace kinetra::ui {

PartFrameWidget* createPartFrame(PartFamily family, kinetra::Part& part) {
  switch (family) {
    case PartFamily::Step:
      return createStepFrame(part);
    case PartFamily::Synapse:
      return createSynapseFrame(part);
    case PartFamily::Dendrite:
      return createDendriteFrame(part);
    case PartFamily::Soma:
      return createSomaFrame(part);
    case PartFamily::Axon:
      return createAxonFrame(part);
    // Scope and None have no frame. They leave the switch and return nullptr below.
    case PartFamily::Scope:
    case PartFamily::None:
      break;
  }
  return nullptr;
}

}  // namespace kinetra::ui
