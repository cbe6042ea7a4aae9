#pragma once
// The in-memory INI document behind the property file: ordered sections of
// ordered entries, names compared without regard to case, written as CR LF
// lines with an empty line after each section.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/text_codec.h"

namespace kinetra::store {

class TMemIniFileEx {
 public:
  explicit TMemIniFileEx(std::string fileName = {}, TextEncoding encoding = TextEncoding::Ansi);
  TMemIniFileEx(const TMemIniFileEx&) = delete;
  TMemIniFileEx& operator=(const TMemIniFileEx&) = delete;

  const std::string& FileName() const { return fileName_; }
  // Changes only where the next write goes; the content stays.
  void Rename(std::string fileName) { fileName_ = std::move(fileName); }

  // When set, the file is the compressed container (Windows-1252 text in one
  // zlib stream); otherwise plain text in Encoding().
  void SetUseCompress(bool on) { useCompress_ = on; }
  TextEncoding Encoding() const { return encoding_; }
  void SetEncoding(TextEncoding e) { encoding_ = e; }

  // The INI text (UTF-8) and its reverse, which replaces the whole document.
  // Reading stops at kMaxSections sections or kMaxEntries entries (Overfull()
  // then says so): a plan holds about 4,000 and 14,000, and a hostile file of
  // millions of tiny sections would otherwise take gigabytes.
  std::string GetContentAsString() const;
  void SetContentAsString(std::string_view text);
  static constexpr std::size_t kMaxSections = 65536;
  static constexpr std::size_t kMaxEntries = 262144;
  // The last SetContentAsString stopped at one of the limits.
  bool Overfull() const { return overfull_; }
  // The file's bytes as UpdateFile writes them.
  std::string FileBytes() const;
  // Writes the document to FileName() atomically; throws FileError.
  void UpdateFile() const;

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view ident) const;
  // The stored text after the first '=' of the key's line, or nullptr.
  const std::string* FindValue(std::string_view section, std::string_view ident) const;
  std::string ReadString(std::string_view section, std::string_view ident, std::string_view defaultValue) const;
  // Replaces the value in place or appends the key (and the section). Names
  // and values are kept exactly as given, so they read back the same during
  // the run; only reading a file trims. Writing the file turns line breaks
  // into spaces, since every name and value is one line there and a break
  // would turn the rest into keys or sections of their own.
  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view ident);
  // Removes the keys "Item<n>" with 0 <= n < count in one pass.
  void DeleteListItems(std::string_view section, long long count);
  // The largest n below `count` for which the section holds a key "Item<n>";
  // -1 when there is none.
  long long LastListItem(std::string_view section, long long count) const;

  std::vector<std::string> ReadSections() const;
  // Whether the name of some section starts with `prefix` (any case).
  bool HasSectionStartingWith(std::string_view prefix) const;
  // The keys of a section, in order (bare lines are not keys).
  std::vector<std::string> ReadSection(std::string_view section) const;
  // Entries of the section, bare lines included; 0 when missing.
  std::size_t EntryCount(std::string_view section) const;
  void Clear();

 private:
  struct Entry {
    std::string key;  // the whole line for a bare line
    std::string value;
    bool bare = false;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    std::unordered_map<std::string, std::size_t> keyIndex;  // folded key -> first entry
    const Entry* find(std::string_view ident) const;
    void reindex();
  };

  Section* findSection(std::string_view name) const;
  Section& ensureSection(std::string_view name);

  std::string fileName_;
  TextEncoding encoding_;
  bool useCompress_ = false;
  bool overfull_ = false;
  std::vector<std::unique_ptr<Section>> sections_;
  std::unordered_map<std::string, Section*> sectionIndex_;  // folded name -> section
};

// Case folding for names: A-Z and the other letters of Windows-1252 (the
// code page plan files are written in), on the UTF-8 text held in memory.
std::string foldCase(std::string_view text);

}  // namespace kinetra::store
