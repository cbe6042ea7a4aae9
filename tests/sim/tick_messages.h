// The set messages of one connection row, filled as the tick dispatcher fills
// them, for the tests that drive a part by hand instead of through a table.
#pragma once

#include <string>

#include "sim/records.h"
#include "sim/signal_value.h"

namespace kinetra::tick_messages {

// The row's source call: `source` computes its output of tick `tick` for
// `sink`, whose input resistance the dispatcher read just before [kOhm].
inline TSetMessage sourceCall(int tick, const std::string& source, const std::string& sink = {}, float sinkRm = 0.0f) {
  TSetMessage m;
  m.Command = true;
  m.Tick = tick;
  m.kohmSinkRm = sinkRm;
  m.SourceName = source;
  m.SinkName = sink;
  return m;
}

// The row's sink call: `sink` receives `mv` from `source` in tick `tick`;
// `inhibitory` when the row is marked as an IPSP.
inline TSetMessage sinkCall(int tick, SignalValue mv, const std::string& source, const std::string& sink,
                            bool inhibitory = false) {
  TSetMessage m;
  m.Command = false;
  m.Tick = tick;
  m.mvSourceIn = mv;
  m.SourceName = source;
  m.SinkName = sink;
  m.IPSP = inhibitory;
  return m;
}

}  // namespace kinetra::tick_messages
