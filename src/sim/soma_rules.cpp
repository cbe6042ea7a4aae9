/*
 * Pure per-type rules read by the Izhikevich step and the phase plane; any type other than LTS,
 * FS, TC or RTN falls through to the shared constants unchanged.
 */
#include "sim/soma_rules.h"

namespace kinetra::soma_rules {

double membraneDrive(double k, double vr, double vt, double v) {
  return k * (v - vr) * (v - vt);
}

double bAt(int type, double b, double v) {
  // Example: TC at v = -60 takes b = 0; at v = -70 it takes 15.
  if (type == kTc) return v > kBSwitchPotential ? 0.0 : 15.0;
  if (type == kRtn) return v > kBSwitchPotential ? 2.0 : 10.0;
  return b;
}

double recoveryTarget(int type, double b, double vr, double d, double vBranch, double v) {
  if (type == kFs) {
    // d is the knee of the recovery curve; below it u decays to nothing.
    if (vBranch < d) return 0.0;
    // Example: knee d = -55, v = -50 gives 0.025 × 125 = 3.125 pA.
    return kFsCubic * (v - d) * (v - d) * (v - d);
  }
  return b * (v - vr);
}

double recoveryTargetSlope(int type, double b, double d, double v) {
  if (type == kFs) return v < d ? 0.0 : 3.0 * kFsCubic * (v - d) * (v - d);
  return b;
}

double cutOff(int type, double vpeak, double u) {
  // Example: vpeak 30, u 100 gives an LTS cut-off of 20 mV.
  if (type == kLts) return vpeak - 0.1 * u;
  if (type == kTc) return vpeak + 0.1 * u;
  return vpeak;
}

double resetPotential(int type, double c, double u) {
  if (type == kLts) return c + 0.04 * u;
  if (type == kTc) return c - 0.1 * u;
  return c;
}

}  // namespace kinetra::soma_rules
