#include "sim/connection_rules.h"

#include "sim/part_names.h"

namespace kinetra {

namespace {
using Col = ConnectionTable::Column;

bool missingPort(const ConnectionTable& grid, int row) {
  return grid.cell(ConnectionTable::ColSourcePort, row).empty() || grid.cell(ConnectionTable::ColSinkPort, row).empty();
}
}  // namespace

ConnectionRules::ConnectionRules(ConnectionTable& grid) : grid_(grid) {}

void ConnectionRules::ClearPendingWire() {
  // Ports and positions stay: they are always written together with a name.
  FoundSource = false;
  FoundSink = false;
  SourceIcon.Name.clear();
  SinkIcon.Name.clear();
}

const char* ConnectionRules::kindRuleMessage(const std::string& source, const std::string& sink) {
  const PartFamily s = familyOf(source);
  const PartFamily k = familyOf(sink);
  using F = PartFamily;
  // Tested in this order; the first match decides the text.
  if (s == F::Synapse && k != F::Dendrite && k != F::Scope && k != F::Soma)
    return "Synapses can only output to Scopes, Soma's and Dendrites";
  if (k == F::Synapse && s != F::Axon && s != F::Step) return "Synapses can only receive input from Axons or Steps";
  if (s == F::Dendrite && k == F::Axon) return "Dendrites cannot drive Axons ";
  if (s == F::Soma && k == F::Soma) return "Somas cannot directly interconnect";
  if (s == F::Soma && k == F::Dendrite) return "Somas cannot drive Dendrites. Use Axon, Synapse then Dendrite";
  if (s == F::Axon && k == F::Soma) return "Axons cannot drive Somas directly. Use Synapse then Soma";
  if (s == F::Axon && k == F::Dendrite) return "Axons cannot drive Dendrites directly. Use Synapse then Dendrite";
  return nullptr;
}

ConnectResult ConnectionRules::ConnectByClick(const std::string& iconName, int W, int H, int X, int Y, int currentRow) {
  ConnectionTable::Batch batch(grid_);
  ConnectResult res;
  res.currentRow = currentRow;
  auto refuse = [&](MessageTarget where, const char* text) {
    res.result = false;
    res.where = where;
    res.text = text;
    ClearPendingWire();
  };

  if (X > W - kStripWidth) {  // right strip: the source end
    SourceIcon.Name = iconName;
    if (familyOf(iconName) == PartFamily::Scope) {
      refuse(MessageTarget::StatusBar, kScopeCannotSource);
    } else {
      FoundSource = true;
      const bool portOneSpot = X > W - 20 && X < W - 15 && Y > H - 10 && Y < H;
      SourceIcon.Port.assign(1, portOneSpot ? '1' : '0');
      SourceIcon.X = X;
      SourceIcon.Y = Y;
    }
  }

  if (X < kStripWidth) {  // left strip: the sink end
    SinkIcon.Name = iconName;
    if (familyOf(iconName) == PartFamily::Step) {
      refuse(MessageTarget::StatusBar, kStepCannotSink);
    } else {
      FoundSink = true;
      SinkIcon.Port.assign(1, '0');
      SinkIcon.X = X;
      SinkIcon.Y = Y;
    }
  }

  // A scope takes one input: wiring into a scope that has one removes it first.
  if (familyOf(SinkIcon.Name) == PartFamily::Scope) res.currentRow = clearScopeInput(iconName, res.currentRow);

  if (FoundSource && FoundSink) {
    if (SourceIcon.Name == SinkIcon.Name) {
      refuse(MessageTarget::None, "");
      return res;
    }
    for (int r = grid_.FirstFreeRow() - 1; r >= 1; --r) {
      if (grid_.cell(Col::ColSource, r) == SourceIcon.Name && grid_.cell(Col::ColSink, r) == SinkIcon.Name) {
        refuse(MessageTarget::None, "");
        return res;
      }
    }
    // Rows without ports (from damaged plans) cannot be run; drop them now.
    for (int r = grid_.FirstFreeRow() - 1; r >= 1; --r)
      if (missingPort(grid_, r)) grid_.deleteRow(r);

    if (const char* text = kindRuleMessage(SourceIcon.Name, SinkIcon.Name)) {
      refuse(MessageTarget::MessageBox, text);
      return res;
    }
    if (grid_.isFull()) {
      refuse(MessageTarget::MessageBox, kTableFull);
      return res;
    }

    grid_.WriteConnectionRow(grid_.FirstFreeRow(), SourceIcon, SinkIcon);
    OrderConnections();
    grid_.RenumberGrid();
    const SortResult sorted = SortConnections();
    if (sorted.currentRow != 0) res.currentRow = sorted.currentRow;
    if (sorted.loopFound) {
      // The wire stays: the message only tells that no order settles.
      res.where = MessageTarget::MessageBox;
      res.text = kLoopFound;
    }
    RefreshTable();
    res.result = true;
    ClearPendingWire();
  }
  return res;
}

int ConnectionRules::clearScopeInput(const std::string& pressedIcon, int currentRow) {
  // The scope is fixed before the walk: the pending sink name is overwritten
  // with the pressed icon's name below, and comparing against that would
  // delete rows into an unrelated part.
  const std::string scope = SinkIcon.Name;
  for (int r = ConnectionTable::kRowCount; r >= 1; --r) {
    if (grid_.cell(Col::ColSink, r) != scope) continue;
    grid_.deleteRow(r);
    SinkIcon.Name = pressedIcon;
    SourceIcon.Name.clear();
    FoundSink = false;
    FoundSource = false;
    if (currentRow > 1) --currentRow;
  }
  RefreshTable();
  return currentRow;
}

void ConnectionRules::OrderConnections() {
  ConnectionTable::Batch batch(grid_);
  const int last = grid_.FirstFreeRow() - 1;
  for (int row = last; row >= 1; --row) {
    const PartFamily source = familyOf(grid_.cell(Col::ColSource, row));
    const PartFamily sink = familyOf(grid_.cell(Col::ColSink, row));
    if (source == PartFamily::Step && sink != PartFamily::Scope) {
      grid_.moveRow(row, 1);
    } else if (sink == PartFamily::Scope && source != PartFamily::Step) {
      const int end = grid_.FirstFreeRow() - 1;
      if (row == end - 1)
        grid_.moveRow(row, end);  // changes places with the last row
      else if (row < end - 1)
        grid_.moveRow(row, end - 1);  // directly above the last row, which stays last
    }
  }
  for (int row = 1; row <= last; ++row)
    if (missingPort(grid_, row)) grid_.deleteRow(row);
}

SortResult ConnectionRules::SortConnections() {
  ConnectionTable::Batch batch(grid_);
  SortResult out;
  for (;;) {
    int moved = 0;
    const int firstFree = grid_.FirstFreeRow();
    for (int row = 1; row <= firstFree - 1; ++row) {
      const std::string sink = grid_.cell(Col::ColSink, row);
      int fed = 0;  // the first row this one feeds: its source is this row's sink
      for (int r = 1; r <= firstFree; ++r) {
        if (grid_.cell(Col::ColSource, r) == sink) {
          fed = r;
          break;
        }
      }
      if (fed != 0 && fed < row) {
        // Lands directly below this row, which moves up by one.
        grid_.moveRow(fed, row);
        ++moved;
        grid_.RenumberGrid();
        out.currentRow = row;
      }
    }
    ++out.passes;
    if (out.passes > kMaxSortPasses) {
      out.loopFound = true;
      break;
    }
    if (moved == 0) break;
  }
  return out;
}

void ConnectionRules::RefreshTable() {
  grid_.RenumberGrid();
  if (drawWires) drawWires();
}

}  // namespace kinetra
