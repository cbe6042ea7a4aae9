/*
 * Builds the fixed name lists once, in function-local statics, and reads everything else from the
 * text before a name's first underscore: its family, its caption and its class name. The lists are
 * never changed after they are built, so references and views into them stay valid until exit.
 */
#include "sim/part_names.h"

#include <unordered_set>

namespace kinetra {

namespace {
// The probes are listed in this order, which is the order allPartNames gives them.
const char* const kScopes[kScopeCount] = {"Scope_Blue", "Scope_Black", "Scope_Red", "Scope_Green"};

void addRange(std::vector<std::string>& out, const char* family, int from, int to) {
  // Both ends are inclusive: from 3 to 25 adds the 23 names Step_3 through Step_25.
  for (int i = from; i <= to; ++i) out.push_back(std::string(family) + "_" + std::to_string(i));
}
}  // namespace

std::string Family(std::string_view name) {
  auto pos = name.find('_');
  if (pos == std::string_view::npos) return {};
  return std::string(name.substr(0, pos));
}

namespace {
// Each family with the word its names start with.
struct FamilyWord {
  PartFamily family;
  std::string_view word;
};
constexpr FamilyWord kFamilyWords[] = {
    {PartFamily::Step, "Step"}, {PartFamily::Synapse, "Synapse"}, {PartFamily::Dendrite, "Dendrite"},
    {PartFamily::Soma, "Soma"}, {PartFamily::Axon, "Axon"},       {PartFamily::Scope, "Scope"},
};
}  // namespace

PartFamily familyOf(std::string_view name) {
  auto pos = name.find('_');
  if (pos == std::string_view::npos) return PartFamily::None;
  const std::string_view word = name.substr(0, pos);
  for (const FamilyWord& f : kFamilyWords)
    if (f.word == word) return f.family;
  return PartFamily::None;
}

std::string_view familyName(PartFamily family) {
  for (const FamilyWord& f : kFamilyWords)
    if (f.family == family) return f.word;
  return {};
}

const std::vector<std::string>& allPartNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    v.reserve(kPartCount);
    addRange(v, "Step", 1, kStepCount);
    addRange(v, "Synapse", 1, kSynapseCount);
    addRange(v, "Dendrite", 1, kDendriteCount);
    addRange(v, "Soma", 1, kSomaCount);
    addRange(v, "Axon", 1, kAxonCount);
    for (const char* s : kScopes) v.emplace_back(s);
    return v;
  }();
  return names;
}

bool isPartName(std::string_view name) {
  // The set holds views into the static names vector, which lives until exit, so its keys never
  // dangle.
  static const std::unordered_set<std::string_view> set(allPartNames().begin(), allPartNames().end());
  return set.count(name) != 0;
}

const std::vector<std::string>& startupPartOrder() {
  static const std::vector<std::string> order = [] {
    std::vector<std::string> v;
    v.reserve(kPartCount);
    for (const char* s : {"Scope_Black", "Scope_Blue", "Scope_Green", "Scope_Red"}) v.emplace_back(s);
    addRange(v, "Dendrite", 1, 2);
    addRange(v, "Soma", 1, 1);
    addRange(v, "Step", 1, 2);
    addRange(v, "Synapse", 1, 2);
    // The 13 names so far are the 4 probes followed by 2+1+2+2+2 others, which is the count
    // kCloneAfterIndex holds.
    addRange(v, "Axon", 1, 2);
    // TfrmClone is created here, between Axon_2 and Step_3.
    addRange(v, "Step", 3, kStepCount);
    addRange(v, "Synapse", 3, kSynapseCount);
    addRange(v, "Dendrite", 3, kDendriteCount);
    addRange(v, "Axon", 3, kAxonCount);
    // Soma_10 comes before Soma_2 to Soma_9, which brings the total to 164 names.
    addRange(v, "Soma", 10, 10);
    addRange(v, "Soma", 2, 9);
    return v;
  }();
  return order;
}

std::string partCaption(std::string_view name) {
  std::string caption(name);
  // Only probes change: their first underscore becomes a space, so "Scope_Red" becomes "Scope
  // Red", and other names come back unchanged.
  if (familyOf(name) == PartFamily::Scope) caption[caption.find('_')] = ' ';
  return caption;
}

std::string className(std::string_view name) {
  return "Tfrm" + std::string(name);
}

}  // namespace kinetra
