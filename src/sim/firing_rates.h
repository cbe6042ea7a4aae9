#pragma once
// f-I curves: the range of currents a sweep steps through, and the two rates
// read from the spikes of one run under a current pulse.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kinetra {

// More points than this in one sweep is refused: it would run for hours.
constexpr long long kMaxSweepPoints = 10'000;

// FROM:TO:STEP, both ends included.
struct SweepRange {
  double from = 0, to = 0, step = 1;
  std::vector<double> values() const;
};

// Reads "FROM:TO:STEP"; on a range that cannot be swept, returns why (one
// line, naming the fault) and leaves `range` alone.
std::optional<std::string> parseSweepRange(std::string_view text, SweepRange& range);
// The same checks on a range given as numbers and a count of points.
std::optional<std::string> sweepRangeProblem(double from, double to, long long points);
// The same checks on a range given as numbers and a step.
std::optional<std::string> sweepRangeProblem(const SweepRange& range);
// The range through `points` currents from `from` to `to`, both included (one
// point: From alone, which then must equal To); the refusal when there is none.
std::optional<std::string> sweepRangeOfPoints(double from, double to, long long points, SweepRange& range);

// A sweep shared among `slices` runs, each taking the next `count` points
// from `first`: slice `slice` (1 .. slices) of `points`. The slices are as
// equal as whole points allow, and together hold every point once.
struct SweepSlice {
  long long first = 0, count = 0;
};
SweepSlice sweepSlice(long long points, long long slice, long long slices);
// Reads "K/N" (1 <= K <= N); on text that is no slice, returns why.
std::optional<std::string> parseSweepSlice(std::string_view text, long long& slice, long long& slices);

struct FiringRates {
  int spikes = 0;        // spikes during the pulse
  double firstRate = 0;  // 1 / the first interval in the pulse [Hz]; 0 under two spikes
  double lateRate = 0;   // spikes per second over the pulse's last half [Hz]
};

// The rates from the ticks the spikes came at, for a pulse from tick
// `pulseStart` lasting `pulseWidth` ticks of `msPerTick` ms.
FiringRates firingRates(const std::vector<int>& spikeTicks, int pulseStart, int pulseWidth, double msPerTick);

// The CSV of a sweep, one row per current, as the runner prints it and the
// f-I window exports it; numbers as "%.9g".
std::string sweepCsvHeader(const std::string& stepPart);
std::string sweepCsvRow(double current, const FiringRates& rates);

// The smallest current of a sweep that made the cell fire at all; none when
// no current did.
std::optional<double> rheobase(const std::vector<double>& currents, const std::vector<FiringRates>& rates);

}  // namespace kinetra
