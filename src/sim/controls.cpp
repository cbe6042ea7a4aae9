/*
 * Formats numbers after Delphi-style patterns, reads them back, and models the spin, display,
 * read-out and slider controls on top of that pair. NumSpin runs every value through formatFloat
 * and then parseFloat, so the value it keeps is the number its text reads. NumEdit formats lazily
 * on the first read after a write. NumSpin and SliderModel report a change only when the shown
 * text or the position actually changes.
 */
#include "sim/controls.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

namespace kinetra {

// The pattern scan counts required integer digits, required and maximum decimals, and whether
// grouping is asked for. For "#0.00#" that is minInt 1, minDec 2, maxDec 3: 2.5 prints "2.500",
// and the trailing-zero trim stops at two decimals, giving "2.50".
std::string formatFloat(std::string_view pattern, double value) {
  bool thousands = false;
  int minInt = 0, minDec = 0, maxDec = 0;
  bool afterPoint = false;
  for (char c : pattern) {
    if (c == '.') {
      afterPoint = true;
    } else if (c == ',') {
      if (!afterPoint) thousands = true;
    } else if (c == '0') {
      if (afterPoint) {
        ++minDec;
        ++maxDec;
      } else {
        ++minInt;
      }
    } else if (c == '#') {
      if (afterPoint) ++maxDec;
    }
  }
  // Non-finite values bypass the pattern entirely.
  if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");

  // Round half away from zero at maxDec decimals. Going through a 15-digit
  // decimal first keeps 0.125 style ties and binary noise (99.99999776 shows
  // "100.0") the way a user expects.
  char buf[64];
  // Only the magnitude is rounded; the sign is added back at the end.
  std::snprintf(buf, sizeof buf, "%.15g", std::fabs(value));
  double mag = std::strtod(buf, nullptr);
  double scale = std::pow(10.0, maxDec);
  // Adding 0.5 and taking the floor of a non-negative magnitude rounds half away from zero.
  double scaled = std::floor(mag * scale + 0.5);
  // Guard against the product itself carrying noise (e.g. 1.005 * 100).
  std::snprintf(buf, sizeof buf, "%.*f", maxDec, scaled / scale);
  std::string digits(buf);
  // A value that rounds to zero loses its sign: -0.001 with "#0.#" gives "0", not "-0".
  bool negative = value < 0 && scaled != 0.0;

  std::string intPart = digits, decPart;
  if (auto p = digits.find('.'); p != std::string::npos) {
    intPart = digits.substr(0, p);
    decPart = digits.substr(p + 1);
  }
  while (static_cast<int>(decPart.size()) > minDec && !decPart.empty() && decPart.back() == '0') decPart.pop_back();
  // With no required integer digit, 0.5 in "#.#" shows ".5".
  if (intPart == "0" && minInt == 0) intPart.clear();
  while (static_cast<int>(intPart.size()) < minInt) intPart.insert(intPart.begin(), '0');
  // Grouping counts the digits still to come: "1234567" becomes "1,234,567".
  if (thousands && intPart.size() > 3) {
    std::string grouped;
    int n = static_cast<int>(intPart.size());
    for (int i = 0; i < n; ++i) {
      grouped.push_back(intPart[i]);
      int left = n - 1 - i;
      if (left > 0 && left % 3 == 0) grouped.push_back(',');
    }
    intPart = grouped;
  }
  std::string out = negative ? "-" : "";
  out += intPart;
  if (!decPart.empty()) {
    out.push_back('.');
    out.append(decPart);
  }
  // Only zero can leave both parts empty, for example 0 in "#.#"; it still shows as "0".
  if (intPart.empty() && decPart.empty()) return std::string(1, '0');
  return out;
}

namespace {

// A pattern without '.' makes find return npos, so any comma at all counts as grouping, as in
// ",#0#".
bool groupedPattern(std::string_view pattern) {
  const std::size_t comma = pattern.find(',');
  return comma != std::string_view::npos && comma < pattern.find('.');
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// A blank that may stand between groups of digits: space or no-break space.
std::size_t blankLength(std::string_view s, std::size_t i) {
  if (s[i] == ' ') return 1;
  // Returns the byte length, so the caller skips the whole two-byte blank.
  if (s.compare(i, 2, "\xC2\xA0") == 0) return 2;
  return 0;
}

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool parseFloat(std::string_view text, std::string_view pattern, double& out) {
  const bool grouped = groupedPattern(pattern);
  text = trimBlanks(text);
  // The number is rebuilt in the one form from_chars reads, whatever the
  // locale that wrote it.
  std::string plain;
  std::size_t i = 0;
  // A '+' is dropped, because from_chars does not accept a leading plus sign.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') plain.push_back('-');
    ++i;
  }
  std::size_t digits = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (isDigit(c)) {
      plain.push_back(c);
      ++digits;
      ++i;
      continue;
    }
    // In an ungrouped pattern a ',' ends the integer part here and is then read as the decimal
    // point below.
    const std::size_t separator = c == ',' ? 1 : blankLength(text, i);
    if (!grouped || separator == 0) break;
    // A group separator stands after a digit and before exactly three.
    std::size_t run = 0;
    while (i + separator + run < text.size() && isDigit(text[i + separator + run])) ++run;
    // The run counts every digit after the separator, so "1,234" passes, while "12,34", "1,2345"
    // and ",123" give false.
    if (digits == 0 || run != 3) return false;
    i += separator;
  }
  // In a grouped pattern only '.' can start decimals; a ',' there has already been judged as a
  // separator.
  if (i < text.size() && (text[i] == '.' || (!grouped && text[i] == ','))) {
    plain.push_back('.');
    ++i;
    while (i < text.size() && isDigit(text[i])) {
      plain.push_back(text[i++]);
      ++digits;
    }
  }
  // At least one digit is needed in the integer or fraction part: ".5" reads, "." and "-" do not.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    plain.push_back('e');
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) plain.push_back(text[i++]);
    const std::size_t expStart = i;
    while (i < text.size() && isDigit(text[i])) plain.push_back(text[i++]);
    // An exponent mark needs digits: "1e" and "1e+" give false.
    if (i == expStart) return false;
  }
  if (i != text.size()) return false;
  double v = 0.0;
  const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), v);
  // Overflow such as "1e400" sets an error code in from_chars, so it gives false instead of
  // infinity.
  if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Saturating before the cast avoids converting an out-of-range double to int. nearbyint rounds
// halves to even in the default rounding mode.
int roundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(std::nearbyint(value));
}

// The constructor clamps and formats directly, so onValueChanged is not called for the initial
// value.
NumSpin::NumSpin(double value, double minimum, double step, std::string pattern, bool enforceMinimum)
    : value_(value), minimum_(minimum), step_(step), pattern_(std::move(pattern)), enforceMinimum_(enforceMinimum) {
  value_ = shownValue(clamp(value_), text_);
}

double NumSpin::shownValue(double v, std::string& text) const {
  if (whole_) v = roundHalfEven(v);
  text = formatFloat(pattern_, v);
  // Read back from the text, so a step of 0.1 that left binary noise
  // (0.30000000000000004) or a typed 12.345 in a field of two decimals
  // computes with exactly what it shows.
  double shown = v;
  return parseFloat(text, pattern_, shown) ? shown : v;
}

// Re-applies the current value, so switching to whole ticks rounds it at once and may fire
// onValueChanged.
void NumSpin::setWhole(bool whole) {
  whole_ = whole;
  setValue(value_);
}

// The minimum is applied first, so a maximum set below the minimum wins.
double NumSpin::clamp(double v) const {
  if (enforceMinimum_ && v < minimum_) v = minimum_;
  if (hasMaximum_ && v > maximum_) v = maximum_;
  return v;
}

void NumSpin::setMaximum(double maximum) {
  hasMaximum_ = true;
  maximum_ = maximum;
  setValue(value_);
}

// Non-finite values leave the field unchanged. The clamp runs before formatting, so the text
// always shows a value inside the limits.
void NumSpin::setValue(double v) {
  if (!std::isfinite(v)) return;
  std::string shown;
  value_ = shownValue(clamp(v), shown);
  if (shown == text_) return;
  text_ = std::move(shown);
  if (onValueChanged) onValueChanged();
}

Entry readEntry(std::string_view text, std::string_view pattern, double& out) {
  // Only spaces and tabs count as blank, the same characters parseFloat trims.
  if (text.find_first_not_of(" \t") == std::string_view::npos) return Entry::Empty;
  return parseFloat(text, pattern, out) ? Entry::Taken : Entry::NotANumber;
}

Entry NumSpin::enter(std::string_view text) {
  double v = 0.0;
  if (const Entry read = readEntry(text, pattern_, v); read != Entry::Taken) return read;
  // The limits judge the value the field would show: 0.04 rounds to 0.0 in a
  // field of one decimal.
  std::string shown;
  const double rounded = whole_ ? roundHalfEven(v) : v;
  const double as = shownValue(rounded, shown);
  if ((enforceMinimum_ && as < minimum_) || (hasMaximum_ && as > maximum_)) return Entry::OutOfRange;
  // The raw v is passed on; setValue rounds it again to the same shown value that was just
  // checked.
  setValue(v);
  return Entry::Taken;
}

std::string NumSpin::limitsText() const {
  // Grouped and without trailing zeros: "0.1 to 10,000", as one reads them.
  constexpr std::string_view plain = ",#0.###";
  std::string out = formatFloat(plain, minimum_);
  // Without a maximum the hint reads, for example, "at least 0.1 pA".
  if (hasMaximum_)
    out += " to " + formatFloat(plain, maximum_);
  else
    out = "at least " + out;
  if (!unit_.empty()) out += " " + unit_;
  return out;
}

bool NumSpin::setText(std::string_view text) {
  double v = 0.0;
  // Out-of-range text is not refused here; setValue's clamp brings it inside the limits.
  if (!parseFloat(text, pattern_, v)) return false;
  setValue(v);
  return true;
}

bool NumSpin::restoreText(std::string_view text) {
  if (!setText(text)) return false;
  // onRestored runs only when the text parsed.
  if (onRestored) onRestored();
  return true;
}

// Limits and pattern are not reapplied; the state is trusted to come from state().
void NumSpin::restoreState(const State& s) {
  value_ = s.value;
  text_ = s.text;
}

std::string NumSpin::refusalText(Entry entry, std::string_view typed) const {
  return entryRefusal(caption_, entry, typed, limitsText(), text_);
}

// For example caption "Current", typed "abc" and kept "10.00" give: Current: "abc" is not a
// number; keeps 10.00. An empty caption reads "Field".
std::string entryRefusal(std::string_view caption, Entry entry, std::string_view typed, std::string_view limits,
                         std::string_view kept) {
  std::string why;
  switch (entry) {
    case Entry::Taken:
      return {};
    case Entry::Empty:
      why = "an empty entry is not a number";
      break;
    case Entry::NotANumber:
      // Appended piece by piece: "x" + std::string(...) trips a false
      // overlap warning of g++ 12 at -O3, which fails the Release build.
      why.append("\"").append(typed).append("\" is not a number");
      break;
    case Entry::OutOfRange:
      why.append("\"").append(typed).append("\" is outside ").append(limits);
      break;
  }
  return std::string(caption.empty() ? std::string_view("Field") : caption) + ": " + why + "; keeps " +
         std::string(kept);
}

NumEdit::NumEdit(std::string pattern, double value) : pattern_(std::move(pattern)), value_(value) {
  text_ = formatFloat(pattern_, value_);
}

// Only marks the text stale; formatting waits for the next text() call.
void NumEdit::setValue(double v) {
  value_ = v;
  stale_ = true;
}

const std::string& NumEdit::text() const {
  if (stale_) {
    text_ = formatFloat(pattern_, value_);
    stale_ = false;
  }
  return text_;
}

// The typed text is kept verbatim and marked fresh, so text() returns it until the next setValue.
bool NumEdit::setText(std::string_view text) {
  double v = 0.0;
  if (!parseFloat(text, pattern_, v)) return false;
  value_ = v;
  text_ = std::string(text);
  stale_ = false;
  return true;
}

void NumEdit::restoreState(const State& s) {
  value_ = s.value;
  text_ = s.text;
  stale_ = false;
}

NumLab::NumLab(std::string leftText, std::string rightText, int decimals, double shownOffset)
    : leftText_(std::move(leftText)),
      rightText_(std::move(rightText)),
      decimals_(decimals),
      shownOffset_(shownOffset) {}

// The offset is added only for display: decimals 2, value 0.5 and offset 1 give "1.50".
std::string NumLab::valueText() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals_, value_ + shownOffset_);
  return buf;
}

SliderModel::SliderModel(int minimum, int maximum, int position)
    : minimum_(minimum), maximum_(maximum), position_(position) {}

// A position outside the range is clamped first, so pressing past an end twice reports only one
// change.
void SliderModel::setPosition(int p) {
  if (p < minimum_) p = minimum_;
  if (p > maximum_) p = maximum_;
  if (p == position_) return;
  position_ = p;
  if (onChange) onChange();
}

}  // namespace kinetra
