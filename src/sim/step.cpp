#include "sim/step.h"

#include <cmath>
#include <iterator>

namespace kinetra {

TStepFrame::TStepFrame(Circuit& circuit, StepPart& window) : circuit_(circuit), window_(window) {
  nsCurrent.setMaximum(kCurrentLimit);
  nsStart.setMaximum(kPulseTickLimit);
  nsWidth.setMaximum(kPulseTickLimit);
  // The pulse runs on whole ticks; a field shows the tick it uses.
  nsStart.setWhole(true);
  nsWidth.setWhole(true);
  nsCurrent.describe("Current", "pA");
  nsStart.describe("Start", "ticks");
  nsWidth.describe("Width", "ticks");
}

void TStepFrame::ProcesssetResetFunctionMessage(const TResetMessage& msg) {
  resetMessage = msg;
  window_.setTag(&TagRec);
}

void TStepFrame::ProcessSetFunctionMessage(const TSetMessage& msg) {
  SetMessage.copyTickFields(msg);
  if (!SetMessage.Command) {
    // A generator has no input; wiring one as a sink is a plan error the user
    // must see. Its published record stays as it was.
    circuit_.showMessage("Receive command in Step error.");
  } else {
    if (!FOn) {
      TagRec.mV = SignalValue::null();
    } else {
      const int start = nsStart.intValue();
      const int width = nsWidth.intValue();
      const int t = SetMessage.Tick;
      // pA x kOhm x 1e-6 gives mV.
      const double mv = static_cast<double>(SetMessage.kohmSinkRm) * nsCurrent.value() * 1e-6;
      if (t < start || t > start + width - 1 || !std::isfinite(mv)) {
        // A current too large for any number gives no output rather than an
        // infinite one.
        TagRec.mV = SignalValue::null();
      } else {
        TagRec.mV = mv;
        // Formatting the shown text costs more than the whole tick; a steady
        // pulse repeats the same value, so only a new value is written.
        if (neVOut.value() != mv) neVOut.setValue(mv);
      }
    }
    nlOutput.setValue(TagRec.mV.isNull() ? 0.0 : TagRec.mV.toDouble());
  }
  window_.setTag(&TagRec);
}

void TStepFrame::btnResetCurrentClick() {
  nsCurrent.setValue(10.0);
  nsCurrent.setEnabled(true);
}

StepPart::StepPart(const std::string& name, Circuit& circuit) : Part(name), TStepFrame1(circuit, *this) {
  // Creation order: Tag at the window's own record (Part does that), On state
  // into the frame, the frame's set-up, then the part name.
  TStepFrame1.FOn = cbOn_;
  TStepFrame1.CreateStack();
  TStepFrame1.ThisBodyPart = name;
}

void StepPart::ProcessResetFunctionMessage(const TResetMessage& msg) {
  TStepFrame1.ProcesssetResetFunctionMessage(msg);
}

void StepPart::ProcessSetFunctionMessage(const TSetMessage& msg) {
  TStepFrame1.ProcessSetFunctionMessage(msg);
}

void StepPart::setOn(bool on) {
  cbOn_ = on;
  TStepFrame1.FOn = on;
}

std::optional<PartSettings> StepPart::settings() const {
  PartSettings s;
  s.on = cbOn();
  s.pulse = {TStepFrame1.nsCurrent.state(), TStepFrame1.nsStart.state(), TStepFrame1.nsWidth.state()};
  return s;
}

void StepPart::restoreSettings(const PartSettings& s) {
  NumSpin* fields[] = {&TStepFrame1.nsCurrent, &TStepFrame1.nsStart, &TStepFrame1.nsWidth};
  for (std::size_t i = 0; i < s.pulse.size() && i < std::size(fields); ++i) fields[i]->restoreState(s.pulse[i]);
  setOn(s.on);
}

}  // namespace kinetra
