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
