#pragma once
// The records parts exchange, and the numbers of the three part messages.
// Messages are synchronous calls on a part's handlers (see part.h); the numbers
// stay defined because plans and traces name them.
#include <cstdint>
#include <string>

#include "sim/signal_value.h"

namespace kinetra {

constexpr int WM_RESETFUNCTION = 0x8001;
constexpr int WM_SETFUNCTION = 0x8002;
constexpr int WM_SETAPFUNCTION = 0x8003;

// Payload of the set message: once to the source (Command true) and once to
// the sink (Command false) of every connection on every tick.
struct TSetMessage {
  bool Command = false;
  SignalValue mvSourceIn;   // sink call: the source's mV (or Uout for port "1")
  float kohmSinkRm = 0.0f;  // the sink's Rin as read before the source computed [kOhm]
  float kohmSinkRa = 0.0f;  // never filled; always 0
  std::int32_t Tick = 0;    // the clock's FTick [ticks]
  std::string SourceName;
  std::string SinkName;
  bool IPSP = false;  // sink call: the row's "ISPS" cell is exactly "Yes"
  // Sink call: the source's step in this tick fired (a soma or axon segment
  // on its output 0). Lets a probe mark a spike the trace cannot show: the
  // published potential is already the reset value.
  bool spikeIn = false;

  // Takes everything but the two names. A part keeps its last message for
  // what it reads after the call (Tick, the carried input); the names it needs
  // it reads from the message itself during the call, so the copy a part makes
  // on every message of every tick moves no text.
  void copyTickFields(const TSetMessage& from) {
    Command = from.Command;
    mvSourceIn = from.mvSourceIn;
    kohmSinkRm = from.kohmSinkRm;
    kohmSinkRa = from.kohmSinkRa;
    Tick = from.Tick;
    IPSP = from.IPSP;
    spikeIn = from.spikeIn;
  }
};

// What a part publishes; readers copy it at the moment they need it.
struct TTagRec {
  SignalValue mV;         // output potential above rest [mV]; null = no output this tick
  SignalValue Uout;       // second output (somas, axons)
  SignalValue Rin;        // input resistance [kOhm]
  bool spikeOut = false;  // the step of this tick fired (somas and axons only)
};

struct TResetMessage {
  bool ResetX = false;  // the run restarts here (first tick, sweep wrap)
  bool ResetY = false;  // an ordinary tick begins
};

// Back-propagating action potential, for spike-timing-dependent plasticity.
struct TbAPMessage {
  std::string Source;         // the soma whose spike this is
  float mvOut = 0.0f;         // [mV]
  float SourceLength = 0.0f;  // sender's length x 10000, so [um]
  std::int32_t Tick = 0;      // [ticks]
  std::string SomaName;       // the part that sent this message (soma or forwarding dendrite)
};

struct TConnect {
  std::string Source;
  std::string Sink;
};

struct TInputRec {
  float mvIn = 0.0f;  // [mV]
  float paIn = 0.0f;  // [pA]
  std::string SynapseName;
  std::int32_t EventTime = 0;  // [ticks]
};

// One end of a wire the user is making with the mouse.
struct TSourceIcon {
  std::string Name;
  std::string Port;  // "0", or "1" for the source's Uout
  std::int32_t X = 0;
  std::int32_t Y = 0;
};
struct TSinkIcon {
  std::string Name;
  std::string Port;  // always "0"
  std::int32_t X = 0;
  std::int32_t Y = 0;
};

}  // namespace kinetra
