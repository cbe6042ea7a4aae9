#pragma once
// The dendrite: the synapse's passive compartment without the weight. It sums
// what its sources deliver and passes a smoothed sum on, usually to a soma. It
// also remembers every part that ever delivered to it and passes each
// back-propagating spike on to them, so a soma's spike reaches the synapses
// upstream.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/synapse.h"

namespace kinetra {

class DendritePart;

class TDendriteFrame : public CompartmentFrame {
 public:
  TDendriteFrame(Circuit& circuit, DendritePart& window);

  // Names of the parts that delivered to this dendrite, in order of first
  // delivery, each once. Only grows: a part that was disconnected still gets
  // the spikes.
  std::vector<std::string> ppSource;
  std::vector<std::string> arrSource;  // snapshot of ppSource while forwarding

  // Creates the source list besides the input stack; computes no constants, so
  // a dendrite never resized starts with zeros and recovers on its first
  // failed division.
  void Init(const TTagRec& windowRecord) override;

  // Sends the spike to every recorded source, marked as coming from this
  // dendrite at the tick of its last set message. Each spike a soma sends
  // passes each dendrite at most once (SpikePasses): when it comes back to a
  // dendrite it already passed (a dendrite that feeds itself, directly or
  // through others, or several paths to one dendrite) it is dropped there.
  void ProcesssetAPFunctionMessage(const TbAPMessage& msg) override;

 protected:
  void pointWindowTag() override;
  void deliveryArrived(const std::string& source) override;
  void publishOutput() override;

 private:
  // The part of arrSource[i], looked up on its first spike and kept while the
  // set of parts stays the same: a dendrite under a busy soma would otherwise
  // look every name up on every spike.
  Part& sourcePart(std::size_t i);

  DendritePart& window_;
  std::uint64_t lastPass_ = 0;  // the spike pass this dendrite last forwarded
  std::vector<Part*> sourceParts_;
  std::uint64_t sourcePartsVersion_ = 0;
};

class DendritePart : public Part {
 public:
  DendritePart(const std::string& name, Circuit& circuit);

  void ProcessResetFunctionMessage(const TResetMessage& msg) override;
  void ProcessSetFunctionMessage(const TSetMessage& msg) override;
  void ProcesssetAPFunctionMessage(const TbAPMessage& msg) override;

  bool cbOn() const { return cbOn_; }
  // The On check box: the frame follows it (the icon's colours are the view's).
  void setOn(bool on);

  std::optional<PartSettings> settings() const override;
  void restoreSettings(const PartSettings& settings) override;

  TDendriteFrame TDendriteFrame1;

 private:
  friend class TDendriteFrame;
  bool cbOn_ = true;
};

}  // namespace kinetra
