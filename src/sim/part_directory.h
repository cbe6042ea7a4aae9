#pragma once
// From a part name to its one part: the registry of part classes ("Tfrm" +
// name -> factory) and the parts that exist. A missing part is created through
// its factory; a name outside the registry raises ClassNotFound.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sim/part.h"

namespace kinetra {

class ClassNotFound : public std::runtime_error {
 public:
  explicit ClassNotFound(const std::string& className);
  const std::string& className() const { return className_; }

 private:
  std::string className_;
};

class PartDirectory {
 public:
  using Factory = std::function<std::unique_ptr<Part>(const std::string& partName)>;

  PartDirectory();
  ~PartDirectory();
  PartDirectory(const PartDirectory&) = delete;
  PartDirectory& operator=(const PartDirectory&) = delete;

  // Registers the class "Tfrm" + partName. Registering again replaces the factory.
  void registerClass(const std::string& partName, Factory factory);
  // Registers all 164 part names with one factory (which is told the name).
  void registerAll(const Factory& factory);
  bool isRegistered(std::string_view partName) const;

  // The part of that name, created through its factory if it does not exist.
  // Throws ClassNotFound for a name that is not registered.
  Part& find(std::string_view partName);
  // The part if it exists now, else nullptr; never creates, never throws.
  Part* existing(std::string_view partName) const;

  // Destroys a part (its window was destroyed); a later find recreates it.
  void destroy(std::string_view partName);

  // Parts in the order they were created.
  std::vector<Part*> parts() const;

  // Changes whenever a part is created or destroyed, so callers that cache
  // Part pointers (the dispatcher) know when to look again.
  std::uint64_t version() const { return version_; }

 private:
  struct Entry {
    Factory factory;
    std::unique_ptr<Part> part;
    std::uint64_t created = 0;  // creation sequence, for parts()
  };
  Entry* entry(std::string_view partName);
  const Entry* entry(std::string_view partName) const;

  // Keyed by part name; the class name is "Tfrm" + key.
  std::unordered_map<std::string, Entry> entries_;
  std::uint64_t version_ = 0;
  std::uint64_t sequence_ = 0;
};

}  // namespace kinetra
