/*
 * Tests an in-memory INI document by writing or parsing text, then checking both the query results
 * and the text that GetContentAsString produces again. Most tests therefore cover a full round
 * trip. They cover line parsing, lookup of sections and keys regardless of case, the order of
 * entries, deletion, and how names and values holding line breaks are flattened when written out.
 */
#include <gtest/gtest.h>

#include "store/ini_document.h"

namespace kinetra::store {
namespace {

using Keys = std::vector<std::string>;

// An empty document gives the empty string. Sections appear in the order they were first written,
// and keys keep their write order inside each section. So "[A]", "x=1" and a blank line give
// "[A]\r\nx=1\r\n\r\n".
TEST(IniDocument, WritesCrLfLinesWithAnEmptyLineAfterEachSection) {
  TMemIniFileEx doc;
  EXPECT_EQ(doc.GetContentAsString(), "");
  doc.WriteString("A", "x", "1");
  EXPECT_EQ(doc.GetContentAsString(), "[A]\r\nx=1\r\n\r\n");
  doc.WriteString("B", "y", "two words");
  doc.WriteString("A", "z", "");
  EXPECT_EQ(doc.GetContentAsString(), "[A]\r\nx=1\r\nz=\r\n\r\n[B]\r\ny=two words\r\n\r\n");
}

TEST(IniDocument, ReadsLinesAsTheFileFormatDefines) {
  TMemIniFileEx doc;
  // The input mixes LF, CR and CRLF endings. Names and values are trimmed, only the first '='
  // splits a line, and quotes are kept. A line before any section, a comment and a blank line are
  // all dropped on the way out.
  doc.SetContentAsString(
      "stray=before any section\n"
      "[ First ]\r\n"
      "  key1 =  value one  \r"
      "; a comment=ignored\n"
      "\t\n"
      "expr=a=b\n"
      "quoted=\"kept\"\n"
      "just a bare line\n"
      "[Second]\n"
      "k=v");
  EXPECT_EQ(doc.ReadSections(), (Keys{"First", "Second"}));
  EXPECT_EQ(doc.ReadSection("First"), (Keys{"key1", "expr", "quoted"}));
  EXPECT_EQ(doc.ReadString("First", "key1", "?"), "value one");
  EXPECT_EQ(doc.ReadString("First", "expr", "?"), "a=b");
  EXPECT_EQ(doc.ReadString("First", "quoted", "?"), "\"kept\"");
  EXPECT_FALSE(doc.ValueExists("First", "; a comment"));
  EXPECT_EQ(doc.ReadString("Second", "k", "?"), "v");
  // The count is 4, not 3, because the bare line is an entry even though ReadSection lists only
  // keys.
  EXPECT_EQ(doc.EntryCount("First"), 4u);
  // The bare line is written back where it was.
  EXPECT_EQ(
      doc.GetContentAsString(),
      "[First]\r\nkey1=value one\r\nexpr=a=b\r\nquoted=\"kept\"\r\njust a bare line\r\n\r\n[Second]\r\nk=v\r\n\r\n");
}

TEST(IniDocument, ARepeatedSectionHeaderIsIgnoredWithItsLines) {
  TMemIniFileEx doc;
  // "[a]" matches "A" ignoring case, so it is skipped along with "x=9" and "extra=3" until "[C]"
  // starts a new section.
  doc.SetContentAsString("[A]\nx=1\n[B]\ny=2\n[a]\nx=9\nextra=3\n[C]\nz=4\n");
  EXPECT_EQ(doc.ReadSections(), (Keys{"A", "B", "C"}));
  EXPECT_EQ(doc.ReadString("A", "x", "?"), "1");
  EXPECT_FALSE(doc.ValueExists("A", "extra"));
  EXPECT_EQ(doc.ReadString("C", "z", "?"), "4");
}

TEST(IniDocument, NamesAndKeysIgnoreCaseAndKeepTheirOrder) {
  TMemIniFileEx doc;
  doc.WriteString("Frm", "Left", "1");
  doc.WriteString("Frm", "Top", "2");
  doc.WriteString("FRM", "LEFT", "5");  // replaces in place, keeps the first spelling
  doc.WriteString("frm", "new", "6");   // appended at the end of the section
  EXPECT_EQ(doc.ReadSections(), (Keys{"Frm"}));
  EXPECT_EQ(doc.ReadSection("fRm"), (Keys{"Left", "Top", "new"}));
  EXPECT_EQ(doc.ReadString("frm", "left", "?"), "5");
  EXPECT_TRUE(doc.SectionExists("FRM"));
  EXPECT_TRUE(doc.ValueExists("Frm", "NEW"));
}

TEST(IniDocument, ASectionErasedAndWrittenAgainMovesToTheEnd) {
  TMemIniFileEx doc;
  doc.SetContentAsString("[A]\nx=1\n[B]\ny=2\n");
  // The lower-case spelling still erases "A".
  doc.EraseSection("a");
  EXPECT_FALSE(doc.SectionExists("A"));
  doc.WriteString("A", "x", "3");
  EXPECT_EQ(doc.ReadSections(), (Keys{"B", "A"}));
  EXPECT_EQ(doc.ReadSection("A"), (Keys{"x"}));
  // Deleting what is not there changes nothing.
  doc.EraseSection("missing");
  doc.DeleteKey("missing", "x");
  doc.DeleteKey("B", "missing");
  EXPECT_EQ(doc.GetContentAsString(), "[B]\r\ny=2\r\n\r\n[A]\r\nx=3\r\n\r\n");
}

TEST(IniDocument, DeleteKeyKeepsTheIndexOfTheRemainingKeys) {
  TMemIniFileEx doc;
  doc.SetContentAsString("[S]\na=1\nbare\nb=2\nc=3\n");
  // Deleting "A" must leave "b" and "c" findable. The later write to "c" shows that it was
  // replaced in place, after the bare line.
  doc.DeleteKey("S", "A");
  EXPECT_FALSE(doc.ValueExists("S", "a"));
  EXPECT_EQ(doc.ReadString("S", "b", "?"), "2");
  doc.WriteString("S", "c", "33");
  EXPECT_EQ(doc.GetContentAsString(), "[S]\r\nbare\r\nb=2\r\nc=33\r\n\r\n");
}

TEST(IniDocument, WrittenNamesAndValuesAreKeptExactlyUntilTheFileIsRead) {
  TMemIniFileEx doc;
  // Writes store names and values untrimmed, so a read before any round trip returns them
  // unchanged.
  doc.WriteString("S", "v", "  v  ");
  doc.WriteString(" T ", " k ", "\tx ");
  EXPECT_EQ(doc.ReadString("S", "v", "?"), "  v  ");
  EXPECT_EQ(doc.ReadString(" T ", " k ", "?"), "\tx ");
  EXPECT_EQ(doc.ReadSections(), (Keys{"S", " T "}));
  // Only a read of the file trims.
  TMemIniFileEx again;
  again.SetContentAsString(doc.GetContentAsString());
  EXPECT_EQ(again.ReadString("S", "v", "?"), "v");
  EXPECT_EQ(again.ReadString("T", "k", "?"), "x");
}

TEST(IniDocument, ALineBreakInANameOrValueNeverStartsALineOfTheFile) {
  TMemIniFileEx doc;
  // The stored value keeps its breaks, but output turns each CR and LF into a space. So
  // "one\r\n[Injected]" is written as "one  [Injected]" with two spaces, and the section "T\n" is
  // written as "[T ]", which parses back as "T".
  doc.WriteString("S", "w", "one\r\n[Injected]\nk=v");
  doc.WriteString("T\n", "x\r", "1");
  EXPECT_EQ(doc.ReadString("S", "w", "?"), "one\r\n[Injected]\nk=v");
  const std::string text = doc.GetContentAsString();
  TMemIniFileEx again;
  again.SetContentAsString(text);
  EXPECT_EQ(again.ReadSections(), (Keys{"S", "T"}));
  EXPECT_EQ(again.ReadString("S", "w", "?"), "one  [Injected] k=v");
  EXPECT_EQ(again.ReadString("T", "x", "?"), "1");
  EXPECT_EQ(text, "[S]\r\nw=one  [Injected] k=v\r\n\r\n[T ]\r\nx =1\r\n\r\n");
}

// Plan files are Windows-1252 text: its accented capitals fold like A-Z, in
// section names as in keys (the document holds them as UTF-8).
TEST(IniDocument, CaseFoldingCoversTheWholeCodePage) {
  struct Case {
    const char* upper;
    const char* lower;
  };
  const Case pairs[] = {
      {"\u00C4", "\u00E4"}, {"\u00C9", "\u00E9"}, {"\u00C0", "\u00E0"}, {"\u00DE", "\u00FE"}, {"\u00D8", "\u00F8"},
      {"\u0160", "\u0161"}, {"\u0152", "\u0153"}, {"\u017D", "\u017E"}, {"\u0178", "\u00FF"}, {"Q", "q"},
  };
  for (const Case& c : pairs) {
    SCOPED_TRACE(c.lower);
    TMemIniFileEx doc;
    // The second header differs only in case, so if folding works it counts as a repeat. It is
    // then ignored with its "other" line, leaving one section.
    doc.SetContentAsString(std::string("[Sec") + c.upper + "]\nKey" + c.upper + "=1\n[sec" + c.lower + "]\nother=2\n");
    EXPECT_EQ(doc.ReadSections().size(), 1u);
    EXPECT_EQ(doc.ReadString(std::string("SEC") + c.lower, std::string("key") + c.lower, "?"), "1");
    EXPECT_FALSE(doc.ValueExists(std::string("sec") + c.lower, "other"));
  }
  // Signs that only look like letters stay apart: the multiplication and the
  // division sign, and the sharp s, which has no capital in the code page.
  TMemIniFileEx doc;
  doc.WriteString("\u00D7", "k", "1");
  doc.WriteString("\u00F7", "k", "2");
  doc.WriteString("\u00DF", "k", "3");
  doc.WriteString("ss", "k", "4");
  // Four sections show that none of these names fold onto another.
  EXPECT_EQ(doc.ReadSections().size(), 4u);
}

TEST(IniDocument, DeleteListItemsRemovesOnlyItemsBelowTheCount) {
  TMemIniFileEx doc;
  doc.SetContentAsString("[L]\nItemsCount=2\nItem0=a\nitem1=b\nItem2=c\nItem01=d\nItemX=e\n");
  // With a count of 2, only Item0 and "item1" go, the latter matched ignoring case. ItemsCount,
  // Item2, Item01 and ItemX stay, so "Item01" is not taken as index 1.
  doc.DeleteListItems("L", 2);
  EXPECT_EQ(doc.ReadSection("L"), (Keys{"ItemsCount", "Item2", "Item01", "ItemX"}));
}

}  // namespace
}  // namespace kinetra::store
