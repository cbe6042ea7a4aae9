// f-I sweeps: which ranges are swept and which refused (with a message that
// names the fault), and the two rates read from a run's spikes.
#include <gtest/gtest.h>

#include "sim/firing_rates.h"

namespace kinetra {
namespace {

TEST(SweepRange, RangesThatAreSweptAndRangesThatAreRefused) {
  struct Case {
    const char* text;
    std::size_t points;  // 0: refused
    const char* says;    // part of the refusal
  };
  const Case cases[] = {
      {"0:400:20", 21, ""},
      {"0:0.3:0.1", 4, ""},  // the last point survives the step's rounding
      {"150:150:1", 1, ""},
      {"0:9999:1", 10000, ""},
      {"0:10000:1", 0, "10001 points; at most 10000"},
      {"0:1e300:1e-300", 0, "at most 10000"},
      {"400:0:20", 0, "backwards"},
      {"0:400:0", 0, "empty"},
      {"0:400:-20", 0, "empty"},
      {"nan:400:20", 0, "finite"},
      {"0:inf:20", 0, "finite"},
      {"0:400:nan", 0, "finite"},
      {"", 0, "FROM:TO:STEP"},
      {"0:400", 0, "FROM:TO:STEP"},
      {"0:400:20:5", 0, "FROM:TO:STEP"},
      {"a:400:20", 0, "numbers"},
      {"0::20", 0, "numbers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SweepRange range;
    const std::optional<std::string> problem = parseSweepRange(c.text, range);
    if (c.points == 0) {
      ASSERT_TRUE(problem.has_value());
      EXPECT_NE(problem->find(c.says), std::string::npos) << *problem;
      continue;
    }
    ASSERT_FALSE(problem.has_value()) << *problem;
    const std::vector<double> values = range.values();
    ASSERT_EQ(values.size(), c.points);
    EXPECT_EQ(values.front(), range.from);
    EXPECT_NEAR(values.back(), range.to, 1e-9);
  }
}

TEST(SweepRange, PointsFromToAndSlicesThatShareThemOut) {
  SweepRange r;
  ASSERT_FALSE(sweepRangeOfPoints(0, 400, 21, r).has_value());
  EXPECT_EQ(r.values().size(), 21u);
  EXPECT_EQ(r.values()[1], 20.0);
  ASSERT_FALSE(sweepRangeOfPoints(0, 1, 7, r).has_value());  // a step with no exact binary form
  EXPECT_EQ(r.values().size(), 7u);
  EXPECT_NEAR(r.values().back(), 1.0, 1e-12);
  ASSERT_FALSE(sweepRangeOfPoints(150, 150, 1, r).has_value());
  EXPECT_EQ(r.values(), std::vector<double>{150});
  EXPECT_TRUE(sweepRangeOfPoints(0, 400, 1, r).has_value());
  EXPECT_TRUE(sweepRangeOfPoints(5, 5, 3, r).has_value());
  EXPECT_TRUE(sweepRangeOfPoints(0, 400, 10001, r).has_value());

  // Every point in exactly one slice, in order, the slices within one point
  // of each other in size.
  for (const long long points : {1LL, 2LL, 7LL, 21LL, 10000LL})
    for (const long long slices : {1LL, 2LL, 3LL, 8LL}) {
      long long next = 0;
      for (long long k = 1; k <= slices; ++k) {
        const SweepSlice s = sweepSlice(points, k, slices);
        EXPECT_EQ(s.first, next);
        EXPECT_LE(s.count, points / slices + 1);
        EXPECT_GE(s.count, points / slices);
        next += s.count;
      }
      EXPECT_EQ(next, points) << points << " in " << slices;
    }
  long long k = 0, n = 0;
  EXPECT_FALSE(parseSweepSlice("2/4", k, n).has_value());
  EXPECT_EQ(k, 2);
  EXPECT_EQ(n, 4);
  for (const char* bad : {"0/4", "5/4", "1/0", "2", "a/b", "-1/2", "1/2/3", ""})
    EXPECT_TRUE(parseSweepSlice(bad, k, n).has_value()) << bad;
}

TEST(FiringRates, FirstIntervalAndLateHalfOfThePulse) {
  // Pulse from tick 20 for 480 ticks of 0.5 ms: the late half is ticks
  // 260 .. 499, 120 ms. Spikes outside the pulse do not count.
  const std::vector<int> ticks{5, 40, 60, 100, 150, 260, 300, 380, 499, 500, 700};
  const FiringRates r = firingRates(ticks, 20, 480, 0.5);
  EXPECT_EQ(r.spikes, 8);
  EXPECT_DOUBLE_EQ(r.firstRate, 1000.0 / (20 * 0.5));  // 100 Hz
  EXPECT_DOUBLE_EQ(r.lateRate, 4 / 0.120);
  // One spike: no interval, but a late rate if it came late.
  EXPECT_EQ(firingRates({30}, 20, 480, 0.5).firstRate, 0.0);
  EXPECT_EQ(firingRates({}, 20, 480, 0.5).lateRate, 0.0);

  const std::vector<double> currents{0, 50, 100, 150};
  std::vector<FiringRates> rates(4);
  EXPECT_FALSE(rheobase(currents, rates).has_value());
  rates[2].spikes = 1;
  rates[3].spikes = 4;
  EXPECT_EQ(rheobase(currents, rates), 100.0);
}

}  // namespace
}  // namespace kinetra
