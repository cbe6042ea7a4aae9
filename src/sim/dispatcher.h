#pragma once
// One tick of the simulation: tell both ends of every connection that a tick
// begins, then, connection by connection in table order, let the source compute
// and hand its output to the sink. The parts do the modelling; this only decides
// who is told what, in which order, with which values.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/circuit.h"
#include "sim/records.h"

namespace kinetra {

class TickDispatcher {
 public:
  explicit TickDispatcher(Circuit& circuit);
  TickDispatcher(const TickDispatcher&) = delete;
  TickDispatcher& operator=(const TickDispatcher&) = delete;

  // Runs one tick. The walk ends at the first row whose Source or Sink is
  // empty. A name that is not a part raises ClassNotFound where the walk meets
  // it, after the earlier rows were served; that ends the tick.
  void Dispatcher(bool ResetX, bool ResetY);

  Circuit& circuit() { return circuit_; }

 private:
  // A connection row with its parts looked up. The clock calls us every
  // millisecond over up to 119 rows, so the lookups are kept across ticks and
  // made again whenever the table or the set of parts changed.
  // Each row keeps its own set message with the row's names written in once
  // per change of the table: a tick then moves no text, only the numbers.
  struct Row {
    Part* source = nullptr;
    Part* sink = nullptr;
    TSetMessage message;         // SourceName and SinkName of this row
    bool sourcePortOne = false;  // "SourcePort" is exactly "1": hand on Uout
    bool inhibitory = false;     // "ISPS" is exactly "Yes"
  };

  bool fresh() const {
    return valid_ && circuit_.Grid.version() == tableVersion_ && circuit_.directory.version() == directoryVersion_;
  }
  void rebuild();
  // The literal walk for the row after the resolved ones when it names an
  // unknown part: looking it up raises ClassNotFound at the right moment.
  void resetRowByLookup(int row);
  void setRowByLookup(int row);
  // Both calls of one row with `message`, which carries the row's names; the
  // numbers the previous call left behind come from set_ and go back there.
  void sendSet(Part& source, Part* sink, TSetMessage& message, bool portOne, bool inhibitory, int row);

  Circuit& circuit_;
  std::vector<Row> rows_;  // kMaxConnections entries; the first resolved_ are valid
  int resolved_ = 0;
  bool stoppedAtUnknown_ = false;  // row resolved_ + 1 names something that is not a part
  bool valid_ = false;
  std::uint64_t tableVersion_ = 0;
  std::uint64_t directoryVersion_ = 0;

  // One record each for the whole call, as the parts expect. set_ holds what
  // carries from one set call to the next (its names stay empty: the rows
  // have them).
  TResetMessage reset_;
  TSetMessage set_;
  TSetMessage lookupMessage_;  // the names of a row walked by lookup
};

}  // namespace kinetra
