// Feeds arbitrary bytes through everything that reads a property file: the
// compressed and the plain load, the text decoders and every typed read, and
// checks the properties a damaged file must not break (the text form is
// stable, a compressed save reads back as it was, a plan's assignment keeps
// only checks that can be measured and writes back as it read).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "assign/assignment.h"
#include "store/prop_save_file.h"
#include "store/zlib_stream.h"

namespace {

using namespace kinetra::store;

std::string scratchFile;

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

void check(bool ok, const char* what) {
  if (!ok) broken(what);
}

// Every typed read on what the file gave, bounded so one input stays quick.
void readEverything(TPropSaveFile& store) {
  const std::vector<std::string> sections = store.IniFile()->ReadSections();
  std::size_t reads = 0;
  for (const std::string& section : sections) {
    if (++reads > 64) break;
    std::vector<std::string> list{"untouched"};
    store.ReadStrings(section, list);
    // Gaps read empty, but a count no list of the program reaches ends at
    // the last item present.
    check(list.size() <= 4096 || list.size() <= store.IniFile()->EntryCount(section), "list bounded");
    FontData font;
    store.ReadFont(section, font, 1.5);
    for (const std::string& key : store.IniFile()->ReadSection(section)) {
      if (++reads > 512) break;
      const std::string text = store.ReadString(section, key, "d_#9_");
      (void)store.ReadInteger(section, key, -1);
      (void)store.ReadWord(section, key, 7);
      (void)store.ReadBool(section, key, true);
      (void)store.ReadFloat(section, key, 0.5);
      (void)store.ReadDateTime(section, key, DateTime{1.0});
      (void)store.ReadVariant(section, key, Variant{});
      // What was read writes back and reads the same, except where a raw TAB
      // in the file follows "_#9": escaping that TAB forms an escape one
      // character early, the format's own known loss.
      check(store.ValueExists(foldCase(section), foldCase(key)), "folded names find the key");
      store.WriteString(section, key, text);
      if (text.find("_#9\t") == std::string::npos) {
        check(store.ReadString(section, key, "") == text, "string write/read");
        // The document keeps a value exactly, blanks included.
        store.WriteString(section, key, " " + text + " ");
        check(store.ReadString(section, key, "") == " " + text + " ", "exact value");
      }
    }
    store.DeleteStrings(section);
    store.DeleteFont(section);
  }
}

void loadAndRead(std::string_view bytes, bool compress) {
  TPropSaveFile store;
  store.SetDisableAll(true);  // never write back over the scratch file
  store.SetCompressFile(compress);
  int messages = 0;
  store.OnMessage = [&](const std::string&) { ++messages; };
  store.LoadFile(scratchFile);
  check(messages <= 1, "at most one message per load");
  check(store.IniFile() != nullptr, "a document after load");

  const std::string content = store.GetContentAsString();
  TMemIniFileEx again;
  again.SetContentAsString(content);
  check(again.GetContentAsString() == content, "text form is stable");

  if (compress && messages == 0) {
    // Loaded from a zlib stream, so every character fits the code page and a
    // compressed save must give the same document back.
    const std::string packed = store.IniFile()->FileBytes();
    const auto inflated = inflateStream(packed);
    check(inflated.has_value(), "own stream inflates");
    TMemIniFileEx reread;
    reread.SetContentAsString(cp1252ToUtf8(*inflated));
    check(reread.GetContentAsString() == content, "compressed save round trip");
  }
  (void)bytes;
  readEverything(store);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* base =
      access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  scratchFile = std::string(base) + "/kinetra-store-fuzz-" + std::to_string(getpid()) + ".ini";
  std::atexit([] { std::remove(scratchFile.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The code-page decoders.
  check(utf8ToCp1252(cp1252ToUtf8(bytes)) == bytes, "Windows-1252 round trip");
  TextEncoding found = TextEncoding::Ansi;
  const std::string text = decodeText(bytes, std::nullopt, &found);
  check(decodeText(encodeText(text, found), std::nullopt) == text, "plain encoding round trip");

  // The raw parser on the bytes as they are.
  TMemIniFileEx doc;
  doc.SetContentAsString(bytes);
  const std::string content = doc.GetContentAsString();
  doc.SetContentAsString(content);
  check(doc.GetContentAsString() == content, "raw text form is stable");

  // Both load paths, through a real file.
  {
    std::ofstream out(scratchFile, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  loadAndRead(bytes, true);
  loadAndRead(bytes, false);

  // The plan's assignment, read as the program reads it: whatever it keeps
  // can be measured, and writes and reads back as it was.
  TPropSaveFile plan;
  plan.SetDisableAll(true);
  plan.SetContentAsString(text);
  const kinetra::assign::ReadResult read = kinetra::assign::readAssignment(plan);
  if (read.assignment) {
    for (const kinetra::assign::Check& c : read.assignment->checks)
      check(!kinetra::assign::checkProblem(c), "a kept check can be measured");
    TPropSaveFile again;
    again.SetDisableAll(true);
    again.SetContentAsString("");
    kinetra::assign::writeAssignment(again, read.assignment);
    const kinetra::assign::ReadResult back = kinetra::assign::readAssignment(again);
    check(back.problem.empty() && back.assignment == read.assignment, "assignment round trip");
  }
  return 0;
}
