#pragma once
// A lecturer's task kept inside a plan: a title, the task text, the checks a
// run of the circuit must pass, and what the student may see and change.
// Checks are plain data from a fixed list of kinds, each a measured value that
// must lie between two bounds; nothing in a plan is ever evaluated as an
// expression, and no check names a file or a command.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kinetra::store {
class TPropSaveFile;
}

namespace kinetra::assign {

enum class CheckKind {
  SpikeCount,     // spikes a probe marks in ticks From..To
  SpikeRate,      // the same over the model time of the ticks drawn [Hz]
  VoltageAt,      // what a probe drew at tick From [absolute mV]
  VoltageMax,     // highest value a probe drew in From..To [mV]
  VoltageMin,     // lowest [mV]
  Setting,        // a number set in a part's window
  SynapseIpsp,    // 1 when the synapse is inhibitory (IPSP), 0 when excitatory
  NeuronType,     // the type number, 1 RS ... 7 RTN
  Connection,     // 1 when a wire runs from Part to Other, else 0
  FirstSpikeLag,  // Other's first spike in From..To minus Part's [ticks]
};

// The numbers a Setting check can read.
enum class SettingKey { Current, Start, Width, Length, Diameter };

struct Check {
  CheckKind kind = CheckKind::SpikeCount;
  std::string part;   // the probe, the part, or the wire's source
  std::string other;  // the second probe (lag) or the wire's sink
  int from = 0;       // first tick of the range; VoltageAt's tick
  int to = 0;         // last tick, included
  SettingKey setting = SettingKey::Current;
  // Passes when the measured value lies within the bounds given.
  std::optional<double> min, max;
  friend bool operator==(const Check&, const Check&) = default;
};

struct Assignment {
  std::string title;
  std::string text;  // plain text; lines break at '\n'
  std::vector<Check> checks;
  bool hideChecks = false;          // the student sees only "passed n of m"
  std::vector<std::string> locked;  // parts whose settings the student cannot change
  bool isLocked(std::string_view part) const;
  friend bool operator==(const Assignment&, const Assignment&) = default;
};

// What a plan may hold before its assignment is refused as hostile.
constexpr std::size_t kMaxChecks = 50;
constexpr std::size_t kMaxTitleLength = 200;
constexpr std::size_t kMaxTextLength = 20'000;
// The longest sweep there is: ticks past it can never be measured.
constexpr int kMaxTick = 1000;

// True when the check measures a run of the circuit (rather than its wiring
// or settings).
bool needsRun(CheckKind kind);
// The kind's key in a plan ("SpikeRate") and its reading back.
std::string_view kindKey(CheckKind kind);
std::optional<CheckKind> kindFromKey(std::string_view key);
std::string_view settingKey(SettingKey key);
std::optional<SettingKey> settingFromKey(std::string_view key);
// The unit of the value a check measures ("Hz", "mV", "pA", "" for counts).
std::string_view unitOf(const Check& check);

// What is wrong with one check, or nothing.
std::optional<std::string> checkProblem(const Check& check);

// One line a student reads: "Scope_Red rate in ticks 200-800 between 20 and 30 Hz".
std::string describe(const Check& check);
// A measured value as shown beside a check ("24.5 Hz", "IPSP", "present").
std::string describeValue(const Check& check, double value);

struct ReadResult {
  std::optional<Assignment> assignment;  // none when the plan holds none, or a hostile one
  // One message for everything refused or left out; empty when all was well.
  std::string problem;
};

// The plan's assignment. A hostile section (too many checks, overlong
// texts) is refused whole; a check that cannot be measured (unknown part or
// kind, a range past the longest sweep, a bound that is no finite number) is
// left out. Either is named in `problem`.
ReadResult readAssignment(store::TPropSaveFile& store);
// Replaces the plan's assignment (erases it when `assignment` is empty).
void writeAssignment(store::TPropSaveFile& store, const std::optional<Assignment>& assignment);

}  // namespace kinetra::assign
