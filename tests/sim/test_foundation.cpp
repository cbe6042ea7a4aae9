// Signal values, part names, the part directory and the control models.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <set>

#include "sim/controls.h"
#include "sim/part_directory.h"
#include "sim/part_names.h"
#include "sim/signal_value.h"

using namespace kinetra;

TEST(SignalValue, NullPropagatesEmptyCountsAsZero) {
  const SignalValue e, n = SignalValue::null(), three = 3.0;
  EXPECT_TRUE((n + three).isNull());
  EXPECT_TRUE((three * n).isNull());
  EXPECT_TRUE((-n).isNull());
  EXPECT_EQ(e + three, SignalValue(3.0));
  EXPECT_FALSE((e + e).isNull());
  EXPECT_EQ(e.toSingle(), 0.0f);
  EXPECT_NE(e, n);
  EXPECT_NE(n, SignalValue(0.0));
  EXPECT_NE(e, SignalValue(0.0));
  EXPECT_EQ(n.toString(), "null");
  EXPECT_EQ(e.toString(), "empty");
  EXPECT_EQ(SignalValue(63.66).toString(), "63.66");
}

TEST(PartNames, StockFamiliesAndStartupOrder) {
  EXPECT_EQ(allPartNames().size(), 164u);
  // Putting the names into a set proves all 164 are distinct; the startup order holds the same
  // number, also distinct.
  EXPECT_EQ(std::set<std::string>(allPartNames().begin(), allPartNames().end()).size(), 164u);
  const auto& order = startupPartOrder();
  ASSERT_EQ(order.size(), 164u);
  EXPECT_EQ(std::set<std::string>(order.begin(), order.end()).size(), 164u);
  EXPECT_EQ(order.front(), "Scope_Black");
  EXPECT_EQ(order[kCloneAfterIndex - 1], "Axon_2");
  EXPECT_EQ(order[kCloneAfterIndex], "Step_3");
  EXPECT_EQ(order[155], "Soma_10");
  EXPECT_EQ(order.back(), "Soma_9");

  EXPECT_EQ(Family("Synapse_12"), "Synapse");
  EXPECT_EQ(Family("Scope_Black"), "Scope");
  // A name without an underscore has the empty family.
  EXPECT_EQ(Family("NoUnderscore"), "");
  EXPECT_EQ(familyOf("Soma_3"), PartFamily::Soma);
  EXPECT_TRUE(isPartName("Axon_25"));
  // Each name is refused for its own reason: an index out of range, an unknown colour, a leading
  // zero, lower case, or an empty name.
  for (const char* bad : {"Step_26", "Step_0", "Scope_Yellow", "Step_01", "step_1", ""})
    EXPECT_FALSE(isPartName(bad)) << bad;
  EXPECT_EQ(partCaption("Scope_Red"), "Scope Red");
  EXPECT_EQ(partCaption("Step_1"), "Step_1");
}

namespace {
// Counts how often each handler runs, so tests can see which messages reached it.
struct CountingPart : Part {
  using Part::Part;
  void ProcessResetFunctionMessage(const TResetMessage&) override { ++resets; }
  void ProcessSetFunctionMessage(const TSetMessage&) override { ++sets; }
  int resets = 0, sets = 0;
};
}  // namespace

TEST(PartDirectory, OnePartPerNameCreatedOnDemandAndRecreated) {
  PartDirectory dir;
  int created = 0;
  dir.registerAll([&](const std::string& name) {
    ++created;
    return std::make_unique<CountingPart>(name);
  });
  Part& a = dir.find("Scope_Red");
  // A second find returns the same object, and the factory runs only once.
  EXPECT_EQ(&dir.find("Scope_Red"), &a);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(a.name(), "Scope_Red");
  EXPECT_TRUE(a.Tag().mV.isEmpty() && a.Tag().Rin.isEmpty());

  auto v = dir.version();
  // destroy removes the part and changes the version; the next find calls the factory again, so
  // created reaches 2.
  dir.destroy("Scope_Red");
  EXPECT_EQ(dir.existing("Scope_Red"), nullptr);
  EXPECT_NE(dir.version(), v);
  dir.find("Scope_Red");
  EXPECT_EQ(created, 2);

  for (const char* bad : {"Step_26", "Scope_Yellow"}) {
    try {
      dir.find(bad);
      FAIL() << bad;
    } catch (const ClassNotFound& e) {
      // An unknown name throws ClassNotFound, and its message contains "Tfrm" followed by that
      // name.
      EXPECT_NE(std::string(e.what()).find(std::string("Tfrm") + bad), std::string::npos);
    }
  }
}

TEST(Part, MessagesByNumberReachTheHandlers) {
  CountingPart p("Step_1");
  TResetMessage r;
  TSetMessage s;
  p.sendMessage(WM_RESETFUNCTION, &r);
  p.sendMessage(WM_SETFUNCTION, &s);
  // A message number that is neither reset nor set reaches no handler, so each count stays at 1.
  p.sendMessage(0x9000, &s);
  EXPECT_EQ(p.resets, 1);
  EXPECT_EQ(p.sets, 1);
}

TEST(Controls, FormatPatterns) {
  struct Case {
    const char* pattern;
    double value;
    const char* text;
  } cases[] = {
      {"#0.00#", 10, "10.00"},
      {"#0.00#", 63.6619772, "63.662"},
      {"#0.00#", 0.5, "0.50"},
      {"#0.#", 5, "5"},
      {"#0.#", 2.5, "2.5"},
      {"#0.#", -10, "-10"},
      {"#0.#", 2.25, "2.3"},
      {"#0.0#", 100, "100.0"},
      {"#0.0#", 99.99999776, "100.0"},
      {"#0.0#", 1.5, "1.5"},
      {"#0.0#", 3.53553, "3.54"},
      {",#0#", 6366197.7, "6,366,198"},
      {",#0#", 25.46, "25"},
      {",#0#", 999, "999"},
      {",#0.0#", 1.5707963, "1.57"},
      {",#0.0#", 4712.3889, "4,712.39"},
      {",#0#", -1234567, "-1,234,567"},
      {"#0.#", -0.04, "0"},
  };
  // In these patterns "0.00#" means two to three decimals and a leading "," groups thousands. 2.25
  // with "#0.#" gives "2.3", so ties round up here, not to even. -0.04 gives "0" with no minus
  // sign.
  for (const auto& c : cases) EXPECT_EQ(formatFloat(c.pattern, c.value), c.text) << c.pattern << " " << c.value;
}

TEST(Controls, SpinReportsOnlyWhenTheShownTextChanges) {
  // The value starts at 100; later steps show a floor of 10 (3 is raised to 10) and a step of 10
  // (1200 down to 1190).
  NumSpin len(100, 10, 10, "#0.0#");
  int changes = 0;
  len.onValueChanged = [&] { ++changes; };
  // 0.01f is not exactly 0.01, so the product is 99.99999776. It still shows as "100.0", the same
  // text as before, so no change is reported.
  len.setValue(0.01f * 10000.0);  // 99.99999776 shows "100.0": no change
  EXPECT_EQ(changes, 0);
  len.setValue(110);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(len.text(), "110.0");
  // The raised value shows "10.0" instead of "110.0", so this counts as a change.
  len.setValue(3);  // below the enforced minimum
  EXPECT_EQ(len.value(), 10);
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(len.setText("abc"));
  EXPECT_EQ(len.value(), 10);
  EXPECT_TRUE(len.setText("1200"));
  EXPECT_EQ(len.value(), 1200);
  len.stepDown();
  EXPECT_EQ(len.value(), 1190);

  // A restore reports itself even when the field shows that text already.
  int restores = 0;
  len.onRestored = [&] { ++restores; };
  // By now changes is 4 (110, the raise, 1200, stepDown). Restoring the text already shown fires
  // onRestored but not onValueChanged.
  EXPECT_TRUE(len.restoreText("1190.0"));
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(restores, 1);
  EXPECT_FALSE(len.restoreText("junk"));
  EXPECT_EQ(restores, 1);

  // Ties go to the even neighbour, values past the int range stop at INT_MAX or INT_MIN, and NaN
  // gives 0.
  EXPECT_EQ(roundHalfEven(2.5), 2);
  EXPECT_EQ(roundHalfEven(3.5), 4);
  EXPECT_EQ(roundHalfEven(-2.5), -2);
  EXPECT_EQ(roundHalfEven(2.6), 3);
  EXPECT_EQ(roundHalfEven(1e12), std::numeric_limits<int>::max());
  EXPECT_EQ(roundHalfEven(-1e12), std::numeric_limits<int>::min());
  EXPECT_EQ(roundHalfEven(std::nan("")), 0);
}

// A field's text as another locale wrote it: without grouping in the pattern
// a comma is the decimal separator; with it a comma before exactly three
// digits groups them. What cannot be read exactly is refused, never misread.
TEST(Controls, ShownTextsReadBackInEitherLocale) {
  struct Case {
    const char* pattern;
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"#0.00#", "25.50", 25.5},
      {"#0.00#", "25,50", 25.5},
      {"#0.#", "0,5", 0.5},
      {"#0.0#", " 100,0 ", 100.0},
      {"#0.00#", "-3,25", -3.25},
      {"#0.00#", ",5", 0.5},
      {"#0.00#", "1E3", 1000.0},
      {",#0#", "6,366,198", 6366198.0},
      {",#0#", "6 366 198", 6366198.0},
      {",#0#", "6\u00A0366\u00A0198", 6366198.0},
      {",#0.0#", "4,712.39", 4712.39},
      {",#0.0#", "1.57", 1.57},
      {",#0#", "25", 25.0},
      {"#0.00#", "1,2,3", std::nullopt},
      {"#0.00#", "1.234,5", std::nullopt},
      {"#0.00#", "2,550.00", std::nullopt},
      {"#0.00#", "1 000", std::nullopt},
      {",#0#", "1,23", std::nullopt},
      {",#0#", "1,2345", std::nullopt},
      {",#0#", ",123", std::nullopt},
      {",#0.0#", "4,71", std::nullopt},
      {",#0.0#", "1,234,5", std::nullopt},
      {"#0.#", "", std::nullopt},
      {"#0.#", "-", std::nullopt},
      {"#0.#", "0x1A", std::nullopt},
      {"#0.#", "inf", std::nullopt},
      {"#0.#", "1e999", std::nullopt},
      {"#0.#", "5 pA", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pattern << " \"" << c.text << "\"");
    // -7 is a marker: a refused text must leave v unchanged.
    double v = -7.0;
    EXPECT_EQ(parseFloat(c.text, c.pattern, v), c.value.has_value());
    EXPECT_EQ(v, c.value.value_or(-7.0));
  }
  // A field keeps its value when the text cannot be read.
  NumSpin current(10.0, 1.0, 1.0, "#0.00#");
  // A comma decimal is accepted and shown again with a point; the refused "25,50,1" keeps 25.5.
  EXPECT_TRUE(current.setText("25,50"));
  EXPECT_EQ(current.text(), "25.50");
  EXPECT_FALSE(current.setText("25,50,1"));
  EXPECT_EQ(current.value(), 25.5);
  NumEdit rm(",#0#");
  // With grouping in the pattern, "2,12" has a comma before two digits only, so it is refused and
  // the value stays 0.
  EXPECT_FALSE(rm.setText("2,12"));
  EXPECT_EQ(rm.value(), 0.0);
}
