#include "sim/synapse.h"

#include <cmath>

namespace kinetra {

namespace {

// Deliveries per tick are bounded by the rows of the connection table, so the
// stack never grows during a run.
constexpr std::size_t kStackCapacity = ConnectionTable::kRowCount;

// A division the models guard: a zero divisor (constants never computed) or a
// non-finite quotient fails, and the caller recovers.
bool guardedDivide(double numerator, double divisor, double& quotient) {
  if (divisor == 0.0 || !std::isfinite(divisor)) return false;
  const double q = numerator / divisor;
  if (!std::isfinite(q)) return false;
  quotient = q;
  return true;
}

}  // namespace

CompartmentFrame::CompartmentFrame(CableKind kind, Circuit& circuit) : CableCompartment(kind), circuit_(circuit) {}

void CompartmentFrame::Init(const TTagRec& windowRecord) {
  ppInput.clear();
  ppInput.reserve(kStackCapacity);
  arrMvIn.reserve(kStackCapacity);
  TagRec = windowRecord;
  InitCableConstants();
}

void CompartmentFrame::ProcesssetResetFunctionMessage(const TResetMessage& msg) {
  resetMessage = msg;
  pointWindowTag();
  ppInput.clear();
  if (resetMessage.ResetY) nlInput.setValue(0.0);
  if (resetMessage.ResetX) {
    // Every reset of one dispatcher call carries the same flags: only the
    // first of a restart call finds ResetX still false.
    if (!ResetX) restarted();
    // The run restarts: drop the phase in progress. ChargeCnt, VsLast, delta and
    // target survive, so a jump on the first tick is measured from the old sum.
    ResetX = true;
    Vm = 0.0;
    Charging = false;
    Discharging = false;
    CalcTick = 0;
    DischargeCnt = 0;
    MaxInput = 0.0f;
  } else {
    ResetX = false;
  }
}

void CompartmentFrame::ProcessSetFunctionMessage(const TSetMessage& msg) {
  SetMessage.copyTickFields(msg);
  if (!FOn) {
    switchedOff();
    return;
  }
  if (SetMessage.Command)
    sourceRole();
  else
    sinkRole(msg.SourceName);
}

void CompartmentFrame::noteMaxInput() {
  if (nlInput.value() > static_cast<double>(MaxInput)) {
    MaxInput = static_cast<float>(nlInput.value());
    nlMaxInput.setValue(MaxInput);
  }
}

void CompartmentFrame::sinkRole(const std::string& source) {
  deliveryArrived(source);
  const SignalValue& v = SetMessage.mvSourceIn;
  if (v.isNull()) {
    ppInput.push_back(0.0f);
    InputRec.mvIn = 0.0f;
    publish();
    return;
  }
  const double mv = v.toDouble();  // empty counts as 0
  double q = 0.0;
  if (guardedDivide(mv, kohmRm, q)) {
    paIin = static_cast<float>(q * 1000.0);                 // [nA]
    nlInput.setValue(static_cast<double>(paIin) * 1000.0);  // [pA]
  } else {
    ResetDimensions();
  }

  if (SetMessage.IPSP) {
    // An inhibitory row delivers the fixed level, whatever the signal.
    ppInput.push_back(static_cast<float>(static_cast<double>(circuit_.IPSP) - static_cast<double>(circuit_.FVr)));
  } else {
    // TagRec.Rin is Rm + Ra right after a change of dimensions and Rm after any
    // set message, so from the second delivery on this pushes v * (1 - Ra/Rm).
    if (guardedDivide(mv, TagRec.Rin.toDouble(), q))
      paIin = static_cast<float>(q);  // [uA]
    else
      ResetDimensions();
    mvRa = static_cast<double>(paIin) * static_cast<double>(kohmRa);
    ppInput.push_back(static_cast<float>(mv - mvRa.toDouble()));
  }
  noteMaxInput();
  publish();
}

void CompartmentFrame::sourceRole() {
  // On a run restart the stack is emptied before summing, so the first tick
  // and every wrap tick publish the empty sum's result.
  if (ResetX) ppInput.clear();
  arrMvIn.assign(ppInput.begin(), ppInput.end());
  SignalValue s;  // empty when nothing was delivered
  if (!arrMvIn.empty()) {
    double sum = 0.0;
    for (float x : arrMvIn) sum += static_cast<double>(x);
    s = sum;
  }
  const double sum = s.toDouble();

  // The quotient is not used; the division only detects constants that were
  // never computed (a fresh dendrite) and triggers the recovery.
  double q = 0.0;
  if (guardedDivide(sum, kohmRa, q))
    paIin = static_cast<float>(q);
  else
    ResetDimensions();

  noteMaxInput();

  const std::int32_t tick = circuit_.FTick;
  const double last = static_cast<double>(VsLast);
  if (sum > last + 0.01) {
    Charging = true;
    Discharging = false;
    ChargeCnt = tick - 1;
    delta = static_cast<float>(last - Vm.toDouble());
    target = static_cast<float>(sum - last + static_cast<double>(delta));
  }
  if (sum < last - 0.01) {
    Discharging = true;
    Charging = false;
    DischargeCnt = tick - 1;
    delta = static_cast<float>(last - Vm.toDouble());
    target = static_cast<float>(last - sum - static_cast<double>(delta));
  }

  if (Charging || Discharging) {
    CalcTick = tick - (Charging ? ChargeCnt : DischargeCnt);
    // term = target * e^(-CalcTick/TM). A phase started on a sweep's wrap tick
    // has target 0 and, once the tick count restarts lower, a negative CalcTick
    // whose exponential overflows; the product is 0 all the same, so it is
    // taken as 0 rather than sent down the recovery path.
    bool ok = TM != 0.0f;
    double e = 0.0;
    if (ok && target != 0.0f) {
      e = std::exp(static_cast<double>(-CalcTick) / static_cast<double>(TM));
      ok = std::isfinite(e);
    }
    if (ok) {
      const double t = static_cast<double>(target);
      const double out = target == 0.0f ? sum : Charging ? t * (1.0 - e) + sum - t : t * e + sum;
      if (std::isfinite(out))
        Vm = out;
      else
        ResetDimensions();
    } else {
      ResetDimensions();
    }
  } else {
    Vm = s;
  }
  VsLast = static_cast<float>(sum);
  publish();
}

void CompartmentFrame::publish() {
  publishOutput();
  TagRec.Rin = static_cast<double>(kohmRm);
  pointWindowTag();
}

void CompartmentFrame::switchedOff() {
  Vm = 0.0;
  TagRec.mV = 0.0;
  nlOutput.setValue(0.0);
  TagRec.Rin = static_cast<double>(kohmRm);
  pointWindowTag();
}

// ---------------------------------------------------------------------------

TSynapseFrame::TSynapseFrame(Circuit& circuit, SynapsePart& window)
    : CompartmentFrame(CableKind::Synapse, circuit), window_(window) {
  slideWeight.onChange = [this] { slideWeightChange(); };
}

void TSynapseFrame::pointWindowTag() {
  window_.setTag(&TagRec);
}

void TSynapseFrame::publishOutput() {
  // Applied at every set message handled while on, in either role: in the sink
  // role Vm is not recomputed, so it compounds until the next source call.
  const SignalValue w = nlWeight.value();
  const SignalValue weighted = Vm + Vm * w;
  if (weighted.isNumber() && std::isfinite(weighted.toDouble())) Vm = weighted;
  TagRec.mV = Vm;
  nlOutput.setValue(Vm.toDouble());
}

void TSynapseFrame::slideWeightChange() {
  slideWeightBarColor = slideWeight.position() >= 0 ? kGreen : kRed;
  nlWeight.setValue(slideWeight.position() / 100.0);
  weightHistory_.changed(circuit_.FTick, nlWeight.value());
}

void TSynapseFrame::restarted() {
  weightHistory_.newSweep(circuit_.FTick, nlWeight.value());
}

void TSynapseFrame::slideWeightDblClick() {
  slideWeight.setPosition(0);
}

void TSynapseFrame::ProcesssetAPFunctionMessage(const TbAPMessage& msg) {
  if (!circuit_.STDP) return;
  // One step per soma spike, however many dendrites pass it on to here.
  const SpikePasses::Scope pass(circuit_.spikePasses);
  if (!circuit_.spikePasses.firstVisit(lastPass_)) return;
  bAPMessage = msg;
  slideWeight.setPosition(slideWeight.position() - 1);
}

// ---------------------------------------------------------------------------

SynapsePart::SynapsePart(const std::string& name, Circuit& circuit)
    : Part(name), TSynapseFrame1(circuit, *this), circuit_(circuit) {
  // Creation order: Tag at the window's own record (Part does that), the part
  // name, the frame's set-up, then the On action once.
  TSynapseFrame1.ThisBodyPart = name;
  TSynapseFrame1.Init(Tag());
  setOn(cbOn_);
}

void SynapsePart::ProcessResetFunctionMessage(const TResetMessage& msg) {
  TSynapseFrame1.ProcesssetResetFunctionMessage(msg);
}

void SynapsePart::ProcessSetFunctionMessage(const TSetMessage& msg) {
  TSynapseFrame1.ProcessSetFunctionMessage(msg);
}

void SynapsePart::ProcesssetAPFunctionMessage(const TbAPMessage& msg) {
  TSynapseFrame1.ProcesssetAPFunctionMessage(msg);
}

void SynapsePart::setOn(bool on) {
  cbOn_ = on;
  TSynapseFrame1.FOn = on;
}

void SynapsePart::markOutgoingRows(const std::string& isps) {
  ConnectionTable::Batch batch(circuit_.Grid);
  for (int row = 1; row < ConnectionTable::kRowCount; ++row) {
    if (circuit_.Grid.getConnection(row).Source == name()) circuit_.Grid.setCell(ConnectionTable::ColIsps, row, isps);
  }
}

void SynapsePart::rbEPSPClick() {
  TSynapseFrame1.rbEPSP = true;
  TSynapseFrame1.rbIPSP = false;
  if (cbOn_) {
    TSynapseFrame1.Color = TSynapseFrame::kSilver;
    markOutgoingRows("");
  }
  circuit_.drawWires();
}

void SynapsePart::rbIPSPClick() {
  TSynapseFrame1.rbIPSP = true;
  TSynapseFrame1.rbEPSP = false;
  if (!cbOn_) return;
  TSynapseFrame1.Color = TSynapseFrame::kRed;
  markOutgoingRows("Yes");
  circuit_.drawWires();
}

std::optional<PartSettings> SynapsePart::settings() const {
  const TSynapseFrame& f = TSynapseFrame1;
  PartSettings s;
  s.on = cbOn();
  s.cable = f.cableSettings();
  s.synapse = SynapseKindSettings{f.rbEPSP, f.rbIPSP, f.Color};
  return s;
}

void SynapsePart::restoreSettings(const PartSettings& s) {
  TSynapseFrame& f = TSynapseFrame1;
  if (s.cable) f.restoreCableSettings(*s.cable);
  if (s.synapse) {
    f.rbEPSP = s.synapse->rbEPSP;
    f.rbIPSP = s.synapse->rbIPSP;
    f.Color = s.synapse->colour;
  }
  setOn(s.on);
}

}  // namespace kinetra
