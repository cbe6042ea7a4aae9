#pragma once
// What the user sets on a part in its window, and what follows from it at once
// (the cable constants a change of dimensions computes), apart from the
// part's run state. An edit that changes the settings of several parts at
// once (a group Set) takes them before and after, so that undoing it puts
// every part back exactly: a dendrite whose constants were never computed
// gets them back as never computed, not recomputed from the old dimensions.
// Each model takes and restores its own (Part::settings, Part::restoreSettings).
#include <optional>
#include <vector>

#include "sim/chart_sink.h"
#include "sim/controls.h"
#include "sim/signal_value.h"

namespace kinetra {

struct CableSettings {
  NumSpin::State nsLength;
  NumSpin::State nsDiameter;
  float Length = 0.0f;
  float Diameter = 0.0f;
  float Rm = 0.0f;
  float Ra = 0.0f;
  float Cm = 0.0f;
  float TM = 0.0f;
  float Lamda = 0.0f;
  NumEdit::State neRm;
  NumEdit::State neCm;
  NumEdit::State neRa;
  NumEdit::State neTC;
  NumEdit::State neLamda;
  SignalValue Rin;  // the published input resistance a change of dimensions writes
  friend bool operator==(const CableSettings&, const CableSettings&) = default;
};

// A synapse's excitatory or inhibitory choice and the frame colour it gives.
struct SynapseKindSettings {
  bool rbEPSP = true;
  bool rbIPSP = false;
  Rgb colour;
  friend bool operator==(const SynapseKindSettings&, const SynapseKindSettings&) = default;
};

struct PartSettings {
  bool on = true;
  std::vector<NumSpin::State> pulse;  // steps: nsCurrent, nsStart, nsWidth
  std::optional<CableSettings> cable;
  std::optional<SynapseKindSettings> synapse;
  friend bool operator==(const PartSettings&, const PartSettings&) = default;
};

}  // namespace kinetra
