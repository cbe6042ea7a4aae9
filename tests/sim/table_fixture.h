// Filling a connection table from source/sink pairs and reading the pairs back,
// for the tests of the table itself and of the wiring rules built on it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sim/connection_table.h"

namespace kinetra::table_fixture {

using Pair = std::pair<std::string, std::string>;

// Rows 1.. in order, both ports 0.
inline void fill(ConnectionTable& t, const std::vector<Pair>& rows) {
  int r = 1;
  for (const auto& [source, sink] : rows) {
    t.setCell(ConnectionTable::ColSource, r, source);
    t.setCell(ConnectionTable::ColSink, r, sink);
    t.setCell(ConnectionTable::ColSourcePort, r, "0");
    t.setCell(ConnectionTable::ColSinkPort, r, "0");
    ++r;
  }
}

// Source/Sink of the connection rows, up to the first gap.
inline std::vector<Pair> connections(const ConnectionTable& t) {
  std::vector<Pair> out;
  for (int r = 1;; ++r) {
    TConnect c = t.getConnection(r);
    if (c.Source.empty() || c.Sink.empty()) break;
    out.emplace_back(c.Source, c.Sink);
  }
  return out;
}

}  // namespace kinetra::table_fixture
