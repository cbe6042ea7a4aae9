#include "sim/connection_table.h"

#include <algorithm>
#include <utility>

#include "sim/part_names.h"

namespace kinetra {

namespace {
const std::string kNoText;

bool isDataRow(int row) {
  return row >= 1 && row < ConnectionTable::kRowCount;
}
}  // namespace

ConnectionTable::ConnectionTable() {
  for (int c = 0; c < kColCount; ++c) rows_[0][c] = headers()[c];
}

const std::array<const char*, ConnectionTable::kColCount>& ConnectionTable::headers() {
  static const std::array<const char*, kColCount> h = {"#",        "Source",   "Sink",     "ISPS",   "SourcePort",
                                                       "Source X", "Source Y", "SinkPort", "Sink X", "Sink Y"};
  return h;
}

const std::string& ConnectionTable::cell(int col, int row) const {
  if (col < 0 || col >= kColCount || row < 0 || row >= kRowCount) return kNoText;
  return rows_[row][col];
}

void ConnectionTable::setCell(int col, int row, const std::string& text) {
  if (col < 0 || col >= kColCount || row < 0 || row >= kRowCount) return;
  std::string& c = rows_[row][col];
  if (c == text) return;  // nothing changed: keep caches (the dispatcher's) valid
  c = text;
  changed();
}

TConnect ConnectionTable::getConnection(int index) const {
  if (!isDataRow(index)) return {};
  return TConnect{rows_[index][ColSource], rows_[index][ColSink]};
}

int ConnectionTable::FirstFreeRow() const {
  for (int r = 1; r < kRowCount; ++r)
    if (rows_[r][ColSource].empty() || rows_[r][ColSink].empty()) return r;
  return kRowCount;
}

void ConnectionTable::RenumberGrid() {
  bool any = false;
  for (int r = 1; r < kRowCount; ++r) {
    std::string n = std::to_string(r);
    if (rows_[r][ColNumber] != n) {
      rows_[r][ColNumber] = std::move(n);
      any = true;
    }
  }
  if (any) changed();
}

std::string removedRowsMessage(const std::vector<RemovedRow>& rows) {
  std::string text = "The plan's connection table names parts that do not exist. These connections were removed:";
  // A name from a file can be any length; a part's name is a dozen letters.
  constexpr std::size_t kLongestName = 40;
  constexpr std::size_t kRowsListed = 30;
  const auto shown = [](const std::string& name) {
    if (name.empty()) return std::string("(empty)");
    if (name.size() <= kLongestName) return name;
    std::size_t cut = kLongestName - 1;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return name.substr(0, cut) + "\u2026";
  };
  for (std::size_t i = 0; i < rows.size() && i < kRowsListed; ++i)
    text += "\nRow " + std::to_string(rows[i].row) + ": " + shown(rows[i].source) + " to " + shown(rows[i].sink);
  if (rows.size() > kRowsListed) text += "\nand " + std::to_string(rows.size() - kRowsListed) + " more";
  return text;
}

std::vector<RemovedRow> ConnectionTable::removeRowsNamingUnknownParts() {
  std::vector<RemovedRow> removed;
  const auto unknown = [](const std::string& name) { return !name.empty() && !isPartName(name); };
  for (int r = 1; r <= kMaxConnections; ++r)
    if (unknown(rows_[r][ColSource]) || unknown(rows_[r][ColSink]))
      removed.push_back({r, rows_[r][ColSource], rows_[r][ColSink]});
  if (removed.empty()) return removed;
  Batch batch(*this);
  // Bottom up, so the numbers of the rows still to go stay as they were.
  for (auto it = removed.rbegin(); it != removed.rend(); ++it) deleteRow(it->row);
  RenumberGrid();
  return removed;
}

void ConnectionTable::RemoveEntry(const std::string& name) {
  Batch batch(*this);
  // Upwards, so a row that moves up into the current position has already been
  // looked at; the same row index is then checked in the sink column.
  for (int r = kMaxConnections; r >= 1; --r) {
    for (int col : {int(ColSource), int(ColSink)}) {
      if (rows_[r][col] == name) {
        deleteRow(r);
        RenumberGrid();
      }
    }
  }
}

int ConnectionTable::WriteConnectionRow(int row, const TSourceIcon& source, const TSinkIcon& sink) {
  if (isDataRow(row)) {
    auto& r = rows_[row];
    r[ColSource] = source.Name;
    r[ColSourcePort] = source.Port;
    r[ColSourceX] = std::to_string(source.X);
    r[ColSourceY] = std::to_string(source.Y);
    r[ColSink] = sink.Name;
    r[ColSinkPort] = sink.Port;
    // A new wire is excitatory: a mark left in the free row (a plan from
    // elsewhere may hold one) must not make it inhibitory unasked.
    r[ColIsps].clear();
    r[ColSinkX] = std::to_string(sink.X);
    r[ColSinkY] = std::to_string(sink.Y);
    changed();
  }
  return row + 1;
}

void ConnectionTable::deleteRow(int row) {
  if (!isDataRow(row)) return;
  // Rotating keeps the strings' buffers; the row that was deleted comes out at
  // the bottom and is emptied there.
  std::rotate(rows_.begin() + row, rows_.begin() + row + 1, rows_.end());
  for (auto& c : rows_[kRowCount - 1]) c.clear();
  changed();
}

void ConnectionTable::deleteConnection(int row) {
  if (!isDataRow(row)) return;
  Batch batch(*this);
  deleteRow(row);
  RenumberGrid();
}

void ConnectionTable::moveRow(int from, int to) {
  if (!isDataRow(from) || !isDataRow(to) || from == to) return;
  if (from < to)
    std::rotate(rows_.begin() + from, rows_.begin() + from + 1, rows_.begin() + to + 1);
  else
    std::rotate(rows_.begin() + to, rows_.begin() + from, rows_.begin() + from + 1);
  changed();
}

void ConnectionTable::dropRow(int from, int to) {
  if (!isDataRow(from) || !isDataRow(to)) return;
  Batch batch(*this);
  moveRow(from, to);
  RenumberGrid();
}

bool ConnectionTable::toggleIsps(int row) {
  if (!isDataRow(row) || rows_[row][ColSource].empty() || rows_[row][ColSink].empty()) return false;
  std::string& c = rows_[row][ColIsps];
  c = (c == "Yes") ? std::string() : std::string("Yes");
  changed();
  return true;
}

void ConnectionTable::clear() {
  for (int r = 1; r < kRowCount; ++r)
    for (auto& c : rows_[r]) c.clear();
  changed();
}

namespace {

// A row that holds nothing but its own number, as renumbering leaves it.
bool isNumberedBlank(const std::array<std::string, ConnectionTable::kColCount>& row, int index) {
  if (row[ConnectionTable::ColNumber] != std::to_string(index)) return false;
  for (int c = 1; c < ConnectionTable::kColCount; ++c)
    if (!row[c].empty()) return false;
  return true;
}

}  // namespace

ConnectionTable::Snapshot ConnectionTable::snapshot() const {
  int last = kRowCount - 1;
  while (last >= 1 && isNumberedBlank(rows_[last], last)) --last;
  Snapshot s;
  s.rows.assign(rows_.begin() + 1, rows_.begin() + last + 1);
  return s;
}

void ConnectionTable::restore(const Snapshot& snapshot) {
  const int kept = static_cast<int>(std::min<std::size_t>(snapshot.rows.size(), kMaxConnections));
  for (int r = 1; r < kRowCount; ++r) {
    if (r <= kept) {
      rows_[r] = snapshot.rows[r - 1];
    } else {
      for (auto& c : rows_[r]) c.clear();
      rows_[r][ColNumber] = std::to_string(r);
    }
  }
  changed();
}

int ConnectionTable::addListener(std::function<void()> listener) {
  const int id = nextListenerId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void ConnectionTable::removeListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void ConnectionTable::changed() {
  ++version_;
  if (batchDepth_ > 0) {
    pending_ = true;
    return;
  }
  notify();
}

void ConnectionTable::notify() {
  pending_ = false;
  // A listener may add or remove listeners while we call them.
  auto listeners = listeners_;
  for (auto& [id, fn] : listeners)
    if (fn) fn();
}

ConnectionTable::Batch::Batch(ConnectionTable& t) : table_(t) {
  ++table_.batchDepth_;
}

ConnectionTable::Batch::~Batch() {
  if (--table_.batchDepth_ == 0 && table_.pending_) table_.notify();
}

}  // namespace kinetra
