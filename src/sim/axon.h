#pragma once
// An axon segment: a cable compartment running the soma's neuron step on what
// reaches it, so a chain of segments passes a spike on, one segment per tick
// step. Unlike the soma it sends no back-propagating spike and does not record
// who fed it.
#include <string>
#include <vector>

#include "sim/soma.h"

namespace kinetra {

class AxonPart;

class TAxonFrame : public IzhikevichCompartment {
 public:
  TAxonFrame(Circuit& circuit, AxonPart& window);

  std::vector<float> arrMvIn;  // copy of ppInput taken for a step

  void Init();
  void ProcessResetFunctionMessage(const TResetMessage& msg);
  void ProcessSetFunctionMessage(const TSetMessage& msg);

 private:
  void pointTagAtTagRec() override;
  AxonPart& axon_;
  // The last reset message restarted the run: the step of this tick then runs
  // with no input.
  bool ResetX = false;
};

class AxonPart : public Part {
 public:
  AxonPart(const std::string& name, Circuit& circuit);

  void ProcessResetFunctionMessage(const TResetMessage& msg) override;
  void ProcessSetFunctionMessage(const TSetMessage& msg) override;

  bool cbOn() const { return cbOn_; }
  void setOn(bool on);

  std::optional<PartSettings> settings() const override;
  void restoreSettings(const PartSettings& settings) override;

  TAxonFrame TAxonFrame1;

 private:
  friend class TAxonFrame;
  bool cbOn_ = true;
};

}  // namespace kinetra
