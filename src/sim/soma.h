#pragma once
// The soma: a cable compartment whose membrane potential follows the
// Izhikevich simple model with the circuit's shared neuron constants. It sums
// the potentials delivered to it in a tick, steps the model at most once per
// tick, and on a spike sends a back-propagating action potential to every part
// that has fed it since the run restarted.
//
// The axon segment (axon.h) runs the same step on the same constants, so the
// per-tick input handling and the integration live in IzhikevichCompartment,
// which both frames derive from.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/cable_constants.h"
#include "sim/circuit.h"
#include "sim/controls.h"
#include "sim/part.h"
#include "sim/phase_trace.h"
#include "sim/records.h"

namespace kinetra {

// Outcome of one explicit Euler step of the neuron model.
struct IzhikevichStep {
  bool fired = false;
  float crossing = 0.0f;   // the potential that crossed the cut-off [mV]
  float crossingU = 0.0f;  // the recovery variable at that moment [pA]
  bool failed = false;     // a non-finite result was refused; the caller recovers
};

// One step of length circuit.Ftau from (Vout, Uout) with input current I [pA]
// into a membrane of capacitance Cm [uF], with the recovery and reset rules of
// circuit.FSomaType. Writes Vin/Uin (the start values) and Vout/Uout. TC and
// RTN rewrite the shared circuit.Fb. A non-finite potential or recovery value
// is not stored: that variable keeps its previous value and `failed` is set.
IzhikevichStep izhikevichStep(Circuit& circuit, double I, float Cm, float& Vin, float& Vout, float& Uin, float& Uout);

class IzhikevichCompartment : public CableCompartment {
 public:
  IzhikevichCompartment(CableKind kind, Circuit& circuit, Part& window, const char* currentUnit);

  float MaxInput = 0.0f;      // largest input current since the run restarted [pA]
  float Vin = 0.0f;           // v at the start of the last step [mV, absolute]
  float Vout = 0.0f;          // v after it: the state between ticks [mV, absolute]
  float Uin = 0.0f;           // u at the start of the last step [pA]
  float Uout = 0.0f;          // u after it [pA]
  std::int32_t LastTick = 0;  // the tick of the last input [ticks]
  bool Fired = false;         // the step of the present tick crossed the cut-off and reset
  SignalValue Iin;            // input call: that input's current [uA]; after a step: [pA]
  SignalValue VRa;            // drop across Ra for the last excitatory input [mV]
  bool FOn = true;
  TSetMessage SetMessage;  // the last set message, without its names (copyTickFields)
  TResetMessage resetMessage;
  std::vector<float> ppInput;  // potentials gathered this tick [mV]
  std::string ThisBodyPart;

  NumLab nlInput;     // current of the last excitatory input [pA]
  NumLab nlMaxInput;  // MaxInput
  NumLab nlOutput{"Output", "mV", 2};

 protected:
  // Sink call: take one input into ppInput (null counts as 0; an inhibitory
  // row delivers the inhibition level instead of its signal).
  void takeInput();
  // Source call: I from the sum S of this tick's inputs, then one step.
  IzhikevichStep integrate(double S);
  // Publish (Vout - FVr, Uout, Rm + Ra) and point the window's Tag at TagRec.
  void publish();
  // Whether Tag already designates TagRec; else copy the designated record.
  void copyDesignatedRecord();
  // Restart of a run: at rest with no recovery.
  void restAtRestart();
  virtual void pointTagAtTagRec() = 0;
  void publishRecord() override { pointTagAtTagRec(); }

  Circuit& circuit_;
  Part& window_;
};

class SomaPart;

class TSomaFrame : public IzhikevichCompartment {
 public:
  TSomaFrame(Circuit& circuit, SomaPart& window);

  std::vector<float> arrInput;         // copy of ppInput taken for a step
  std::vector<std::string> ppSource;   // parts that fed the soma since the restart, each once
  std::vector<std::string> arrSource;  // copy of ppSource taken for a step
  TbAPMessage bAPMessage;              // the last spike sent back
  PhaseTrace trace;                    // (v, u) after each step since the restart

  void Init();
  void ProcessResetFunctionMessage(const TResetMessage& msg);
  void ProcessSetFunctionMessage(const TSetMessage& msg);

 private:
  void pointTagAtTagRec() override;
  void sendBackPropagatingSpike(float crossing);
  SomaPart& soma_;
  // The parts named in arrSource, looked up once per set of parts: a soma that
  // fires often would otherwise look every name up on every spike. Null for a
  // name that is not a part. Valid while the directory's version is unchanged.
  std::vector<Part*> sourceParts_;
  std::uint64_t sourcePartsVersion_ = 0;
  bool sourcePartsValid_ = false;
  bool arrSourceStale_ = false;  // ppSource was emptied since arrSource was taken
};

class SomaPart : public Part {
 public:
  SomaPart(const std::string& name, Circuit& circuit);

  void ProcessResetFunctionMessage(const TResetMessage& msg) override;
  void ProcessSetFunctionMessage(const TSetMessage& msg) override;

  bool cbOn() const { return FOn; }
  // The On check box: the window's FOn, then the frame's.
  void setOn(bool on);

  bool FOn = true;
  std::optional<PartSettings> settings() const override;
  void restoreSettings(const PartSettings& settings) override;

  TSomaFrame TSomaFrame1;

 private:
  friend class TSomaFrame;
};

}  // namespace kinetra
