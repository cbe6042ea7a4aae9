#pragma once
// The synapse: a small passive compartment between a stimulus and a dendrite
// or soma. Each tick it sums what was delivered to it (less the drop across its
// axial resistance), lets its output follow that sum exponentially with time
// constant TM, and scales the output by a weight that back-propagating spikes
// lower while STDP is on. An inhibitory synapse marks its outgoing rows so that
// its sinks receive the fixed inhibitory level instead of the signal.
//
// CompartmentFrame holds the per-tick model the synapse and the dendrite share;
// the two differ only in what happens at publication, on a back-propagating
// spike and when a delivery arrives.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/cable_constants.h"
#include "sim/chart_sink.h"
#include "sim/circuit.h"
#include "sim/controls.h"
#include "sim/part.h"
#include "sim/records.h"
#include "sim/signal_value.h"
#include "sim/weight_history.h"

namespace kinetra {

class CompartmentFrame : public CableCompartment {
 public:
  CompartmentFrame(CableKind kind, Circuit& circuit);

  // The names the synapse and dendrite models use for the shared fields.
  float& cmLength{Length};
  float& cmDiameter{Diameter};
  float& kohmRm{Rm};
  float& kohmRa{Ra};

  // "In/Out" read-outs.
  NumLab nlInput{"Input", "pA ", 2};    // input current of the last delivery [pA]
  NumLab nlMaxInput{"MaxIn", "pA", 2};  // largest nlInput since the last full reset
  NumLab nlOutput{"Output", "mV", 2};   // published output

  // Model state. Persists across ticks; a reset with ResetX clears the run
  // state, the input stack lives for one tick.
  std::vector<float> ppInput;  // one value per delivery this tick [mV]
  std::vector<float> arrMvIn;  // snapshot of ppInput, bottom first, when summing
  float paIin = 0.0f;          // current of the last delivery (unit varies by step)
  SignalValue mvRa;            // drop across Ra of the last delivery [mV]
  float MaxInput = 0.0f;       // [pA]
  float VsLast = 0.0f;         // input sum of the previous computation [mV]
  SignalValue Vm;              // output potential [mV]
  bool Charging = false;
  bool Discharging = false;
  std::int32_t ChargeCnt = 0;     // tick before the charging phase began [ticks]
  std::int32_t DischargeCnt = 0;  // tick before the discharging phase began [ticks]
  std::int32_t CalcTick = 0;      // ticks since the running phase began [ticks]
  float delta = 0.0f;             // offset of the running phase [mV]
  float target = 0.0f;            // amplitude of the running phase [mV]
  bool ResetX = false;
  bool FOn = true;
  TInputRec InputRec;
  TSetMessage SetMessage;  // the last set message, without its names (copyTickFields)
  TResetMessage resetMessage;
  TbAPMessage bAPMessage;
  std::string ThisBodyPart;

  void ProcesssetResetFunctionMessage(const TResetMessage& msg);
  void ProcessSetFunctionMessage(const TSetMessage& msg);
  virtual void ProcesssetAPFunctionMessage(const TbAPMessage& msg) = 0;

  // Creation: make the input stack, copy the record the window publishes, then
  // the kind's cable set-up (the synapse computes its constants, the dendrite
  // does not).
  virtual void Init(const TTagRec& windowRecord);

 protected:
  // Points the window's Tag at this frame's TagRec.
  virtual void pointWindowTag() = 0;
  void publishRecord() override { pointWindowTag(); }
  // A delivery from `source` is about to be taken in (switched on, sink role).
  virtual void deliveryArrived(const std::string& source) { (void)source; }
  // TagRec.mV from Vm, with the nlOutput read-out.
  virtual void publishOutput() = 0;
  // The clock restarted (the first reset with ResetX of a dispatcher call).
  virtual void restarted() {}

  Circuit& circuit_;

 private:
  void sinkRole(const std::string& source);
  void sourceRole();
  void publish();
  void switchedOff();
  void noteMaxInput();
};

class SynapsePart;

class TSynapseFrame : public CompartmentFrame {
 public:
  static constexpr Rgb kSilver{192, 192, 192};
  static constexpr Rgb kRed{255, 0, 0};
  static constexpr Rgb kGreen{0, 255, 0};

  TSynapseFrame(Circuit& circuit, SynapsePart& window);

  // The synapse frame's capacitance display is called neCM.
  NumEdit& neCM{neCm};

  // Excitatory or inhibitory; the window's actions (SynapsePart) apply them.
  bool rbEPSP = true;
  bool rbIPSP = false;
  Rgb Color = kSilver;  // silver excitatory, red inhibitory

  // "STDP": the weight in use is nlWeight = slider position / 100; it stays 0
  // until the slider first moves, although the slider starts at 1. The
  // output is multiplied by 1 + weight, and that factor is what the read-out
  // shows ("Weight x 1.50" at position 50), so the number is never taken for a
  // per cent or for a factor it is not.
  NumLab nlWeight{"Weight \u00d7", "", 2, 1.0};
  SliderModel slideWeight{-100, 100, 1};
  Rgb slideWeightBarColor = kGreen;  // green at 0 or more, red below

  void slideWeightChange();
  void slideWeightDblClick();

  // While STDP is on, each spike lowers the slider by one position (once per
  // soma spike, SpikePasses).
  void ProcesssetAPFunctionMessage(const TbAPMessage& msg) override;

  // The weight in use over the last sweeps, for the window's trace, and the
  // clock's tick it reaches to.
  const WeightHistory& weightHistory() const { return weightHistory_; }
  std::int32_t tick() const { return circuit_.FTick; }

 protected:
  void restarted() override;
  void pointWindowTag() override;
  void publishOutput() override;

 private:
  SynapsePart& window_;
  std::uint64_t lastPass_ = 0;  // the spike pass this synapse last took
  WeightHistory weightHistory_;
};

class SynapsePart : public Part {
 public:
  SynapsePart(const std::string& name, Circuit& circuit);

  void ProcessResetFunctionMessage(const TResetMessage& msg) override;
  void ProcessSetFunctionMessage(const TSetMessage& msg) override;
  void ProcesssetAPFunctionMessage(const TbAPMessage& msg) override;

  bool cbOn() const { return cbOn_; }
  // The On check box: the frame follows it (the icon's colours are the view's).
  void setOn(bool on);

  // Clicks on the radio buttons. While switched on, EPSP clears and IPSP marks
  // the "ISPS" cell of every row this synapse is the source of, and the frame
  // turns silver or red; the wires are redrawn (for IPSP only when on).
  void rbEPSPClick();
  void rbIPSPClick();

  std::optional<PartSettings> settings() const override;
  void restoreSettings(const PartSettings& settings) override;

  TSynapseFrame TSynapseFrame1;

 private:
  friend class TSynapseFrame;
  void markOutgoingRows(const std::string& isps);
  Circuit& circuit_;
  bool cbOn_ = true;
};

}  // namespace kinetra
