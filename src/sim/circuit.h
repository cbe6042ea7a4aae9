#pragma once
// The one circuit context: what the program keeps alongside its main window and
// auxiliary windows (connection table, tick counter, neuron constants, STDP
// flag, inhibitory level, the part directory). The main window owns one; the
// parts read it. Parts never reach into a window.
#include <cstdint>
#include <functional>
#include <string>

#include "sim/connection_table.h"
#include "sim/part_directory.h"

namespace kinetra {

class ChartSink;

// What the models ask of whoever shows the circuit. Every member may be empty
// (tests, the headless runner).
struct CircuitEvents {
  // A plain message box with only an OK button.
  std::function<void(const std::string& text)> showMessage;
  // The wires must be drawn again (a synapse changed its rows' ISPS cells).
  std::function<void()> drawWires;
};

// A back-propagating spike reaches each part at most once. Everything a
// soma's one spike sets off, through all of its recorded sources together,
// is one pass: a dendrite forwards it once and a synapse takes it once,
// however many paths lead there (counting paths would grow exponentially on
// a ladder of diamonds). A spike handed to a part from outside any pass
// starts a pass of its own. Passes are numbered rather than told apart by a
// message's Source and Tick: every dendrite rewrites Tick, and the same tick
// comes back after every sweep wrap.
class SpikePasses {
 public:
  // Opens a pass unless one is open already; scopes nest.
  class Scope {
   public:
    explicit Scope(SpikePasses& passes) : passes_(passes) {
      if (passes_.depth_++ == 0) ++passes_.pass_;
    }
    ~Scope() { --passes_.depth_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    SpikePasses& passes_;
  };
  // True when the part whose last pass is `seen` meets the current one for
  // the first time; notes it.
  bool firstVisit(std::uint64_t& seen) const {
    if (seen == pass_) return false;
    seen = pass_;
    return true;
  }

 private:
  std::uint64_t pass_ = 0;  // a part's `seen` starts at 0, before any pass
  int depth_ = 0;
};

class Circuit {
 public:
  ConnectionTable Grid;
  PartDirectory directory;
  CircuitEvents events;
  // The oscilloscope chart the scope probes draw into; null while there is none
  // (the probes then draw nothing).
  ChartSink* chart = nullptr;

  std::int32_t FTick = 0;  // the clock's tick counter [ticks]; one tick is Ftau ms of model time

  // Constants of the current neuron type (Single, as the somas read them), in
  // the units of the type table (neuron_types.h): v in mV, u and currents in pA.
  float Fa = 0.0f;      // recovery rate [1/ms]
  float Fb = 0.0f;      // recovery sensitivity [pA/mV]; TC and RTN somas rewrite it every step
  float Fc = 0.0f;      // reset potential [mV]
  float Fk = 0.0f;      // [pA/mV^2]
  float FVt = 0.0f;     // instantaneous threshold [mV]
  float Fd = 0.0f;      // recovery jump [pA]; FS: knee potential [mV]
  float FVpeak = 0.0f;  // spike cut-off [mV]
  float FVr = 0.0f;     // resting potential [mV]; every exchanged potential is relative to it
  // The type's suggested capacitance [pF]; shown only: a soma integrates
  // with the Cm of its own dimensions.
  float FCap = 0.0f;
  float Ftau = 1.0f;           // [ms] of integration per tick (the oscilloscope's resolution)
  std::int32_t FSomaType = 1;  // 1 RS, 2 IB, 3 CH, 4 LTS, 5 FS, 6 TC, 7 RTN

  bool STDP = false;  // spike-timing-dependent plasticity switched on
  SpikePasses spikePasses;

  // Absolute level [mV] that an inhibitory connection delivers; kept by the
  // IPSP level model.
  float IPSP = 0.0f;

  void showMessage(const std::string& text) const {
    if (events.showMessage) events.showMessage(text);
  }
  void drawWires() const {
    if (events.drawWires) events.drawWires();
  }
};

}  // namespace kinetra
