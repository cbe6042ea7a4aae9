// The inhibitory level: kept absolute, always rest + the chosen level, so an
// inhibitory row delivers the chosen level below rest even after the neuron
// type moves the resting potential.
#include <gtest/gtest.h>

#include "sim/circuit.h"
#include "sim/ipsp_level.h"
#include "sim/neuron_types.h"
#include "sim/soma.h"
#include "tick_messages.h"

using namespace kinetra;

namespace {
// What a soma pushes for one inhibitory input (its signal does not matter).
float deliveredBySoma(Circuit& circuit) {
  SomaPart soma("Soma_1", circuit);
  soma.ProcessResetFunctionMessage({true, true});
  soma.ProcessSetFunctionMessage(tick_messages::sinkCall(0, 33.0, "Synapse_1", "", true));
  EXPECT_EQ(soma.TSomaFrame1.nlInput.value(), 0.0);  // inhibition leaves the read-outs alone
  return soma.TSomaFrame1.ppInput.back();
}
}  // namespace

TEST(IpspLevel, FollowsTheRestingPotentialThroughATypeChange) {
  Circuit circuit;  // FVr still 0, as at start-up
  IpspLevel ipsp(circuit);
  EXPECT_EQ(circuit.IPSP, -10.0f);
  EXPECT_EQ(ipsp.neIPSP.text(), "-10");

  NeuronSelect select(circuit, &ipsp);
  select.restoreSelection(std::nullopt);  // RS: FVr -60
  EXPECT_EQ(circuit.IPSP, -70.0f);
  EXPECT_EQ(deliveredBySoma(circuit), -10.0f);  // not +50

  select.tvTreeChange(9);  // RTN: FVr -65
  ipsp.SetIPSP.setValue(-20.0);
  EXPECT_EQ(ipsp.neIPSP.text(), "-85");
  EXPECT_EQ(deliveredBySoma(circuit), -20.0f);

  // Moving only the rest slider moves the level with it.
  select.sbVr.setPosition(-70.0);
  EXPECT_EQ(circuit.IPSP, -90.0f);
  EXPECT_EQ(deliveredBySoma(circuit), -20.0f);

  ipsp.SetIPSP.setValue(0.0);
  EXPECT_EQ(deliveredBySoma(circuit), 0.0f);
}

TEST(IpspLevel, SpinRangeIsEnforcedAtBothEnds) {
  Circuit circuit;
  circuit.FVr = -60.0f;
  IpspLevel ipsp(circuit);
  EXPECT_EQ(ipsp.SetIPSP.step(), 1.0);
  ipsp.SetIPSP.setValue(-35.0);
  EXPECT_EQ(ipsp.SetIPSP.value(), -20.0);
  EXPECT_EQ(circuit.IPSP, -80.0f);
  ipsp.SetIPSP.setValue(4.0);
  EXPECT_EQ(ipsp.SetIPSP.value(), 0.0);
  EXPECT_EQ(circuit.IPSP, -60.0f);
  EXPECT_EQ(ipsp.SetIPSP.text(), "0");
}
