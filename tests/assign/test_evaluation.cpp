// Checks measured on a copy of a small circuit: each kind passing and
// failing, the live circuit left exactly as it was, and checks past the
// sweep left unmeasured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assign/evaluation.h"
#include "sim/circuit_bench.h"

using namespace kinetra;
using namespace kinetra::assign;

namespace {

// An RS soma driven straight by a step, an axon segment after it, and a
// probe on each of the three.
struct FiringCell {
  bench::Bench rig;
  FiringCell() {
    rig.wire("Step_1", "Soma_1");
    rig.wire("Step_1", "Scope_Green");
    rig.wire("Soma_1", "Axon_1");
    rig.wire("Soma_1", "Scope_Red");
    rig.wire("Axon_1", "Scope_Blue");
    rig.soma("Soma_1").nsLength.setValue(56);
    rig.soma("Soma_1").nsDiameter.setValue(57);
    rig.axon("Axon_1").nsLength.setValue(50);
    rig.axon("Axon_1").nsDiameter.setValue(50);
    // The step drives 400 current from tick 20; the Setting cases below read these back as 400 and
    // 20.
    rig.pulse("Step_1", 400, 20, 300);
  }
};

// Moves the setting to the end with Current as its default, since most cases do not use it.
Check check(CheckKind kind, std::string part, std::string other, int from, int to, std::optional<double> min,
            std::optional<double> max, SettingKey setting = SettingKey::Current) {
  return Check{kind, std::move(part), std::move(other), from, to, setting, min, max};
}

}  // namespace

TEST(Evaluation, EachKindOfCheckPassesAndFails) {
  FiringCell cell;
  const std::optional<double> none;
  struct Case {
    Check check;
    std::optional<double> value;  // the exact value where it is a whole number
    bool passed;
  };
  // Expected values come from this circuit: 20 spikes on Scope_Red in ticks 0-499 and 14 on
  // Scope_Blue. The 20 spikes over 500 ticks read as 40 Hz. The rest level before the pulse is
  // near -60. Red fires 5 ticks before blue.
  const std::vector<Case> cases = {
      {check(CheckKind::SpikeCount, "Scope_Red", "", 0, 499, 18, 22), 20, true},
      {check(CheckKind::SpikeCount, "Scope_Red", "", 0, 499, none, 5), 20, false},
      {check(CheckKind::SpikeCount, "Scope_Red", "", 0, 19, none, 0), 0, true},  // before the pulse
      {check(CheckKind::SpikeCount, "Scope_Blue", "", 0, 499, 10, none), 14, true},
      {check(CheckKind::SpikeRate, "Scope_Red", "", 0, 499, 35, 45), 40, true},
      {check(CheckKind::SpikeRate, "Scope_Red", "", 0, 499, 50, none), 40, false},
      {check(CheckKind::VoltageAt, "Scope_Red", "", 10, 10, -61, -59), -60, true},
      {check(CheckKind::VoltageAt, "Scope_Red", "", 10, 10, -50, none), -60, false},
      {check(CheckKind::VoltageMax, "Scope_Red", "", 0, 499, -40, none), none, true},
      {check(CheckKind::VoltageMax, "Scope_Red", "", 0, 19, -40, none), -60, false},
      {check(CheckKind::VoltageMin, "Scope_Red", "", 0, 499, none, -65), none, true},
      {check(CheckKind::VoltageMin, "Scope_Red", "", 0, 19, none, -65), -60, false},
      {check(CheckKind::Setting, "Step_1", "", 0, 0, none, 500), 400, true},
      {check(CheckKind::Setting, "Step_1", "", 0, 0, none, 50), 400, false},
      {check(CheckKind::Setting, "Step_1", "", 0, 0, 20, 20, SettingKey::Start), 20, true},
      {check(CheckKind::Setting, "Soma_1", "", 0, 0, 56, 56, SettingKey::Length), 56, true},
      {check(CheckKind::Setting, "Axon_1", "", 0, 0, 60, none, SettingKey::Diameter), 50, false},
      {check(CheckKind::SynapseIpsp, "Synapse_1", "", 0, 0, 1, 1), 0, false},
      {check(CheckKind::SynapseIpsp, "Synapse_1", "", 0, 0, 0, 0), 0, true},
      {check(CheckKind::NeuronType, "", "", 0, 0, 1, 1), 1, true},
      {check(CheckKind::NeuronType, "", "", 0, 0, 5, 5), 1, false},
      {check(CheckKind::Connection, "Soma_1", "Axon_1", 0, 0, 1, 1), 1, true},
      {check(CheckKind::Connection, "Axon_1", "Soma_1", 0, 0, 1, 1), 0, false},
      {check(CheckKind::Connection, "Axon_1", "Synapse_3", 0, 0, 0, 0), 0, true},
      {check(CheckKind::FirstSpikeLag, "Scope_Red", "Scope_Blue", 0, 499, 3, 5), 5, true},
      {check(CheckKind::FirstSpikeLag, "Scope_Red", "Scope_Blue", 0, 499, 6, none), 5, false},
      {check(CheckKind::FirstSpikeLag, "Scope_Blue", "Scope_Red", 0, 499, 0, none), -5, false},
  };
  Assignment a;
  for (const Case& c : cases) a.checks.push_back(c.check);
  // A 1000-tick sweep covers every case's ticks, so every check gets a value.
  const Evaluation e = evaluate(a, cell.rig.circuit, 1000);
  int passed = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(describe(cases[i].check));
    const CheckResult& r = e.results[i];
    ASSERT_TRUE(r.value);
    if (cases[i].value) {
      EXPECT_NEAR(*r.value, *cases[i].value, 1e-3);
    }
    EXPECT_EQ(r.passed, cases[i].passed);
    // passed adds one for each case that should pass, as a bool.
    passed += cases[i].passed;
  }
  EXPECT_TRUE(e.complete);
  EXPECT_EQ(e.passed, passed);
  EXPECT_EQ(passedText(e), "passed " + std::to_string(passed) + " of " + std::to_string(cases.size()));
}

TEST(Evaluation, WhatCannotBeMeasuredFailsWithAReason) {
  FiringCell cell;
  Assignment a;
  // Scope_Black is on no wire, tick 400 lies past a 300-tick sweep, and Scope_Red has not fired by
  // tick 19 because the pulse starts at tick 20.
  a.checks = {check(CheckKind::SpikeCount, "Scope_Black", "", 0, 99, 0, std::nullopt),  // on no wire
              check(CheckKind::VoltageMax, "Scope_Red", "", 0, 400, -40, std::nullopt),
              check(CheckKind::FirstSpikeLag, "Scope_Red", "Scope_Blue", 0, 19, 0, std::nullopt)};
  const Evaluation e = evaluate(a, cell.rig.circuit, 300);  // a sweep of ticks 0 to 300
  // One unmeasured check is enough to make the evaluation incomplete.
  EXPECT_FALSE(e.complete);
  EXPECT_EQ(e.passed, 0);
  EXPECT_EQ(e.results[0].note, "Scope_Black drew nothing");
  EXPECT_EQ(e.results[1].note, "ticks past the sweep's end (300)");
  EXPECT_EQ(e.results[2].note, "Scope_Red did not fire");
  // A failure with a reason carries no value at all.
  for (const CheckResult& r : e.results) EXPECT_FALSE(r.value);
}

TEST(Evaluation, RunsACopyWithTheCurrentSettingsAndLeavesTheLiveCircuitAlone) {
  // Two identical circuits run side by side; one is checked half way.
  FiringCell checked, untouched;
  // Both circuits run the same 150 ticks and then get the same lower current, so any later
  // difference could only come from evaluate.
  checked.rig.run(150);
  untouched.rig.run(150);
  checked.rig.pulse("Step_1", 200, 20, 300);  // the student turns the current down
  untouched.rig.pulse("Step_1", 200, 20, 300);
  Assignment a;
  a.checks = {check(CheckKind::SpikeCount, "Scope_Red", "", 0, 499, 1, std::nullopt)};
  const Evaluation e = evaluate(a, checked.rig.circuit, 1000);
  FiringCell fresh;
  fresh.rig.pulse("Step_1", 200, 20, 300);
  // The result matches a fresh circuit with the lower current, so evaluate runs a copy from the
  // start with the current settings, not from tick 150.
  EXPECT_EQ(e.results[0].value, evaluate(a, fresh.rig.circuit, 1000).results[0].value);
  // With 200 instead of 400, fewer than the 20 spikes of the full current.
  EXPECT_LT(*e.results[0].value, 20);

  // The live circuit's tick stays where the untouched twin's is.
  EXPECT_EQ(checked.rig.circuit.FTick, untouched.rig.circuit.FTick);
  checked.rig.nextSweep(300);
  untouched.rig.nextSweep(300);
  // After one more sweep, both the chart and the published values match the untouched twin, so
  // evaluate left no trace.
  EXPECT_EQ(checked.rig.chart.spikesOn(2), untouched.rig.chart.spikesOn(2));
  EXPECT_EQ(checked.rig.published("Soma_1"), untouched.rig.published("Soma_1"));
}
