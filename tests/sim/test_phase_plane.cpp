// The soma's phase plane: the curves drawn are the ones the step follows,
// the fixed points are where the model's equations put them, and the path
// recorded is the path the soma published.
#include <gtest/gtest.h>

#include <cmath>

#include "circuit_bench.h"
#include "sim/phase_plane.h"

namespace kinetra {
namespace {

using bench::Bench;

struct ExpectedPoint {
  double v, u;
  FixedPointKind kind;
};
struct FixedPointCase {
  int type;
  double I;  // [pA]
  std::vector<ExpectedPoint> points;
};

// Worked by hand from k (v - vr)(v - vt) + I = u-nullcline(v) with the
// table's constants and C = the type's suggested capacitance; the kind from
// the trace and determinant of the Jacobian.
const FixedPointCase kFixedPointCases[] = {
    // RS: rest and the saddle; the pair closes in as I rises and is gone
    // above 144 / 2.8 = 51.4 pA (the saddle-node).
    {1, 0, {{-60, 0, FixedPointKind::Stable}, {-42.857143, -34.285714, FixedPointKind::Saddle}}},
    {1, 40, {{-55.469182, -9.061637, FixedPointKind::Stable}, {-47.387961, -25.224077, FixedPointKind::Saddle}}},
    {1, 60, {}},
    {2, 0, {{-75, 0, FixedPointKind::Stable}, {-40.833333, 170.833333, FixedPointKind::Saddle}}},
    {3, 0, {{-60, 0, FixedPointKind::Stable}, {-39.333333, 20.666667, FixedPointKind::Saddle}}},
    {4, 0, {{-56, 0, FixedPointKind::Stable}, {-34, 176, FixedPointKind::Saddle}}},
    // FS: u is flat below the knee at -55 mV and cubic above it; a current
    // moves the one crossing up the cubic, where it has lost stability.
    {5, 0, {{-55, 0, FixedPointKind::Stable}}},
    {5, 100, {{-35, 200, FixedPointKind::Unstable}}},
    // TC and RTN: b switches at -65 mV.
    {6, 0, {{-60, 0, FixedPointKind::Stable}, {-50, 0, FixedPointKind::Saddle}}},
    {6, 100, {}},
    {7, 0, {{-65, 0, FixedPointKind::Stable}, {-37, 56, FixedPointKind::Saddle}}},
    {7, 50, {}},
};

TEST(PhasePlane, FixedPointsOfEveryTypeAreWhereTheEquationsPutThem) {
  for (const FixedPointCase& c : kFixedPointCases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " at " + std::to_string(c.I) + " pA");
    Bench b(c.type);
    const float Cm = neuronTypeRow(c.type).Cap * 1e-6f;
    const PhasePlaneModel m = PhasePlaneModel::of(b.circuit, Cm, c.I);
    const std::vector<FixedPoint> found = fixedPoints(m, -100, 60);
    ASSERT_EQ(found.size(), c.points.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_NEAR(found[i].v, c.points[i].v, 1e-5);
      EXPECT_NEAR(found[i].u, c.points[i].u, 1e-4);
      EXPECT_EQ(found[i].kind, c.points[i].kind) << fixedPointKindName(found[i].kind);
      EXPECT_NEAR(m.vNullcline(found[i].v), m.uNullcline(found[i].v), 1e-6);
    }
  }
}

// One model step from any state on the drawn v-nullcline leaves v where it
// was, and from the u-nullcline leaves u: the drawing and the step read the
// same constants and rules.
TEST(PhasePlane, OneStepFromANullclineDoesNotMoveAlongIt) {
  for (int type = 1; type <= kNeuronTypeCount; ++type) {
    SCOPED_TRACE(neuronTypeRow(type).code);
    for (double I : {0.0, 35.0}) {
      Bench b(type);
      const float Cm = neuronTypeRow(type).Cap * 1e-6f;
      const PhasePlaneModel m = PhasePlaneModel::of(b.circuit, Cm, I);
      // Below the cut-off, where no spike resets the step.
      for (const auto& [vd, ud] : vNullclinePoints(m, -90, m.vpeak - 30, 12)) {
        if (vd >= m.cutOffAt(ud)) continue;  // LTS: high u lowers the cut-off
        float Vin = 0, Vout = static_cast<float>(vd), Uin = 0, Uout = static_cast<float>(ud);
        const float v = Vout;
        const IzhikevichStep step = izhikevichStep(b.circuit, I, Cm, Vin, Vout, Uin, Uout);
        ASSERT_FALSE(step.fired);
        // Only u's rounding to a float is left: ulp(u) / C.
        EXPECT_NEAR(Vout, v, 1e-5 * (1 + std::fabs(v))) << "v-nullcline at " << vd;
      }
      for (const auto& [vd, ud] : uNullclinePoints(m, -90, m.vpeak - 30, 12)) {
        if (std::isnan(ud) || vd >= m.cutOffAt(ud)) continue;
        // The step picks the piece by the potential after it: hold v there.
        const double uOn = m.uNullcline(vd);
        float Vin = 0, Vout = static_cast<float>(vd), Uin = 0, Uout = static_cast<float>(uOn);
        const double drive = m.vNullcline(Vout) - I;
        const IzhikevichStep step = izhikevichStep(b.circuit, uOn - drive, Cm, Vin, Vout, Uin, Uout);
        ASSERT_FALSE(step.fired);
        EXPECT_NEAR(Uout, static_cast<float>(uOn), 1e-4 * (1 + std::fabs(uOn))) << "u-nullcline at " << vd;
      }
    }
  }
}

TEST(PhasePlane, LinesFollowTheTypeRules) {
  struct LineCase {
    int type;
    double u, cutOff, reset;
  };
  const LineCase cases[] = {
      {1, 100, 35, -50},            // RS: plain lines
      {4, 100, 40 - 10, -53 + 4},   // LTS: both lean with u
      {6, 100, 35 + 10, -60 - 10},  // TC: the other way
  };
  for (const LineCase& c : cases) {
    Bench b(c.type);
    const PhasePlaneModel m = PhasePlaneModel::of(b.circuit, 100e-6f, 0);
    EXPECT_DOUBLE_EQ(m.cutOffAt(c.u), c.cutOff) << c.type;
    EXPECT_DOUBLE_EQ(m.resetAt(c.u), c.reset) << c.type;
  }
  // TC's u-nullcline breaks where b switches.
  Bench tc(6);
  const auto points = uNullclinePoints(PhasePlaneModel::of(tc.circuit, 200e-6f, 0), -80, -50, 30);
  int gaps = 0;
  for (const auto& p : points) gaps += std::isnan(p.second) ? 1 : 0;
  EXPECT_EQ(gaps, 1);
}

TEST(PhasePlane, TheRecordedPathIsWhatTheSomaPublished) {
  Bench b(1);
  b.wire("Step_1", "Soma_1");
  b.pulse("Step_1", 400, 20, 200);
  b.wire("Soma_1", "Scope_Red");
  TSomaFrame& soma = b.soma("Soma_1");
  soma.nsLength.setValue(56);
  soma.nsDiameter.setValue(57);
  std::vector<PhaseSample> published;
  int spikes = 0;
  b.run(300, [&](int tick) {
    const TTagRec& rec = b.circuit.directory.find("Soma_1").Tag();
    PhaseSample s;
    s.tick = tick;
    s.v = static_cast<float>(rec.mV.toDouble() + b.circuit.FVr);
    s.u = static_cast<float>(rec.Uout.toDouble());
    s.fired = rec.spikeOut;
    spikes += s.fired ? 1 : 0;
    published.push_back(s);
  });
  ASSERT_GT(spikes, 2);
  // One sample per model step: every tick but the first, which steps nothing.
  const std::vector<PhaseSample> path = soma.trace.since(0);
  ASSERT_EQ(path.size(), published.size() - 1);
  for (std::size_t i = 0; i < path.size(); ++i) {
    const PhaseSample& p = published[i + 1];
    EXPECT_EQ(path[i].tick, p.tick);
    EXPECT_FLOAT_EQ(path[i].v, p.v) << i;
    EXPECT_EQ(path[i].u, p.u) << i;
    EXPECT_EQ(path[i].fired, p.fired) << i;
    if (path[i].fired) {
      EXPECT_GT(path[i].vPeak, b.circuit.FVpeak);
    }
  }
  EXPECT_EQ(path.back().I, static_cast<float>(soma.Iin.toDouble()));
  // A restart begins a new path; the ring keeps only its newest samples.
  const std::uint64_t restarts = soma.trace.restarts();
  b.run(PhaseTrace::kCapacity + 10);
  EXPECT_GT(soma.trace.restarts(), restarts);
  const std::vector<PhaseSample> kept = soma.trace.since(0);
  ASSERT_EQ(kept.size(), PhaseTrace::kCapacity);
  EXPECT_EQ(kept.front().tick, 10);  // ticks 1 .. kCapacity + 9 stepped
  EXPECT_EQ(kept.back().tick, static_cast<int>(PhaseTrace::kCapacity) + 9);
  EXPECT_EQ(soma.trace.since(soma.trace.written()).size(), 0u);
}

}  // namespace
}  // namespace kinetra
