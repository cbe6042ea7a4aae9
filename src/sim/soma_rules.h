#pragma once
// The per-type rules of the neuron model that go beyond the nine shared
// constants: which b is in force at a potential, what u relaxes towards, where
// a spike is cut off and where it resets. The step (soma.cpp) and the phase
// plane (phase_plane.h) both read them from here, so a drawn nullcline is the
// curve the step actually follows.
namespace kinetra::soma_rules {

// Type numbers as the neuron type table numbers them.
constexpr int kLts = 4;
constexpr int kFs = 5;
constexpr int kTc = 6;
constexpr int kRtn = 7;

// TC and RTN switch b where the membrane crosses this potential [mV].
constexpr double kBSwitchPotential = -65.0;
// The FS recovery curve above its knee: kFsCubic x (v - knee)^3 [pA/mV^3].
constexpr double kFsCubic = 0.025;
// The recovery variable's ceiling after an LTS spike [pA].
constexpr double kLtsRecoveryCap = 670.0;

// The membrane's own drive k (v - vr)(v - vt) [pA]: with the input current
// I, dv/dt = (drive - u + I) / C, so the v-nullcline is u = drive + I.
double membraneDrive(double k, double vr, double vt, double v);
// The b in force for `type` when the membrane is at `v` [mV]; `b` is the
// shared constant, which every type but TC and RTN keeps.
double bAt(int type, double b, double v);
// The value u relaxes towards [pA]: the u-nullcline. `vBranch` picks the
// piece (the step picks it by the new potential), `v` is the potential the
// target is taken at; `b` is already bAt(...).
double recoveryTarget(int type, double b, double vr, double d, double vBranch, double v);
// Its slope d(target)/dv at v on the same piece [pA/mV].
double recoveryTargetSlope(int type, double b, double d, double v);
// The spike cut-off [mV] when the recovery variable is u.
double cutOff(int type, double vpeak, double u);
// The potential a spike resets to [mV] when the recovery variable is u.
double resetPotential(int type, double c, double u);

}  // namespace kinetra::soma_rules
