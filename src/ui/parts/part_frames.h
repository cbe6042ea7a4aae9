#pragma once
// The one place that maps a family to the frame its part windows (and the
// group set's panels) embed.
#include "sim/part_names.h"

namespace kinetra {
class Part;
}

namespace kinetra::ui {

class PartFrameWidget;

// A new frame viewing `part`, of the family's kind; nullptr for a family
// without a frame (the scope probes have windows of their own) or a part of
// another kind.
PartFrameWidget* createPartFrame(PartFamily family, kinetra::Part& part);

}  // namespace kinetra::ui
