#pragma once
// The fixed stock of 164 parts. A part's name is its icon's name, its window
// class without the "Tfrm" prefix, and the text in the connection table.
#include <string>
#include <string_view>
#include <vector>

namespace kinetra {

enum class PartFamily { None, Step, Synapse, Dendrite, Soma, Axon, Scope };

constexpr int kStepCount = 25;
constexpr int kSynapseCount = 50;
constexpr int kDendriteCount = 50;
constexpr int kSomaCount = 10;
constexpr int kAxonCount = 25;
constexpr int kScopeCount = 4;
constexpr int kPartCount = 164;

// The text before the first "_" ("Synapse_12" -> "Synapse"); "" without "_".
std::string Family(std::string_view name);
PartFamily familyOf(std::string_view name);
// "Step", "Synapse", ... ; "" for None.
std::string_view familyName(PartFamily family);

// True for exactly the 164 part names.
bool isPartName(std::string_view name);

// All 164 names, family by family (steps, synapses, dendrites, somas, axons,
// then Scope_Blue, Scope_Black, Scope_Red, Scope_Green).
const std::vector<std::string>& allPartNames();

// The part windows in the order start-up creates them (the four probes first,
// as Black, Blue, Green, Red, then Dendrite_1 ...). The five non-part windows
// are interleaved by the caller: probes after the neuron type window, the group
// set window after Axon_2 (index kCloneAfterIndex in this list).
const std::vector<std::string>& startupPartOrder();
constexpr int kCloneAfterIndex = 13;  // startupPartOrder()[0..12] come before TfrmClone

// Window caption of a part: the name, except probes ("Scope Red").
std::string partCaption(std::string_view name);

// Window class name: "Tfrm" + name.
std::string className(std::string_view name);

}  // namespace kinetra
