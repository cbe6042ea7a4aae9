#pragma once
// The property file store: one INI document held wholly in memory, read from
// and written to one file. The main window owns the program's one store; every
// window's saver reads and writes its sections here, so one file holds the
// state of the whole program.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "store/file_io.h"
#include "store/ini_document.h"
#include "store/text_codec.h"
#include "store/value_format.h"

namespace kinetra::store {

// A typed value as the store reads and writes it. The alternative chooses the
// encoding: integers of every width go through int64_t (written as their low
// 32 bits), floats of every width through double; null deletes the key.
struct Null {
  friend bool operator==(Null, Null) { return true; }
};
using Variant = std::variant<Null, bool, std::int64_t, double, DateTime, std::string>;

// What the store keeps of a font (no toolkit type here; the savers map it).
struct FontData {
  int Charset = 1;  // default character set
  std::int32_t Color = 0;
  std::string Name;
  int Height = 0;
  int Size = 0;
  int Style = 0;  // 1 bold, 2 italic, 4 underline, 8 strike-out
  friend bool operator==(const FontData&, const FontData&) = default;
};

class TPropSaveFile {
 public:
  using NotifyEvent = std::function<void(TPropSaveFile& sender)>;
  using ValueEvent = std::function<void(const std::string& section, const std::string& ident, Variant& value)>;
  using EncodingEvent = std::function<void(std::optional<TextEncoding>& encoding)>;
  // Receives the texts a user must see: 'Cannot open file "…".' on load, and
  // a failed write at Close (system error text, line break, [file name]).
  using MessageEvent = std::function<void(const std::string& text)>;
  using DocumentTest = std::function<bool(const TMemIniFileEx& document)>;

  TPropSaveFile();
  // Close()s the store: the exit save, unless DisableAll.
  ~TPropSaveFile();
  TPropSaveFile(const TPropSaveFile&) = delete;
  TPropSaveFile& operator=(const TPropSaveFile&) = delete;

  // --- properties ---
  const std::string& FileName() const { return fileName_; }
  // With a document, gives it the new name too (no reload).
  void SetFileName(std::string name);
  bool CompressFile() const { return compressFile_; }
  void SetCompressFile(bool on);
  bool DisableAll() const { return disableAll_; }
  void SetDisableAll(bool on) { disableAll_ = on; }
  bool UseAsGlobalFile() const { return useAsGlobalFile_; }
  void SetUseAsGlobalFile(bool on);
  // The store registered with UseAsGlobalFile, or nullptr.
  static TPropSaveFile* GlobalFile();

  NotifyEvent OnLoadContent;           // replaces the automatic load of LoadAtStart
  NotifyEvent OnSaveContent;           // replaces the automatic save of Close
  ValueEvent OnReadValue;              // after every typed read, with the value about to be returned
  ValueEvent OnWriteValue;             // before every typed write; may turn the value into Null
  EncodingEvent OnGetIniFileEncoding;  // encoding of an uncompressed file
  MessageEvent OnMessage;              // without a handler, messages go to stderr
  // Whether an inflated document is one of the owner's (a plan). One that is
  // not is refused on load: reported (notOwnDocumentMessage), and the store
  // goes on with an empty document. Unset: every document is taken.
  DocumentTest IsOwnDocument;

  // Says `text` the way the store says its own messages: OnMessage, else stderr.
  void report(const std::string& text) const;

  // Sets the executable's path; its folder resolves names without a folder,
  // and it gives the default file name. Taken from the running process by default.
  void SetExecutablePath(std::string path);
  // The executable's folder, ending in '/'.
  std::string ProgramFolder() const;

  // --- loading and saving ---
  // The load when the owner has been built: OnLoadContent on an empty
  // document if set, else LoadFile("").
  void LoadAtStart();
  // Replaces the document by the chosen file's content. A missing file is an
  // empty document. With CompressFile, a file that does not inflate is
  // reported ('Cannot open file "…".') and keeps its plain reading. A file
  // refused in either way is kept: the first save over it moves its bytes to
  // the backup (keepBackup) before the file is replaced.
  void LoadFile(const std::string& fileName = {});
  // The same for bytes the caller has read from `fileName`: the document
  // (and every message) LoadFile would make of a file holding them. A check
  // of a file's bytes thus says what loading those very bytes will do.
  void LoadContent(const std::string& fileName, std::string bytes);
  // A non-empty name becomes FileName from now on. Unless DisableAll, writes
  // the document (atomically). Returns true; a refused write throws FileError,
  // leaves the old file intact and keeps the store on its previous name.
  bool SaveFile(const std::string& fileName = {});
  bool SaveFileSilent(const std::string& fileName = {});
  // Before `fileName` is written over: when it is the file this store refused
  // on load, its bytes go to the backup first (once). Throws FileError.
  void keepRefusedFile(const std::string& fileName);
  // The document's file name (with folder), or empty without a document.
  std::string GetFileName() const;
  // The save at exit (OnSaveContent, else SaveFile("")) unless DisableAll,
  // then the document is freed. Errors go to OnMessage. Runs once.
  void Close();

  TMemIniFileEx* IniFile() { return doc_.get(); }
  const TMemIniFileEx* IniFile() const { return doc_.get(); }
  std::string GetContentAsString() const;
  void SetContentAsString(std::string_view text);
  // Writes the document to its current name, as SaveFile does but without
  // the name handling and without looking at DisableAll. Throws FileError.
  void UpdateFile();

  // --- queries and deletions ---
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view ident) const;
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view ident);

  // --- typed reads and writes; a missing or unparsable value gives the default ---
  Variant ReadVariant(std::string_view section, std::string_view ident, const Variant& defaultValue);
  void WriteVariant(std::string_view section, std::string_view ident, Variant value);

  std::string ReadString(std::string_view section, std::string_view ident, std::string_view defaultValue);
  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  std::int32_t ReadInteger(std::string_view section, std::string_view ident, std::int32_t defaultValue);
  void WriteInteger(std::string_view section, std::string_view ident, std::int32_t value);
  std::uint16_t ReadWord(std::string_view section, std::string_view ident, std::uint16_t defaultValue);
  void WriteWord(std::string_view section, std::string_view ident, std::uint16_t value);
  bool ReadBool(std::string_view section, std::string_view ident, bool defaultValue);
  void WriteBool(std::string_view section, std::string_view ident, bool value);
  double ReadFloat(std::string_view section, std::string_view ident, double defaultValue);
  void WriteFloat(std::string_view section, std::string_view ident, double value);
  DateTime ReadDateTime(std::string_view section, std::string_view ident, DateTime defaultValue);
  void WriteDateTime(std::string_view section, std::string_view ident, DateTime value);

  // "ItemsCount", then "Item0", "Item1", … Writing does not remove items
  // beyond the new count; erase the section first for that.
  void WriteStrings(std::string_view section, const std::vector<std::string>& list);
  // Leaves `list` as it is when "ItemsCount" is missing.
  void ReadStrings(std::string_view section, std::vector<std::string>& list);
  void DeleteStrings(std::string_view section);

  void WriteFont(std::string_view section, const FontData& font, double scaleRatio = 1.0);
  void ReadFont(std::string_view section, FontData& font, double scaleRatio = 1.0);
  void DeleteFont(std::string_view section);

 private:
  std::string chooseFileName(const std::string& argument) const;
  std::string resolveAgainstProgramFolder(const std::string& name) const;
  std::string defaultFileName() const;
  TMemIniFileEx& ensureDocument();
  // A new empty document named `name`; returns the encoding the owner asked for.
  std::optional<TextEncoding> newDocument(const std::string& name);

  std::string fileName_;
  bool compressFile_ = false;
  bool disableAll_ = false;
  bool useAsGlobalFile_ = false;
  bool closed_ = false;
  std::string refusedFile_;  // loaded, refused, not yet kept as the backup
  std::string executablePath_;
  std::unique_ptr<TMemIniFileEx> doc_;
};

// The message for a file that cannot be opened, with the name filled in.
std::string cannotOpenFileMessage(const std::string& fileName);
// The message for a file that inflates but holds none of the owner's document.
std::string notOwnDocumentMessage(const std::string& fileName);

}  // namespace kinetra::store
