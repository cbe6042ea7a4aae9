/*
 * Builds a two-variable picture of the soma model from the circuit's shared constants: the v- and
 * u-nullclines, the spike cut-off and reset, and the fixed points where the nullclines cross.
 * fixedPoints scans the voltage range for sign changes of the nullclines' difference, bisects each
 * one, keeps only true crossings and classifies them from the Jacobian's trace and determinant.
 * The plotting lists break the u-nullcline wherever b changes.
 */
#include "sim/phase_plane.h"

#include <cmath>
#include <limits>

#include "sim/soma_rules.h"

namespace kinetra {

PhasePlaneModel PhasePlaneModel::of(const Circuit& circuit, float Cm, double I) {
  PhasePlaneModel m;
  m.type = circuit.FSomaType;
  m.k = circuit.Fk;
  m.vr = circuit.FVr;
  m.vt = circuit.FVt;
  m.a = circuit.Fa;
  m.b = circuit.Fb;
  m.c = circuit.Fc;
  m.d = circuit.Fd;
  m.vpeak = circuit.FVpeak;
  // The soma stores Cm in uF; the model divides pA by pF.
  m.C = static_cast<double>(Cm) * 1e6;
  m.I = I;
  return m;
}

double PhasePlaneModel::vNullcline(double v) const {
  return soma_rules::membraneDrive(k, vr, vt, v) + I;
}

double PhasePlaneModel::bAt(double v) const {
  return soma_rules::bAt(type, b, v);
}

double PhasePlaneModel::uNullcline(double v) const {
  return soma_rules::recoveryTarget(type, bAt(v), vr, d, v, v);
}

double PhasePlaneModel::cutOffAt(double u) const {
  return soma_rules::cutOff(type, vpeak, u);
}

double PhasePlaneModel::resetAt(double u) const {
  return soma_rules::resetPotential(type, c, u);
}

namespace {

double gap(const PhasePlaneModel& m, double v) {
  return m.vNullcline(v) - m.uNullcline(v);
}

FixedPoint classify(const PhasePlaneModel& m, double v) {
  FixedPoint p;
  p.v = v;
  p.u = m.uNullcline(v);
  // dv/dt = (drive(v) - u + I) / C, du/dt = a (target(v) - u)
  const double C = m.C != 0.0 ? m.C : 1.0;
  const double j11 = m.k * (2.0 * v - m.vr - m.vt) / C;
  const double j12 = -1.0 / C;
  const double j21 = m.a * soma_rules::recoveryTargetSlope(m.type, m.bAt(v), m.d, v);
  const double j22 = -m.a;
  p.trace = j11 + j22;
  p.determinant = j11 * j22 - j12 * j21;
  // A negative determinant means eigenvalues of opposite sign; otherwise the trace decides, so a
  // trace of exactly 0 counts as unstable.
  if (p.determinant < 0.0)
    p.kind = FixedPointKind::Saddle;
  else if (p.trace < 0.0)
    p.kind = FixedPointKind::Stable;
  else
    p.kind = FixedPointKind::Unstable;
  return p;
}

}  // namespace

std::vector<FixedPoint> fixedPoints(const PhasePlaneModel& m, double vLo, double vHi) {
  std::vector<FixedPoint> out;
  // Gives an empty list for a reversed, empty or non-finite range; NaN bounds fail the first test.
  if (!(vLo < vHi) || !std::isfinite(vLo) || !std::isfinite(vHi)) return out;
  // A scan fine enough to part the two crossings of a saddle-node pair
  // until they nearly meet, then bisection inside each change of sign. A
  // change of sign across a jump of the u-nullcline is no crossing: the gap
  // stays wide there, and such a point is dropped.
  constexpr int kSteps = 4000;
  // For example, a range of -80 to 40 mV gives steps of 0.03 mV.
  const double h = (vHi - vLo) / kSteps;
  double x0 = vLo;
  double g0 = gap(m, x0);
  for (int i = 1; i <= kSteps; ++i) {
    const double x1 = i == kSteps ? vHi : vLo + h * i;
    const double g1 = gap(m, x1);
    double root = std::numeric_limits<double>::quiet_NaN();
    // A zero at a step's right end is skipped by the test below and taken in the next step as its
    // left end, so it is counted once.
    if (g0 == 0.0) {
      root = x0;
    } else if ((g0 < 0.0) != (g1 < 0.0) && g1 != 0.0) {
      double lo = x0, hi = x1, glo = g0;
      // Stops after 200 halvings, or once the bracket is within a relative 1e-12 of lo.
      for (int it = 0; it < 200 && hi - lo > 1e-12 * (1.0 + std::fabs(lo)); ++it) {
        const double mid = 0.5 * (lo + hi);
        const double gm = gap(m, mid);
        if (gm == 0.0) {
          lo = hi = mid;
          break;
        }
        if ((gm < 0.0) == (glo < 0.0)) {
          lo = mid;
          glo = gm;
        } else {
          hi = mid;
        }
      }
      root = 0.5 * (lo + hi);
    }
    if (!std::isnan(root)) {
      const double scale = 1.0 + std::fabs(m.vNullcline(root)) + std::fabs(m.I);
      // The tolerance grows with the v-nullcline value and the current, so crossings at large
      // values still pass.
      if (std::fabs(gap(m, root)) <= 1e-6 * scale) out.push_back(classify(m, root));
    }
    x0 = x1;
    g0 = g1;
  }
  // No step ever takes vHi as its left end, so an exact zero there is added here unless it is
  // already the last point.
  if (gap(m, vHi) == 0.0 && (out.empty() || out.back().v != vHi)) out.push_back(classify(m, vHi));
  return out;
}

std::vector<std::pair<double, double>> vNullclinePoints(const PhasePlaneModel& m, double vLo, double vHi, int n) {
  std::vector<std::pair<double, double>> out;
  if (n < 1) return out;
  out.reserve(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i <= n; ++i) {
    const double v = vLo + (vHi - vLo) * i / n;
    out.emplace_back(v, m.vNullcline(v));
  }
  return out;
}

std::vector<std::pair<double, double>> uNullclinePoints(const PhasePlaneModel& m, double vLo, double vHi, int n) {
  std::vector<std::pair<double, double>> out;
  if (n < 1) return out;
  out.reserve(static_cast<std::size_t>(n) + 8);
  double previousB = 0.0;
  for (int i = 0; i <= n; ++i) {
    const double v = vLo + (vHi - vLo) * i / n;
    const double b = m.bAt(v);
    // A NaN point is inserted where b changes, which breaks the curve between the two branches
    // instead of joining them.
    if (i > 0 && b != previousB) out.emplace_back(v, std::numeric_limits<double>::quiet_NaN());
    previousB = b;
    out.emplace_back(v, m.uNullcline(v));
  }
  return out;
}

const char* fixedPointKindName(FixedPointKind kind) {
  switch (kind) {
    case FixedPointKind::Stable:
      return "stable";
    case FixedPointKind::Saddle:
      return "saddle";
    case FixedPointKind::Unstable:
      return "unstable";
  }
  // Reached only for a value outside the three enumerators.
  return "";
}

}  // namespace kinetra
