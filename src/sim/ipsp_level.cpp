/*
 * Keeps Circuit::IPSP at FVr plus the spin value, computing it once at construction and again on
 * every spin change.
 */
#include "sim/ipsp_level.h"

namespace kinetra {

IpspLevel::IpspLevel(Circuit& circuit) : circuit_(circuit) {
  SetIPSP.setMaximum(0.0);
  SetIPSP.describe("IPSP", "mV");
  recompute();
  SetIPSP.onValueChanged = [this] { SetIPSPChange(); };
}

void IpspLevel::recompute() {
  const double x = static_cast<double>(circuit_.FVr) + SetIPSP.value();
  circuit_.IPSP = static_cast<float>(x);
  neIPSP.setValue(circuit_.IPSP);
}

}  // namespace kinetra
