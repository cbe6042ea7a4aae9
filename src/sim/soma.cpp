#include "sim/soma.h"

#include <algorithm>
#include <cmath>

#include "sim/soma_rules.h"

namespace kinetra {

namespace {
// Room for one input per row of the connection table.
constexpr std::size_t kStackReserve = 128;

bool finiteSingle(double x) {
  return std::isfinite(static_cast<float>(x));
}
}  // namespace

IzhikevichStep izhikevichStep(Circuit& circuit, double I, float Cm, float& Vin, float& Vout, float& Uin, float& Uout) {
  IzhikevichStep result;
  const double tau = circuit.Ftau;
  const double k = circuit.Fk, vr = circuit.FVr, vt = circuit.FVt;
  const double a = circuit.Fa, c = circuit.Fc, d = circuit.Fd, vpeak = circuit.FVpeak;

  Vin = Vout;
  Uin = Uout;
  const double v = Vin;
  const double u = Uin;

  // Cm [uF] x 1e6 is the capacitance in pF, so pA / pF gives mV per ms.
  const double capacitance = static_cast<double>(Cm) * 1e6;
  const double vNext = v + tau * (soma_rules::membraneDrive(k, vr, vt, v) - u + I) / capacitance;
  if (capacitance != 0.0 && finiteSingle(vNext))
    Vout = static_cast<float>(vNext);
  else
    result.failed = true;  // Vout keeps v
  const double v1 = Vout;  // v'

  const int type = circuit.FSomaType;
  // TC and RTN: b follows the membrane, for every soma that reads it next.
  if (type == soma_rules::kTc || type == soma_rules::kRtn)
    circuit.Fb = static_cast<float>(soma_rules::bAt(type, circuit.Fb, v1));
  const double target = soma_rules::recoveryTarget(type, static_cast<double>(circuit.Fb), vr, d, v1, v);
  const double uNext = u + tau * a * (target - u);
  if (finiteSingle(uNext))
    Uout = static_cast<float>(uNext);
  else
    result.failed = true;  // Uout keeps u
  const double u1 = Uout;  // u'

  const bool fired = v1 > soma_rules::cutOff(type, vpeak, u1);
  const double vReset = soma_rules::resetPotential(type, c, u1);
  double uReset = u1 + d;
  switch (type) {
    case soma_rules::kLts:
      uReset = u + d < soma_rules::kLtsRecoveryCap ? u1 + d : soma_rules::kLtsRecoveryCap;
      break;
    case soma_rules::kTc:
      uReset = u + d;
      break;
    case soma_rules::kFs:  // no recovery jump: d is the knee
      uReset = u1;
      break;
    default:
      break;
  }
  if (fired) {
    result.fired = true;
    result.crossing = Vout;
    result.crossingU = Uout;
    Vout = static_cast<float>(vReset);
    Uout = static_cast<float>(uReset);
  }
  return result;
}

// ---------------------------------------------------------------------------

IzhikevichCompartment::IzhikevichCompartment(CableKind kind, Circuit& circuit, Part& window, const char* currentUnit)
    : CableCompartment(kind),
      nlInput("Input", currentUnit, 2),
      nlMaxInput("MaxIn", currentUnit, 2),
      circuit_(circuit),
      window_(window) {
  ppInput.reserve(kStackReserve);
}

void IzhikevichCompartment::copyDesignatedRecord() {
  const TTagRec& designated = window_.Tag();
  if (&designated != &TagRec) TagRec = designated;
}

void IzhikevichCompartment::restAtRestart() {
  Vin = circuit_.FVr;
  Vout = circuit_.FVr;
  Uin = 0.0f;
  Uout = 0.0f;
  MaxInput = 0.0f;
}

void IzhikevichCompartment::takeInput() {
  if (SetMessage.mvSourceIn.isNull()) {
    ppInput.push_back(0.0f);
    return;
  }
  if (SetMessage.IPSP) {
    // Relative to rest with the FVr of this moment.
    ppInput.push_back(static_cast<float>(static_cast<double>(circuit_.IPSP) - circuit_.FVr));
    return;
  }
  const double mv = SetMessage.mvSourceIn.toDouble();
  const double rin = TagRec.Rin.toDouble();
  const double current = mv / rin;  // mV / kOhm = uA
  if (rin != 0.0 && std::isfinite(current))
    Iin = current;
  else
    ResetDimensions();  // Iin keeps its previous value
  VRa = Iin * SignalValue(static_cast<double>(Ra));
  // Only what is left behind the axial resistance reaches the membrane.
  ppInput.push_back(static_cast<float>(mv - VRa.toDouble()));
  const double pa = Iin.toDouble() * 1e6;
  nlInput.setValue(pa);
  if (pa > MaxInput) {
    MaxInput = static_cast<float>(pa);
    nlMaxInput.setValue(MaxInput);
  }
}

IzhikevichStep IzhikevichCompartment::integrate(double S) {
  const double rin = TagRec.Rin.toDouble();
  const double current = S / rin * 1e6;  // [pA]
  if (rin != 0.0 && std::isfinite(current))
    Iin = current;
  else
    ResetDimensions();  // Iin keeps its previous value
  const IzhikevichStep step = izhikevichStep(circuit_, Iin.toDouble(), Cm, Vin, Vout, Uin, Uout);
  if (step.failed) ResetDimensions();
  Fired = step.fired;
  LastTick = SetMessage.Tick;
  return step;
}

void IzhikevichCompartment::publish() {
  if (FOn)
    TagRec.mV = static_cast<double>(Vout) - static_cast<double>(circuit_.FVr);
  else
    TagRec.mV = 0.0;
  nlOutput.setValue(TagRec.mV.toDouble());
  TagRec.Uout = static_cast<double>(Uout);
  TagRec.Rin = inputResistance();
  TagRec.spikeOut = FOn && Fired;
  pointTagAtTagRec();
}

// ---------------------------------------------------------------------------

TSomaFrame::TSomaFrame(Circuit& circuit, SomaPart& window)
    : IzhikevichCompartment(CableKind::Soma, circuit, window, "pA "), soma_(window) {}

void TSomaFrame::pointTagAtTagRec() {
  soma_.setTag(&TagRec);
}

void TSomaFrame::Init() {
  ppInput.clear();
  ppSource.clear();
  arrSourceStale_ = true;
  ppSource.reserve(kStackReserve);
  sourceParts_.reserve(kStackReserve);
  arrInput.reserve(kStackReserve);
  arrSource.reserve(kStackReserve);
  TagRec = window_.Tag();
  InitCableConstants();
}

void TSomaFrame::ProcessResetFunctionMessage(const TResetMessage& msg) {
  resetMessage = msg;
  pointTagAtTagRec();
  Fired = false;  // every reset comes before any step of the tick
  if (resetMessage.ResetY) {
    ppInput.clear();
    nlInput.setValue(0.0);
  }
  if (resetMessage.ResetX) {
    ppInput.clear();
    ppSource.clear();
    arrSourceStale_ = true;
    sourceParts_.clear();
    restAtRestart();
    trace.clear();
    nlInput.setValue(0.0);
    // nlMaxInput keeps the old maximum until a larger input arrives; LastTick
    // is not reset either.
  }
}

void TSomaFrame::ProcessSetFunctionMessage(const TSetMessage& msg) {
  SetMessage.copyTickFields(msg);
  if (FOn) {
    copyDesignatedRecord();
    if (!SetMessage.Command) {
      if (std::find(ppSource.begin(), ppSource.end(), msg.SourceName) == ppSource.end())
        ppSource.push_back(msg.SourceName);
      takeInput();
    } else {
      // The copy of ppSource follows it by its new names only: between
      // restarts names are only ever appended.
      if (arrSourceStale_ || arrSource.size() > ppSource.size()) {
        arrSource.clear();
        sourceParts_.clear();
      }
      arrSourceStale_ = false;
      arrSource.insert(arrSource.end(), ppSource.begin() + static_cast<std::ptrdiff_t>(arrSource.size()),
                       ppSource.end());
      arrInput = ppInput;
      double S = 0.0;
      for (float x : arrInput) S += x;
      // At most one step per tick, however many rows the soma feeds.
      if (SetMessage.Tick != LastTick) {
        const IzhikevichStep step = integrate(S);
        trace.push({SetMessage.Tick, Vout, Uout, static_cast<float>(Iin.toDouble()), step.fired, step.crossing,
                    step.crossingU});
        if (step.fired) sendBackPropagatingSpike(step.crossing);
      }
    }
  }
  publish();
}

void TSomaFrame::sendBackPropagatingSpike(float crossing) {
  bAPMessage.Source = ThisBodyPart;
  bAPMessage.mvOut = crossing;
  bAPMessage.SourceLength = static_cast<float>(static_cast<double>(Length) * 10000.0);
  bAPMessage.Tick = SetMessage.Tick;
  bAPMessage.SomaName = ThisBodyPart;
  // Everything that fed the soma since the restart learns of the spike, in the
  // order it first fed it, even if its connection has gone since.
  PartDirectory& directory = circuit_.directory;
  if (!sourcePartsValid_ || sourcePartsVersion_ != directory.version() || sourceParts_.size() > arrSource.size())
    sourceParts_.clear();
  // Names are only ever appended between restarts, so earlier lookups stay good.
  while (sourceParts_.size() < arrSource.size()) {
    const std::string& name = arrSource[sourceParts_.size()];
    sourceParts_.push_back(directory.isRegistered(name) ? &directory.find(name) : nullptr);
  }
  sourcePartsVersion_ = directory.version();
  sourcePartsValid_ = true;
  // All of the soma's sources together make one pass: a part reached through
  // several of them takes the spike once.
  const SpikePasses::Scope pass(circuit_.spikePasses);
  for (Part* part : sourceParts_) {
    if (part != nullptr)
      part->ProcesssetAPFunctionMessage(bAPMessage);
    else
      circuit_.showMessage(" Error in STDP Soma Frame");
  }
}

// ---------------------------------------------------------------------------

SomaPart::SomaPart(const std::string& name, Circuit& circuit) : Part(name), TSomaFrame1(circuit, *this) {
  // Creation order: (hidden) Tag at the window's own record, On into the
  // frame, the frame's Init, then the part name.
  TSomaFrame1.FOn = FOn;
  TSomaFrame1.Init();
  TSomaFrame1.ThisBodyPart = name;
}

void SomaPart::ProcessResetFunctionMessage(const TResetMessage& msg) {
  TSomaFrame1.ProcessResetFunctionMessage(msg);
}

void SomaPart::ProcessSetFunctionMessage(const TSetMessage& msg) {
  TSomaFrame1.ProcessSetFunctionMessage(msg);
}

void SomaPart::setOn(bool on) {
  FOn = on;
  TSomaFrame1.FOn = FOn;
}

std::optional<PartSettings> SomaPart::settings() const {
  return TSomaFrame1.partSettings(cbOn());
}

void SomaPart::restoreSettings(const PartSettings& s) {
  if (s.cable) TSomaFrame1.restoreCableSettings(*s.cable);
  setOn(s.on);
}

}  // namespace kinetra
