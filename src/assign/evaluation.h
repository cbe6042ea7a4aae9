#pragma once
// Checking an assignment: the circuit is copied (its wiring, every part's
// settings, the neuron type, the resolution) and the copy runs its first
// sweep on its own, so the circuit the student is watching never notices.
#include <optional>
#include <string>
#include <vector>

#include "assign/assignment.h"
#include "sim/circuit.h"

namespace kinetra::assign {

struct CheckResult {
  std::optional<double> value;  // none when nothing could be measured
  bool passed = false;
  // Why there is no value ("Scope_Red drew nothing", "past the sweep"); empty
  // when there is one.
  std::string note;
};

struct Evaluation {
  std::vector<CheckResult> results;  // one per check, in order
  int passed = 0;
  // Every check got a value (a failed one included).
  bool complete = true;
};

// Runs a copy of `circuit` from tick 0 as the clock's first sweep does, up to
// the last tick any check needs; `sweepEnd` is the last tick of the sweep
// (the range slider's right end): a check reaching past it is not measured.
Evaluation evaluate(const Assignment& assignment, const Circuit& circuit, int sweepEnd);

// "passed 3 of 5"
std::string passedText(const Evaluation& evaluation);

}  // namespace kinetra::assign
