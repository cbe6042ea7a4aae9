/*
 * Takes and restores a part's window settings by finding its concrete model with dynamic_cast.
 * Steps give their three pulse spinners. Synapses, dendrites, somas and axons share one cable
 * block copied field by field, and synapses add their EPSP/IPSP choice and colour. Restoring
 * writes the fields and saved control states directly, then sets the on state last through the
 * part's own setter.
 */
#include "sim/part_settings.h"

#include <iterator>

#include "sim/axon.h"
#include "sim/cable_constants.h"
#include "sim/dendrite.h"
#include "sim/soma.h"
#include "sim/step.h"
#include "sim/synapse.h"

namespace kinetra {

namespace {

// Saves the spinner and edit states together with the numbers they produced and the published Rin,
// so a restore needs no recomputation.
CableSettings cableSettings(const CableCompartment& c) {
  CableSettings s;
  s.nsLength = c.nsLength.state();
  s.nsDiameter = c.nsDiameter.state();
  s.Length = c.Length;
  s.Diameter = c.Diameter;
  s.Rm = c.Rm;
  s.Ra = c.Ra;
  s.Cm = c.Cm;
  s.TM = c.TM;
  s.Lamda = c.Lamda;
  s.neRm = c.neRm.state();
  s.neCm = c.neCm.state();
  s.neRa = c.neRa.state();
  s.neTC = c.neTC.state();
  s.neLamda = c.neLamda.state();
  s.Rin = c.TagRec.Rin;
  return s;
}

void restoreCable(CableCompartment& c, const std::optional<CableSettings>& settings) {
  // A part saved without a cable block keeps its current cable values.
  if (!settings) return;
  const CableSettings& s = *settings;
  c.nsLength.restoreState(s.nsLength);
  c.nsDiameter.restoreState(s.nsDiameter);
  c.Length = s.Length;
  c.Diameter = s.Diameter;
  c.Rm = s.Rm;
  c.Ra = s.Ra;
  c.Cm = s.Cm;
  c.TM = s.TM;
  c.Lamda = s.Lamda;
  c.neRm.restoreState(s.neRm);
  c.neCm.restoreState(s.neCm);
  c.neRa.restoreState(s.neRa);
  c.neTC.restoreState(s.neTC);
  c.neLamda.restoreState(s.neLamda);
  c.TagRec.Rin = s.Rin;
}

}  // namespace

std::optional<PartSettings> partSettings(const Part& part) {
  PartSettings s;
  // The checks run in order and the first model that matches wins; a part of any other type gives
  // nullopt.
  if (const auto* step = dynamic_cast<const StepPart*>(&part)) {
    const TStepFrame& f = step->TStepFrame1;
    s.on = step->cbOn();
    s.pulse = {f.nsCurrent.state(), f.nsStart.state(), f.nsWidth.state()};
  } else if (const auto* synapse = dynamic_cast<const SynapsePart*>(&part)) {
    const TSynapseFrame& f = synapse->TSynapseFrame1;
    s.on = synapse->cbOn();
    s.cable = cableSettings(f);
    s.synapse = SynapseKindSettings{f.rbEPSP, f.rbIPSP, f.Color};
  } else if (const auto* dendrite = dynamic_cast<const DendritePart*>(&part)) {
    s.on = dendrite->cbOn();
    s.cable = cableSettings(dendrite->TDendriteFrame1);
  } else if (const auto* soma = dynamic_cast<const SomaPart*>(&part)) {
    s.on = soma->cbOn();
    s.cable = cableSettings(soma->TSomaFrame1);
  } else if (const auto* axon = dynamic_cast<const AxonPart*>(&part)) {
    s.on = axon->cbOn();
    s.cable = cableSettings(axon->TAxonFrame1);
  } else {
    return std::nullopt;
  }
  return s;
}

void restorePartSettings(Part& part, const PartSettings& s) {
  if (auto* step = dynamic_cast<StepPart*>(&part)) {
    TStepFrame& f = step->TStepFrame1;
    NumSpin* fields[] = {&f.nsCurrent, &f.nsStart, &f.nsWidth};
    // Restores as many fields as both sides have: a pulse list shorter than three leaves the later
    // spinners as they are, and extra entries are ignored.
    for (std::size_t i = 0; i < s.pulse.size() && i < std::size(fields); ++i) fields[i]->restoreState(s.pulse[i]);
    // On is set after the values, through the part's setter rather than by writing a field.
    step->setOn(s.on);
  } else if (auto* synapse = dynamic_cast<SynapsePart*>(&part)) {
    TSynapseFrame& f = synapse->TSynapseFrame1;
    restoreCable(f, s.cable);
    // Without a saved synapse kind, the current choice and colour stay as they are.
    if (s.synapse) {
      f.rbEPSP = s.synapse->rbEPSP;
      f.rbIPSP = s.synapse->rbIPSP;
      f.Color = s.synapse->colour;
    }
    synapse->setOn(s.on);
  } else if (auto* dendrite = dynamic_cast<DendritePart*>(&part)) {
    restoreCable(dendrite->TDendriteFrame1, s.cable);
    dendrite->setOn(s.on);
  } else if (auto* soma = dynamic_cast<SomaPart*>(&part)) {
    restoreCable(soma->TSomaFrame1, s.cable);
    soma->setOn(s.on);
  } else if (auto* axon = dynamic_cast<AxonPart*>(&part)) {
    restoreCable(axon->TAxonFrame1, s.cable);
    axon->setOn(s.on);
  }
}

}  // namespace kinetra
