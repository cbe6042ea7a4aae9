/*
 * Gives SignalValue a printable form and arithmetic. Each binary operator goes through combine,
 * which yields null when either side is null. Otherwise combine applies the operation to the
 * numeric readings, where an empty operand reads as 0.
 */
#include "sim/signal_value.h"

#include <cstdio>

namespace kinetra {

std::string SignalValue::toString() const {
  switch (state_) {
    case State::Empty:
      return "empty";
    case State::Null:
      return "null";
    case State::Number:
      break;
  }
  char buf[40];
  // %.9g prints nine significant digits, which is enough to tell any two float values apart.
  std::snprintf(buf, sizeof buf, "%.9g", value_);
  return buf;
}

namespace {
template <typename Op>
SignalValue combine(const SignalValue& a, const SignalValue& b, Op op) {
  if (a.isNull() || b.isNull()) return SignalValue::null();
  return SignalValue(op(a.toDouble(), b.toDouble()));
}
}  // namespace

SignalValue operator+(const SignalValue& a, const SignalValue& b) {
  return combine(a, b, [](double x, double y) { return x + y; });
}
SignalValue operator-(const SignalValue& a, const SignalValue& b) {
  return combine(a, b, [](double x, double y) { return x - y; });
}
SignalValue operator*(const SignalValue& a, const SignalValue& b) {
  return combine(a, b, [](double x, double y) { return x * y; });
}
SignalValue operator/(const SignalValue& a, const SignalValue& b) {
  return combine(a, b, [](double x, double y) { return x / y; });
}
SignalValue operator-(const SignalValue& a) {
  // Negating null returns that null unchanged, while negating empty gives the number -0.0, not
  // empty.
  if (a.isNull()) return a;
  return SignalValue(-a.toDouble());
}

}  // namespace kinetra
