// Part settings taken before an edit and put back after it: every kind of
// part comes back exactly, including the values a change only computes.
#include <gtest/gtest.h>

#include <functional>

#include "sim/axon.h"
#include "sim/circuit.h"
#include "sim/dendrite.h"
#include "sim/part_factory.h"
#include "sim/part_settings.h"
#include "sim/scope_probe.h"
#include "sim/soma.h"
#include "sim/step.h"
#include "sim/synapse.h"

using namespace kinetra;

namespace {

template <class P>
P& as(Part& part) {
  return dynamic_cast<P&>(part);
}

}  // namespace

TEST(PartSettings, EveryKindComesBackExactlyWithoutRecomputing) {
  Circuit circuit;
  registerPartModels(circuit);
  // What a group Set (or the synapse's own choice) changes, through the
  // ordinary setters, so the changes compute what they compute.
  const std::vector<std::pair<const char*, std::function<void(Part&)>>> cases = {
      {"Step_1",
       [](Part& p) {
         as<StepPart>(p).setOn(false);
         as<StepPart>(p).TStepFrame1.nsCurrent.setValue(25);
         as<StepPart>(p).TStepFrame1.nsWidth.setValue(9);
       }},
      {"Synapse_1",
       [](Part& p) {
         as<SynapsePart>(p).rbIPSPClick();
         as<SynapsePart>(p).TSynapseFrame1.nsLength.setValue(250);
       }},
      // A dendrite computes its constants only at its first change of dimensions.
      {"Dendrite_1", [](Part& p) { as<DendritePart>(p).TDendriteFrame1.nsDiameter.setValue(3); }},
      {"Soma_1",
       [](Part& p) {
         as<SomaPart>(p).setOn(false);
         as<SomaPart>(p).TSomaFrame1.nsLength.setValue(80);
       }},
      {"Axon_1", [](Part& p) { as<AxonPart>(p).TAxonFrame1.nsDiameter.setValue(35); }},
  };
  for (const auto& [name, change] : cases) {
    Part& part = circuit.directory.find(name);
    const std::optional<PartSettings> before = part.settings();
    ASSERT_TRUE(before) << name;
    change(part);
    ASSERT_NE(*part.settings(), *before) << name;
    part.restoreSettings(*before);
    EXPECT_EQ(*part.settings(), *before) << name;
  }
  const auto& dendrite = as<DendritePart>(circuit.directory.find("Dendrite_1")).TDendriteFrame1;
  EXPECT_EQ(dendrite.Rm, 0.0f);
  EXPECT_EQ(dendrite.neRm.text(), "0");
  // The probes keep their settings on the chart.
  EXPECT_FALSE(circuit.directory.find("Scope_Red").settings());
}
