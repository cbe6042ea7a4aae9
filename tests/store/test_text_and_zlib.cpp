#include <gtest/gtest.h>
#include <zlib.h>

#include "store/text_codec.h"
#include "store/zlib_stream.h"

namespace kinetra::store {
namespace {

std::string allBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s.push_back(static_cast<char>(b));
  return s;
}

TEST(TextCodec, Windows1252BothWays) {
  EXPECT_EQ(cp1252ToUtf8("\x80\xE9\x9F"), "\u20AC\u00E9\u0178");
  EXPECT_EQ(utf8ToCp1252("\u20AC\u00E9\u0178 ok"), "\x80\xE9\x9F ok");
  // Every byte, the undefined ones included, survives a trip through UTF-8.
  EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(allBytes())), allBytes());
  // What the code page cannot hold, or is not UTF-8 at all, becomes '?'.
  EXPECT_EQ(utf8ToCp1252("\u03A9\U0001F600"), "??");
  EXPECT_EQ(utf8ToCp1252("a\xC3"), "a?");
  EXPECT_EQ(utf8ToCp1252("\xED\xA0\x80"), "???");  // an encoded surrogate
}

TEST(TextCodec, FreeTextSurvivesAsOneValueOfACompressedFile) {
  struct Case {
    std::string text, escaped, back;
  };
  const Case cases[] = {
      {"one\ntwo\r\nthree\rfour", "one_#10_two_#10_three_#10_four", "one\ntwo\nthree\nfour"},
      {"\u0394t = 20 ms\tok \u00B5m \u20AC", "_#916_t = 20 ms_#9_ok \u00B5m \u20AC",
       "\u0394t = 20 ms\tok \u00B5m \u20AC"},
      {"\U0001F600", "_#128512_", "\U0001F600"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escapeTextValue(c.text), c.escaped);
    // What the file holds loses nothing on its way through the code page.
    EXPECT_EQ(unescapeTextValue(cp1252ToUtf8(utf8ToCp1252(escapeTextValue(c.text)))), c.back);
  }
  // Only a well-formed escape of a real character is read as one.
  EXPECT_EQ(unescapeTextValue("_#_ _#0_ _#55296_ _#99999999_ _#12 _#65_"), "_#_ _#0_ _#55296_ _#99999999_ _#12 A");
}

TEST(TextCodec, ByteOrderMarkChoosesThePlainFileEncoding) {
  struct Case {
    std::string bytes;
    TextEncoding expected;
  };
  const Case cases[] = {
      {"[A]\r\nk=\xE9", TextEncoding::Ansi},
      {"\xEF\xBB\xBF[A]\r\nk=\xC3\xA9", TextEncoding::Utf8},
      {std::string("\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0\xE9\0", 18), TextEncoding::Utf16LE},
      {std::string("\xFE\xFF\0[\0A\0]\0\r\0\n\0k\0=\0\xE9", 18), TextEncoding::Utf16BE},
  };
  for (const Case& c : cases) {
    TextEncoding found = TextEncoding::Ansi;
    EXPECT_EQ(decodeText(c.bytes, std::nullopt, &found), "[A]\r\nk=\u00E9");
    EXPECT_EQ(found, c.expected);
    // Writing in the found encoding gives the same bytes back.
    EXPECT_EQ(encodeText("[A]\r\nk=\u00E9", c.expected), c.bytes);
  }
  // A given encoding wins over the mark, and skips its own mark.
  TextEncoding found = TextEncoding::Utf8;
  EXPECT_EQ(decodeText("\xEF\xBB\xBFx", TextEncoding::Ansi, &found), "\u00EF\u00BB\u00BFx");
  EXPECT_EQ(found, TextEncoding::Ansi);
  EXPECT_EQ(decodeText("\xEF\xBB\xBFx", TextEncoding::Utf8), "x");
  // A supplementary character through UTF-16, and an odd trailing byte.
  EXPECT_EQ(decodeText(encodeText("\U0001F600", TextEncoding::Utf16LE), std::nullopt), "\U0001F600");
  EXPECT_EQ(decodeText(std::string("\xFF\xFE"
                                   "a\0b",
                                   5),
                       std::nullopt),
            "a\uFFFD");
}

TEST(ZlibStream, MatchesZlibDefaultsByteForByte) {
  std::string text;
  for (int i = 0; i < 300; ++i)
    text += "[frmStep_" + std::to_string(i) + "_XY]\r\nLeft=" + std::to_string(i) + "\r\n\r\n";
  const std::string packed = deflateStream(text);
  ASSERT_GE(packed.size(), 6u);
  EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78);
  EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0x9C);
  // compress2 is deflate at the given level with window bits 15 and memory level 8.
  std::string reference(compressBound(text.size()), '\0');
  uLongf size = reference.size();
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(reference.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                      text.size(), Z_DEFAULT_COMPRESSION),
            Z_OK);
  reference.resize(size);
  EXPECT_EQ(packed, reference);
  EXPECT_EQ(inflateStream(packed), text);
}

TEST(ZlibStream, EmptyTextIsAStreamOfItsOwn) {
  const std::string packed = deflateStream("");
  EXPECT_EQ(packed.substr(0, 2), "\x78\x9C");
  EXPECT_EQ(inflateStream(packed), std::string());
}

TEST(ZlibStream, RefusesWhatIsNotOneCompleteStream) {
  const std::string packed = deflateStream("[A]\r\nx=1\r\n\r\n");
  EXPECT_EQ(inflateStream(packed + "trailing bytes are not read"), "[A]\r\nx=1\r\n\r\n");
  EXPECT_EQ(inflateStream(packed.substr(0, packed.size() - 1)), std::nullopt);  // truncated
  EXPECT_EQ(inflateStream(packed.substr(0, 2)), std::nullopt);
  EXPECT_EQ(inflateStream(""), std::nullopt);
  EXPECT_EQ(inflateStream("[A]\r\nx=1\r\n"), std::nullopt);  // plain text
  std::string corrupt = packed;
  corrupt[corrupt.size() - 1] ^= 0x55;  // Adler-32 no longer matches
  EXPECT_EQ(inflateStream(corrupt), std::nullopt);
}

TEST(ZlibStream, StopsAtTheSizeLimit) {
  const std::string big(300000, 'a');
  const std::string packed = deflateStream(big);
  EXPECT_LT(packed.size(), 2000u);
  EXPECT_EQ(inflateStream(packed, big.size()), big);
  EXPECT_EQ(inflateStream(packed, big.size() - 1), std::nullopt);
}

}  // namespace
}  // namespace kinetra::store
