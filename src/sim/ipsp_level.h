#pragma once
// The level of inhibition: the potential an inhibitory connection delivers in
// place of its signal. The user sets it relative to rest; the circuit keeps it
// as an absolute potential (Circuit::IPSP), which the receiving parts turn back
// into "relative to rest" with the FVr of the moment.
//
// The absolute level is recomputed whenever the spin field or the resting
// potential changes, so an inhibitory connection always delivers exactly the
// chosen level below rest. (Computing it once with the FVr of the moment would
// leave a stale level behind after a neuron type change: with FVr moving from 0
// to -60 mV an "inhibitory" -10 would arrive as +50 mV, a strong excitation.)
#include "sim/circuit.h"
#include "sim/controls.h"

namespace kinetra {

class IpspLevel {
 public:
  explicit IpspLevel(Circuit& circuit);
  IpspLevel(const IpspLevel&) = delete;
  IpspLevel& operator=(const IpspLevel&) = delete;

  // Level relative to rest [mV]: -20 .. 0, step 1. Not stored in plans.
  NumSpin SetIPSP{-10.0, -20.0, 1.0, "#0.#"};
  // The absolute level [mV].
  NumEdit neIPSP{"#0.#"};

  // The spin field's change handler.
  void SetIPSPChange() { recompute(); }
  // Circuit::IPSP := FVr + SetIPSP; run whenever FVr changes too.
  void recompute();

  float IPSP() const { return circuit_.IPSP; }

 private:
  Circuit& circuit_;
};

}  // namespace kinetra
