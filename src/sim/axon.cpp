#include "sim/axon.h"

namespace kinetra {

TAxonFrame::TAxonFrame(Circuit& circuit, AxonPart& window)
    : IzhikevichCompartment(CableKind::Axon, circuit, window, "pA"), axon_(window) {}

void TAxonFrame::pointTagAtTagRec() {
  axon_.setTag(&TagRec);
}

void TAxonFrame::Init() {
  ppInput.clear();
  arrMvIn.reserve(ppInput.capacity());
  TagRec = window_.Tag();
  InitCableConstants();
}

void TAxonFrame::ProcessResetFunctionMessage(const TResetMessage& msg) {
  resetMessage = msg;
  pointTagAtTagRec();
  Fired = false;  // every reset comes before any step of the tick
  ppInput.clear();
  if (resetMessage.ResetY) nlInput.setValue(0.0);
  ResetX = resetMessage.ResetX;
  if (ResetX) restAtRestart();
}

void TAxonFrame::ProcessSetFunctionMessage(const TSetMessage& msg) {
  SetMessage.copyTickFields(msg);
  if (FOn) {
    copyDesignatedRecord();
    if (!SetMessage.Command) {
      takeInput();
    } else {
      // On a run restart the segment starts from rest with no input, whatever
      // reached it in this tick.
      if (ResetX) ppInput.clear();
      arrMvIn = ppInput;
      double S = 0.0;
      for (float x : arrMvIn) S += x;
      if (SetMessage.Tick != LastTick) integrate(S);
    }
  }
  publish();
}

AxonPart::AxonPart(const std::string& name, Circuit& circuit) : Part(name), TAxonFrame1(circuit, *this) {
  // Creation order: Tag at the window's own record, the part name, On into
  // the frame, then the frame's Init.
  TAxonFrame1.ThisBodyPart = name;
  TAxonFrame1.FOn = cbOn_;
  TAxonFrame1.Init();
}

void AxonPart::ProcessResetFunctionMessage(const TResetMessage& msg) {
  TAxonFrame1.ProcessResetFunctionMessage(msg);
}

void AxonPart::ProcessSetFunctionMessage(const TSetMessage& msg) {
  TAxonFrame1.ProcessSetFunctionMessage(msg);
}

void AxonPart::setOn(bool on) {
  cbOn_ = on;
  TAxonFrame1.FOn = on;
}

std::optional<PartSettings> AxonPart::settings() const {
  return TAxonFrame1.partSettings(cbOn());
}

void AxonPart::restoreSettings(const PartSettings& s) {
  if (s.cable) TAxonFrame1.restoreCableSettings(*s.cable);
  setOn(s.on);
}

}  // namespace kinetra
