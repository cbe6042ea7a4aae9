#pragma once
// The (v, u) phase plane of one soma: its nullclines, reset and cut-off lines
// and fixed points, from the constants the circuit has in force and the type
// rules the step itself uses (soma_rules.h).
#include <utility>
#include <vector>

#include "sim/circuit.h"

namespace kinetra {

struct PhasePlaneModel {
  int type = 0;
  double k = 0, vr = 0, vt = 0, a = 0, b = 0, c = 0, d = 0, vpeak = 0;
  double C = 0;  // membrane capacitance [pF]
  double I = 0;  // input current [pA]

  // The constants in force in `circuit` for a soma of capacitance Cm [uF]
  // (as the soma stores it) driven by I [pA].
  static PhasePlaneModel of(const Circuit& circuit, float Cm, double I);

  // u at which dv = 0 for this v [pA].
  double vNullcline(double v) const;
  // u at which du = 0 for this v [pA] (piecewise for FS, TC and RTN).
  double uNullcline(double v) const;
  // The b in force at v [pA/mV].
  double bAt(double v) const;
  double cutOffAt(double u) const;
  double resetAt(double u) const;
  bool operator==(const PhasePlaneModel&) const = default;
};

enum class FixedPointKind { Stable, Saddle, Unstable };

struct FixedPoint {
  double v = 0;  // [mV]
  double u = 0;  // [pA]
  FixedPointKind kind = FixedPointKind::Stable;
  double trace = 0;        // of the Jacobian [1/ms]
  double determinant = 0;  // [1/ms^2]
};

// Where the nullclines cross in [vLo, vHi], in rising v, each classified from
// the Jacobian of the continuous model there.
std::vector<FixedPoint> fixedPoints(const PhasePlaneModel& m, double vLo, double vHi);

// A nullcline sampled at n + 1 points from vLo to vHi as (v, u); where the
// u-nullcline jumps (the b of TC and RTN switching) a point with u = NaN
// separates the pieces.
std::vector<std::pair<double, double>> vNullclinePoints(const PhasePlaneModel& m, double vLo, double vHi, int n);
std::vector<std::pair<double, double>> uNullclinePoints(const PhasePlaneModel& m, double vLo, double vHi, int n);

const char* fixedPointKindName(FixedPointKind kind);

}  // namespace kinetra
