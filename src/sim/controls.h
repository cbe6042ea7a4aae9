#pragma once
// Model counterparts of the controls the part models read and write: numeric
// spin fields, numeric displays, read-outs, sliders. Widgets are views of these,
// so a tick changes a number here and the screen follows at display rate.
#include <functional>
#include <string>
#include <string_view>

namespace kinetra {

// Formats like the Delphi-style patterns the part windows use: "#0.00#",
// "#0.#", "#0.0#", ",#0#", ",#0.0#". A ',' before the decimal point asks for
// thousands separators; '0' after the point is a required decimal, '#' an
// optional one. Rounds half away from zero, as those patterns do.
std::string formatFloat(std::string_view pattern, double value);

// Reads back a number shown in a field with the given format pattern, in
// whichever locale wrote it: with a grouped pattern (",#0#", ",#0.0#") a
// ',' (or a blank) followed by exactly three digits groups them, and '.' is
// the decimal separator; otherwise ',' serves as the decimal separator as
// well as '.'. Blanks around the number are ignored. Anything that cannot be
// read exactly gives false, never a different number.
bool parseFloat(std::string_view text, std::string_view pattern, double& out);

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2,
// 3.5 -> 4), saturating at the int range (NaN gives 0).
int roundHalfEven(double value);

// What became of a text typed into a spin field.
enum class Entry {
  Taken,       // the field holds the value now
  Empty,       // nothing typed
  NotANumber,  // "12abc", "1e", "--3"
  OutOfRange,  // a number beyond the field's limits
};

// A typed text before any limits are asked: Empty, NotANumber, or Taken with
// the number in `out`.
Entry readEntry(std::string_view text, std::string_view pattern, double& out);

// The status bar's words for a refused entry into the field `caption` whose
// limits read `limits` and that keeps showing `kept`.
std::string entryRefusal(std::string_view caption, Entry entry, std::string_view typed, std::string_view limits,
                         std::string_view kept);

// A numeric spin field. A change is reported only when the shown text changes,
// so setting a field to what it already shows does not recompute anything.
// The value is always the number the shown text reads (rounded to the
// pattern's decimals, whole for a field of whole ticks): what the user sees is
// what the models compute with.
class NumSpin {
 public:
  NumSpin(double value, double minimum, double step, std::string pattern, bool enforceMinimum = true);

  double value() const { return value_; }
  // The integer form the models read (halves to the even neighbour).
  int intValue() const { return roundHalfEven(value_); }
  const std::string& text() const { return text_; }
  const std::string& pattern() const { return pattern_; }
  double minimum() const { return minimum_; }
  double step() const { return step_; }
  bool hasMaximum() const { return hasMaximum_; }
  double maximum() const { return maximum_; }

  void setValue(double v);
  // A text read back (a plan, the group set): junk is ignored (the field keeps
  // its value), a number beyond the limits is brought inside them.
  bool setText(std::string_view text);
  // A text the user typed: taken only when it is a number inside the limits;
  // anything else leaves the field as it was.
  Entry enter(std::string_view text);
  // The words for a refused entry, for the status bar:
  //   Current: "1e9" is outside 0.1 to 10000 pA; keeps 10.00
  std::string refusalText(Entry entry, std::string_view typed) const;
  // "0.1 to 10000 pA": the limits as the field's hint states them.
  std::string limitsText() const;
  // Names the field in refusals and hints ("Current", "pA").
  void describe(std::string caption, std::string unit) {
    caption_ = std::move(caption);
    unit_ = std::move(unit);
  }
  const std::string& caption() const { return caption_; }
  const std::string& unit() const { return unit_; }
  // Whole numbers only (ticks): a typed fraction is rounded as the models
  // round it (halves to the even neighbour).
  void setWhole(bool whole);
  // A text read back from a plan: as setText, and onRestored runs even when
  // the field shows that text already.
  bool restoreText(std::string_view text);
  void stepUp() { setValue(value_ + step_); }
  void stepDown() { setValue(value_ - step_); }
  void setMaximum(double maximum);

  bool enabled() const { return enabled_; }
  void setEnabled(bool e) { enabled_ = e; }

  // What the field holds and shows, for putting it back exactly (undo). A
  // restore reports no change: whatever the change computed is put back too.
  struct State {
    double value = 0.0;
    std::string text;
    friend bool operator==(const State&, const State&) = default;
  };
  State state() const { return {value_, text_}; }
  void restoreState(const State& s);

  // Called after a change of the shown text.
  std::function<void()> onValueChanged;
  // Called after a text was read back from a plan.
  std::function<void()> onRestored;

 private:
  double clamp(double v) const;
  // The number `v` shows as: rounded to the pattern (and to whole ticks).
  double shownValue(double v, std::string& text) const;
  double value_;
  double minimum_;
  double maximum_ = 0.0;
  bool hasMaximum_ = false;
  double step_;
  std::string pattern_;
  bool enforceMinimum_;
  bool whole_ = false;
  bool enabled_ = true;
  std::string text_;
  std::string caption_;
  std::string unit_;
};

// A numeric display (or edit) field with a format pattern; models write it.
class NumEdit {
 public:
  explicit NumEdit(std::string pattern, double value = 0.0);
  double value() const { return value_; }
  // Formatted on demand: models write displays every tick, views read them at
  // display rate, so formatting at write time would cost more than the tick.
  const std::string& text() const;
  const std::string& pattern() const { return pattern_; }
  void setValue(double v);
  bool setText(std::string_view text);  // restore from a plan: shown exactly as stored

  struct State {
    double value = 0.0;
    std::string text;
    friend bool operator==(const State&, const State&) = default;
  };
  State state() const { return {value_, text()}; }
  void restoreState(const State& s);

 private:
  std::string pattern_;
  double value_;
  mutable std::string text_;
  mutable bool stale_ = false;
};

// A read-out with a fixed number of decimals between a left and a right text.
// It shows its value plus `shownOffset` (a weight w read out as the factor
// 1 + w it applies); value() stays the value.
class NumLab {
 public:
  NumLab(std::string leftText, std::string rightText, int decimals, double shownOffset = 0.0);
  double value() const { return value_; }
  void setValue(double v) { value_ = v; }
  std::string valueText() const;  // the number alone, e.g. "63.66"
  const std::string& leftText() const { return leftText_; }
  const std::string& rightText() const { return rightText_; }
  int decimals() const { return decimals_; }

 private:
  std::string leftText_;
  std::string rightText_;
  int decimals_;
  double shownOffset_;
  double value_ = 0.0;
};

// An integer slider; a change of position is reported.
class SliderModel {
 public:
  SliderModel(int minimum, int maximum, int position);
  int position() const { return position_; }
  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }
  void setPosition(int p);  // clamped to the range
  std::function<void()> onChange;

 private:
  int minimum_;
  int maximum_;
  int position_;
};

}  // namespace kinetra
