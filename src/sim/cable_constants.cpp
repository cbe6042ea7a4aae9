#include "sim/cable_constants.h"

#include <cmath>

namespace kinetra {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kSpecificMembraneResistance = 10.0;  // [kOhm*cm2]
constexpr double kSpecificAxialResistance = 0.1;      // [kOhm*cm]
constexpr double kMicrometresPerCm = 10000.0;

constexpr CableDimensions kSynapse{100.0, 10.0, 10.0, 0.5, 0.5, 0.5, 0.01f, 1.5e-4f};
constexpr CableDimensions kDendrite{100.0, 10.0, 10.0, 0.5, 0.5, 0.5, 0.01f, 1.5e-4f};
constexpr CableDimensions kSoma{51.0, 1.0, 1.0, 50.0, 1.0, 1.0, 0.005f, 0.005f};
constexpr CableDimensions kAxon{20.0, 1.0, 1.0, 20.0, 1.0, 1.0, 0.005f, 0.005f};

float toCm(double micrometres) {
  return static_cast<float>(micrometres * 1e-4);
}

}  // namespace

const CableDimensions& cableDimensions(CableKind kind) {
  switch (kind) {
    case CableKind::Synapse:
      return kSynapse;
    case CableKind::Dendrite:
      return kDendrite;
    case CableKind::Soma:
      return kSoma;
    case CableKind::Axon:
      break;
  }
  return kAxon;
}

CableCompartment::CableCompartment(CableKind kind)
    : nsLength(cableDimensions(kind).lengthInitial, cableDimensions(kind).lengthMinimum,
               cableDimensions(kind).lengthStep, "#0.0#"),
      nsDiameter(cableDimensions(kind).diameterInitial, cableDimensions(kind).diameterMinimum,
                 cableDimensions(kind).diameterStep, "#0.0#"),
      neTC(kind == CableKind::Dendrite ? ",#0.0#" : ",#0#"),
      kind_(kind) {
  // Up to 10 cm long and 1 cm thick every constant stays a finite float and
  // the fields show the number whole; nothing a lab needs comes near.
  nsLength.setMaximum(kMaximumLengthUm);
  nsDiameter.setMaximum(kMaximumDiameterUm);
  nsLength.describe("Length", "um");
  nsDiameter.describe("Diameter", "um");
  // Wired after the initial values so that creation computes nothing.
  nsLength.onValueChanged = [this] { nsLengthValueChanged(); };
  nsDiameter.onValueChanged = [this] { nsDiameterValueChanged(); };
  nsLength.onRestored = [this] { DimensionsRestored(); };
  nsDiameter.onRestored = [this] { DimensionsRestored(); };
}

void CableCompartment::CalcCableConstants(float L, float d) {
  // The spin minimums keep both positive; anything else would publish an
  // infinite resistance.
  if (!(L > 0.0f) || !(d > 0.0f)) return;

  // Lateral membrane area [cm2]; with CM = 1 uF/cm2 it is also the capacitance.
  const float A = static_cast<float>(static_cast<double>(d) * kPi * static_cast<double>(L));
  const float cm = A;
  const float rm = static_cast<float>(kSpecificMembraneResistance / static_cast<double>(A));
  const float r = static_cast<float>(static_cast<double>(d) / 2.0);
  const float r2 = static_cast<float>(static_cast<double>(r) * static_cast<double>(r));
  const float X = static_cast<float>(static_cast<double>(r2) * kPi);  // cross-section [cm2]
  const float ra = static_cast<float>(static_cast<double>(L) / static_cast<double>(X) * kSpecificAxialResistance);
  const double rmTimesCm = static_cast<double>(rm) * static_cast<double>(cm);  // kOhm * uF = ms
  const float tm = static_cast<float>(rmTimesCm);
  const float lamda = static_cast<float>(std::sqrt(static_cast<double>(rm) / static_cast<double>(ra)));
  const double rin = static_cast<double>(rm) + static_cast<double>(ra);
  bool fits = true;
  for (const float f : {L, d, A, rm, r2, X, ra, tm, lamda}) fits = fits && std::isfinite(f);
  // The dispatcher hands Rin on as a float too.
  if (!fits || !std::isfinite(static_cast<float>(rin))) {
    // The constants keep what they were; the default dimensions replace the
    // size that overflowed (once: a recovery never recovers again).
    if (!recovering_) {
      recovering_ = true;
      ResetDimensions();
      recovering_ = false;
    }
    return;
  }
  Cm = cm;
  Rm = rm;
  Ra = ra;
  TM = tm;
  Lamda = lamda;

  // The axon segment shows only the three resistive/capacitive displays; its
  // TC and Lamda displays keep what they were created with.
  if (kind_ != CableKind::Axon) {
    neLamda.setValue(Lamda);
    neTC.setValue(rmTimesCm);
  }
  neRm.setValue(Rm);
  neCm.setValue(static_cast<double>(Cm) * 1000000.0);  // uF -> pF
  neRa.setValue(Ra);

  TagRec.Rin = rin;
}

void CableCompartment::nsLengthValueChanged() {
  Length = toCm(nsLength.value());
  Diameter = toCm(nsDiameter.value());
  CalcCableConstants(Length, Diameter);
}

void CableCompartment::nsDiameterValueChanged() {
  Length = toCm(nsLength.value());
  Diameter = toCm(nsDiameter.value());
  CalcCableConstants(Length, Diameter);
}

void CableCompartment::DimensionsRestored() {
  // Texts equal to the created ones are no saved size: a plan written before
  // its parts ran holds exactly those, and the part runs as a fresh one does
  // (a synapse computed them at creation; a dendrite, soma or axon computes
  // nothing and takes its default size on its first failed division).
  const CableDimensions& dims = cableDimensions(kind_);
  if (nsLength.text() == formatFloat(nsLength.pattern(), dims.lengthInitial) &&
      nsDiameter.text() == formatFloat(nsDiameter.pattern(), dims.diameterInitial))
    return;
  Length = toCm(nsLength.value());
  Diameter = toCm(nsDiameter.value());
  CalcCableConstants(Length, Diameter);
  publishRecord();
}

void CableCompartment::ResetDimensions() {
  if (kind_ == CableKind::Synapse || kind_ == CableKind::Dendrite)
    resetSynapseOrDendrite();
  else
    resetSomaOrAxon();
}

void CableCompartment::resetSynapseOrDendrite() {
  const CableDimensions& dims = cableDimensions(kind_);
  Length = dims.resetLength;
  Diameter = dims.resetDiameter;
  // Each field change recomputes through its handler, and the length handler
  // reads the diameter still shown, overwriting Diameter. The diameter field is
  // therefore set from the reset value rather than from Diameter, so a single
  // run always ends at the reset dimensions (the recovery path runs it once).
  nsLength.setValue(static_cast<double>(dims.resetLength) * kMicrometresPerCm);
  nsDiameter.setValue(static_cast<double>(dims.resetDiameter) * kMicrometresPerCm);
  Length = dims.resetLength;
  Diameter = dims.resetDiameter;
  CalcCableConstants(Length, Diameter);
}

void CableCompartment::resetSomaOrAxon() {
  const CableDimensions& dims = cableDimensions(kind_);
  Length = dims.resetLength;
  Diameter = dims.resetDiameter;
  CalcCableConstants(Length, Diameter);
  nsLength.setValue(static_cast<double>(dims.resetLength) * kMicrometresPerCm);
  nsDiameter.setValue(static_cast<double>(dims.resetDiameter) * kMicrometresPerCm);
}

void CableCompartment::btnResetDimensionsClick() {
  ResetDimensions();
  ResetDimensions();
}

void CableCompartment::InitCableConstants() {
  switch (kind_) {
    case CableKind::Synapse:
      CalcCableConstants(toCm(nsLength.value()), toCm(nsDiameter.value()));
      break;
    case CableKind::Dendrite:
      break;
    case CableKind::Soma:
    case CableKind::Axon:
      TagRec.Rin = inputResistance();
      break;
  }
}

CableSettings CableCompartment::cableSettings() const {
  CableSettings s;
  s.nsLength = nsLength.state();
  s.nsDiameter = nsDiameter.state();
  s.Length = Length;
  s.Diameter = Diameter;
  s.Rm = Rm;
  s.Ra = Ra;
  s.Cm = Cm;
  s.TM = TM;
  s.Lamda = Lamda;
  s.neRm = neRm.state();
  s.neCm = neCm.state();
  s.neRa = neRa.state();
  s.neTC = neTC.state();
  s.neLamda = neLamda.state();
  s.Rin = TagRec.Rin;
  return s;
}

void CableCompartment::restoreCableSettings(const CableSettings& s) {
  nsLength.restoreState(s.nsLength);
  nsDiameter.restoreState(s.nsDiameter);
  Length = s.Length;
  Diameter = s.Diameter;
  Rm = s.Rm;
  Ra = s.Ra;
  Cm = s.Cm;
  TM = s.TM;
  Lamda = s.Lamda;
  neRm.restoreState(s.neRm);
  neCm.restoreState(s.neCm);
  neRa.restoreState(s.neRa);
  neTC.restoreState(s.neTC);
  neLamda.restoreState(s.neLamda);
  TagRec.Rin = s.Rin;
}

}  // namespace kinetra
