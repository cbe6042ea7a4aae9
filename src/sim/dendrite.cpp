#include "sim/dendrite.h"

#include <algorithm>

namespace kinetra {

namespace {

// Every part could deliver to one dendrite.
constexpr std::size_t kSourceCapacity = 164;

}  // namespace

TDendriteFrame::TDendriteFrame(Circuit& circuit, DendritePart& window)
    : CompartmentFrame(CableKind::Dendrite, circuit), window_(window) {}

void TDendriteFrame::Init(const TTagRec& windowRecord) {
  CompartmentFrame::Init(windowRecord);
  ppSource.clear();
  arrSource.clear();
  sourceParts_.clear();
  ppSource.reserve(kSourceCapacity);
  arrSource.reserve(kSourceCapacity);
}

void TDendriteFrame::pointWindowTag() {
  window_.setTag(&TagRec);
}

void TDendriteFrame::deliveryArrived(const std::string& source) {
  if (std::find(ppSource.begin(), ppSource.end(), source) == ppSource.end()) ppSource.push_back(source);
}

void TDendriteFrame::publishOutput() {
  // No weight: with nothing delivered and no phase running Vm is the empty sum,
  // published as empty (its sinks read 0).
  TagRec.mV = Vm;
  if (!Vm.isNull()) nlOutput.setValue(Vm.toDouble());
}

void TDendriteFrame::ProcesssetAPFunctionMessage(const TbAPMessage& msg) {
  const SpikePasses::Scope pass(circuit_.spikePasses);
  if (!circuit_.spikePasses.firstVisit(lastPass_)) return;

  // The snapshot follows ppSource by its new names only: ppSource only grows.
  // Nothing below reaches this dendrite again in this pass (firstVisit), so
  // neither list moves while the spike goes out.
  if (arrSource.size() > ppSource.size()) {
    arrSource.clear();
    sourceParts_.clear();
  }
  arrSource.insert(arrSource.end(), ppSource.begin() + static_cast<std::ptrdiff_t>(arrSource.size()), ppSource.end());
  // msg may be this frame's own bAPMessage (a dendrite that is its own source).
  // The receivers take it by reference and copy what they keep, so it is made
  // once for all of them.
  if (&msg != &bAPMessage) bAPMessage = msg;
  bAPMessage.SomaName = ThisBodyPart;
  bAPMessage.Tick = SetMessage.Tick;
  for (std::size_t i = 0; i < arrSource.size(); ++i) sourcePart(i).ProcesssetAPFunctionMessage(bAPMessage);
}

Part& TDendriteFrame::sourcePart(std::size_t i) {
  PartDirectory& directory = circuit_.directory;
  // A part created or destroyed since: look again, in order, as a walk by
  // name would (find recreates a part whose window was destroyed).
  if (sourcePartsVersion_ != directory.version() || sourceParts_.size() > arrSource.size()) sourceParts_.clear();
  while (sourceParts_.size() <= i) sourceParts_.push_back(&directory.find(arrSource[sourceParts_.size()]));
  sourcePartsVersion_ = directory.version();
  return *sourceParts_[i];
}

// ---------------------------------------------------------------------------

DendritePart::DendritePart(const std::string& name, Circuit& circuit) : Part(name), TDendriteFrame1(circuit, *this) {
  // Creation order: Tag at the window's own record (Part does that), the part
  // name, the On state into the frame, then the frame's set-up.
  TDendriteFrame1.ThisBodyPart = name;
  TDendriteFrame1.FOn = cbOn_;
  TDendriteFrame1.Init(Tag());
}

void DendritePart::ProcessResetFunctionMessage(const TResetMessage& msg) {
  TDendriteFrame1.ProcesssetResetFunctionMessage(msg);
}

void DendritePart::ProcessSetFunctionMessage(const TSetMessage& msg) {
  TDendriteFrame1.ProcessSetFunctionMessage(msg);
}

void DendritePart::ProcesssetAPFunctionMessage(const TbAPMessage& msg) {
  TDendriteFrame1.ProcesssetAPFunctionMessage(msg);
}

void DendritePart::setOn(bool on) {
  cbOn_ = on;
  TDendriteFrame1.FOn = on;
}

std::optional<PartSettings> DendritePart::settings() const {
  return TDendriteFrame1.partSettings(cbOn());
}

void DendritePart::restoreSettings(const PartSettings& s) {
  if (s.cable) TDendriteFrame1.restoreCableSettings(*s.cable);
  setOn(s.on);
}

}  // namespace kinetra
