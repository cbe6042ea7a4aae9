/*
 * Turns typed values into the text stored in a property file and parses that text back, without
 * going through the C locale. Numbers use from_chars and to_chars. Dates use integer calendar
 * arithmetic on a day count, and snprintf only ever formats integers. Each parser demands that the
 * whole input match its form and returns nullopt otherwise, never accepting a valid prefix. Dates
 * whose day count is out of the supported range are written as a plain number instead.
 */
#include "store/value_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kinetra::store {
namespace {

constexpr std::string_view kTab = "\t";
constexpr std::string_view kTabEscape = "_#9_";

// Replaces non-overlapping hits left to right and appends the text after the last hit, e.g.
// "a\tb\t" becomes "a_#9_b_#9_".
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (true) {
    const std::size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text, pos, hit - pos);
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text, pos);
  return out;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads minCount..maxCount digits at `pos`.
bool readDigits(std::string_view s, std::size_t& pos, std::size_t minCount, std::size_t maxCount, int& out) {
  std::size_t n = 0;
  int v = 0;
  // Stops after maxCount digits even when more follow, leaving them to the caller's next check.
  // `pos` has moved even when the count falls short, but every caller then gives up.
  while (pos < s.size() && isDigit(s[pos]) && n < maxCount) {
    v = v * 10 + (s[pos] - '0');
    ++pos;
    ++n;
  }
  if (n < minCount) return false;
  out = v;
  return true;
}

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  // Counts years from March so the leap day falls at the end of a year. E.g. 1970-01-01 becomes
  // year 1969, shifted month 10 and day of year 306; with era 4 and day of era 135080, the result
  // is 4*146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  // Floor division for negative years keeps yoe within 0..399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
  // Inverse of daysFromCivil: moves to the same March-based count, splits off eras of 146097 days,
  // then recovers year, day of year and month. z = 0 gives 1970-01-01.
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
}

// 1899-12-30 is day zero of the stored form.
constexpr long long kEpochOffset = 25569;  // days from 1899-12-30 to 1970-01-01
// Outside these bounds, formatDateTime writes the plain number.
constexpr double kMinDays = -693593.0;     // 0001-01-01
constexpr double kMaxDays = 2958466.0;     // 10000-01-01

// m must be 1..12; parseDateTime checks the month before calling.
unsigned daysInMonth(long long y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

}  // namespace

std::string escapeTabs(std::string_view text) {
  return replaceAll(text, kTab, kTabEscape);
}
std::string unescapeTabs(std::string_view text) {
  return replaceAll(text, kTabEscape, kTab);
}

// Hex is parsed unsigned and reinterpreted, so "0xFFFFFFFF" gives -1. "0x" alone is too short for
// this branch and then fails as a decimal.
std::optional<std::int32_t> parseInteger(std::string_view text) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    const std::string_view digits = text.substr(2);
    if (digits.size() > 8) return std::nullopt;
    std::uint32_t v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return static_cast<std::int32_t>(v);
  }
  // from_chars takes a leading '-' but not '+', so one '+' is stripped here and "+-5" is refused
  // explicitly; "++5" still fails in from_chars.
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text[0] == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  std::int32_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 10);
  // Trailing characters ("12a") or a value beyond int32 both end in nullopt.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// General format with 15 significant digits drops trailing zeros and picks exponent form by
// magnitude. The exponent is then rewritten with an upper-case E, no '+' and no leading zeros.
std::string formatFloat(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  // Fallback should the 64-byte buffer ever be too small.
  if (ec != std::errc()) return "0";
  std::string text(buf, end);
  // "1e-05" -> "1E-5", "1.5e+20" -> "1.5E20".
  const std::size_t e = text.find('e');
  if (e == std::string::npos) return text;
  std::string mantissa = text.substr(0, e);
  std::string_view exponent = std::string_view(text).substr(e + 1);
  bool negative = false;
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
    negative = exponent[0] == '-';
    exponent.remove_prefix(1);
  }
  while (exponent.size() > 1 && exponent[0] == '0') exponent.remove_prefix(1);
  return mantissa + "E" + (negative ? "-" : "") + std::string(exponent);
}

// Only one leading '+' is dropped; a second one is refused. "1e999" makes from_chars report out of
// range, which also gives nullopt.
std::optional<double> parseFloat(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty() || text[0] == '+') return std::nullopt;
  // from_chars also takes "inf", "nan" and hex floats; a stored value is never one.
  for (const char c : text) {
    if (!(isDigit(c) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return std::nullopt;
  }
  double v = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string formatDateTime(DateTime value) {
  if (!std::isfinite(value.days) || value.days < kMinDays || value.days >= kMaxDays) return formatFloat(value.days);
  double whole = std::floor(value.days);
  long long seconds = std::llround((value.days - whole) * 86400.0);
  if (seconds >= 86400) {
    whole += 1.0;
    seconds -= 86400;
  }
  long long y = 0;
  unsigned m = 0, d = 0;
  civilFromDays(static_cast<long long>(whole) - kEpochOffset, y, m, d);
  char buf[96];
  if (seconds == 0) {
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", y, m, d);
  } else {
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02lld:%02lld:%02lld", y, m, d, seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
  }
  return buf;
}

// A time alone counts from day zero, so "12:00" gives 0.5, while "2000-01-01 12:00" gives 36526.5.
std::optional<DateTime> parseDateTime(std::string_view text) {
  std::size_t pos = 0;
  double days = 0.0;
  // A date is told from a time by its '-' after the leading digits.
  std::size_t probe = 0;
  while (probe < text.size() && isDigit(text[probe])) ++probe;
  if (probe < text.size() && text[probe] == '-') {
    int y = 0, m = 0, d = 0;
    // Exactly four year digits keep every accepted date below kMaxDays.
    if (!readDigits(text, pos, 4, 4, y) || pos >= text.size() || text[pos++] != '-') return std::nullopt;
    if (!readDigits(text, pos, 1, 2, m) || pos >= text.size() || text[pos++] != '-') return std::nullopt;
    if (!readDigits(text, pos, 1, 2, d)) return std::nullopt;
    if (y < 1 || m < 1 || m > 12 || d < 1 || static_cast<unsigned>(d) > daysInMonth(y, m)) return std::nullopt;
    days = static_cast<double>(daysFromCivil(y, m, d) + kEpochOffset);
    if (pos == text.size()) return DateTime{days};
    // After a date, only a single space followed by a time may come.
    if (text[pos++] != ' ') return std::nullopt;
  }
  int h = 0, mi = 0, s = 0;
  if (!readDigits(text, pos, 1, 2, h) || pos >= text.size() || text[pos++] != ':') return std::nullopt;
  if (!readDigits(text, pos, 2, 2, mi)) return std::nullopt;
  if (pos < text.size()) {
    if (text[pos++] != ':' || !readDigits(text, pos, 2, 2, s)) return std::nullopt;
  }
  // Ranges are checked only after the whole text is read, so "24:00" and "12:60" are refused.
  if (pos != text.size() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  const double fraction = (h * 3600 + mi * 60 + s) / 86400.0;
  return DateTime{days + fraction};
}

// Saturates before the cast, because converting a double outside int's range is undefined. Ties
// test the parity of the floor: 2.5 gives 2, 3.5 gives 4, and -2.5 has floor -3, odd, so gives -2.
int roundHalfEvenClamped(double value) {
  if (std::isnan(value)) return 0;
  constexpr double lo = std::numeric_limits<int>::min();
  constexpr double hi = std::numeric_limits<int>::max();
  // These comparisons also catch the infinities.
  if (value <= lo) return std::numeric_limits<int>::min();
  if (value >= hi) return std::numeric_limits<int>::max();
  // Explicit rather than nearbyint, which follows whatever rounding mode is set.
  const double below = std::floor(value);
  const double diff = value - below;
  double r = below;
  if (diff > 0.5 || (diff == 0.5 && std::fmod(below, 2.0) != 0.0)) r = below + 1.0;
  return static_cast<int>(r);
}

}  // namespace kinetra::store
