#pragma once
// A signal exchanged between parts: never written (empty), no signal this tick
// (null), or a number. The three states must stay distinct: a probe draws a rest
// line for null but a trace at 0 for a number 0, and an empty input resistance
// reads as 0 without being "no signal".
#include <string>

namespace kinetra {

class SignalValue {
 public:
  enum class State : unsigned char { Empty, Null, Number };

  constexpr SignalValue() = default;
  constexpr SignalValue(double v) : state_(State::Number), value_(v) {}  // NOLINT: numbers convert implicitly

  static constexpr SignalValue empty() { return SignalValue(); }
  static constexpr SignalValue null() {
    SignalValue s;
    s.state_ = State::Null;
    return s;
  }

  constexpr State state() const { return state_; }
  constexpr bool isEmpty() const { return state_ == State::Empty; }
  constexpr bool isNull() const { return state_ == State::Null; }
  constexpr bool isNumber() const { return state_ == State::Number; }

  // Numeric reading: empty reads as 0. Reading null as a number is a caller
  // error in the models (they test for null first); it reads as 0 here too so a
  // slip never produces garbage.
  constexpr double toDouble() const { return state_ == State::Number ? value_ : 0.0; }
  // Conversion to a 32-bit float, as the dispatcher does for kohmSinkRm.
  constexpr float toSingle() const { return static_cast<float>(toDouble()); }

  // Exact identity of state and value (not numeric equality).
  friend constexpr bool operator==(const SignalValue& a, const SignalValue& b) {
    return a.state_ == b.state_ && (a.state_ != State::Number || a.value_ == b.value_);
  }

  // Printable form for traces and test messages: "empty", "null" or %.9g.
  std::string toString() const;

 private:
  State state_ = State::Empty;
  double value_ = 0.0;
};

// Arithmetic: null propagates; empty counts as 0 and is not null.
SignalValue operator+(const SignalValue& a, const SignalValue& b);
SignalValue operator-(const SignalValue& a, const SignalValue& b);
SignalValue operator*(const SignalValue& a, const SignalValue& b);
SignalValue operator/(const SignalValue& a, const SignalValue& b);
SignalValue operator-(const SignalValue& a);

}  // namespace kinetra
