/*
 * Checks the store's value text forms against fixed cases: tab escaping, 32-bit integer parsing,
 * float text at fifteen significant digits, date-time text for day counts, and half-even rounding
 * into int. Each parse function answers std::nullopt for text it refuses, so each table pairs an
 * input with an optional result.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "store/value_format.h"

namespace kinetra::store {
namespace {

// Each tab becomes the five characters _#9_, and only that exact form turns back, so _#9__#9_
// splits cleanly into two tabs.
TEST(ValueFormat, TabEscapeBothWays) {
  EXPECT_EQ(escapeTabs("a\tb"), "a_#9_b");
  EXPECT_EQ(escapeTabs("\t\tx\t"), "_#9__#9_x_#9_");
  EXPECT_EQ(unescapeTabs("a_#9_b"), "a\tb");
  EXPECT_EQ(unescapeTabs("x_#9_y"), "x\ty");
  EXPECT_EQ(unescapeTabs("_#9__#9_"), "\t\t");
  // Case-sensitive, and a partial escape is left alone.
  EXPECT_EQ(unescapeTabs("_#9 _#9"), "_#9 _#9");
  EXPECT_EQ(unescapeTabs(escapeTabs("no tabs")), "no tabs");
}

// Hex takes up to 32 bits as an unsigned pattern and wraps into int32, so 0xFFFFFFFF gives -1,
// while decimal must fit the signed range: 2147483648 fails and -2147483648 passes. Any leftover
// character refuses the whole text.
TEST(ValueFormat, ParseInteger) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> expected;
  };
  const Case cases[] = {
      {"0", 0},
      {"-12", -12},
      {"+5", 5},
      {"0x1F", 31},
      {"0X1f", 31},
      {"0xFFFFFFFF", -1},
      {"0x7fffffff", INT_MAX},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"2147483648", std::nullopt},
      {"0x123456789", std::nullopt},
      {"0x", std::nullopt},
      {"0xG", std::nullopt},
      {"", std::nullopt},
      {"12a", std::nullopt},
      {"True", std::nullopt},
      {"1.5", std::nullopt},
      {"+-1", std::nullopt},
      {"-", std::nullopt},
      {"0x-1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseInteger(c.text), c.expected) << c.text;
}

TEST(ValueFormat, FormatFloatShortestWithFifteenDigits) {
  struct Case {
    double value;
    const char* expected;
  };
  // 0.0001 stays plain but 0.00001 gives 1E-5, and 1e14 stays plain while 123456789012345678
  // rounds to fifteen digits, 1.23456789012346E17, with an upper-case E and no plus sign.
  const Case cases[] = {
      {0.0, "0"},
      {0.5, "0.5"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.333333333333333"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {1.5e20, "1.5E20"},
      {123456789012345678.0, "1.23456789012346E17"},
      {100000000000000.0, "100000000000000"},
      {-6.25e-7, "-6.25E-7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatFloat(c.value), c.expected);
    const auto back = parseFloat(c.expected);
    ASSERT_TRUE(back.has_value()) << c.expected;
    // The tolerance is relative, so for 0.0 it is zero and "0" must read back exactly.
    EXPECT_NEAR(*back, c.value, std::abs(c.value) * 1e-14) << c.expected;
  }
}

TEST(ValueFormat, ParseFloatRefusesWhatIsNotAPlainNumber) {
  EXPECT_EQ(parseFloat("1.25"), 1.25);
  EXPECT_EQ(parseFloat("+1E3"), 1000.0);
  EXPECT_EQ(parseFloat("-.5"), -0.5);
  // 1e999 overflows a double and is refused rather than read as infinity.
  for (const char* junk : {"", "abc", "1,5", "inf", "nan", "0x10", "1e999", "1.5x", "++1", " 1"}) {
    EXPECT_EQ(parseFloat(junk), std::nullopt) << junk;
  }
}

// The value counts days from 1899-12-30, with the time of day as its fraction: 45000.5 is
// 2023-03-15 plus half a day, 12:00:00.
TEST(ValueFormat, DateTimeForms) {
  EXPECT_EQ(formatDateTime({0.0}), "1899-12-30");
  EXPECT_EQ(formatDateTime({45000.0}), "2023-03-15");
  EXPECT_EQ(formatDateTime({45000.5}), "2023-03-15 12:00:00");
  EXPECT_EQ(formatDateTime({-1.0}), "1899-12-29");
  EXPECT_EQ(formatDateTime({45000.0 + (13 * 3600 + 7 * 60 + 9) / 86400.0}), "2023-03-15 13:07:09");

  EXPECT_EQ(parseDateTime("2023-03-15"), DateTime{45000.0});
  EXPECT_EQ(parseDateTime("2023-03-15 12:00:00"), DateTime{45000.5});
  // 2023-03-05 is ten days before 45000, so 44990, and 6:30 adds 6.5/24 of a day.
  EXPECT_EQ(parseDateTime("2023-3-5 6:30"), DateTime{44990.0 + 6.5 / 24.0});
  EXPECT_EQ(parseDateTime("12:00:00"), DateTime{0.5});
  EXPECT_EQ(parseDateTime("2024-02-29"), DateTime{45351.0});
  for (const char* junk : {"", "2023-02-29", "2023-13-01", "2023-03-15 24:00", "2023-03-15x", "12:60", "today",
                           "0000-01-01", "2023-03-15  12:00"}) {
    EXPECT_EQ(parseDateTime(junk), std::nullopt) << junk;
  }
  // Out of range values still give text, never undefined behaviour.
  EXPECT_FALSE(formatDateTime({1e300}).empty());
  EXPECT_FALSE(formatDateTime({std::numeric_limits<double>::quiet_NaN()}).empty());
}

// Ties go to the even neighbour on both signs; values past int range clamp, and NaN gives 0.
TEST(ValueFormat, RoundHalfEvenClamped) {
  EXPECT_EQ(roundHalfEvenClamped(2.5), 2);
  EXPECT_EQ(roundHalfEvenClamped(3.5), 4);
  EXPECT_EQ(roundHalfEvenClamped(-2.5), -2);
  EXPECT_EQ(roundHalfEvenClamped(-3.5), -4);
  EXPECT_EQ(roundHalfEvenClamped(2.4999), 2);
  EXPECT_EQ(roundHalfEvenClamped(1e300), INT_MAX);
  EXPECT_EQ(roundHalfEvenClamped(-1e300), INT_MIN);
  EXPECT_EQ(roundHalfEvenClamped(std::nan("")), 0);
}

}  // namespace
}  // namespace kinetra::store
