#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "store/file_io.h"
#include "store/prop_save_file.h"
#include "store/zlib_stream.h"

namespace kinetra::store {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A store set up as the program's: "default.ini", compressed, in a program
// folder of its own; messages are collected instead of shown.
class StoreFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kinetra-store-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::unique_ptr<TPropSaveFile> makeStore(bool compress = true) {
    auto store = std::make_unique<TPropSaveFile>();
    store->SetExecutablePath((dir_ / "kinetra").string());
    store->SetFileName("default.ini");
    store->SetCompressFile(compress);
    store->OnMessage = [this](const std::string& text) { messages_.push_back(text); };
    return store;
  }
  fs::path working() const { return dir_ / "default.ini"; }
  Strings filesInFolder() const {
    Strings names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  Strings messages_;
};

// ---- typed values, in memory ----

TEST(PropSaveFileValues, TypedReadsOfStoredText) {
  TPropSaveFile store;
  store.SetContentAsString(
      "[S]\nhex=0x1F\nword=True\ntwo=2\nzero=0\njunk=12a\nneg=-7\nfloat=2.5\nwide=70000\ndate=2023-03-15 12:00:00\n");
  store.SetDisableAll(true);
  EXPECT_EQ(store.ReadInteger("S", "hex", 0), 31);
  EXPECT_EQ(store.ReadInteger("S", "junk", 42), 42);
  EXPECT_EQ(store.ReadInteger("S", "missing", 42), 42);
  EXPECT_EQ(store.ReadInteger("S", "neg", 0), -7);
  EXPECT_FALSE(store.ReadBool("S", "word", false));
  EXPECT_TRUE(store.ReadBool("S", "word", true));
  EXPECT_TRUE(store.ReadBool("S", "two", false));
  EXPECT_FALSE(store.ReadBool("S", "zero", true));
  EXPECT_TRUE(store.ReadBool("S", "hex", false));
  EXPECT_EQ(store.ReadWord("S", "neg", 1), 65529);  // as the 16-bit pattern
  EXPECT_EQ(store.ReadWord("S", "wide", 1), 70000 - 65536);
  EXPECT_DOUBLE_EQ(store.ReadFloat("S", "float", 0.0), 2.5);
  EXPECT_DOUBLE_EQ(store.ReadFloat("S", "neg", 0.0), -7.0);
  EXPECT_DOUBLE_EQ(store.ReadFloat("S", "word", 9.5), 9.5);
  EXPECT_EQ(store.ReadDateTime("S", "date", {}), DateTime{45000.5});
  EXPECT_EQ(store.ReadDateTime("S", "junk", DateTime{7.0}), DateTime{7.0});
}

TEST(PropSaveFileValues, WritesAsTheEncodingsDefine) {
  TPropSaveFile store;
  store.SetDisableAll(true);
  store.WriteBool("S", "b", true);
  store.WriteBool("S", "f", false);
  store.WriteInteger("S", "i", -12);
  store.WriteWord("S", "w", 65535);
  store.WriteFloat("S", "x", 1.5e20);
  store.WriteDateTime("S", "d", DateTime{45000.0});
  store.WriteString("S", "s", "  v  ");
  store.WriteVariant("S", "big", std::int64_t{0x100000005});  // cut to its low 32 bits
  EXPECT_EQ(store.GetContentAsString(),
            "[S]\r\nb=1\r\nf=0\r\ni=-12\r\nw=65535\r\nx=1.5E20\r\nd=2023-03-15\r\ns=  v  \r\nbig=5\r\n\r\n");
  EXPECT_EQ(store.ReadString("S", "b", ""), "1");
  // Kept exactly while the program runs; the file's reading trims it.
  EXPECT_EQ(store.ReadString("S", "s", ""), "  v  ");
  store.SetContentAsString(store.GetContentAsString());
  EXPECT_EQ(store.ReadString("S", "s", ""), "v");
  EXPECT_EQ(store.ReadWord("S", "w", 0), 65535);
  EXPECT_DOUBLE_EQ(store.ReadFloat("S", "x", 0), 1.5e20);
  EXPECT_EQ(store.ReadDateTime("S", "d", {}), DateTime{45000.0});
}

TEST(PropSaveFileValues, TabEscapeThroughTheStore) {
  TPropSaveFile store;
  store.SetDisableAll(true);
  store.WriteString("S", "t", "a\tb");
  EXPECT_EQ(store.IniFile()->ReadString("S", "t", ""), "a_#9_b");
  EXPECT_EQ(store.ReadString("S", "t", ""), "a\tb");
  // A leading or trailing TAB survives a file round trip because it is escaped.
  store.WriteString("S", "edge", "\tx\t");
  TPropSaveFile reread;
  reread.SetDisableAll(true);
  reread.SetContentAsString(store.GetContentAsString());
  EXPECT_EQ(reread.ReadString("S", "edge", ""), "\tx\t");
  // Stored text and the default both go through the reverse replacement.
  reread.SetContentAsString("[S]\nu=x_#9_y\n");
  EXPECT_EQ(reread.ReadString("S", "u", ""), "x\ty");
  EXPECT_EQ(reread.ReadString("S", "missing", "d_#9_e"), "d\te");
}

TEST(PropSaveFileValues, NullDeletesAndTheValueEventsSeeEveryValue) {
  TPropSaveFile store;
  store.SetDisableAll(true);
  store.WriteInteger("S", "keep", 1);
  store.WriteInteger("S", "gone", 2);
  store.WriteVariant("S", "gone", Null{});
  EXPECT_FALSE(store.ValueExists("S", "gone"));

  store.OnWriteValue = [](const std::string&, const std::string& ident, Variant& v) {
    if (ident == "secret") v = Null{};
  };
  store.WriteString("S", "secret", "x");
  store.WriteString("S", "keep", "y");
  EXPECT_FALSE(store.ValueExists("S", "secret"));
  EXPECT_EQ(store.ReadString("S", "keep", ""), "y");

  Strings seen;
  store.OnReadValue = [&](const std::string& section, const std::string& ident, Variant& v) {
    seen.push_back(section + "." + ident);
    if (ident == "keep") v = std::int64_t{77};
  };
  EXPECT_EQ(store.ReadInteger("S", "keep", 0), 77);
  EXPECT_EQ(store.ReadString("S", "keep", ""), "77");
  EXPECT_EQ(store.ReadBool("S", "absent", true), true);
  EXPECT_EQ(seen, (Strings{"S.keep", "S.keep", "S.absent"}));
}

TEST(PropSaveFileValues, StringListsAndStaleItems) {
  TPropSaveFile store;
  store.SetDisableAll(true);
  store.WriteStrings("L", {"a", "b", "c"});
  store.WriteStrings("L", {"z"});
  // The shorter list leaves the old tail in the file; the count decides.
  EXPECT_TRUE(store.ValueExists("L", "Item1"));
  EXPECT_TRUE(store.ValueExists("L", "Item2"));
  Strings list{"old"};
  store.ReadStrings("L", list);
  EXPECT_EQ(list, (Strings{"z"}));

  store.EraseSection("L");
  store.WriteStrings("L", {"z"});
  EXPECT_EQ(store.IniFile()->ReadSection("L"), (Strings{"ItemsCount", "Item0"}));

  // Without "ItemsCount" the target stays as it was.
  Strings untouched{"keep"};
  store.SetContentAsString("[NoCount]\nItem0=x\n[Gap]\nItemsCount=3\nItem0=a\nItem2=c\n");
  store.ReadStrings("NoCount", untouched);
  EXPECT_EQ(untouched, (Strings{"keep"}));
  store.DeleteStrings("Gap");
  EXPECT_EQ(store.IniFile()->EntryCount("Gap"), 0u);
}

// The list runs from Item0 to the last item its count names, whatever is
// missing in between or after; only a count no list of the program reaches
// ends at the last item present.
TEST(PropSaveFileValues, ListsWithGapsKeepTheirLength) {
  struct Case {
    const char* section;
    Strings expected;
  };
  const Case cases[] = {
      {"[L]\nItemsCount=7\nItem0=a\nItem6=Yes\n", {"a", "", "", "", "", "", "Yes"}},
      {"[L]\nItemsCount=3\nItem2=c\n", {"", "", "c"}},
      {"[L]\nItemsCount=4\nItem0=a\n", {"a", "", "", ""}},
      {"[L]\nitemscount=2\nITEM1=b\nItem0=a\nItem1=second b\n", {"a", "b"}},
      {"[L]\nItemsCount=2\nItem0=a\nItem5=beyond\nItem01=not an item\n", {"a", ""}},
      {"[L]\nItemsCount=0\nItem0=a\n", {}},
      {"[L]\nItemsCount=-5\nItem0=a\n", {}},
      {"[L]\nItemsCount=junk\nItem0=a\n", {}},
      {"[L]\nItemsCount=2000000000\nItem0=a\nItem2=c\n", {"a", "", "c"}},
      {"[L]\nItemsCount=2000000000\nItem0=a\nItem1999999999=z\n", {"a", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    TPropSaveFile store;
    store.SetDisableAll(true);
    store.SetContentAsString(c.section);
    Strings list{"old"};
    store.ReadStrings("L", list);
    EXPECT_EQ(list, c.expected);
  }
  TPropSaveFile store;
  store.SetDisableAll(true);
  store.SetContentAsString("[L]\nItemsCount=4096\nItem0=a\n[H]\nItemsCount=4097\nItem0=a\n");
  Strings list;
  store.ReadStrings("L", list);
  EXPECT_EQ(list.size(), 4096u);
  store.ReadStrings("H", list);
  EXPECT_EQ(list, (Strings{"a"}));
  store.DeleteStrings("L");
  EXPECT_EQ(store.IniFile()->EntryCount("L"), 0u);
}

TEST(PropSaveFileValues, FontsScaleAndRoundHalfToEven) {
  TPropSaveFile store;
  store.SetDisableAll(true);
  const FontData font{0, 0x00FF00, "Tahoma", -11, 5, 1 | 4};
  store.WriteFont("F", font, 2.0);
  EXPECT_EQ(store.GetContentAsString(),
            "[F]\r\nFontCharset=0\r\nFontColor=65280\r\nFontName=Tahoma\r\nFontHeight=-6\r\nFontSize=2\r\nFontStyle="
            "5\r\n\r\n");
  FontData read;
  store.ReadFont("F", read, 2.0);
  EXPECT_EQ(read.Name, "Tahoma");
  EXPECT_EQ(read.Color, 0x00FF00);
  EXPECT_EQ(read.Charset, 0);
  EXPECT_EQ(read.Height, -12);
  EXPECT_EQ(read.Size, 0);  // the height is there, so the size is not read
  EXPECT_EQ(read.Style, 5);

  store.DeleteKey("F", "FontHeight");
  store.ReadFont("F", read, 1.5);
  EXPECT_EQ(read.Size, 3);
  store.DeleteFont("F");
  EXPECT_TRUE(store.IniFile()->ReadSection("F").empty());
  FontData unchanged = font;
  store.ReadFont("F", unchanged, 1.0);
  EXPECT_EQ(unchanged, font);
}

// ---- files ----

TEST_F(StoreFiles, ACompressedFileIsOneZlibStreamOfTheExactText) {
  auto store = makeStore();
  store->LoadFile();
  EXPECT_EQ(store->GetFileName(), working().string());
  store->WriteInteger("A", "x", 1);
  store->WriteString("A", "name", "caf\u00E9 \u20AC");
  ASSERT_TRUE(store->SaveFile());
  const std::string bytes = slurp(working());
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x78);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x9C);
  EXPECT_EQ(bytes, deflateStream("[A]\r\nx=1\r\nname=caf\xE9 \x80\r\n\r\n"));
  EXPECT_EQ(inflateStream(bytes), "[A]\r\nx=1\r\nname=caf\xE9 \x80\r\n\r\n");

  auto again = makeStore();
  again->LoadFile();
  EXPECT_EQ(again->ReadString("A", "name", ""), "caf\u00E9 \u20AC");
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(filesInFolder(), (Strings{"default.ini"}));  // no temporary left behind
  again->SetDisableAll(true);
  store->SetDisableAll(true);
}

TEST_F(StoreFiles, AnEmptyDocumentAndAMissingFile) {
  {
    auto store = makeStore();
    store->LoadFile();  // no file yet: an empty document, no message
    EXPECT_EQ(store->GetContentAsString(), "");
  }  // the exit save writes the empty document
  EXPECT_EQ(inflateStream(slurp(working())), std::string());
  auto store = makeStore();
  store->LoadFile();
  EXPECT_TRUE(store->IniFile()->ReadSections().empty());
  EXPECT_EQ(store->ReadInteger("A", "x", 5), 5);
  EXPECT_TRUE(messages_.empty());
  store->SetDisableAll(true);
}

TEST_F(StoreFiles, APlainIniOpenedWithCompressionOnStillLoads) {
  spit(working(), "[frmBodyPlan_XY]\r\nLeft=20\r\n\r\n[Other]\r\nk=v\r\n");
  auto store = makeStore();
  store->SetDisableAll(true);
  store->LoadFile();
  EXPECT_EQ(messages_, (Strings{"Cannot open file \"" + working().string() + "\"."}));
  EXPECT_EQ(store->ReadInteger("frmBodyPlan_XY", "Left", 0), 20);
  EXPECT_EQ(store->ReadString("Other", "k", ""), "v");
}

TEST_F(StoreFiles, DamagedOrHostileFilesGiveAMessageAndDefaults) {
  const std::string good = deflateStream("[A]\r\nx=1\r\n\r\n");
  std::string flipped = good;
  flipped[4] ^= 0x40;
  // Level 1 builds the oversized stream quickly; any valid stream will do.
  const std::string huge(kMaxInflatedSize + 1, 'x');
  std::string bomb(compressBound(huge.size()), '\0');
  uLongf bombSize = bomb.size();
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(bomb.data()), &bombSize, reinterpret_cast<const Bytef*>(huge.data()),
                      huge.size(), Z_BEST_SPEED),
            Z_OK);
  bomb.resize(bombSize);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"truncated", good.substr(0, good.size() - 3)},
      {"corrupted", flipped},
      {"binary", std::string("\x00\xFF\x13\x37\r\n\x00[", 8)},
      {"inflates beyond the cap", bomb},
  };
  for (const auto& c : cases) {
    messages_.clear();
    spit(working(), c.bytes);
    auto store = makeStore();
    store->SetDisableAll(true);
    store->LoadFile();
    EXPECT_EQ(messages_.size(), 1u) << c.what;
    EXPECT_EQ(store->ReadInteger("A", "x", -1), -1) << c.what;
  }
}

// A valid stream that holds no document of the owner's: refused with a
// message naming the file, the store goes on with an empty document, and the
// first save over the file keeps its bytes as the backup. Also a stream of
// more sections or entries than any plan holds, which would otherwise take
// gigabytes for a few megabytes of file.
TEST_F(StoreFiles, AStreamThatHoldsNoPlanIsRefusedAndKeptAsTheBackup) {
  std::string manySections, manyEntries = "[frmBodyPlan_XY]\r\n";
  for (std::size_t i = 0; i <= TMemIniFileEx::kMaxSections; ++i) manySections += "[" + std::to_string(i) + "]\r\n";
  for (std::size_t i = 0; i <= TMemIniFileEx::kMaxEntries; ++i) manyEntries += "k" + std::to_string(i) + "=1\r\n";
  std::string noise(4000, '\0');
  unsigned seed = 7;
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  const struct {
    const char* what;
    std::string text;
    bool refused;
  } cases[] = {
      {"empty text", "", true},
      {"random bytes", noise, true},
      {"sections of something else", "[Other]\r\nk=v\r\n", true},
      {"more sections than a plan holds", "[frmBodyPlan_XY]\r\n" + manySections, true},
      {"more entries than a plan holds", manyEntries, true},
      {"the main window's bounds", "[frmBodyPlan_XY]\r\nLeft=1\r\n", false},
      {"only a component of the main window", "[FRMBODYPLAN.Grid]\r\nRowCount=120\r\n", false},
  };
  for (const auto& c : cases) {
    messages_.clear();
    fs::remove(working().string() + ".bak");
    const std::string bytes = deflateStream(c.text);
    spit(working(), bytes);
    {
      auto store = makeStore();
      store->IsOwnDocument = [](const TMemIniFileEx& doc) {
        return doc.SectionExists("frmBodyPlan_XY") || doc.HasSectionStartingWith("frmBodyPlan.");
      };
      store->LoadFile();
      if (!c.refused) {
        EXPECT_TRUE(messages_.empty()) << c.what;
        store->SetDisableAll(true);
        continue;
      }
      EXPECT_EQ(messages_, Strings{"The file \"" + working().string() + "\" is not a plan."}) << c.what;
      EXPECT_TRUE(store->IniFile()->ReadSections().empty()) << c.what;
      EXPECT_EQ(slurp(working()), bytes) << c.what;
      store->WriteInteger("frmBodyPlan_XY", "Left", 5);
    }  // the exit save
    EXPECT_EQ(slurp(working().string() + ".bak"), bytes) << c.what;
    EXPECT_EQ(inflateStream(slurp(working())), std::optional<std::string>("[frmBodyPlan_XY]\r\nLeft=5\r\n\r\n"))
        << c.what;
  }
}

// A check of bytes already read (Load, a plan on the command line) must say
// what loading them says: the file is gone before the bytes are judged.
TEST_F(StoreFiles, BytesHandedOverAreJudgedAsTheFileHoldingThemIs) {
  const std::string cases[] = {deflateStream("[frmBodyPlan_XY]\r\nLeft=3\r\n"), deflateStream("[Other]\r\nk=v\r\n"),
                               "[frmBodyPlan_XY]\r\nLeft=4\r\n", ""};
  auto isPlan = [](const TMemIniFileEx& doc) { return doc.SectionExists("frmBodyPlan_XY"); };
  for (const std::string& bytes : cases) {
    spit(working(), bytes);
    auto fromFile = makeStore();
    fromFile->IsOwnDocument = isPlan;
    fromFile->SetDisableAll(true);
    fromFile->LoadFile();
    const Strings said = messages_;
    messages_.clear();
    fs::remove(working());
    auto fromBytes = makeStore();
    fromBytes->IsOwnDocument = isPlan;
    fromBytes->SetDisableAll(true);
    fromBytes->LoadContent(working().string(), bytes);
    EXPECT_EQ(messages_, said);
    EXPECT_EQ(fromBytes->GetContentAsString(), fromFile->GetContentAsString());
    EXPECT_EQ(fromBytes->GetFileName(), fromFile->GetFileName());
    messages_.clear();
  }
}

TEST_F(StoreFiles, AFileBeyondTheSizeCapIsNotRead) {
  { std::ofstream out(working(), std::ios::binary); }
  fs::resize_file(working(), kMaxFileSize + 1);  // sparse: costs no disk
  auto store = makeStore(false);
  store->SetDisableAll(true);
  store->LoadFile();
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_EQ(store->GetContentAsString(), "");
}

TEST_F(StoreFiles, SaveFileWithANameRedirectsEveryLaterSave) {
  const fs::path plan = dir_ / "plans" / "my.pln";
  fs::create_directories(plan.parent_path());
  {
    auto store = makeStore();
    store->LoadFile();
    store->WriteInteger("A", "x", 1);
    ASSERT_TRUE(store->SaveFile(plan.string()));
    EXPECT_EQ(store->GetFileName(), plan.string());
    EXPECT_EQ(store->FileName(), plan.string());
    store->WriteInteger("A", "x", 2);
  }  // the exit save
  EXPECT_FALSE(fs::exists(working()));
  EXPECT_EQ(inflateStream(slurp(plan)), "[A]\r\nx=2\r\n\r\n");

  // A name without a folder is taken in the program's folder.
  auto store = makeStore();
  store->LoadFile(plan.string());
  store->SaveFile("copy.pln");
  EXPECT_EQ(store->GetFileName(), (dir_ / "copy.pln").string());
  EXPECT_EQ(inflateStream(slurp(dir_ / "copy.pln")), "[A]\r\nx=2\r\n\r\n");
  store->SetDisableAll(true);
}

TEST_F(StoreFiles, DisableAllWritesNothing) {
  spit(working(), "original");
  const auto before = fs::last_write_time(working());
  {
    auto store = makeStore();
    store->LoadFile();
    store->WriteInteger("A", "x", 1);
    store->SetDisableAll(true);
    EXPECT_TRUE(store->SaveFile());
    EXPECT_TRUE(store->SaveFileSilent());
  }
  EXPECT_EQ(slurp(working()), "original");
  EXPECT_EQ(fs::last_write_time(working()), before);
}

TEST_F(StoreFiles, LoadFileReplacesTheDocumentAndRenamingDoesNotReload) {
  spit(dir_ / "one.pln", deflateStream("[One]\r\nk=1\r\n"));
  spit(dir_ / "two.pln", deflateStream("[Two]\r\nk=2\r\n"));
  auto store = makeStore();
  store->SetDisableAll(true);
  store->LoadFile((dir_ / "one.pln").string());
  store->LoadFile((dir_ / "two.pln").string());
  EXPECT_EQ(store->IniFile()->ReadSections(), (Strings{"Two"}));
  store->SetFileName((dir_ / "one.pln").string());
  EXPECT_EQ(store->GetFileName(), (dir_ / "one.pln").string());
  EXPECT_EQ(store->IniFile()->ReadSections(), (Strings{"Two"}));
  // An empty argument now reloads from the document's own name.
  store->LoadFile();
  EXPECT_EQ(store->IniFile()->ReadSections(), (Strings{"One"}));
}

TEST_F(StoreFiles, DefaultFileNameAndStartLoad) {
  auto store = std::make_unique<TPropSaveFile>();
  store->SetExecutablePath((dir_ / "kinetra.bin").string());
  store->SetCompressFile(true);
  store->SetDisableAll(true);
  store->LoadAtStart();
  EXPECT_EQ(store->GetFileName(), (dir_ / "kinetra.ini.compress").string());
  store->SetCompressFile(false);
  store->SetFileName("");
  store->LoadFile("");  // the document's name still decides
  EXPECT_EQ(store->GetFileName(), (dir_ / "kinetra.ini").string());

  int calls = 0;
  auto custom = makeStore();
  custom->OnLoadContent = [&](TPropSaveFile& s) {
    ++calls;
    s.WriteString("Made", "by", "handler");
  };
  custom->OnSaveContent = [&](TPropSaveFile&) { ++calls; };
  custom->LoadAtStart();
  EXPECT_EQ(custom->ReadString("Made", "by", ""), "handler");
  custom.reset();
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(fs::exists(working()));
}

TEST_F(StoreFiles, PlainFilesKeepTheEncodingTheyWereReadIn) {
  spit(working(), "\xEF\xBB\xBF[A]\r\nk=\xC3\xA9\r\n");
  auto store = makeStore(false);
  store->LoadFile();
  EXPECT_EQ(store->ReadString("A", "k", ""), "\u00E9");
  store->WriteString("A", "k", "\u00E8");
  store->SaveFile();
  EXPECT_EQ(slurp(working()), "\xEF\xBB\xBF[A]\r\nk=\xC3\xA8\r\n\r\n");

  spit(working(), "[A]\r\nk=\xE9\r\n");
  store->LoadFile();
  EXPECT_EQ(store->ReadString("A", "k", ""), "\u00E9");
  store->SaveFile();
  EXPECT_EQ(slurp(working()), "[A]\r\nk=\xE9\r\n\r\n");
  store->SetDisableAll(true);
}

TEST_F(StoreFiles, ARefusedWriteReportsAndLeavesTheOldFile) {
  auto store = makeStore();
  store->LoadFile();
  store->WriteString("A", "x", "1");
  ASSERT_TRUE(store->SaveFile());
  const std::string saved = slurp(working());

  // A folder that does not exist: the system's text and the name in brackets.
  const std::string nowhere = (dir_ / "missing" / "plan.pln").string();
  try {
    store->SaveFile(nowhere);
    FAIL() << "the write was not refused";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "No such file or directory\n[" + nowhere + "]");
    EXPECT_EQ(e.fileName(), nowhere);
  }
  // The failed "save as" does not move the store off its file.
  EXPECT_EQ(store->GetFileName(), working().string());

  // A write cut short (file size limit) leaves the old content and no temporary.
  std::string big;
  for (int i = 0; i < 5000; ++i) big += std::to_string(i * 7919 % 10007) + char('a' + i % 26);
  store->WriteString("A", "big", big);
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool refused = false;
  try {
    store->SaveFile();
  } catch (const FileError& e) {
    refused = true;
    EXPECT_EQ(e.fileName(), working().string());
    EXPECT_FALSE(e.systemText().empty());
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(refused);
  EXPECT_EQ(slurp(working()), saved);
  EXPECT_EQ(filesInFolder(), (Strings{"default.ini"}));

  // The exit save reports instead of throwing.
  store->SetFileName(nowhere);
  store.reset();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("[" + nowhere + "]"), std::string::npos);
}

TEST_F(StoreFiles, SavingOverAPlanRespectsItsPermissionsAndLinks) {
  const fs::path plan = dir_ / "plan.pln";
  const auto modeOf = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::mask; };

  // A read-only plan is refused with the system's text and stays as it was.
  spit(plan, "kept");
  fs::permissions(plan, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  try {
    writeFileAtomically(plan.string(), "new");
    FAIL() << "the read-only plan was replaced";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Permission denied\n[" + plan.string() + "]");
  }
  EXPECT_EQ(slurp(plan), "kept");
  EXPECT_EQ(filesInFolder(), (Strings{"plan.pln"}));

  // A writable one keeps its permissions when replaced.
  fs::permissions(plan, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  writeFileAtomically(plan.string(), "new");
  EXPECT_EQ(slurp(plan), "new");
  EXPECT_EQ(modeOf(plan), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // Through a symbolic link (relative, and a chain of two) the target is
  // written and the links stay links; a link to a file not there yet makes it.
  fs::create_directory(dir_ / "plans");
  fs::rename(plan, dir_ / "plans" / "real.pln");
  fs::create_symlink("plans/real.pln", dir_ / "link.pln");
  fs::create_symlink(dir_ / "link.pln", dir_ / "link2.pln");
  writeFileAtomically((dir_ / "link2.pln").string(), "through");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.pln"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link2.pln"));
  EXPECT_EQ(slurp(dir_ / "plans" / "real.pln"), "through");
  EXPECT_EQ(modeOf(dir_ / "plans" / "real.pln"),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("plans/later.pln", dir_ / "dangling.pln");
  writeFileAtomically((dir_ / "dangling.pln").string(), "made");
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.pln"));
  EXPECT_EQ(slurp(dir_ / "plans" / "later.pln"), "made");
  EXPECT_EQ(filesInFolder(), (Strings{"dangling.pln", "link.pln", "link2.pln", "plans"}));
}

TEST_F(StoreFiles, KeepBackupHoldsOneCopyOfWhatIsAboutToBeReplaced) {
  const std::string file = working().string();
  const fs::path backup = dir_ / "default.ini.bak";
  EXPECT_EQ(backupName(file), backup.string());

  // Nothing to keep: an older backup stays as it is.
  spit(backup, "older circuit");
  EXPECT_EQ(keepBackup(file), "");
  EXPECT_EQ(slurp(backup), "older circuit");

  // The file's bytes replace the older backup; the file itself is not touched.
  spit(working(), std::string("circuit\0\x78\x9c", 10));
  EXPECT_EQ(keepBackup(file), backup.string());
  EXPECT_EQ(slurp(backup), std::string("circuit\0\x78\x9c", 10));
  EXPECT_EQ(slurp(working()), std::string("circuit\0\x78\x9c", 10));
  EXPECT_EQ(filesInFolder(), (Strings{"default.ini", "default.ini.bak"}));

  // A backup that cannot be written is refused with its name; the file stays.
  fs::remove(backup);
  fs::create_directory(backup);
  try {
    keepBackup(file);
    FAIL() << "the backup was not refused";
  } catch (const FileError& e) {
    EXPECT_EQ(e.fileName(), backup.string());
  }
  EXPECT_EQ(slurp(working()), std::string("circuit\0\x78\x9c", 10));

  // A file the save may not replace is refused before anything is written:
  // the older backup is still the one to go back to.
  fs::remove(backup);
  spit(backup, "older circuit");
  fs::permissions(working(), fs::perms::owner_read | fs::perms::group_read);
  try {
    keepBackup(file);
    FAIL() << "a read-only file was not refused";
  } catch (const FileError& e) {
    EXPECT_EQ(e.fileName(), file);
    EXPECT_EQ(e.systemText(), std::strerror(EACCES));
  }
  EXPECT_EQ(slurp(backup), "older circuit");
  fs::permissions(working(), fs::perms::owner_read | fs::perms::owner_write);
}

// A save killed before its rename leaves "default.ini.~PID.N" behind: the
// next save there removes those of processes that are gone, and keeps those of
// a process still saving.
TEST_F(StoreFiles, ASaveClearsTheTemporaryFilesOfKilledSaves) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string dead = "default.ini.~" + std::to_string(child) + ".3";
  const std::string live = "default.ini.~" + std::to_string(::getppid()) + ".0";
  spit(dir_ / dead, "half a plan");
  spit(dir_ / live, "being written");
  spit(dir_ / "other.pln.~1.0", "not ours");
  auto store = makeStore();
  store->WriteInteger("A", "x", 1);
  store->SaveFile();
  EXPECT_EQ(filesInFolder(), (Strings{"default.ini", live, "other.pln.~1.0"}));
  store->SetDisableAll(true);
}

TEST_F(StoreFiles, GlobalFileRegistration) {
  auto store = makeStore();
  store->SetDisableAll(true);
  store->SetUseAsGlobalFile(true);
  EXPECT_EQ(TPropSaveFile::GlobalFile(), store.get());
  store.reset();
  EXPECT_EQ(TPropSaveFile::GlobalFile(), nullptr);
}

}  // namespace
TEST_F(StoreFiles, SameFileThroughLinksByDeviceAndInode) {
  const fs::path plan = dir_ / "plan.pln";
  spit(plan, "plan");
  spit(dir_ / "other.pln", "plan");
  fs::create_hard_link(plan, dir_ / "hard.csv");
  fs::create_symlink("plan.pln", dir_ / "soft.csv");
  EXPECT_TRUE(sameFile(plan.string(), (dir_ / "hard.csv").string()));
  EXPECT_TRUE(sameFile(plan.string(), (dir_ / "soft.csv").string()));
  EXPECT_TRUE(sameFile(plan.string(), (dir_ / "." / "plan.pln").string()));
  EXPECT_FALSE(sameFile(plan.string(), (dir_ / "other.pln").string()));  // equal bytes, another file
  EXPECT_FALSE(sameFile(plan.string(), (dir_ / "none.csv").string()));
}

// What a kill in the middle of a save leaves is removed at the next start:
// only this program's temporaries of the file and of its backup, only when
// their process is gone.
TEST_F(StoreFiles, StaleTemporariesOfAFileAndItsBackupAreRemoved) {
  const std::string gone = "4194999";  // above any process id the system gives
  const std::string alive = std::to_string(::getpid());
  const Strings stale = {"default.ini.bak.~" + gone + ".12", "default.ini.~" + gone + ".0"};  // sorted
  const Strings kept = {"default.ini",
                        "default.ini.~" + alive + ".3",  // a save in progress
                        "default.ini.~1.0",              // process 1 is always there
                        "default.ini.~" + gone,          // not the form
                        "default.ini.~" + gone + ".x",
                        "default.ini.~." + gone,
                        "default.ini.x~" + gone + ".0",
                        "other.ini.~" + gone + ".0",  // another file's
                        "default.ini.~" + gone + ".1.bak"};
  for (const std::string& name : stale) spit(dir_ / name, "cut short");
  for (const std::string& name : kept) spit(dir_ / name, "kept");
  fs::create_symlink("default.ini", dir_ / ("default.ini.~" + gone + ".7"));  // a link is never removed
  fs::create_directory(dir_ / ("default.ini.~" + gone + ".8"));

  const Strings removed = removeStaleTemporaries(working().string());
  Strings removedNames;
  for (const std::string& r : removed) removedNames.push_back(fs::path(r).filename().string());
  std::sort(removedNames.begin(), removedNames.end());
  EXPECT_EQ(removedNames, stale);
  Strings expected = kept;
  expected.push_back("default.ini.~" + gone + ".7");
  expected.push_back("default.ini.~" + gone + ".8");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(filesInFolder(), expected);
  // A folder that cannot be read, or a bare name, is no failure.
  EXPECT_TRUE(removeStaleTemporaries((dir_ / "none" / "default.ini").string()).empty());
}

}  // namespace kinetra::store
