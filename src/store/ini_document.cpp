/*
 * Holds an ini-style document in memory as an ordered list of sections, each an ordered list of
 * entries, and turns it to and from text. SetContentAsString parses text into the structure,
 * GetContentAsString writes it back with CRLF line ends, and UpdateFile saves those bytes through
 * writeFileAtomically. Every lookup goes through foldCase, so names that differ only in letter
 * case meet. sections_ owns each Section while sectionIndex_ holds raw pointers to them, so the
 * two must change together. Each section's keyIndex maps a folded key to a position in entries and
 * is rebuilt after any erase shifts those positions.
 */
#include "store/ini_document.h"

#include <algorithm>
#include <unordered_set>

#include "store/file_io.h"
#include "store/zlib_stream.h"

namespace kinetra::store {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool isSpaceOrControl(char c) {
  // The cast to unsigned char keeps bytes of 0x80 and above, such as UTF-8 sequences, out of
  // trimming while every control byte counts as space.
  return static_cast<unsigned char>(c) <= ' ';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpaceOrControl(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpaceOrControl(s.back())) s.remove_suffix(1);
  return s;
}

// Appends a name or value as one line of the file: a line break inside it
// would start a key or a section of its own.
void appendOneLine(std::string& out, std::string_view s) {
  const std::size_t from = out.size();
  out.append(s);
  // Only the part just appended is scanned, so earlier line ends already in out stay intact.
  std::replace_if(
      out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
}

// "Item<n>" in the form WriteStrings produces, any case; -1 otherwise.
long long listItemIndex(std::string_view key) {
  // The size test demands at least one digit. Leading zeros are refused, so "Item07" gives -1 and
  // never aliases "Item7". At most ten digits keeps n within long long; "ITEM12" gives 12.
  if (key.size() < 5 || foldCase(key.substr(0, 4)) != "item") return -1;
  const std::string_view digits = key.substr(4);
  if (digits.size() > 10 || (digits.size() > 1 && digits[0] == '0')) return -1;
  long long n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

std::string foldCase(std::string_view text) {
  // The upper-case letters of Windows-1252 beyond ASCII are U+00C0-U+00DE
  // (except U+00D7, the multiplication sign), whose lower case is 0x20
  // further on, and the four pairs S/s, OE/oe and Z/z with caron and Y with
  // diaeresis. In UTF-8 the first range is C3 80-9E; the others start with C5.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 'A' && c <= 'Z') {
      out.push_back(static_cast<char>(c - 'A' + 'a'));
      continue;
    }
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
    // Folding keeps the byte length. C3 80 becomes C3 A0, and the second byte stays within C3
    // A0-BE.
    if (c == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97) {
      out.push_back(static_cast<char>(c));
      out.push_back(static_cast<char>(next + 0x20));
      ++i;
    } else if (c == 0xC5 && (next == 0xA0 || next == 0x92 || next == 0xBD)) {
      out.push_back(static_cast<char>(c));
      out.push_back(static_cast<char>(next + 1));
      ++i;
    } else if (c == 0xC5 && next == 0xB8) {  // U+0178 -> U+00FF
      out.push_back(static_cast<char>(0xC3));
      out.push_back(static_cast<char>(0xBF));
      ++i;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

const TMemIniFileEx::Entry* TMemIniFileEx::Section::find(std::string_view ident) const {
  const auto it = keyIndex.find(foldCase(ident));
  return it == keyIndex.end() ? nullptr : &entries[it->second];
}

void TMemIniFileEx::Section::reindex() {
  keyIndex.clear();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Bare entries, lines without '=', are kept for output but can never be found by name. Because
    // emplace keeps the first key, the earliest of duplicate keys wins.
    if (!entries[i].bare) keyIndex.emplace(foldCase(entries[i].key), i);
  }
}

TMemIniFileEx::TMemIniFileEx(std::string fileName, TextEncoding encoding)
    : fileName_(std::move(fileName)), encoding_(encoding) {}

TMemIniFileEx::Section* TMemIniFileEx::findSection(std::string_view name) const {
  const auto it = sectionIndex_.find(foldCase(name));
  return it == sectionIndex_.end() ? nullptr : it->second;
}

TMemIniFileEx::Section& TMemIniFileEx::ensureSection(std::string_view name) {
  // A new section keeps its name as given for output and is indexed under the folded form. The
  // unique_ptr keeps its address fixed when sections_ grows, so the pointer in sectionIndex_ stays
  // valid.
  if (Section* s = findSection(name)) return *s;
  auto section = std::make_unique<Section>();
  section->name = std::string(name);
  Section& ref = *section;
  sectionIndex_.emplace(foldCase(name), &ref);
  sections_.push_back(std::move(section));
  return ref;
}

// Each section is followed by an empty line, and a bare entry is written as its key alone.
std::string TMemIniFileEx::GetContentAsString() const {
  std::string text;
  for (const auto& section : sections_) {
    text.append("[");
    appendOneLine(text, section->name);
    text.append("]").append(kLineEnd);
    for (const Entry& e : section->entries) {
      appendOneLine(text, e.key);
      if (!e.bare) {
        text.append("=");
        appendOneLine(text, e.value);
      }
      text.append(kLineEnd);
    }
    text.append(kLineEnd);
  }
  return text;
}

// Comments and blank lines are dropped, so a parse and a write do not reproduce them. The text is
// parsed from a cleared document.
void TMemIniFileEx::SetContentAsString(std::string_view text) {
  Clear();
  Section* current = nullptr;
  bool skipping = true;  // lines before the first header, or under a repeated one
  std::size_t entries = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", pos);
    const std::string_view raw = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (end == std::string_view::npos) {
      pos = text.size();
    } else {
      // A lone CR, a lone LF and a CRLF each end one line.
      pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    const std::string_view line = trim(raw);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      const std::string_view name = trim(line.substr(1, line.size() - 2));
      // A repeated header is skipped with all its lines, so the first section of a name keeps its
      // entries. When kMaxSections or kMaxEntries is reached, overfull_ is set and parsing stops,
      // keeping what was read so far.
      skipping = findSection(name) != nullptr;
      if (!skipping && sections_.size() == kMaxSections) {
        overfull_ = true;
        return;
      }
      current = skipping ? nullptr : &ensureSection(name);
      continue;
    }
    if (skipping) continue;
    if (++entries > kMaxEntries) {
      overfull_ = true;
      return;
    }
    Entry e;
    const std::size_t eq = line.find('=');
    // current is set here, because skipping starts true and only a new header clears it.
    if (eq == std::string_view::npos) {
      e.key = std::string(line);
      e.bare = true;
    } else {
      e.key = std::string(trim(line.substr(0, eq)));
      e.value = std::string(trim(line.substr(eq + 1)));
      // emplace does not overwrite, so for a repeated key the first line stays the visible one.
      current->keyIndex.emplace(foldCase(e.key), current->entries.size());
    }
    current->entries.push_back(std::move(e));
  }
}

std::string TMemIniFileEx::FileBytes() const {
  const std::string text = GetContentAsString();
  // A compressed file is always Windows-1252 whatever encoding_ says; otherwise encoding_ applies.
  if (useCompress_) return deflateStream(utf8ToCp1252(text));
  return encodeText(text, encoding_);
}

void TMemIniFileEx::UpdateFile() const {
  writeFileAtomically(fileName_, FileBytes());
}

bool TMemIniFileEx::SectionExists(std::string_view section) const {
  return findSection(section) != nullptr;
}

bool TMemIniFileEx::ValueExists(std::string_view section, std::string_view ident) const {
  return FindValue(section, ident) != nullptr;
}

const std::string* TMemIniFileEx::FindValue(std::string_view section, std::string_view ident) const {
  const Section* s = findSection(section);
  if (!s) return nullptr;
  const Entry* e = s->find(ident);
  return e ? &e->value : nullptr;
}

std::string TMemIniFileEx::ReadString(std::string_view section, std::string_view ident,
                                      std::string_view defaultValue) const {
  const std::string* v = FindValue(section, ident);
  return v ? *v : std::string(defaultValue);
}

void TMemIniFileEx::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
  Section& s = ensureSection(section);
  std::string folded = foldCase(ident);
  const auto it = s.keyIndex.find(folded);
  if (it != s.keyIndex.end()) {
    // An existing key keeps its original spelling, and only the value changes.
    s.entries[it->second].value = std::string(value);
    return;
  }
  s.keyIndex.emplace(std::move(folded), s.entries.size());
  // A new key goes to the end of its section, and a new section goes to the end of the document.
  s.entries.push_back(Entry{std::string(ident), std::string(value), false});
}

void TMemIniFileEx::EraseSection(std::string_view section) {
  const auto it = sectionIndex_.find(foldCase(section));
  if (it == sectionIndex_.end()) return;
  const Section* target = it->second;
  sectionIndex_.erase(it);
  // The index entry goes first, while target still points at the owned section.
  std::erase_if(sections_, [&](const std::unique_ptr<Section>& s) { return s.get() == target; });
}

void TMemIniFileEx::DeleteKey(std::string_view section, std::string_view ident) {
  Section* s = findSection(section);
  if (!s) return;
  const auto it = s->keyIndex.find(foldCase(ident));
  if (it == s->keyIndex.end()) return;
  // Only the visible, first entry is removed. After reindex, a later duplicate of the same key
  // becomes visible.
  s->entries.erase(s->entries.begin() + static_cast<std::ptrdiff_t>(it->second));
  s->reindex();
}

void TMemIniFileEx::DeleteListItems(std::string_view section, long long count) {
  Section* s = findSection(section);
  if (!s || count <= 0) return;
  // Only the first entry of a key is ever visible; delete one per index, as
  // deleting key by key would.
  std::unordered_set<long long> deleted;
  // With Item0, Item0, Item1 and count 2, the first Item0 and Item1 go. The second Item0 remains
  // and becomes visible.
  std::erase_if(s->entries, [&](const Entry& e) {
    if (e.bare) return false;
    const long long n = listItemIndex(e.key);
    return n >= 0 && n < count && deleted.insert(n).second;
  });
  s->reindex();
}

long long TMemIniFileEx::LastListItem(std::string_view section, long long count) const {
  long long last = -1;
  if (const Section* s = findSection(section)) {
    for (const Entry& e : s->entries) {
      if (e.bare) continue;
      const long long n = listItemIndex(e.key);
      // Non-item keys give -1, which never exceeds the starting value, so a section without items
      // returns -1. Hidden duplicates are counted too.
      if (n < count && n > last) last = n;
    }
  }
  return last;
}

std::vector<std::string> TMemIniFileEx::ReadSections() const {
  std::vector<std::string> names;
  names.reserve(sections_.size());
  for (const auto& s : sections_) names.push_back(s->name);
  return names;
}

bool TMemIniFileEx::HasSectionStartingWith(std::string_view prefix) const {
  const std::string folded = foldCase(prefix);
  return std::any_of(sections_.begin(), sections_.end(), [&](const std::unique_ptr<Section>& s) {
    // foldCase keeps byte lengths, so the folded first prefix.size() bytes of a name line up with
    // the folded prefix.
    return s->name.size() >= prefix.size() && foldCase(std::string_view(s->name).substr(0, prefix.size())) == folded;
  });
}

std::vector<std::string> TMemIniFileEx::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = findSection(section)) {
    for (const Entry& e : s->entries) {
      // Keys come in file order, including duplicates that lookups cannot reach.
      if (!e.bare) keys.push_back(e.key);
    }
  }
  return keys;
}

std::size_t TMemIniFileEx::EntryCount(std::string_view section) const {
  const Section* s = findSection(section);
  // The count includes bare entries and duplicates.
  return s ? s->entries.size() : 0;
}

void TMemIniFileEx::Clear() {
  // overfull_ is reset here so that a fresh parse reports only its own overflow.
  overfull_ = false;
  sections_.clear();
  sectionIndex_.clear();
}

}  // namespace kinetra::store
