// An assignment as a plan keeps it: written and read back whole, absent from
// a plan without one, and a hostile or damaged section refused with one
// message while every other section of the plan stays as it was.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "assign/assignment.h"
#include "store/prop_save_file.h"

using namespace kinetra;
using namespace kinetra::assign;

namespace {

// A store with the two sections any plan has, and nothing saved to disk.
struct PlanStore {
  store::TPropSaveFile file;
  PlanStore() {
    // The two plan sections give later asserts values to find unchanged: Left=20 and Left=36 must
    // survive every assignment write and every refused read.
    file.SetDisableAll(true);
    file.SetContentAsString("[frmBodyPlan_XY]\nLeft=20\n\n[frmBodyPlan.Step_1_XY]\nLeft=36\n\n");
  }
};

Assignment sample() {
  Assignment a;
  a.title = "Make it fire";
  // A newline, a tab, a semicolon and a non-ASCII sign must all come back unchanged from the
  // text-based store.
  a.text = "Line one\nLine two, with a tab:\there; and \u00b5m";
  a.hideChecks = true;
  a.locked = {"Step_1", "Soma_1"};
  // Fields run kind, part, other part, from tick, to tick, setting, lower bound, upper bound; a
  // missing bound is nullopt.
  Check rate{CheckKind::SpikeRate, "Scope_Red", "", 200, 800, SettingKey::Current, 20.0, 30.0};
  Check current{CheckKind::Setting, "Step_1", "", 0, 0, SettingKey::Current, std::nullopt, 50.0};
  Check wire{CheckKind::Connection, "Axon_1", "Synapse_3", 0, 0, SettingKey::Current, 0.0, 0.0};
  Check lag{CheckKind::FirstSpikeLag, "Scope_Red", "Scope_Blue", 0, 500, SettingKey::Current, 1.0, 5.0};
  // Bounds with very small and very large exponents show that numbers are written at full
  // precision.
  Check at{CheckKind::VoltageAt, "Scope_Blue", "", 120, 120, SettingKey::Current, -1e-7, 1.5e20};
  // A bound comes back to the last bit, whatever its digits.
  Check exact{CheckKind::VoltageMax, "Scope_Blue", "", 0, 999, SettingKey::Current, 0.1 + 0.2, std::nullopt};
  a.checks = {rate, current, wire, lag, at, exact};
  return a;
}

}  // namespace

TEST(AssignmentFile, WrittenAndReadBackWholeBesideThePlan) {
  PlanStore plan;
  writeAssignment(plan.file, sample());
  const ReadResult read = readAssignment(plan.file);
  EXPECT_EQ(read.problem, "");
  ASSERT_TRUE(read.assignment);
  // Equality covers every field, so a lost check or bound fails here; the next line shows the
  // plan's own section was left alone.
  EXPECT_EQ(*read.assignment, sample());
  EXPECT_EQ(plan.file.ReadInteger("frmBodyPlan.Step_1_XY", "Left", 0), 36);

  // Written again with fewer checks: nothing of the longer one is left over;
  // removed: the plan is as it was.
  Assignment shorter = sample();
  // Shrinking to one check must also remove the sections from Check2 on that the six-check write
  // left behind.
  shorter.checks.resize(1);
  writeAssignment(plan.file, shorter);
  EXPECT_FALSE(plan.file.SectionExists("Assignment.Check2"));
  EXPECT_EQ(readAssignment(plan.file).assignment, shorter);
  writeAssignment(plan.file, std::nullopt);
  // Writing nullopt removes the assignment whole: the text must equal a fresh store's text
  // exactly.
  EXPECT_EQ(plan.file.GetContentAsString(), PlanStore().file.GetContentAsString());
}

TEST(AssignmentFile, APlanWithoutTheSectionHasNoAssignment) {
  PlanStore plan;
  const ReadResult read = readAssignment(plan.file);
  EXPECT_FALSE(read.assignment);
  EXPECT_EQ(read.problem, "");
}

TEST(AssignmentFile, HostileSectionsAreRefusedWholeWithOneMessage) {
  // Each case appends an [Assignment] section that breaks one limit: a check count that is out of
  // range or no number, or a title, text or lock list that is too long.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"a huge count", "[Assignment]\nChecks=2000000000\n"},
      {"a negative count", "[Assignment]\nChecks=-1\n"},
      {"a count that is no number", "[Assignment]\nChecks=many\n"},
      {"a long title", "[Assignment]\nTitle=" + std::string(5000, 'x') + "\n"},
      {"a long text", "[Assignment]\nText=" + std::string(30000, 'x') + "\n"},
      {"a long lock list", "[Assignment]\nLocked=" + std::string(5000, ',') + "\n"},
  };
  for (const auto& [what, section] : cases) {
    SCOPED_TRACE(what);
    PlanStore plan;
    plan.file.SetContentAsString(plan.file.GetContentAsString() + section);
    const ReadResult read = readAssignment(plan.file);
    EXPECT_FALSE(read.assignment);
    // rfind at 0 tests that the message starts with the prefix; no newline means it fits on one
    // line.
    EXPECT_EQ(read.problem.rfind("The plan's assignment is ignored: ", 0), 0u) << read.problem;
    EXPECT_EQ(read.problem.find('\n'), std::string::npos);
    // Refusing the section leaves the plan's own Left=20 readable.
    EXPECT_EQ(plan.file.ReadInteger("frmBodyPlan_XY", "Left", 0), 20);
  }
}

TEST(AssignmentFile, ChecksThatCannotBeMeasuredAreLeftOutAndNamed) {
  // Check2 is always good, so each case shows one bad check left out while the rest of the
  // assignment is kept.
  const std::string good = "Kind=SpikeCount\nPart=Scope_Red\nFrom=0\nTo=100\nMin=1\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Kind=Expression\nPart=Scope_Red\nMin=1\n", "no such kind \"Expression\""},
      {"Kind=SpikeCount\nPart=Scope_Purple\nFrom=0\nTo=100\nMin=1\n", "\"Scope_Purple\" is no scope probe"},
      {"Kind=SpikeCount\nPart=Soma_1\nFrom=0\nTo=100\nMin=1\n", "\"Soma_1\" is no scope probe"},
      {"Kind=SpikeCount\nPart=Scope_Red\nFrom=0\nTo=5000\nMin=1\n", "lie outside the sweep"},
      {"Kind=SpikeCount\nPart=Scope_Red\nFrom=90\nTo=10\nMin=1\n", "lie outside the sweep"},
      {"Kind=SpikeCount\nPart=Scope_Red\nFrom=x\nTo=10\nMin=1\n", "a tick that is no whole number"},
      {"Kind=SpikeRate\nPart=Scope_Red\nFrom=0\nTo=10\nMin=nan\n", "no finite number"},
      {"Kind=SpikeRate\nPart=Scope_Red\nFrom=0\nTo=10\nMax=inf\n", "no finite number"},
      {"Kind=SpikeRate\nPart=Scope_Red\nFrom=0\nTo=10\nMax=1e999\n", "no finite number"},
      {"Kind=SpikeRate\nPart=Scope_Red\nFrom=0\nTo=10\n", "it has no bounds"},
      {"Kind=SpikeRate\nPart=Scope_Red\nFrom=0\nTo=10\nMin=5\nMax=1\n", "lower bound lies above"},
      {"Kind=Setting\nPart=Step_1\nSetting=colour\nMax=1\n", "no setting \"colour\""},
      {"Kind=Setting\nPart=Scope_Red\nSetting=current\nMax=1\n", "\"Scope_Red\" has no current"},
      {"Kind=Setting\nPart=Step_1\nSetting=length\nMax=1\n", "\"Step_1\" has no length"},
      {"Kind=SynapseIpsp\nPart=Dendrite_1\nMin=1\n", "\"Dendrite_1\" is no synapse"},
      {"Kind=Connection\nPart=Axon_1\nOther=Synapse_99\nMin=1\n", "no part is called \"Synapse_99\""},
      {"Kind=FirstSpikeLag\nPart=Scope_Red\nOther=Scope_Red\nFrom=0\nTo=10\nMin=1\n", "no second scope probe"},
  };
  for (const auto& [check, why] : cases) {
    SCOPED_TRACE(check);
    PlanStore plan;
    plan.file.SetContentAsString(plan.file.GetContentAsString() +
                                 "[Assignment]\nTitle=T\nChecks=2\n[Assignment.Check1]\n" + check +
                                 "[Assignment.Check2]\n" + good);
    const ReadResult read = readAssignment(plan.file);
    ASSERT_TRUE(read.assignment);
    ASSERT_EQ(read.assignment->checks.size(), 1u);
    EXPECT_EQ(read.assignment->checks[0].kind, CheckKind::SpikeCount);
    // The message starts by naming check 1, and the next line finds the case's reason in it.
    EXPECT_EQ(read.problem.rfind("Left out of the plan's assignment: check 1 (", 0), 0u) << read.problem;
    EXPECT_NE(read.problem.find(why), std::string::npos) << read.problem;
  }
}

TEST(AssignmentFile, ManyFaultsMakeOneShortMessage) {
  PlanStore plan;
  std::string text = plan.file.GetContentAsString() +
                     "[Assignment]\nLocked=Step_1,Nobody,Step_1\nChecks=" + std::to_string(kMaxChecks) + "\n";
  plan.file.SetContentAsString(text);
  const ReadResult read = readAssignment(plan.file);
  ASSERT_TRUE(read.assignment);
  // The unknown Nobody and the repeated Step_1 are both dropped, which leaves one lock.
  EXPECT_EQ(read.assignment->locked, std::vector<std::string>{"Step_1"});
  EXPECT_TRUE(read.assignment->checks.empty());
  EXPECT_NE(read.problem.find("no part \"Nobody\" to lock"), std::string::npos);
  EXPECT_NE(read.problem.find("and 46 more."), std::string::npos) << read.problem;
}

TEST(AssignmentText, ChecksReadAsAStudentWouldSayThem) {
  const Assignment a = sample();
  // A range prints with an en dash, an upper bound alone with a less-or-equal sign, and a wire
  // with an arrow.
  EXPECT_EQ(describe(a.checks[0]), "Scope_Red rate in ticks 200\u2013800 between 20 and 30 Hz");
  EXPECT_EQ(describe(a.checks[1]), "Step_1 current \u2264 50 pA");
  // A Connection check bounded 0 to 0 reads as the wire being absent, and a value of 1 reads as
  // present.
  EXPECT_EQ(describe(a.checks[2]), "wire Axon_1 \u2192 Synapse_3 absent");
  EXPECT_EQ(describe(a.checks[3]),
            "Scope_Blue's first spike after Scope_Red's in ticks 0\u2013500 between 1 and 5 ticks");
  EXPECT_EQ(describeValue(a.checks[0], 24.54321), "24.54 Hz");
  EXPECT_EQ(describeValue(a.checks[2], 1), "present");
  // These checks show NeuronType bound 5 read as FS and a measured value of 1 read as RS.
  Check type{CheckKind::NeuronType, "", "", 0, 0, SettingKey::Current, 5.0, 5.0};
  EXPECT_EQ(describe(type), "the neuron type is FS");
  EXPECT_EQ(describeValue(type, 1), "RS");
}
