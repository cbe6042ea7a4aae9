#pragma once
// The soma's recent path through its (v, u) plane: the tick writes one sample
// per model step into a fixed ring, and a viewer reads what is new at its own
// pace. Writing is a few stores, so a soma records whether or not anyone
// looks, and the ring never grows.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kinetra {

struct PhaseSample {
  std::int32_t tick = 0;
  float v = 0.0f;  // potential after the step [mV, absolute]
  float u = 0.0f;  // recovery variable after the step [pA]
  float I = 0.0f;  // input current of the step [pA]
  bool fired = false;
  float vPeak = 0.0f;  // fired: where the potential crossed the cut-off [mV]
  float uPeak = 0.0f;  // fired: u at that moment [pA]
};

class PhaseTrace {
 public:
  static constexpr std::size_t kCapacity = 4096;

  void push(const PhaseSample& s) {
    ring_[static_cast<std::size_t>(written_ % kCapacity)] = s;
    ++written_;
  }
  // A restart: the path begins again.
  void clear() {
    written_ = 0;
    ++restarts_;
  }
  // Samples written since the last restart (older ones may be gone).
  std::uint64_t written() const { return written_; }
  // Counts the restarts, so a reader can tell its place is void.
  std::uint64_t restarts() const { return restarts_; }
  // The samples numbered [from, written()) that the ring still holds, oldest first.
  std::vector<PhaseSample> since(std::uint64_t from) const {
    if (written_ > kCapacity && from < written_ - kCapacity) from = written_ - kCapacity;
    std::vector<PhaseSample> out;
    if (from >= written_) return out;
    out.reserve(static_cast<std::size_t>(written_ - from));
    for (std::uint64_t i = from; i < written_; ++i) out.push_back(ring_[static_cast<std::size_t>(i % kCapacity)]);
    return out;
  }

 private:
  std::array<PhaseSample, kCapacity> ring_{};
  std::uint64_t written_ = 0;
  std::uint64_t restarts_ = 0;
};

}  // namespace kinetra
