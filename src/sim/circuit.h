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

class Circuit {
 public:
  ConnectionTable Grid;
  PartDirectory directory;
  CircuitEvents events;
  // The oscilloscope chart the scope probes draw into; null while there is none
  // (the probes then draw nothing).
  ChartSink* chart = nullptr;

  std::int32_t FTick = 0;  // the clock's tick counter

  // Constants of the current neuron type (Single, as the somas read them).
  float Fa = 0.0f;
  float Fb = 0.0f;
  float Fc = 0.0f;
  float Fk = 0.0f;
  float FVt = 0.0f;
  float Fd = 0.0f;
  float FVpeak = 0.0f;
  float FVr = 0.0f;  // resting potential [mV]; every exchanged potential is relative to it
  float FCap = 0.0f;
  float Ftau = 1.0f;           // ms of integration per tick (the oscilloscope's resolution)
  std::int32_t FSomaType = 1;  // 1 RS, 2 IB, 3 CH, 4 LTS, 5 FS, 6 TC, 7 RTN

  bool STDP = false;  // spike-timing-dependent plasticity switched on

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
