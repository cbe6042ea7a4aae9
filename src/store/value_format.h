#pragma once
// The text forms of typed values in a property file. All of these are
// locale-independent on purpose: the host program may switch the C locale, and
// a file written under one locale must read back under another.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kinetra::store {

// A point in time as days since 1899-12-30, the fraction being the time of
// day: the form the plan files' date values were written from.
struct DateTime {
  double days = 0.0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// TAB <-> "_#9_", left to right. Unescaping is not an exact inverse: a stored
// "_#9_" typed by a user comes back as a TAB, which existing files rely on.
std::string escapeTabs(std::string_view text);
std::string unescapeTabs(std::string_view text);

// Decimal with an optional sign, or "0x"/"0X" followed by up to eight hex
// digits (wrapping into the negative range as a 32-bit pattern). Anything else,
// including out-of-range decimals, is nullopt.
std::optional<std::int32_t> parseInteger(std::string_view text);

// Shortest form with at most 15 significant digits; exponent form ("1E-5",
// "1.5E20") for magnitudes below 1e-4 or from 1e15 on. '.' is the separator.
std::string formatFloat(double value);
// A finite decimal number (optional sign, fraction and exponent); nullopt otherwise.
std::optional<double> parseFloat(std::string_view text);

// "YYYY-MM-DD", followed by " HH:MM:SS" unless the time of day is zero.
std::string formatDateTime(DateTime value);
// Accepts a date, a date and a time ("HH:MM" or "HH:MM:SS"), or a time alone.
std::optional<DateTime> parseDateTime(std::string_view text);

// Rounds to the nearest integer, halves to the even neighbour, saturating at
// the int range (NaN gives 0).
int roundHalfEvenClamped(double value);

}  // namespace kinetra::store
