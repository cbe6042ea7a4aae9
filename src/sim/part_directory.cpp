/*
 * Keeps one entry per registered name, holding its factory and at most one live part. find builds
 * the part on first use and stamps it with a growing creation number, while destroy drops the part
 * but keeps the factory. Both bump version, and parts() lists the live parts by their stamp.
 */
#include "sim/part_directory.h"

#include <algorithm>

#include "sim/part_names.h"

namespace kinetra {

ClassNotFound::ClassNotFound(const std::string& cls)
    : std::runtime_error("Class " + cls + " not found"), className_(cls) {}

PartDirectory::PartDirectory() = default;
PartDirectory::~PartDirectory() = default;

void PartDirectory::registerClass(const std::string& partName, Factory factory) {
  // operator[] creates the entry on first registration; registering again swaps only the factory
  // and leaves a live part alone.
  entries_[partName].factory = std::move(factory);
}

void PartDirectory::registerAll(const Factory& factory) {
  for (const auto& name : allPartNames()) registerClass(name, factory);
}

bool PartDirectory::isRegistered(std::string_view partName) const {
  return entry(partName) != nullptr;
}

PartDirectory::Entry* PartDirectory::entry(std::string_view partName) {
  auto it = entries_.find(std::string(partName));
  return it == entries_.end() ? nullptr : &it->second;
}
const PartDirectory::Entry* PartDirectory::entry(std::string_view partName) const {
  auto it = entries_.find(std::string(partName));
  return it == entries_.end() ? nullptr : &it->second;
}

Part& PartDirectory::find(std::string_view partName) {
  Entry* e = entry(partName);
  // The exception carries the class name, "Tfrm" plus the part name.
  if (e == nullptr) throw ClassNotFound(className(partName));
  if (!e->part) {
    e->part = e->factory(std::string(partName));
    // The sequence never resets, so a part that is destroyed and found again sorts after every
    // part created before it.
    e->created = ++sequence_;
    ++version_;
  }
  return *e->part;
}

Part* PartDirectory::existing(std::string_view partName) const {
  const Entry* e = entry(partName);
  return e == nullptr ? nullptr : e->part.get();
}

void PartDirectory::destroy(std::string_view partName) {
  Entry* e = entry(partName);
  if (e != nullptr && e->part) {
    e->part.reset();
    ++version_;
  }
}

std::vector<Part*> PartDirectory::parts() const {
  std::vector<std::pair<std::uint64_t, Part*>> v;
  for (const auto& [name, e] : entries_)
    if (e.part) v.emplace_back(e.created, e.part.get());
  // Pairs sort by stamp first, and stamps are unique, so the unordered map's own order never shows
  // in the result.
  std::sort(v.begin(), v.end());
  std::vector<Part*> out;
  out.reserve(v.size());
  for (auto& p : v) out.push_back(p.second);
  return out;
}

}  // namespace kinetra
