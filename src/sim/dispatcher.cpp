#include "sim/dispatcher.h"

namespace kinetra {

namespace {
using Col = ConnectionTable::Column;
}

TickDispatcher::TickDispatcher(Circuit& circuit) : circuit_(circuit), rows_(ConnectionTable::kMaxConnections) {}

void TickDispatcher::rebuild() {
  valid_ = false;
  resolved_ = 0;
  stoppedAtUnknown_ = false;
  const ConnectionTable& grid = circuit_.Grid;
  PartDirectory& dir = circuit_.directory;
  for (int row = 1; row <= ConnectionTable::kMaxConnections; ++row) {
    const std::string& source = grid.cell(Col::ColSource, row);
    const std::string& sink = grid.cell(Col::ColSink, row);
    if (source.empty() || sink.empty()) break;
    if (!dir.isRegistered(source) || !dir.isRegistered(sink)) {
      stoppedAtUnknown_ = true;
      break;
    }
    Row& r = rows_[row - 1];
    // find() recreates a part whose window was destroyed, as the lookup must.
    r.source = &dir.find(source);
    r.sink = &dir.find(sink);
    r.message.SourceName = source;
    r.message.SinkName = sink;
    r.sourcePortOne = grid.cell(Col::ColSourcePort, row) == "1";
    r.inhibitory = grid.cell(Col::ColIsps, row) == "Yes";
    ++resolved_;
  }
  // Taken after the lookups: creating a part moves the directory's counter.
  tableVersion_ = grid.version();
  directoryVersion_ = dir.version();
  valid_ = true;
}

void TickDispatcher::Dispatcher(bool ResetX, bool ResetY) {
  reset_.ResetX = ResetX;
  reset_.ResetY = ResetY;

  // Pass 1: every part on the table hears of the new tick before any computes.
  for (int row = 1;; ++row) {
    if (!fresh()) rebuild();
    if (row > resolved_) {
      if (!stoppedAtUnknown_) break;
      resetRowByLookup(row);  // raises, unless the name was registered meanwhile
      valid_ = false;
      continue;
    }
    const Row& r = rows_[row - 1];
    r.source->ProcessResetFunctionMessage(reset_);
    r.sink->ProcessResetFunctionMessage(reset_);
  }

  // Pass 2. The set message is cleared once; between calls it keeps what the
  // previous call left in it (mvSourceIn and IPSP reach the next source call).
  set_.Command = false;
  set_.mvSourceIn = SignalValue::empty();
  set_.kohmSinkRm = 0.0f;
  set_.kohmSinkRa = 0.0f;
  set_.Tick = 0;
  set_.IPSP = false;
  set_.spikeIn = false;
  for (int row = 1;; ++row) {
    if (!fresh()) rebuild();
    if (row > resolved_) {
      if (!stoppedAtUnknown_) break;
      setRowByLookup(row);
      valid_ = false;
      continue;
    }
    Row& r = rows_[row - 1];
    sendSet(*r.source, r.sink, r.message, r.sourcePortOne, r.inhibitory, row);
  }
}

void TickDispatcher::sendSet(Part& source, Part* sink, TSetMessage& message, bool portOne, bool inhibitory, int row) {
  message.copyTickFields(set_);
  // The sink's input resistance as it stood before the source computes.
  message.Command = true;
  message.kohmSinkRm = sink->Tag().Rin.toSingle();
  message.Tick = circuit_.FTick;
  message.spikeIn = false;
  source.ProcessSetFunctionMessage(message);

  if (!fresh()) {
    // The source's handler changed the table or the parts: read this row's
    // cells and the sink again, as an uncached walk would.
    sink = &circuit_.directory.find(message.SinkName);
    portOne = circuit_.Grid.cell(Col::ColSourcePort, row) == "1";
    inhibitory = circuit_.Grid.cell(Col::ColIsps, row) == "Yes";
  }
  const TTagRec& out = source.Tag();
  message.Command = false;
  message.mvSourceIn = portOne ? out.Uout : out.mV;
  message.Tick = circuit_.FTick;
  message.IPSP = inhibitory;
  message.spikeIn = !portOne && out.spikeOut;
  sink->ProcessSetFunctionMessage(message);
  set_.copyTickFields(message);
}

void TickDispatcher::resetRowByLookup(int row) {
  const std::string source = circuit_.Grid.cell(Col::ColSource, row);
  const std::string sink = circuit_.Grid.cell(Col::ColSink, row);
  circuit_.directory.find(source).ProcessResetFunctionMessage(reset_);
  circuit_.directory.find(sink).ProcessResetFunctionMessage(reset_);
}

void TickDispatcher::setRowByLookup(int row) {
  const std::string source = circuit_.Grid.cell(Col::ColSource, row);
  const std::string sink = circuit_.Grid.cell(Col::ColSink, row);
  Part& s = circuit_.directory.find(source);
  Part& k = circuit_.directory.find(sink);
  lookupMessage_.SourceName = source;
  lookupMessage_.SinkName = sink;
  sendSet(s, &k, lookupMessage_, circuit_.Grid.cell(Col::ColSourcePort, row) == "1",
          circuit_.Grid.cell(Col::ColIsps, row) == "Yes", row);
}

}  // namespace kinetra
