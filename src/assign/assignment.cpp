/*
 * Reads, checks, describes and writes back an assignment kept in a plan. The assignment's own
 * fields sit in one "Assignment" section, and each check sits in a numbered "Assignment.CheckN"
 * section. Two key tables map kinds and settings to their stored text in both directions.
 * readAssignment refuses a whole section that breaks a size limit. Otherwise it runs checkProblem
 * on each check and gathers every left-out check into one message. writeAssignment erases all old
 * check sections before writing, so a shorter list leaves no stale sections, and describe and
 * describeValue turn checks and values into student text with units from unitOf.
 */
#include "assign/assignment.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

#include "sim/part_names.h"
#include "store/prop_save_file.h"
#include "store/text_codec.h"
#include "store/value_format.h"

namespace kinetra::assign {

namespace {

// Each check's section name is kCheckPrefix plus its 1-based number, as built by checkSection.
constexpr std::string_view kSection = "Assignment";
constexpr std::string_view kCheckPrefix = "Assignment.Check";
// The refusal lists at most this many of the checks it left out.
constexpr std::size_t kListedProblems = 5;

// These strings are the stored format. A plan whose kind key matches none of them has that check
// left out as "no such kind".
constexpr std::array<std::pair<CheckKind, std::string_view>, 10> kKinds = {{
    {CheckKind::SpikeCount, "SpikeCount"},
    {CheckKind::SpikeRate, "SpikeRate"},
    {CheckKind::VoltageAt, "VoltageAt"},
    {CheckKind::VoltageMax, "VoltageMax"},
    {CheckKind::VoltageMin, "VoltageMin"},
    {CheckKind::Setting, "Setting"},
    {CheckKind::SynapseIpsp, "SynapseIpsp"},
    {CheckKind::NeuronType, "NeuronType"},
    {CheckKind::Connection, "Connection"},
    {CheckKind::FirstSpikeLag, "FirstSpikeLag"},
}};

// Stored under a check's "Setting" key; unlike the kind keys, these are lower-case.
constexpr std::array<std::pair<SettingKey, std::string_view>, 5> kSettings = {{
    {SettingKey::Current, "current"},
    {SettingKey::Start, "start"},
    {SettingKey::Width, "width"},
    {SettingKey::Length, "length"},
    {SettingKey::Diameter, "diameter"},
}};

// A plan names kinds and settings by fixed keys, looked up in both directions
// in one table each.
template <typename Value, std::size_t N>
std::string_view keyOf(const std::array<std::pair<Value, std::string_view>, N>& table, Value value) {
  // Linear scan that returns the first match. A value missing from the table gives an empty view.
  for (const auto& [v, key] : table)
    if (v == value) return key;
  return {};
}

template <typename Value, std::size_t N>
std::optional<Value> valueOf(const std::array<std::pair<Value, std::string_view>, N>& table, std::string_view key) {
  // Exact and case-sensitive: "spikerate" finds nothing, and the caller then treats the kind as
  // unknown.
  for (const auto& [v, text] : table)
    if (text == key) return v;
  return std::nullopt;
}

// Run checks may point only at names from the known part list whose family is Scope.
bool isProbe(std::string_view name) {
  return isPartName(name) && familyOf(name) == PartFamily::Scope;
}

// The families that carry cable length and diameter, which checkProblem requires for those two
// settings.
bool hasCable(std::string_view name) {
  const PartFamily f = familyOf(name);
  return isPartName(name) &&
         (f == PartFamily::Synapse || f == PartFamily::Dendrite || f == PartFamily::Soma || f == PartFamily::Axon);
}

// Up to `digits` significant digits, as "%g" would print them but never with
// a comma, whatever the locale the program runs in.
std::string number(double value, int digits = 4) {
  // to_chars writes no terminator, so the string spans buffer to result.ptr. With 4 significant
  // digits, 123456.0 prints as "1.235e+05" and 0.5 as "0.5".
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  return std::string(buffer, result.ptr);
}

// The shortest text that reads back as exactly `value`, in any locale.
std::string exactNumber(double value) {
  char buffer[40];
  // With no precision given, to_chars writes the shortest form that reads back exactly. Min and
  // Max therefore survive a write and re-read unchanged, so the Assignment compares equal.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Equal bounds read "= 5 mV", two bounds read "between 20 and 30 Hz", and one bound reads with ≥
// or ≤. The unit gets a leading space only when it is non-empty, so a count reads "= 3".
std::string bounds(const Check& c, std::string_view unit) {
  const std::string u = unit.empty() ? std::string() : " " + std::string(unit);
  if (c.min && c.max) {
    if (*c.min == *c.max) return "= " + number(*c.min) + u;
    return "between " + number(*c.min) + " and " + number(*c.max) + u;
  }
  if (c.min) return "\u2265 " + number(*c.min) + u;
  if (c.max) return "\u2264 " + number(*c.max) + u;
  // Only for a check with neither bound, which checkProblem refuses.
  return "any";
}

std::string range(const Check& c) {
  // Both ends are included; from 200 to 800 reads "in ticks 200–800".
  return "in ticks " + std::to_string(c.from) + "\u2013" + std::to_string(c.to);
}

// Checks are 0-based in memory and 1-based in the plan: index 0 is "Assignment.Check1".
std::string checkSection(std::size_t index) {
  return std::string(kCheckPrefix) + std::to_string(index + 1);
}

// A bound as a plan holds it: missing is no bound; anything else must be a
// finite number.
bool readBound(store::TPropSaveFile& store, const std::string& section, std::string_view key,
               std::optional<double>& bound) {
  // An absent key leaves the bound as it was (none on a fresh Check). Only a present value that
  // fails to parse, or that is infinite or NaN, makes the read fail.
  if (!store.ValueExists(section, key)) return true;
  const auto value = store::parseFloat(store.ReadString(section, key, ""));
  if (!value || !std::isfinite(*value)) return false;
  bound = *value;
  return true;
}

bool readTick(store::TPropSaveFile& store, const std::string& section, std::string_view key, int& tick) {
  // Same rule for ticks: an absent key keeps the default 0, while a present value that is not a
  // whole number fails the check.
  if (!store.ValueExists(section, key)) return true;
  const auto value = store::parseInteger(store.ReadString(section, key, ""));
  if (!value) return false;
  tick = *value;
  return true;
}

std::string shortName(std::string text) {
  constexpr std::size_t kLongest = 40;
  // Keeps a long name from a plan from swelling the problem message; 100 characters become the
  // first 40 plus "…".
  if (text.size() > kLongest) text = text.substr(0, kLongest) + "\u2026";
  return text;
}

}  // namespace

bool Assignment::isLocked(std::string_view part) const {
  return std::find(locked.begin(), locked.end(), part) != locked.end();
}

// Only these kinds simulate the circuit. readAssignment reads From/To just for them, and evaluate
// counts just them when choosing how far to run.
bool needsRun(CheckKind kind) {
  switch (kind) {
    case CheckKind::SpikeCount:
    case CheckKind::SpikeRate:
    case CheckKind::VoltageAt:
    case CheckKind::VoltageMax:
    case CheckKind::VoltageMin:
    case CheckKind::FirstSpikeLag:
      return true;
    default:
      return false;
  }
}

std::string_view kindKey(CheckKind kind) {
  return keyOf(kKinds, kind);
}

std::optional<CheckKind> kindFromKey(std::string_view key) {
  return valueOf(kKinds, key);
}

std::string_view settingKey(SettingKey key) {
  return keyOf(kSettings, key);
}

std::optional<SettingKey> settingFromKey(std::string_view key) {
  return valueOf(kSettings, key);
}

std::string_view unitOf(const Check& c) {
  switch (c.kind) {
    case CheckKind::SpikeRate:
      return "Hz";
    case CheckKind::VoltageAt:
    case CheckKind::VoltageMax:
    case CheckKind::VoltageMin:
      return "mV";
    case CheckKind::FirstSpikeLag:
      return "ticks";
    case CheckKind::Setting:
      // For Setting the unit follows the key: Current in pA, Start and Width in ticks, and Length
      // and Diameter in µm through the default branch.
      switch (c.setting) {
        case SettingKey::Current:
          return "pA";
        case SettingKey::Start:
        case SettingKey::Width:
          return "ticks";
        default:
          return "\u00b5m";
      }
    default:
      return "";
  }
}

// The tests run in a fixed order, and the first failure is the one reported. With min 30 and max
// 20, the inverted bounds are named before the ticks or part are looked at.
std::optional<std::string> checkProblem(const Check& c) {
  const auto finite = [](const std::optional<double>& b) { return !b || std::isfinite(*b); };
  if (!finite(c.min) || !finite(c.max)) return "a bound is not a number";
  if (!c.min && !c.max) return "it has no bounds";
  if (c.min && c.max && *c.min > *c.max) return "its lower bound lies above its upper bound";
  if (needsRun(c.kind)) {
    // For example, From 900 and To 1200 gives "its ticks 900–1200 lie outside the sweep (0–1000)".
    // From must not exceed To.
    if (c.from < 0 || c.to > kMaxTick || c.from > c.to)
      return "its ticks " + std::to_string(c.from) + "\u2013" + std::to_string(c.to) +
             " lie outside the sweep (0\u2013" + std::to_string(kMaxTick) + ")";
    if (!isProbe(c.part)) return "\"" + shortName(c.part) + "\" is no scope probe";
    // A lag needs two different probes; naming the same probe twice is refused.
    if (c.kind == CheckKind::FirstSpikeLag && (!isProbe(c.other) || c.other == c.part))
      return "\"" + shortName(c.other) + "\" is no second scope probe";
    return std::nullopt;
  }
  switch (c.kind) {
    case CheckKind::Setting: {
      // Current, Start and Width belong to Step parts. Length and Diameter need a part with a
      // cable.
      const bool pulse =
          c.setting == SettingKey::Current || c.setting == SettingKey::Start || c.setting == SettingKey::Width;
      const bool ok = pulse ? isPartName(c.part) && familyOf(c.part) == PartFamily::Step : hasCable(c.part);
      if (!ok) return "\"" + shortName(c.part) + "\" has no " + std::string(settingKey(c.setting));
      return std::nullopt;
    }
    case CheckKind::SynapseIpsp:
      if (!isPartName(c.part) || familyOf(c.part) != PartFamily::Synapse)
        return "\"" + shortName(c.part) + "\" is no synapse";
      return std::nullopt;
    case CheckKind::Connection:
      if (!isPartName(c.part)) return "no part is called \"" + shortName(c.part) + "\"";
      if (!isPartName(c.other)) return "no part is called \"" + shortName(c.other) + "\"";
      return std::nullopt;
    // NeuronType names no part, so sound bounds are enough.
    default:
      return std::nullopt;
  }
}

std::string describe(const Check& c) {
  const std::string b = bounds(c, unitOf(c));
  switch (c.kind) {
    case CheckKind::SpikeCount:
      return c.part + " spikes " + range(c) + " " + b;
    case CheckKind::SpikeRate:
      return c.part + " rate " + range(c) + " " + b;
    case CheckKind::VoltageAt:
      return c.part + " at tick " + std::to_string(c.from) + " " + b;
    case CheckKind::VoltageMax:
      return c.part + " maximum " + range(c) + " " + b;
    case CheckKind::VoltageMin:
      return c.part + " minimum " + range(c) + " " + b;
    case CheckKind::Setting:
      return c.part + " " + std::string(settingKey(c.setting)) + " " + b;
    case CheckKind::SynapseIpsp: {
      // Synapse checks measure 1 for IPSP and 0 for EPSP. A min of at least 1 lets only IPSP pass,
      // and a max of at most 0 lets only EPSP pass. Any other bounds accept both, so min 1 reads "
      // is IPSP".
      const bool ipsp = c.min.value_or(0) >= 1;
      const bool epsp = c.max.value_or(1) <= 0;
      return c.part + (ipsp ? " is IPSP" : epsp ? " is EPSP" : " is EPSP or IPSP");
    }
    case CheckKind::NeuronType: {
      // Equal bounds name one type by its code, with type numbers 1 to 7 indexing the table. For
      // example, min = max = 5 gives "FS", while 0 or 9 gives "?".
      if (c.min && c.max && *c.min == *c.max) {
        const int t = static_cast<int>(*c.min);
        static constexpr std::array<std::string_view, 8> kCodes = {"?", "RS", "IB", "CH", "LTS", "FS", "TC", "RTN"};
        return "the neuron type is " + std::string(t >= 1 && t <= 7 ? kCodes[static_cast<std::size_t>(t)] : "?");
      }
      return "the neuron type number " + b;
    }
    case CheckKind::Connection: {
      // Connection measures 1 when the wire exists. A max below 1 lets only 0 pass, hence
      // "absent"; otherwise the text reads "present".
      const bool absent = c.max.value_or(1) < 1;
      return "wire " + c.part + " \u2192 " + c.other + (absent ? " absent" : " present");
    }
    case CheckKind::FirstSpikeLag:
      return c.other + "'s first spike after " + c.part + "'s " + range(c) + " " + b;
  }
  // Reached only for a kind value outside the listed enumerators.
  return {};
}

std::string describeValue(const Check& c, double value) {
  switch (c.kind) {
    case CheckKind::SynapseIpsp:
      // These kinds measure 0 or 1 flags, so the threshold of 1 splits them.
      return value >= 1 ? "IPSP" : "EPSP";
    case CheckKind::Connection:
      return value >= 1 ? "present" : "absent";
    case CheckKind::NeuronType: {
      static constexpr std::array<std::string_view, 8> kCodes = {"?", "RS", "IB", "CH", "LTS", "FS", "TC", "RTN"};
      // The cast truncates, so 5.9 shows as "FS".
      const int t = static_cast<int>(value);
      return std::string(t >= 1 && t <= 7 ? kCodes[static_cast<std::size_t>(t)] : "?");
    }
    default: {
      const std::string_view unit = unitOf(c);
      return number(value) + (unit.empty() ? "" : " " + std::string(unit));
    }
  }
}

ReadResult readAssignment(store::TPropSaveFile& store) {
  ReadResult result;
  // A plan with no Assignment section gives no assignment and an empty problem.
  if (!store.SectionExists(kSection)) return result;
  // A refusal discards everything read so far: the copy returned has a problem but no assignment.
  auto refuse = [&result](const std::string& why) {
    result.problem = "The plan's assignment is ignored: " + why + ".";
    return result;
  };
  Assignment a;
  a.title = store::unescapeTextValue(store.ReadString(kSection, "Title", ""));
  a.text = store::unescapeTextValue(store.ReadString(kSection, "Text", ""));
  if (a.title.size() > kMaxTitleLength)
    return refuse("its title is longer than " + std::to_string(kMaxTitleLength) + " characters");
  if (a.text.size() > kMaxTextLength)
    return refuse("its text is longer than " + std::to_string(kMaxTextLength) + " characters");
  // A missing count reads as "0", which is an assignment with no checks. An unparsable, negative
  // or too-large count refuses the whole section.
  const auto count = store::parseInteger(store.ReadString(kSection, "Checks", "0"));
  if (!count || *count < 0 || static_cast<std::size_t>(*count) > kMaxChecks)
    return refuse("it holds more checks than " + std::to_string(kMaxChecks) + ", or no count of them");
  a.hideChecks = store.ReadBool(kSection, "HideChecks", false);

  std::vector<std::string> leftOut;
  const std::string lockedText = store.ReadString(kSection, "Locked", "");
  // The raw list is capped at 16 bytes per known part before it is split.
  if (lockedText.size() > 16 * static_cast<std::size_t>(kPartCount))
    return refuse("its list of locked parts is too long");
  // Empty items and repeats are skipped. For example, "Soma,,Soma,Bogus" locks Soma once and notes
  // "no part \"Bogus\" to lock".
  for (std::size_t at = 0; at < lockedText.size();) {
    std::size_t comma = lockedText.find(',', at);
    if (comma == std::string::npos) comma = lockedText.size();
    const std::string name = lockedText.substr(at, comma - at);
    // On the last item comma equals the size, so at becomes size + 1 and the loop ends.
    at = comma + 1;
    if (name.empty() || a.isLocked(name)) continue;
    if (isPartName(name))
      a.locked.push_back(name);
    else
      leftOut.push_back("no part \"" + shortName(name) + "\" to lock");
  }

  // Each check is read on its own. Any failure records a numbered reason and moves on, so one bad
  // check never drops the others.
  for (std::size_t i = 0; i < static_cast<std::size_t>(*count); ++i) {
    const std::string section = checkSection(i);
    const std::string label = "check " + std::to_string(i + 1);
    Check c;
    const std::string kind = store.ReadString(section, "Kind", "");
    const auto k = kindFromKey(kind);
    if (!k) {
      leftOut.push_back(label + " (no such kind \"" + shortName(kind) + "\")");
      continue;
    }
    c.kind = *k;
    c.part = store.ReadString(section, "Part", "");
    c.other = store.ReadString(section, "Other", "");
    if (c.kind == CheckKind::Setting) {
      const std::string key = store.ReadString(section, "Setting", "");
      const auto s = settingFromKey(key);
      if (!s) {
        leftOut.push_back(label + " (no setting \"" + shortName(key) + "\")");
        continue;
      }
      c.setting = *s;
    }
    if (needsRun(c.kind)) {
      if (!readTick(store, section, "From", c.from) || !readTick(store, section, "To", c.to)) {
        leftOut.push_back(label + " (a tick that is no whole number)");
        continue;
      }
      // VoltageAt stores only From. Setting To to From gives checkProblem and evaluate a one-tick
      // range, and writeAssignment omits To for it.
      if (c.kind == CheckKind::VoltageAt) c.to = c.from;
    }
    if (!readBound(store, section, "Min", c.min) || !readBound(store, section, "Max", c.max)) {
      leftOut.push_back(label + " (a bound that is no finite number)");
      continue;
    }
    if (const auto problem = checkProblem(c)) {
      leftOut.push_back(label + " (" + *problem + ")");
      continue;
    }
    a.checks.push_back(std::move(c));
  }
  // Only the first five reasons are listed. With 8, five are joined by "; " and then "; and 3
  // more." follows.
  if (!leftOut.empty()) {
    result.problem = "Left out of the plan's assignment: ";
    for (std::size_t i = 0; i < leftOut.size() && i < kListedProblems; ++i)
      result.problem += (i > 0 ? "; " : "") + leftOut[i];
    if (leftOut.size() > kListedProblems)
      result.problem += "; and " + std::to_string(leftOut.size() - kListedProblems) + " more";
    result.problem += ".";
  }
  // Checks left out do not stop the rest from loading; the problem text then only warns.
  result.assignment = std::move(a);
  return result;
}

void writeAssignment(store::TPropSaveFile& store, const std::optional<Assignment>& assignment) {
  // Every section starting with the check prefix is erased, ignoring case. This removes sections
  // past the new count even if a plan spelled them differently, but only when IniFile() gives a
  // document.
  if (store::TMemIniFileEx* doc = store.IniFile()) {
    for (const std::string& section : doc->ReadSections()) {
      const std::string_view s = section;
      const std::string_view prefix = kCheckPrefix;
      if (s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
          }))
        store.EraseSection(section);
    }
  }
  store.EraseSection(kSection);
  // With no assignment, the plan is left with neither the main section nor any check section.
  if (!assignment) return;
  const Assignment& a = *assignment;
  store.WriteString(kSection, "Title", store::escapeTextValue(a.title));
  store.WriteString(kSection, "Text", store::escapeTextValue(a.text));
  store.WriteBool(kSection, "HideChecks", a.hideChecks);
  std::string locked;
  // Names are joined with plain commas, the separator readAssignment splits on.
  for (const std::string& name : a.locked) locked += (locked.empty() ? "" : ",") + name;
  store.WriteString(kSection, "Locked", locked);
  // The count tells readAssignment how many numbered sections to read.
  store.WriteInteger(kSection, "Checks", static_cast<std::int32_t>(a.checks.size()));
  for (std::size_t i = 0; i < a.checks.size(); ++i) {
    const Check& c = a.checks[i];
    const std::string section = checkSection(i);
    store.WriteString(section, "Kind", kindKey(c.kind));
    // An empty part or other is not written; reading it back gives "" either way.
    if (!c.part.empty()) store.WriteString(section, "Part", c.part);
    if (!c.other.empty()) store.WriteString(section, "Other", c.other);
    if (c.kind == CheckKind::Setting) store.WriteString(section, "Setting", settingKey(c.setting));
    if (needsRun(c.kind)) {
      store.WriteInteger(section, "From", c.from);
      if (c.kind != CheckKind::VoltageAt) store.WriteInteger(section, "To", c.to);
    }
    // An absent bound is not written, so it reads back as none.
    if (c.min) store.WriteString(section, "Min", exactNumber(*c.min));
    if (c.max) store.WriteString(section, "Max", exactNumber(*c.max));
  }
}

}  // namespace kinetra::assign
