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

  // Controls.
  NumSpin nsCurrent{10.0, 1.0, 1.0, "#0.00#"};  // pulse amplitude [pA]
  NumEdit neVOut{"#0.00#"};                     // last in-pulse voltage [mV above rest]
  NumSpin nsStart{1.0, 0.0, 1.0, "#0.#"};       // first tick of the pulse
  NumSpin nsWidth{5.0, 1.0, 1.0, "#0.#"};       // pulse length [ticks]
  NumLab nlOutput{"Output", "mV", 2};           // published value, or FVr outside the pulse

  // Model state.
  TResetMessage resetMessage;
  bool FOn = true;
  TSetMessage SetMessage;
  TTagRec TagRec;  // only mV is ever written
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
