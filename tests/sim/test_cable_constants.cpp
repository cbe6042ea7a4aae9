#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sim/cable_constants.h"

namespace kinetra {
namespace {

float um(double micrometres) {
  return static_cast<float>(micrometres * 1e-4);
}

struct Worked {
  double lengthUm, diameterUm;
  double cmPf, rm, ra, lamda, rin;  // rin < 0: not given
  const char* rmText;
};

TEST(CableConstants, WorkedDimensionsGiveThePublishedValues) {
  const Worked cases[] = {
      {100, 0.5, 1.5708, 6366198, 509296, 3.5355, 6875494, "6,366,198"},
      {100, 1.5, 4.7124, 2122066, 56588, 6.1237, 2178654, "2,122,066"},
      {50, 50, 78.54, 127324, 25.5, 70.71, -1, "127,324"},
  };
  for (const Worked& w : cases) {
    SCOPED_TRACE(testing::Message() << w.lengthUm << " x " << w.diameterUm << " um");
    CableCompartment c(CableKind::Synapse);
    c.CalcCableConstants(um(w.lengthUm), um(w.diameterUm));
    EXPECT_NEAR(c.Cm * 1e6, w.cmPf, w.cmPf * 1e-4);
    EXPECT_NEAR(c.Rm, w.rm, 1.0);
    EXPECT_NEAR(c.Ra, w.ra, w.ra * 2e-3);
    EXPECT_NEAR(c.Lamda, w.lamda, 1e-3 * w.lamda);
    EXPECT_NEAR(c.TM, 10.0, 1e-5);
    if (w.rin > 0) {
      EXPECT_NEAR(c.TagRec.Rin.toDouble(), w.rin, 1.0);
    }
    // Rin is the double sum of the two stored floats.
    EXPECT_EQ(c.TagRec.Rin.toDouble(), static_cast<double>(c.Rm) + static_cast<double>(c.Ra));
    EXPECT_EQ(c.neRm.text(), w.rmText);
    EXPECT_DOUBLE_EQ(c.neCm.value(), static_cast<double>(c.Cm) * 1e6);
    EXPECT_EQ(c.neTC.text(), "10");
  }
}

TEST(CableConstants, ScalingTheCylinder) {
  CableCompartment base(CableKind::Dendrite);
  base.CalcCableConstants(um(100), um(0.5));

  CableCompartment wide(CableKind::Dendrite);
  wide.CalcCableConstants(um(100), um(1.0));
  EXPECT_NEAR(wide.Rm / base.Rm, 0.5, 1e-6);
  EXPECT_NEAR(wide.Cm / base.Cm, 2.0, 1e-6);
  EXPECT_NEAR(wide.Ra / base.Ra, 0.25, 1e-6);
  EXPECT_NEAR(wide.TM, 10.0, 1e-5);

  CableCompartment longer(CableKind::Dendrite);
  longer.CalcCableConstants(um(200), um(0.5));
  EXPECT_NEAR(longer.Rm / base.Rm, 0.5, 1e-6);
  EXPECT_NEAR(longer.Cm / base.Cm, 2.0, 1e-6);
  EXPECT_NEAR(longer.Ra / base.Ra, 2.0, 1e-6);
  EXPECT_NEAR(longer.Lamda / base.Lamda, 0.5, 1e-6);
}

TEST(CableConstants, CreationComputesNothingAndFieldsStartPerKind) {
  struct Case {
    CableKind kind;
    const char* length;
    const char* diameter;
    double lengthMin, diameterMin;
  };
  const Case cases[] = {
      {CableKind::Synapse, "100.0", "0.5", 10, 0.5},
      {CableKind::Dendrite, "100.0", "0.5", 10, 0.5},
      {CableKind::Soma, "51.0", "50.0", 1, 1},
      {CableKind::Axon, "20.0", "20.0", 1, 1},
  };
  for (const Case& c : cases) {
    CableCompartment comp(c.kind);
    EXPECT_EQ(comp.nsLength.text(), c.length);
    EXPECT_EQ(comp.nsDiameter.text(), c.diameter);
    EXPECT_EQ(comp.Rm, 0.0f);
    EXPECT_TRUE(comp.TagRec.Rin.isEmpty());
    // Minimums hold, so no divisor can reach zero through the fields.
    comp.nsLength.setValue(0.0);
    comp.nsDiameter.setValue(0.0);
    EXPECT_EQ(comp.nsLength.value(), c.lengthMin);
    EXPECT_EQ(comp.nsDiameter.value(), c.diameterMin);
    EXPECT_GT(comp.Rm, 0.0f);
    EXPECT_TRUE(std::isfinite(comp.TagRec.Rin.toDouble()));
  }
}

TEST(CableConstants, ChangingAFieldRecomputesFromBothFields) {
  CableCompartment c(CableKind::Synapse);
  c.nsDiameter.setValue(1.5);
  EXPECT_FLOAT_EQ(c.Length, um(100));
  EXPECT_FLOAT_EQ(c.Diameter, um(1.5));
  EXPECT_NEAR(c.Rm, 2122066, 1.0);
  c.nsLength.stepUp();  // 110 um
  EXPECT_FLOAT_EQ(c.Length, um(110));
  EXPECT_NEAR(c.Rm, 2122066 * 100.0 / 110.0, 1.0);
}

TEST(CableConstants, ResetDimensionsPerKind) {
  struct Case {
    CableKind kind;
    const char* shown;  // both fields
    const char* otherShown;
    double rm;
  };
  const Case cases[] = {
      {CableKind::Synapse, "100.0", "1.5", 2122066},
      {CableKind::Dendrite, "100.0", "1.5", 2122066},
      {CableKind::Soma, "50.0", "50.0", 127324},
      {CableKind::Axon, "50.0", "50.0", 127324},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.kind));
    CableCompartment c(k.kind);
    // Move both dimensions away first: one run must still land on the reset
    // dimensions, since the failure recovery runs it only once.
    c.nsLength.setValue(300);
    c.nsDiameter.setValue(7);
    c.ResetDimensions();
    EXPECT_EQ(c.nsLength.text(), k.shown);
    EXPECT_EQ(c.nsDiameter.text(), k.otherShown);
    EXPECT_EQ(c.Length, cableDimensions(k.kind).resetLength);
    EXPECT_EQ(c.Diameter, cableDimensions(k.kind).resetDiameter);
    EXPECT_NEAR(c.Rm, k.rm, 1.0);
    EXPECT_EQ(c.TagRec.Rin.toDouble(), c.inputResistance());

    const float rm = c.Rm, ra = c.Ra;
    c.btnResetDimensionsClick();
    EXPECT_EQ(c.Rm, rm);
    EXPECT_EQ(c.Ra, ra);
  }
}

// A size whose constants overflow a float fails like a failed division in
// the models: the part goes back to its default dimensions, and nothing
// infinite is ever published.
TEST(CableConstants, AConstantBeyondAFloatRestoresTheDefaultDimensions) {
  // The fields stop at sizes whose constants are all finite floats: 10 cm
  // long, 1 cm thick, whatever the thinnest or shortest partner.
  for (const CableKind kind : {CableKind::Synapse, CableKind::Dendrite, CableKind::Soma, CableKind::Axon}) {
    SCOPED_TRACE(static_cast<int>(kind));
    CableCompartment longest(kind);
    longest.nsLength.setValue(1e35);
    EXPECT_EQ(longest.nsLength.text(), "100000.0");
    longest.nsDiameter.setValue(0);
    CableCompartment thickest(kind);
    thickest.nsDiameter.setValue(1e40);
    EXPECT_EQ(thickest.nsDiameter.text(), "10000.0");
    thickest.nsLength.setValue(0);
    for (const CableCompartment* comp : {&longest, &thickest}) {
      for (const float f : {comp->Rm, comp->Ra, comp->Cm, comp->TM, comp->Lamda}) EXPECT_TRUE(std::isfinite(f));
      EXPECT_TRUE(std::isfinite(comp->TagRec.Rin.toSingle()));
      EXPECT_EQ(comp->TagRec.Rin.toDouble(), comp->inputResistance());
    }
  }
  // Computed directly, the failed size leaves the constants as they were
  // before the recovery sets the defaults.
  CableCompartment synapse(CableKind::Synapse);
  synapse.nsLength.setValue(300);
  synapse.CalcCableConstants(1e31f, um(0.5));
  EXPECT_EQ(synapse.nsLength.text(), "100.0");
  EXPECT_NEAR(synapse.Rm, 2122066, 1.0);
}

// A plan that gives back a part's length and diameter computes its constants
// there and then, even when the fields already showed those texts, and the
// part publishes Rm + Ra before its first tick. Texts equal to the created
// ones are no saved size: the part stays exactly as a new one (a synapse has
// computed its size at creation, the others nothing yet).
TEST(CableConstants, RestoredDimensionsComputeAtOnceUnlessAsCreated) {
  struct Case {
    CableKind kind;
    const char* length;
    const char* diameter;
    bool asCreated;
  };
  const Case cases[] = {
      {CableKind::Synapse, "100.0", "0.5", true},  {CableKind::Synapse, "40", "2.5", false},
      {CableKind::Dendrite, "100.0", "0.5", true}, {CableKind::Dendrite, "200", "1.0", false},
      {CableKind::Dendrite, "100", "1.5", false},  {CableKind::Dendrite, "100.0", "1.0", false},
      {CableKind::Soma, "51.0", "50.0", true},     {CableKind::Soma, "60", "45", false},
      {CableKind::Soma, "50", "50", false},        {CableKind::Axon, "20.0", "20.0", true},
      {CableKind::Axon, "50", "50", false},        {CableKind::Axon, "20", "21", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << ": " << c.length << " x " << c.diameter);
    CableCompartment comp(c.kind);
    comp.InitCableConstants();
    EXPECT_TRUE(comp.nsLength.restoreText(c.length));
    EXPECT_TRUE(comp.nsDiameter.restoreText(c.diameter));
    CableCompartment expected(c.kind);
    if (c.asCreated)
      expected.InitCableConstants();
    else
      expected.CalcCableConstants(um(std::stod(c.length)), um(std::stod(c.diameter)));
    EXPECT_EQ(comp.Rm, expected.Rm);
    EXPECT_EQ(comp.Ra, expected.Ra);
    EXPECT_EQ(comp.Length, c.asCreated ? 0.0f : um(std::stod(c.length)));
    EXPECT_EQ(comp.TagRec.Rin, expected.TagRec.Rin);
  }
}

TEST(CableConstants, InitPerKind) {
  CableCompartment synapse(CableKind::Synapse);
  synapse.InitCableConstants();
  EXPECT_NEAR(synapse.TagRec.Rin.toDouble(), 6875494, 1.0);
  EXPECT_EQ(synapse.Length, 0.0f);  // the fields are not written
  EXPECT_EQ(synapse.Diameter, 0.0f);

  CableCompartment dendrite(CableKind::Dendrite);
  dendrite.InitCableConstants();
  EXPECT_TRUE(dendrite.TagRec.Rin.isEmpty());
  EXPECT_EQ(dendrite.Rm, 0.0f);

  CableCompartment soma(CableKind::Soma);
  soma.InitCableConstants();
  EXPECT_TRUE(soma.TagRec.Rin.isNumber());
  EXPECT_EQ(soma.TagRec.Rin.toDouble(), 0.0);
  soma.CalcCableConstants(0.005f, 0.005f);
  soma.TagRec.Rin = 1.0;
  soma.InitCableConstants();
  EXPECT_EQ(soma.TagRec.Rin.toDouble(), soma.inputResistance());
}

TEST(CableConstants, AxonKeepsItsTimeConstantAndLamdaDisplays) {
  CableCompartment axon(CableKind::Axon);
  const std::string tc = axon.neTC.text(), lamda = axon.neLamda.text();
  axon.nsLength.setValue(80);
  axon.btnResetDimensionsClick();
  EXPECT_EQ(axon.neTC.text(), tc);
  EXPECT_EQ(axon.neLamda.text(), lamda);
  EXPECT_EQ(axon.neRm.text(), "127,324");

  CableCompartment dendrite(CableKind::Dendrite);
  dendrite.nsDiameter.setValue(1.5);
  EXPECT_EQ(dendrite.neTC.text(), "10.0");  // the dendrite shows a decimal
}

}  // namespace
}  // namespace kinetra
