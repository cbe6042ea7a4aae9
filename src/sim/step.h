#pragma once
// The step current generator: the circuit's stimulus. Each tick inside its
// pulse it publishes the voltage its current produces across the input
// resistance of the part it feeds; outside the pulse, or switched off, it
// publishes null.
#include <string>

#include "sim/circuit.h"
#include "sim/controls.h"
#include "sim/part.h"
#include "sim/records.h"

namespace kinetra {

class StepPart;

class TStepFrame {
 public:
  TStepFrame(Circuit& circuit, StepPart& window);
  TStepFrame(const TStepFrame&) = delete;
  TStepFrame& operator=(const TStepFrame&) = delete;

  // Start and width stop at a million ticks: no sweep comes near (the tick
  // axis ends at 1000 at most), and the pulse's last tick stays an int.
  static constexpr double kPulseTickLimit = 1000000.0;
  // 10 nA drives the largest soma far past anything it can show, and the
  // field shows it whole; 0.1 pA steps make an EPSP small enough to measure.
  static constexpr double kCurrentLimit = 10000.0;
  static constexpr double kCurrentStep = 0.1;

  // Controls. The current [pA] keeps its pattern: plans store its text
  // ("nsCurrent Text=10.00"), and a finer value ("0.30") reads back as it is.
  NumSpin nsCurrent{10.0, kCurrentStep, kCurrentStep, "#0.00#"};
  NumEdit neVOut{"#0.00#"};                // last in-pulse voltage [mV above rest]
  NumSpin nsStart{1.0, 0.0, 1.0, "#0.#"};  // first tick of the pulse
  NumSpin nsWidth{5.0, 1.0, 1.0, "#0.#"};  // pulse length [ticks]
  // What the generator hands on, above rest like every value the parts
  // exchange: the pulse's voltage during it, 0 outside it or switched off.
  NumLab nlOutput{"Output", "mV above Vr", 2};

  // Model state.
  TResetMessage resetMessage;
  bool FOn = true;
  TSetMessage SetMessage;  // the last set message, without its names (copyTickFields)
  TTagRec TagRec;          // only mV is ever written
  std::string ThisBodyPart;

  void ProcesssetResetFunctionMessage(const TResetMessage& msg);
  void ProcessSetFunctionMessage(const TSetMessage& msg);
  // Set-up hook the window calls at creation; the generator keeps no stack.
  void CreateStack() {}
  // "Reset (Constant Current 10pA)".
  void btnResetCurrentClick();

 private:
  Circuit& circuit_;
  StepPart& window_;
};

class StepPart : public Part {
 public:
  StepPart(const std::string& name, Circuit& circuit);

  void ProcessResetFunctionMessage(const TResetMessage& msg) override;
  void ProcessSetFunctionMessage(const TSetMessage& msg) override;

  bool cbOn() const { return cbOn_; }
  // The On check box: the frame follows it. (Hiding the window when switched
  // off is the view's business.)
  void setOn(bool on);

  std::optional<PartSettings> settings() const override;
  void restoreSettings(const PartSettings& settings) override;

  TStepFrame TStepFrame1;

 private:
  friend class TStepFrame;
  bool cbOn_ = true;
};

}  // namespace kinetra
