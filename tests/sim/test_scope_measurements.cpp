// What the oscilloscope measures: the marker differences, and the spikes a
// probe marks. The spikes are checked against the soma's own record of its
// firing (the back-propagating spike it sends, tick by tick), against what the
// trace shows, and against the passive parts, which must never mark one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "circuit_bench.h"
#include "sim/scope_measurements.h"

using namespace kinetra;
using namespace kinetra::bench;

namespace {

// --- marker read-outs ---------------------------------------------------------

TEST(MarkerReadOut, DifferencesBetweenTheTwoMarkers) {
  struct Case {
    float lx, ly, rx, ry;
    double msPerTick;
    double dtTicks, dtMs, dvMv;
    double hz;  // 0: none
  } cases[] = {
      {100, -60, 120, -55, 1.0, 20, 20, 5, 50},            // a 20 ms pulse, 5 mV up
      {300, 10, 200, -70, 1.0, -100, -100, -80, 10},       // right marker left of the left one: signed, rate positive
      {100, -60, 140, -60, 0.5, 40, 20, 0, 50},            // half a ms per tick: 40 ticks are 20 ms
      {50, -65.5f, 58, -62.25f, 0.125, 8, 1, 3.25, 1000},  // the finest resolution
      {70, -60, 70, -20, 1.0, 0, 0, 40, 0},                // same tick: no frequency
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lx << "," << c.ly << " -> " << c.rx << "," << c.ry << " at " << c.msPerTick);
    const auto r = markerReadOut(c.lx, c.ly, c.rx, c.ry, c.msPerTick);
    ASSERT_TRUE(r.has_value());
    EXPECT_DOUBLE_EQ(r->dtTicks, c.dtTicks);
    EXPECT_DOUBLE_EQ(r->dtMs, c.dtMs);
    EXPECT_NEAR(r->dvMv, c.dvMv, 1e-4);
    EXPECT_EQ(r->hz.has_value(), c.hz != 0);
    if (r->hz) {
      EXPECT_DOUBLE_EQ(*r->hz, c.hz);
    }
  }
}

TEST(MarkerReadOut, NothingWhileAMarkerIsMissing) {
  // 0 in either coordinate is a point never set.
  EXPECT_FALSE(markerReadOut(0, 0, 120, -55, 1.0));
  EXPECT_FALSE(markerReadOut(100, -60, 0, 0, 1.0));
  EXPECT_FALSE(markerReadOut(100, 0, 120, -55, 1.0));
  EXPECT_FALSE(markerReadOut(0, 0, 0, 0, 1.0));
}

TEST(SpikeTally, CountsWithinTheRangeAndRatesOverTheTicksDrawn) {
  std::vector<bool> drawn(200, true), spikes(200, false);
  for (int t : {5, 50, 99, 100, 150, 199}) spikes[t] = true;
  const SpikeTally all = tallySpikes(spikes, drawn, 0, 999, 1.0);
  EXPECT_EQ(all.spikes, 6);
  EXPECT_EQ(all.ticks, 200);
  EXPECT_DOUBLE_EQ(all.rateHz, 30.0);  // 6 in 200 ms
  const SpikeTally part = tallySpikes(spikes, drawn, 50, 100, 0.5);
  EXPECT_EQ(part.spikes, 3);
  EXPECT_EQ(part.ticks, 51);
  EXPECT_NEAR(part.rateHz, 3 / 0.0255, 1e-9);
  // Nothing drawn yet: no rate at all.
  EXPECT_EQ(tallySpikes({}, {}, 0, 999, 1.0).rateHz, 0.0);
}

TEST(SpikeTally, FiringRateRunsFromTheFirstSpikeToTheLast) {
  // A 700-tick pulse in a 1000-tick sweep: 28 spikes, one every 25 ticks
  // from tick 10 to tick 685, none in the 300 ticks after the pulse.
  std::vector<bool> drawn(1000, true), spikes(1000, false);
  for (int i = 0; i < 28; ++i) spikes[10 + 25 * i] = true;
  const SpikeTally at1 = tallySpikes(spikes, drawn, 0, 999, 1.0);
  EXPECT_EQ(at1.spikes, 28);
  EXPECT_DOUBLE_EQ(at1.rateHz, 28.0);  // 28 over the whole second shown
  EXPECT_EQ(at1.firstSpike, 10);
  EXPECT_EQ(at1.lastSpike, 685);
  ASSERT_TRUE(at1.firingRateHz);
  EXPECT_DOUBLE_EQ(*at1.firingRateHz, 40.0);  // 27 intervals of 25 ms
  // At 0.5 ms per tick the same ticks are half the model time: twice the rates.
  const SpikeTally at05 = tallySpikes(spikes, drawn, 0, 999, 0.5);
  EXPECT_DOUBLE_EQ(at05.rateHz, 56.0);
  EXPECT_DOUBLE_EQ(*at05.firingRateHz, 80.0);
  // One spike has no interval, none has no spike.
  std::vector<bool> one(1000, false);
  one[400] = true;
  EXPECT_FALSE(tallySpikes(one, drawn, 0, 999, 1.0).firingRateHz);
  EXPECT_EQ(tallySpikes(one, drawn, 0, 999, 1.0).firstSpike, 400);
  EXPECT_FALSE(tallySpikes(std::vector<bool>(1000, false), drawn, 0, 999, 1.0).firingRateHz);
}

TEST(NearestTurn, FindsThePeakOrTroughClosestToTheClick) {
  // Rest, a rise to a peak at 5, a trough at 9, a flat top from 14 to 16,
  // then a gap in the drawing and a last rise that ends the trace.
  const std::vector<double> v = {0, 0, 1, 2, 3, 9, 4, 2, 1, -1, 0, 2, 4, 6, 7, 7, 7, 3, 0, 0, 5, 8};
  std::vector<bool> drawn(v.size(), true);
  drawn[18] = drawn[19] = false;
  struct Case {
    int tick, first, last;
    std::optional<int> turn;
  };
  for (const Case& c : std::vector<Case>{
           {4, 0, 21, 5},            // the peak beside the click
           {8, 0, 21, 9},            // the trough
           {7, 0, 21, 5},            // tie between 5 and 9 goes to the earlier
           {15, 0, 21, 15},          // on a flat top: where it was clicked
           {19, 0, 21, 16},          // the flat top's nearest tick
           {21, 0, 21, 16},          // a trace's end is no turn
           {5, 6, 21, 9},            // the range leaves the peak out
           {5, 0, 3, std::nullopt},  // no turn in view
       }) {
    EXPECT_EQ(nearestTurn(v, drawn, c.tick, c.first, c.last), c.turn) << c.tick;
  }
  EXPECT_EQ(nearestTurn({}, {}, 3, 0, 999), std::nullopt);
}

// --- spikes on the probes -------------------------------------------------------

// A soma of each type, at the size of its picture, driven hard enough to fire
// several times in 500 ticks.
struct TypeDrive {
  int type;
  const char* name;
  int length, diameter;
  double pa;
};
constexpr TypeDrive kTypes[] = {
    {1, "RS", 56, 57, 400}, {2, "IB", 69, 69, 1000}, {3, "CH", 40, 40, 600},  {4, "LTS", 56, 57, 300},
    {5, "FS", 25, 25, 200}, {6, "TC", 80, 80, 200},  {7, "RTN", 35, 36, 120},
};
constexpr float kResolutions[] = {1.0f, 0.75f, 0.5f, 0.25f, 0.125f};

struct SomaRun {
  std::vector<int> fired;   // the soma's own spike record
  std::vector<int> marked;  // what the red probe marked
  std::vector<std::optional<double>> trace;
};

SomaRun runSoma(int type, float tau, int length, int diameter, double pa, int ticks = 500) {
  Bench b(type, tau);
  b.wire("Step_1", "Soma_1");
  b.pulse("Step_1", pa, 20, 460);
  b.wire("Soma_1", "Scope_Red");
  TSomaFrame& soma = b.soma("Soma_1");
  soma.nsLength.setValue(length);
  soma.nsDiameter.setValue(diameter);
  soma.bAPMessage.Tick = -1;
  SomaRun r;
  b.run(ticks, [&](int t) {
    if (soma.bAPMessage.Tick == t) r.fired.push_back(t);
  });
  r.marked = b.chart.spikesOn(scopeProbeStyle("Scope_Red").traceLayer);
  r.trace = b.trace("Scope_Red", ticks);
  return r;
}

TEST(ProbeSpikes, EverySpikeOfEveryTypeAtEveryResolution) {
  int visible = 0;
  for (const TypeDrive& t : kTypes) {
    for (float tau : kResolutions) {
      SCOPED_TRACE(testing::Message() << t.name << " at " << tau);
      const SomaRun r = runSoma(t.type, tau, t.length, t.diameter, t.pa);
      ASSERT_GE(r.fired.size(), 2u);
      EXPECT_EQ(r.marked, r.fired);
      // Every spike the trace shows (a peak drawn above 0 mV, then a fall
      // of more than 20 mV in one tick) is a marked spike. The falls after a
      // reset, as the recovery pulls the membrane down, are not.
      for (std::size_t i = 1; i < r.trace.size(); ++i) {
        if (!r.trace[i] || !r.trace[i - 1] || *r.trace[i - 1] <= 0 || *r.trace[i - 1] - *r.trace[i] <= 20) continue;
        ++visible;
        EXPECT_TRUE(std::find(r.marked.begin(), r.marked.end(), static_cast<int>(i)) != r.marked.end())
            << "a spike at tick " << i << " went uncounted";
      }
    }
  }
  EXPECT_GT(visible, 100);
}

TEST(ProbeSpikes, ASomaFiringEveryTickCountsEverySpikeOnItsFlatTrace) {
  // Driven this hard, the regular spiking soma fires on consecutive ticks and
  // its trace lies flat at the reset value: nothing there to read off the
  // trace, but each spike counts.
  const SomaRun r = runSoma(1, 1.0f, 56, 57, 200000);
  ASSERT_GE(r.fired.size(), 20u);
  EXPECT_EQ(r.marked, r.fired);
  int runs = 0;
  for (std::size_t i = 1; i < r.fired.size(); ++i) runs += r.fired[i] == r.fired[i - 1] + 1;
  EXPECT_GT(runs, 10);
}

TEST(ProbeSpikes, PassiveTracesAndTheRecoveryOutputNeverCount) {
  Bench b(1, 1.0f);
  // A firing soma feeds all of them, so any spike that leaked through to the
  // wrong probe would show.
  b.chain({"Step_1", "Synapse_1", "Dendrite_1", "Soma_1", "Axon_1"});
  b.pulse("Step_1", 20000, 20, 460);
  b.wire("Step_1", "Scope_Blue");
  b.wire("Synapse_1", "Scope_Red");
  b.wire("Dendrite_1", "Scope_Green");
  b.wire("Soma_1", "Scope_Black", "1");  // the recovery output
  b.soma("Soma_1").bAPMessage.Tick = -1;
  int fired = 0;
  b.run(500, [&](int t) { fired += b.soma("Soma_1").bAPMessage.Tick == t; });
  ASSERT_GT(fired, 0);
  for (const char* probe : {"Scope_Blue", "Scope_Red", "Scope_Green", "Scope_Black"})
    EXPECT_TRUE(b.chart.spikesOn(scopeProbeStyle(probe).traceLayer).empty()) << probe;
}

TEST(ProbeSpikes, AxonSegmentsCountTheirOwnSpikes) {
  // Each segment's recovery output jumps by d (100 pA for the regular spiking
  // type) when it fires: that is its own record to check the marks against.
  Bench b(1, 1.0f);
  b.chain({"Step_1", "Soma_1", "Axon_1", "Axon_2"});
  b.pulse("Step_1", 400, 20, 460);
  b.wire("Axon_1", "Scope_Blue");
  b.wire("Axon_2", "Scope_Green");
  std::vector<int> jumps1, jumps2;
  double u1 = 0, u2 = 0;
  b.run(500, [&](int t) {
    const double now1 = b.axon("Axon_1").Uout, now2 = b.axon("Axon_2").Uout;
    if (now1 - u1 > 50) jumps1.push_back(t);
    if (now2 - u2 > 50) jumps2.push_back(t);
    u1 = now1;
    u2 = now2;
  });
  ASSERT_GE(jumps1.size(), 2u);
  EXPECT_EQ(b.chart.spikesOn(scopeProbeStyle("Scope_Blue").traceLayer), jumps1);
  EXPECT_EQ(b.chart.spikesOn(scopeProbeStyle("Scope_Green").traceLayer), jumps2);
}

}  // namespace
