#pragma once
// Passive constants of a cylindrical membrane compartment (synapse, dendrite,
// soma, axon segment) from its length and diameter, with the "Dimensions"
// controls that set and show them.
//
// Fixed specific constants: RM = 10 kOhm*cm2, CM = 1 uF/cm2, RA = 0.1 kOhm*cm.
// With them TM = Rm * Cm is 10 ms for every dimension (up to float rounding).
//
// Every quantity is stored as float at the step where it is assigned, and later
// steps read the stored float: the published numbers depend on that rounding.
//
// A frame uses this by deriving from it (publicly), so that `nsLength`,
// `neRm`, `TagRec` ... are the frame's own members; the synapse and dendrite
// frames add the aliases cmLength, cmDiameter, kohmRm and kohmRa.
#include <cstdint>

#include "sim/controls.h"
#include "sim/part_settings.h"
#include "sim/records.h"

namespace kinetra {

enum class CableKind : std::uint8_t { Synapse, Dendrite, Soma, Axon };

// Spin-field settings and the dimensions ResetDimensions restores, per kind.
struct CableDimensions {
  double lengthInitial, lengthMinimum, lengthStep;        // [um]
  double diameterInitial, diameterMinimum, diameterStep;  // [um]
  float resetLength;                                      // [cm]
  float resetDiameter;                                    // [cm]
};
const CableDimensions& cableDimensions(CableKind kind);

class CableCompartment {
 public:
  explicit CableCompartment(CableKind kind);
  virtual ~CableCompartment() = default;
  CableCompartment(const CableCompartment&) = delete;
  CableCompartment& operator=(const CableCompartment&) = delete;

  // Dimensions and constants (float throughout). 0 until first computed.
  float Length = 0.0f;    // [cm]
  float Diameter = 0.0f;  // [cm]
  float Rm = 0.0f;        // membrane resistance [kOhm]
  float Ra = 0.0f;        // axial resistance [kOhm]
  float Cm = 0.0f;        // membrane capacitance [uF]
  float TM = 0.0f;        // membrane time constant [ms]
  float Lamda = 0.0f;     // sqrt(Rm / Ra), a ratio: the length constant in units of this compartment's length

  // The published record; CalcCableConstants writes its Rin (Rm + Ra).
  TTagRec TagRec;

  // The dimensions, what they computed and the published Rin, for a part's
  // settings; restoring runs no change handler.
  CableSettings cableSettings() const;
  void restoreCableSettings(const CableSettings& settings);
  // The settings of the part this cable belongs to, whose On state is `on`;
  // dendrites, somas and axons keep nothing else.
  PartSettings partSettings(bool on) const {
    PartSettings s;
    s.on = on;
    s.cable = cableSettings();
    return s;
  }

  static constexpr double kMaximumLengthUm = 100000.0;
  static constexpr double kMaximumDiameterUm = 10000.0;

  // "Dimensions" controls. The spin fields report a change only when their
  // shown text changes; each change recomputes the constants.
  NumSpin nsLength;        // "Length [um]"
  NumSpin nsDiameter;      // "Diameter [um]"
  NumEdit neRm{",#0#"};    // [kOhm]
  NumEdit neCm{",#0.0#"};  // [pF]
  NumEdit neRa{",#0#"};    // [kOhm]
  NumEdit neTC;            // [ms]; ",#0#" (dendrite ",#0.0#")
  NumEdit neLamda{"#0.0#"};

  // L and d in cm. Writes the five constants, the displays and TagRec.Rin.
  // A constant that does not fit a float (a cylinder of 1e35 um) is a failed
  // computation like a failed division in the models: nothing is written and
  // the part goes back to its default dimensions.
  void CalcCableConstants(float L, float d);
  // Back to the kind's default dimensions (100 x 1.5 um for synapse and
  // dendrite, 50 x 50 um for soma and axon), recomputed.
  void ResetDimensions();
  // "Rst": ResetDimensions twice (the second run changes nothing).
  void btnResetDimensionsClick();
  // Value-change handlers of the spin fields: both dimensions are read from
  // the fields, stored as float in cm, and the constants recomputed.
  void nsLengthValueChanged();
  void nsDiameterValueChanged();

  // The cable part of a frame's Init, after the frame has copied the record
  // its window publishes into TagRec:
  //   synapse:    constants from the current spin values (Length/Diameter
  //               fields are not written);
  //   dendrite:   nothing (constants stay 0 until a change, "Rst" or recovery);
  //   soma, axon: TagRec.Rin := Rm + Ra of whatever was computed so far.
  void InitCableConstants();

  // A plan gave back the length or the diameter: the constants follow the
  // fields at once, so a part keeps the size it was saved with and publishes
  // Rm + Ra before its first tick, whatever order its creation and the restore
  // run in (a dendrite computes nothing at creation, and a field restored to
  // the text it already shows reports no change). When both fields show the
  // texts the part was created with, nothing was saved: the part starts as
  // created, exactly as a new one does.
  void DimensionsRestored();

  // Input resistance as published after a change of dimensions: Rm + Ra.
  double inputResistance() const { return static_cast<double>(Rm) + static_cast<double>(Ra); }

 protected:
  // Points the part's Tag at TagRec, so the record is what the part publishes.
  virtual void publishRecord() {}

 private:
  void resetSynapseOrDendrite();
  void resetSomaOrAxon();
  CableKind kind_;
  bool recovering_ = false;  // ResetDimensions runs for a failed computation
};

}  // namespace kinetra
