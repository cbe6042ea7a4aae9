#include "ui/plan/example_plans.h"

#include <QDir>

namespace kinetra::ui {

const std::vector<ExamplePlan>& examplePlans() {
  static const std::vector<ExamplePlan> plans{
      {"charging_and_decay", "Charging and Decay", "A dendrite charges during a current pulse and discharges after it",
       false},
      {"synapses_summing", "Two Synapses Summing",
       "Two synapses on one dendrite: their potentials add while both pulses last", false},
      {"rs_spike_train", "Spike Train", "A soma fires a train of spikes, driven through a synapse and a dendrite",
       false},
      {"current_steps", "Rate Rising with Current",
       "Three current steps one on top of the other: each step makes the soma fire faster", false},
      {"axon_chain", "Axon Chain", "A soma's spikes running down three axon segments, one tick later in each", false},
      {"inhibition", "Inhibition", "Two neurons on the same weak drive; an inhibitory synapse keeps one of them silent",
       false},
      {"stdp_weight", "STDP",
       "With STDP on every spike lowers the synapse's weight, so the firing slows sweep by sweep", false},
      {"neuron_rs", "RS  Regular Spiking", "A steady current: a regular train, a little slower after the first spike",
       true},
      {"neuron_ib", "IB  Intrinsically Bursting",
       "A steady current: a burst of three spikes at the onset, then single spikes", true},
      {"neuron_ch", "CH  Chattering", "A steady current: short bursts of closely spaced spikes, again and again", true},
      {"neuron_lts", "LTS  Low-Threshold Spiking",
       "A steady current: a quick start, then spikes that slow to a steady pace", true},
      {"neuron_fs", "FS  Fast Spiking", "A strong current: a fast, regular train that does not slow down", true},
      {"neuron_tc", "TC  Thalamocortical Relay",
       "Held down by inhibition, then a current step: a fast burst at release, then slower single spikes", true},
      {"neuron_rtn", "RTN  Reticular Thalamic Nucleus",
       "Held down by inhibition, then a current step: a short burst at release, then slow single spikes", true},
  };
  return plans;
}

QString examplePlanFile(const QString& folder, const ExamplePlan& example) {
  if (folder.isEmpty()) return {};
  return QDir(folder).absoluteFilePath(QString::fromLatin1(example.stem) + QStringLiteral(".pln"));
}

}  // namespace kinetra::ui
