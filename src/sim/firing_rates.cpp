/*
 * Checks and builds the current ranges of an f-I sweep, splits a sweep into slices, turns spike
 * ticks into firing rates and formats the CSV rows. A text range goes through parseSweepRange,
 * whose numbers reach the step overload of sweepRangeProblem; that overload counts the points and
 * hands the count to the count overload, so both ways of giving a range get the same messages.
 * sweepRangeOfPoints goes the other way, deriving the step from a count and checking values()
 * yields that count.
 */
#include "sim/firing_rates.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kinetra {

namespace {

// Copied into a std::string because strtod needs a terminated string; the text is accepted only if
// strtod used all of it, so "12x" fails, though out already holds 12.
bool readNumber(std::string_view text, double& out) {
  const std::string s(text);
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size();
}

std::string shortNumber(double x) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", x);
  return buffer;
}

}  // namespace

std::vector<double> SweepRange::values() const {
  std::vector<double> out;
  // A step's rounding must not drop the last point: 0:0.3:0.1 has four.
  const long long n = static_cast<long long>(std::floor((to - from) / step + 1e-9)) + 1;
  out.reserve(static_cast<std::size_t>(n));
  // Each point is from + i * step rather than a running sum, so rounding errors do not pile up
  // over many points.
  for (long long i = 0; i < n; ++i) out.push_back(from + static_cast<double>(i) * step);
  return out;
}

std::optional<std::string> sweepRangeProblem(double from, double to, long long points) {
  if (!std::isfinite(from) || !std::isfinite(to)) return "the range's ends must be finite numbers";
  if (from > to) return "the range runs backwards (" + shortNumber(from) + " is above " + shortNumber(to) + ")";
  if (points < 1) return "the range holds no point";
  if (points > kMaxSweepPoints)
    return "the range holds " + std::to_string(points) + " points; at most " + std::to_string(kMaxSweepPoints) +
           " in one sweep";
  return std::nullopt;
}

std::optional<std::string> sweepRangeProblem(const SweepRange& r) {
  if (!std::isfinite(r.step)) return "the step must be a finite number";
  if (r.step <= 0) return "the step must be above 0, or the range is empty";
  // Ends that are not finite or run backwards are passed on with one point so the count overload
  // words the message.
  if (!std::isfinite(r.from) || !std::isfinite(r.to)) return sweepRangeProblem(r.from, r.to, 1);
  if (r.from > r.to) return sweepRangeProblem(r.from, r.to, 1);
  // 0:400:20 gives 400 / 20 + 1 = 21 points; a count above the limit is capped before the cast so
  // a huge double never overflows long long.
  const double count = std::floor((r.to - r.from) / r.step + 1e-9) + 1;
  const long long points =
      count > static_cast<double>(kMaxSweepPoints) ? kMaxSweepPoints + 1 : static_cast<long long>(count);
  if (points > kMaxSweepPoints) {
    // Said with the real count where it is not astronomically large.
    const long long said = count < 1e15 ? static_cast<long long>(count) : points;
    return sweepRangeProblem(r.from, r.to, said);
  }
  return sweepRangeProblem(r.from, r.to, points);
}

std::optional<std::string> parseSweepRange(std::string_view text, SweepRange& range) {
  const std::size_t first = text.find(':');
  // Exactly two colons are required: with none, second stays npos; "0:1:2:3" fails the third find.
  const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  if (second == std::string_view::npos || text.find(':', second + 1) != std::string_view::npos)
    return "write the range as FROM:TO:STEP, for example 0:400:20";
  SweepRange r;
  if (!readNumber(text.substr(0, first), r.from) || !readNumber(text.substr(first + 1, second - first - 1), r.to) ||
      !readNumber(text.substr(second + 1), r.step))
    return "FROM, TO and STEP must be numbers, as in 0:400:20";
  if (auto problem = sweepRangeProblem(r)) return problem;
  range = r;
  return std::nullopt;
}

std::optional<std::string> sweepRangeOfPoints(double from, double to, long long points, SweepRange& range) {
  if (auto problem = sweepRangeProblem(from, to, points)) return problem;
  // One point has no step, so it must be a single current.
  if (points == 1 && from != to) return "one point is one current: give From and To the same value";
  SweepRange r{from, to, 1.0};
  // Example: 0 to 400 over 21 points gives a step of 400 / 20 = 20.
  if (points > 1) r.step = (to - from) / static_cast<double>(points - 1);
  // Two ends a few rounding steps apart make no range of distinct currents.
  if (points > 1 && !(r.step > 0)) return "From and To are the same current: one point, or a wider range";
  // Counting through values() ensures the step derived here yields the requested count of points.
  if (r.values().size() != static_cast<std::size_t>(points)) return "the range is too narrow for that many points";
  range = r;
  return std::nullopt;
}

SweepSlice sweepSlice(long long points, long long slice, long long slices) {
  if (points <= 0 || slices <= 0 || slice < 1 || slice > slices) return {};
  // Integer division spreads the remainder: 10 points in 3 slices gives firsts 0, 3, 6 and counts
  // 3, 3, 4.
  const long long begin = points * (slice - 1) / slices;
  const long long end = points * slice / slices;
  return {begin, end - begin};
}

std::optional<std::string> parseSweepSlice(std::string_view text, long long& slice, long long& slices) {
  const std::size_t bar = text.find('/');
  const std::string_view k = text.substr(0, bar);
  // Without a slash K is the whole text and N is empty, which whole() refuses.
  const std::string_view n = bar == std::string_view::npos ? std::string_view() : text.substr(bar + 1);
  long long kv = 0, nv = 0;
  auto whole = [](std::string_view t, long long& out) {
    // At most six digits keeps the value below a million, so the sum cannot overflow; signs and
    // spaces are refused.
    if (t.empty() || t.size() > 6) return false;
    out = 0;
    for (char c : t) {
      if (c < '0' || c > '9') return false;
      out = out * 10 + (c - '0');
    }
    return true;
  };
  if (!whole(k, kv) || !whole(n, nv) || nv < 1 || kv < 1 || kv > nv)
    return "write the slice as K/N with 1 <= K <= N, for example 2/4";
  slice = kv;
  slices = nv;
  return std::nullopt;
}

std::string sweepCsvHeader(const std::string& stepPart) {
  return stepPart + ".current_pA,spikes,first_rate_Hz,late_rate_Hz\n";
}

std::string sweepCsvRow(double current, const FiringRates& rates) {
  std::string line;
  auto number = [&line](double x) {
    // to_chars with a precision is printf's "%.9g" in the C locale.
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 9);
    line.append(buffer, result.ptr);
  };
  number(current);
  line += ',';
  line += std::to_string(rates.spikes);
  line += ',';
  number(rates.firstRate);
  line += ',';
  number(rates.lateRate);
  line += '\n';
  return line;
}

FiringRates firingRates(const std::vector<int>& spikeTicks, int pulseStart, int pulseWidth, double msPerTick) {
  FiringRates r;
  if (pulseWidth <= 0 || !(msPerTick > 0)) return r;
  // A spike counts if its tick lies in [pulseStart, end).
  const int end = pulseStart + pulseWidth;
  // Kept as a double so an odd width splits mid-tick: width 5 from 100 makes ticks 103 and 104
  // late, over 2.5 ticks.
  const double lateStart = pulseStart + pulseWidth / 2.0;
  std::vector<int> inPulse;
  int late = 0;
  for (int t : spikeTicks) {
    if (t < pulseStart || t >= end) continue;
    inPulse.push_back(t);
    if (t >= lateStart) ++late;
  }
  r.spikes = static_cast<int>(inPulse.size());
  // Uses the first two in-pulse ticks in the order given: ticks 110 and 130 at 0.5 ms per tick are
  // 10 ms apart, so 100 Hz.
  if (inPulse.size() >= 2) r.firstRate = 1000.0 / ((inPulse[1] - inPulse[0]) * msPerTick);
  // Start 100, width 200, 0.5 ms per tick: the late half is ticks 200 to 299, 50 ms, so 5 late
  // spikes give 100 Hz.
  r.lateRate = late / ((end - lateStart) * msPerTick / 1000.0);
  return r;
}

std::optional<double> rheobase(const std::vector<double>& currents, const std::vector<FiringRates>& rates) {
  std::optional<double> lowest;
  // Pairs currents and rates by index up to the shorter list; the order of the sweep does not
  // matter.
  for (std::size_t i = 0; i < currents.size() && i < rates.size(); ++i)
    if (rates[i].spikes > 0 && (!lowest || currents[i] < *lowest)) lowest = currents[i];
  return lowest;
}

}  // namespace kinetra
