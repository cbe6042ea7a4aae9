/*
 * Keeps one INI document in memory and ties it to a file. The document is created on first need,
 * or replaced by a fresh one on every load through newDocument. A load that is refused leaves an
 * empty document and remembers the file in refusedFile_, so the first save over that name moves
 * its old bytes to a backup. Typed reads go through ReadVariant, which parses the stored text by
 * the kind of the default and then lets OnReadValue change the result; typed writes go through
 * WriteVariant, where OnWriteValue runs first and a Null deletes the key. Close runs the exit save
 * once, and the destructor calls it.
 */
#include "store/prop_save_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "store/zlib_stream.h"

namespace kinetra::store {
namespace {

// The one store registered by SetUseAsGlobalFile, shared by all instances; it is cleared only by
// the store it points at.
TPropSaveFile* globalFile = nullptr;

// Any '/' counts as a folder, so a relative name like "plans/a.ini" is not put in the program
// folder.
bool hasFolder(const std::string& name) {
  return name.find('/') != std::string::npos;
}

// On any error reading the link the path is empty, so ProgramFolder() is empty and
// defaultFileName() gives just ".ini".
std::string runningExecutable() {
  std::error_code ec;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

// Lists this long are read as their count says even where their items are
// missing: far beyond the longest list the program writes (a table column
// of 120 cells).
constexpr long long kPlainListLength = 4096;

// itemKey(12) gives "Item12".
std::string itemKey(std::size_t i) {
  return "Item" + std::to_string(i);
}

// Zero, negative, NaN or infinite ratios become 1.0, so font sizes are never divided by zero or
// flipped in sign.
double sanitizedRatio(double ratio) {
  return std::isfinite(ratio) && ratio > 0.0 ? ratio : 1.0;
}

// Conversions for a value an OnReadValue handler may have changed to another kind.
std::optional<std::int64_t> asInteger(const Variant& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  if (const auto* d = std::get_if<double>(&v)) {
    // The bound keeps the rounded value inside int64_t; NaN, infinities and larger values give
    // nullopt, so the caller falls back to its default.
    if (std::isfinite(*d) && std::abs(*d) < 9.2e18) return static_cast<std::int64_t>(roundHalfEvenClamped(*d));
    return std::nullopt;
  }
  if (const auto* s = std::get_if<std::string>(&v)) {
    // Text that does not parse, Null and DateTime all give nullopt.
    if (const auto parsed = parseInteger(*s)) return *parsed;
  }
  return std::nullopt;
}

std::optional<double> asDouble(const Variant& v) {
  // DateTime gives its day count; bool and int64_t come through asInteger, so true gives 1.0.
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* t = std::get_if<DateTime>(&v)) return t->days;
  if (const auto* s = std::get_if<std::string>(&v)) return parseFloat(*s);
  if (const auto i = asInteger(v)) return static_cast<double>(*i);
  return std::nullopt;
}

std::string asText(const Variant& v) {
  struct Visitor {
    std::string operator()(Null) const { return {}; }
    std::string operator()(bool b) const { return b ? "1" : "0"; }
    // Only the low 32 bits are written: 4294967297 becomes "1".
    std::string operator()(std::int64_t i) const { return std::to_string(static_cast<std::int32_t>(i)); }
    std::string operator()(double d) const { return formatFloat(d); }
    std::string operator()(DateTime t) const { return formatDateTime(t); }
    std::string operator()(const std::string& s) const { return s; }
  };
  return std::visit(Visitor{}, v);
}

}  // namespace

std::string cannotOpenFileMessage(const std::string& fileName) {
  return "Cannot open file \"" + fileName + "\".";
}

std::string notOwnDocumentMessage(const std::string& fileName) {
  return "The file \"" + fileName + "\" is not a plan.";
}

TPropSaveFile::TPropSaveFile() : executablePath_(runningExecutable()) {}

// Close runs while this store may still be registered; the slot is cleared only if it still points
// here, so another registered store keeps it.
TPropSaveFile::~TPropSaveFile() {
  Close();
  if (globalFile == this) globalFile = nullptr;
}

void TPropSaveFile::SetFileName(std::string name) {
  fileName_ = std::move(name);
  if (doc_) doc_->Rename(fileName_);
}

void TPropSaveFile::SetCompressFile(bool on) {
  compressFile_ = on;
  if (doc_) doc_->SetUseCompress(on);
}

// Registering takes the slot from any other store without touching that store's flag.
void TPropSaveFile::SetUseAsGlobalFile(bool on) {
  useAsGlobalFile_ = on;
  if (on) {
    globalFile = this;
  } else if (globalFile == this) {
    globalFile = nullptr;
  }
}

TPropSaveFile* TPropSaveFile::GlobalFile() {
  return globalFile;
}

void TPropSaveFile::SetExecutablePath(std::string path) {
  executablePath_ = std::move(path);
}

// Everything up to and including the last '/': "/opt/app/bin/run" gives "/opt/app/bin/".
std::string TPropSaveFile::ProgramFolder() const {
  const std::size_t slash = executablePath_.rfind('/');
  return slash == std::string::npos ? std::string() : executablePath_.substr(0, slash + 1);
}

std::string TPropSaveFile::resolveAgainstProgramFolder(const std::string& name) const {
  return hasFolder(name) ? name : ProgramFolder() + name;
}

// The extension is cut only when the dot comes after the last slash: "/opt/app/run.bin" gives
// "/opt/app/run.ini", while "/opt/app.d/run" gives "/opt/app.d/run.ini". With CompressFile the
// suffix is ".ini.compress".
std::string TPropSaveFile::defaultFileName() const {
  std::string base = executablePath_;
  const std::size_t slash = base.rfind('/');
  const std::size_t dot = base.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
  return base + (compressFile_ ? ".ini.compress" : ".ini");
}

// The order is: the argument as given (not resolved), then the current document's name, then
// FileName resolved against the program folder, then the default name.
std::string TPropSaveFile::chooseFileName(const std::string& argument) const {
  std::string name = argument;
  if (name.empty() && doc_) name = doc_->FileName();
  if (name.empty()) name = fileName_.empty() ? defaultFileName() : resolveAgainstProgramFolder(fileName_);
  return name;
}

void TPropSaveFile::report(const std::string& text) const {
  if (OnMessage) {
    OnMessage(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

// Writes made before any load land in a document made here, in the constructor's default encoding;
// OnGetIniFileEncoding is not asked.
TMemIniFileEx& TPropSaveFile::ensureDocument() {
  if (!doc_) {
    doc_ = std::make_unique<TMemIniFileEx>(chooseFileName({}));
    doc_->SetUseCompress(compressFile_);
  }
  return *doc_;
}

void TPropSaveFile::LoadAtStart() {
  // The handler fills an empty document itself: nothing is read from disk and OnGetIniFileEncoding
  // is not asked.
  if (OnLoadContent) {
    const std::string name = chooseFileName({});
    doc_ = std::make_unique<TMemIniFileEx>(name);
    doc_->SetUseCompress(compressFile_);
    OnLoadContent(*this);
    return;
  }
  LoadFile({});
}

std::optional<TextEncoding> TPropSaveFile::newDocument(const std::string& name) {
  // The old document is freed before the new one is built, so two never exist at once.
  doc_.reset();
  std::optional<TextEncoding> encoding;
  if (OnGetIniFileEncoding) OnGetIniFileEncoding(encoding);
  // An unanswered request means Ansi here. The raw answer, nullopt included, is returned so
  // LoadContent can pass it on to decodeText.
  doc_ = std::make_unique<TMemIniFileEx>(name, encoding.value_or(TextEncoding::Ansi));
  doc_->SetUseCompress(compressFile_);
  // A refusal from an earlier load does not carry over to the new file.
  refusedFile_.clear();
  return encoding;
}

void TPropSaveFile::LoadFile(const std::string& fileName) {
  const std::string name = chooseFileName(fileName);
  // A missing file gives an empty document under that name with no message; the first save creates
  // the file.
  if (!fileExists(name)) {
    newDocument(name);
    return;
  }
  std::string bytes;
  try {
    bytes = readWholeFile(name);
  } catch (const FileError&) {
    // Unreadable, a folder, or beyond any sane size: nothing of it is used.
    newDocument(name);
    report(cannotOpenFileMessage(name));
    return;
  }
  LoadContent(name, std::move(bytes));
}

void TPropSaveFile::LoadContent(const std::string& name, std::string bytes) {
  // Always starts from a fresh document, and this also resets refusedFile_.
  const std::optional<TextEncoding> encoding = newDocument(name);
  TextEncoding found = TextEncoding::Ansi;
  // A stream that inflates ends the load here. One that does not is reported and marked refused,
  // then falls through to the plain reading.
  if (compressFile_) {
    if (auto inflated = inflateStream(bytes)) {
      // Each copy goes as soon as the next exists: a file near the size cap
      // holds three of them.
      std::string().swap(bytes);
      std::string text = cp1252ToUtf8(*inflated);
      inflated.reset();
      doc_->SetContentAsString(text);
      // A valid stream of random bytes or of empty text is still no plan:
      // starting on it silently would write over the file at exit. Nor is
      // one with more sections than any plan holds.
      if (doc_->Overfull() || (IsOwnDocument && !IsOwnDocument(*doc_))) {
        // The store goes on with an empty document; refusedFile_ makes the first save over this
        // name keep the old bytes first.
        doc_->Clear();
        report(notOwnDocumentMessage(name));
        refusedFile_ = name;
      }
      return;
    }
    report(cannotOpenFileMessage(name));
    // refusedFile_ stays set even when the plain reading below is accepted, so the first save over
    // that file still backs it up.
    refusedFile_ = name;
  }
  // The plain reading: also what a compressing store keeps of a file that
  // does not inflate, so a plain INI file still loads.
  const std::string text = decodeText(bytes, encoding, &found);
  doc_->SetEncoding(found);
  doc_->SetContentAsString(text);
  if (doc_->Overfull() || (IsOwnDocument && !IsOwnDocument(*doc_))) {
    doc_->Clear();
    if (!compressFile_) report(notOwnDocumentMessage(name));  // a compressing store has said why already
    refusedFile_ = name;
  }
}

// With no document there is nothing to write. The new name is taken before the DisableAll check,
// so a disabled store still switches names.
bool TPropSaveFile::SaveFile(const std::string& fileName) {
  if (!doc_) return true;
  const std::string previousFileName = fileName_;
  const std::string previousDocName = doc_->FileName();
  if (!fileName.empty()) SetFileName(fileName);
  if (disableAll_) return true;
  // A FileName without a folder goes to the program folder. A name with a folder was already given
  // to the document by SetFileName.
  if (!fileName_.empty() && !hasFolder(fileName_)) doc_->Rename(ProgramFolder() + fileName_);
  try {
    // The backup comes first so the refused bytes exist somewhere before UpdateFile replaces the
    // file; its FileError is caught below like a failed write.
    keepRefusedFile(doc_->FileName());
    doc_->UpdateFile();
  } catch (const FileError&) {
    // A "save as" that failed must not redirect the exit save to a place that
    // cannot be written: the store stays on the file it had.
    if (!fileName.empty()) {
      fileName_ = previousFileName;
      doc_->Rename(previousDocName);
    }
    throw;
  }
  return true;
}

bool TPropSaveFile::SaveFileSilent(const std::string& fileName) {
  return SaveFile(fileName);
}

// Matches only the identical string, with no path normalisation. If keepBackup throws,
// refusedFile_ stays set and the next save tries again.
void TPropSaveFile::keepRefusedFile(const std::string& fileName) {
  if (refusedFile_.empty() || fileName != refusedFile_) return;
  keepBackup(refusedFile_);
  refusedFile_.clear();
}

std::string TPropSaveFile::GetFileName() const {
  return doc_ ? doc_->FileName() : std::string();
}

void TPropSaveFile::Close() {
  // closed_ is set before the save, so a handler that throws or calls Close again cannot cause a
  // second save.
  if (closed_) return;
  closed_ = true;
  if (!disableAll_) {
    try {
      if (OnSaveContent) {
        OnSaveContent(*this);
      } else {
        SaveFile({});
      }
    } catch (const std::exception& e) {
      report(e.what());
    }
  }
  // The document is freed even after a failed save. A later write creates a new one through
  // ensureDocument, but Close will not save it.
  doc_.reset();
}

std::string TPropSaveFile::GetContentAsString() const {
  return doc_ ? doc_->GetContentAsString() : std::string();
}

void TPropSaveFile::SetContentAsString(std::string_view text) {
  ensureDocument().SetContentAsString(text);
}

// Unlike SaveFile, this does not pass through keepRefusedFile.
void TPropSaveFile::UpdateFile() {
  ensureDocument().UpdateFile();
}

// Without a document every query is false and every deletion does nothing.
bool TPropSaveFile::SectionExists(std::string_view section) const {
  return doc_ && doc_->SectionExists(section);
}

bool TPropSaveFile::ValueExists(std::string_view section, std::string_view ident) const {
  return doc_ && doc_->ValueExists(section, ident);
}

void TPropSaveFile::EraseSection(std::string_view section) {
  if (doc_) doc_->EraseSection(section);
}

void TPropSaveFile::DeleteKey(std::string_view section, std::string_view ident) {
  if (doc_) doc_->DeleteKey(section, ident);
}

// The kind of the default decides how the stored text is parsed, and text that does not parse
// keeps the default: a default of int64_t 5 with stored "abc" gives 5. OnReadValue sees every
// result, defaults included.
Variant TPropSaveFile::ReadVariant(std::string_view section, std::string_view ident, const Variant& defaultValue) {
  const std::string* stored = doc_ ? doc_->FindValue(section, ident) : nullptr;
  Variant value = defaultValue;
  if (std::holds_alternative<bool>(defaultValue)) {
    if (stored) {
      // Any nonzero integer is true: stored "2" gives true.
      if (const auto i = parseInteger(*stored)) value = *i != 0;
    }
  } else if (std::holds_alternative<std::int64_t>(defaultValue)) {
    if (stored) {
      if (const auto i = parseInteger(*stored)) value = static_cast<std::int64_t>(*i);
    }
  } else if (std::holds_alternative<double>(defaultValue)) {
    if (stored) {
      if (const auto d = parseFloat(*stored)) value = *d;
    }
  } else if (std::holds_alternative<DateTime>(defaultValue)) {
    if (stored) {
      if (const auto t = parseDateTime(*stored)) value = *t;
    }
  } else if (stored) {
    value = unescapeTabs(*stored);
  } else if (const auto* s = std::get_if<std::string>(&defaultValue)) {
    value = unescapeTabs(*s);
  }
  if (OnReadValue) OnReadValue(std::string(section), std::string(ident), value);
  return value;
}

void TPropSaveFile::WriteVariant(std::string_view section, std::string_view ident, Variant value) {
  // The handler runs first, so it may change the kind or turn the value into Null, which deletes
  // the key.
  if (OnWriteValue) OnWriteValue(std::string(section), std::string(ident), value);
  if (std::holds_alternative<Null>(value)) {
    DeleteKey(section, ident);
    return;
  }
  const bool isText = std::holds_alternative<std::string>(value);
  ensureDocument().WriteString(section, ident, isText ? escapeTabs(std::get<std::string>(value)) : asText(value));
}

std::string TPropSaveFile::ReadString(std::string_view section, std::string_view ident, std::string_view defaultValue) {
  // asText formats whatever kind OnReadValue left behind.
  return asText(ReadVariant(section, ident, std::string(defaultValue)));
}

void TPropSaveFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
  WriteVariant(section, ident, std::string(value));
}

std::int32_t TPropSaveFile::ReadInteger(std::string_view section, std::string_view ident, std::int32_t defaultValue) {
  const auto i = asInteger(ReadVariant(section, ident, std::int64_t{defaultValue}));
  // The 64-bit value keeps only its low 32 bits in the cast.
  return i ? static_cast<std::int32_t>(*i) : defaultValue;
}

void TPropSaveFile::WriteInteger(std::string_view section, std::string_view ident, std::int32_t value) {
  WriteVariant(section, ident, std::int64_t{value});
}

std::uint16_t TPropSaveFile::ReadWord(std::string_view section, std::string_view ident, std::uint16_t defaultValue) {
  const auto i = asInteger(ReadVariant(section, ident, std::int64_t{defaultValue}));
  // Only the low 16 bits remain: a stored 70000 gives 4464.
  return i ? static_cast<std::uint16_t>(*i) : defaultValue;
}

void TPropSaveFile::WriteWord(std::string_view section, std::string_view ident, std::uint16_t value) {
  WriteVariant(section, ident, std::int64_t{value});
}

bool TPropSaveFile::ReadBool(std::string_view section, std::string_view ident, bool defaultValue) {
  const auto i = asInteger(ReadVariant(section, ident, defaultValue));
  return i ? *i != 0 : defaultValue;
}

void TPropSaveFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteVariant(section, ident, value);
}

double TPropSaveFile::ReadFloat(std::string_view section, std::string_view ident, double defaultValue) {
  // An unconvertible result, such as a Null from OnReadValue, gives the default.
  return asDouble(ReadVariant(section, ident, defaultValue)).value_or(defaultValue);
}

void TPropSaveFile::WriteFloat(std::string_view section, std::string_view ident, double value) {
  WriteVariant(section, ident, value);
}

DateTime TPropSaveFile::ReadDateTime(std::string_view section, std::string_view ident, DateTime defaultValue) {
  const Variant v = ReadVariant(section, ident, defaultValue);
  if (const auto* t = std::get_if<DateTime>(&v)) return *t;
  // A string from the handler is parsed as a date; plain numbers become a day count below.
  if (const auto* s = std::get_if<std::string>(&v)) return parseDateTime(*s).value_or(defaultValue);
  if (const auto d = asDouble(v)) return DateTime{*d};
  return defaultValue;
}

void TPropSaveFile::WriteDateTime(std::string_view section, std::string_view ident, DateTime value) {
  WriteVariant(section, ident, value);
}

void TPropSaveFile::WriteStrings(std::string_view section, const std::vector<std::string>& list) {
  // The count is written as int32, then one key per item; higher items from an older, longer list
  // stay.
  WriteInteger(section, "ItemsCount", static_cast<std::int32_t>(list.size()));
  for (std::size_t i = 0; i < list.size(); ++i) WriteString(section, itemKey(i), list[i]);
}

void TPropSaveFile::ReadStrings(std::string_view section, std::vector<std::string>& list) {
  if (!ValueExists(section, "ItemsCount")) return;
  const std::int32_t stored = ReadInteger(section, "ItemsCount", 0);
  // The list runs from Item0 to the last item the count names, a missing
  // item reading empty, so a list written with gaps keeps its length. A
  // count beyond any list this program keeps comes from a damaged file;
  // taken literally it could ask for billions of empty items, so such a list
  // ends at its last item present, and never outgrows its section.
  const long long wanted = stored < 0 ? 0 : stored;
  long long count = wanted;
  // Up to the limit the count is taken as it is: a count of 5 with only Item0 and Item3 gives five
  // strings, three of them empty. Beyond it, a count of 1,000,000 whose last item is Item9, in a
  // section of 11 entries, gives min(10, 11) = 10.
  if (wanted > kPlainListLength) {
    const long long entries = doc_ ? static_cast<long long>(doc_->EntryCount(section)) : 0;
    // EntryCount includes ItemsCount and bare lines, so it only bounds the list and never sets its
    // exact length.
    count = std::min((doc_ ? doc_->LastListItem(section, wanted) : -1) + 1, entries);
  }
  list.clear();
  list.reserve(static_cast<std::size_t>(count));
  for (long long i = 0; i < count; ++i) list.push_back(ReadString(section, itemKey(static_cast<std::size_t>(i)), ""));
}

void TPropSaveFile::DeleteStrings(std::string_view section) {
  if (!doc_) return;
  // The count must be read before ItemsCount is deleted; only Item0 to Item<count-1> are removed.
  const std::int32_t count = ReadInteger(section, "ItemsCount", 0);
  doc_->DeleteListItems(section, count);
  DeleteKey(section, "ItemsCount");
}

void TPropSaveFile::WriteFont(std::string_view section, const FontData& font, double scaleRatio) {
  // The file holds unscaled sizes: a Height of 24 at ratio 1.5 is stored as 16.
  const double ratio = sanitizedRatio(scaleRatio);
  WriteInteger(section, "FontCharset", font.Charset);
  WriteInteger(section, "FontColor", font.Color);
  WriteString(section, "FontName", font.Name);
  WriteInteger(section, "FontHeight", roundHalfEvenClamped(font.Height / ratio));
  WriteInteger(section, "FontSize", roundHalfEvenClamped(font.Size / ratio));
  // Only the four style bits listed for FontData.Style are kept.
  WriteInteger(section, "FontStyle", font.Style & 0x0F);
}

void TPropSaveFile::ReadFont(std::string_view section, FontData& font, double scaleRatio) {
  const double ratio = sanitizedRatio(scaleRatio);
  font.Charset = ReadInteger(section, "FontCharset", font.Charset);
  font.Color = ReadInteger(section, "FontColor", font.Color);
  font.Name = ReadString(section, "FontName", font.Name);
  // Height wins; Size is read only when no Height is stored, so a stored Height leaves font.Size
  // untouched. A stored 16 at ratio 1.5 gives 24.
  if (ValueExists(section, "FontHeight")) {
    font.Height = roundHalfEvenClamped(ReadInteger(section, "FontHeight", font.Height) * ratio);
  } else if (ValueExists(section, "FontSize")) {
    font.Size = roundHalfEvenClamped(ReadInteger(section, "FontSize", font.Size) * ratio);
  }
  // A missing style leaves the font's style as it was.
  if (ValueExists(section, "FontStyle")) font.Style = ReadInteger(section, "FontStyle", font.Style) & 0x0F;
}

void TPropSaveFile::DeleteFont(std::string_view section) {
  // These are the six keys WriteFont writes; the section itself stays.
  for (const char* key : {"FontCharset", "FontColor", "FontName", "FontHeight", "FontSize", "FontStyle"}) {
    DeleteKey(section, key);
  }
}

}  // namespace kinetra::store
