/*
 * Converts between the UTF-8 text held in memory and the byte forms a property file may use, and
 * escapes free text into single-line values. Every decoder reads through nextCodePoint, which
 * returns one code point per call and turns malformed input into U+FFFD. Every encoder writes
 * through appendUtf8 or appendUtf16. The Windows-1252 routines use the kHigh table in both
 * directions. decodeText takes its encoding from the caller or from a leading mark and dispatches
 * to a decoder; encodeText does the reverse and writes the mark for the Unicode forms.
 * escapeTextValue and unescapeTextValue work on UTF-8 text only and never touch file bytes.
 */
#include "store/text_codec.h"

#include <array>
#include <cstdint>
#include <string>

namespace kinetra::store {
namespace {

// 0x80..0x9F of Windows-1252; zero marks the undefined bytes.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Substituted wherever input cannot be decoded, or where a character cannot be represented in the
// encoding being written.
constexpr char32_t kReplacement = 0xFFFD;

// Emits one to four bytes depending on the range; e.g. U+00E9 takes the two-byte branch:
// 0xC0|(0xE9>>6)=0xC3 and 0x80|(0xE9&0x3F)=0xA9. Every caller in this file passes a value no
// larger than 0x10FFFF.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Reads one code point at `i` and advances past it; a malformed sequence
// yields U+FFFD and consumes one byte, so decoding always makes progress.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // The lead byte decides the length and keeps its payload bits. `minimum` is the smallest code
  // point that length may encode, so an overlong form such as C0 80 for NUL fails the range check
  // below.
  int length = 0;
  char32_t c = 0;
  char32_t minimum = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, c = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, c = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, c = b0 & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  // For a sequence cut off by the end of the input, only the lead is replaced; the bytes after it
  // are read again on their own.
  if (i + length > s.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k < length; ++k) {
    const unsigned char b = byte(i + k);
    // Only the lead is consumed, so the offending byte starts the next code point instead of being
    // swallowed.
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    c = (c << 6) | (b & 0x3F);
  }
  // Rejects overlong forms, values past U+10FFFF (reachable through leads F4 to F7) and UTF-16
  // surrogate halves, which UTF-8 may not carry.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += length;
  return c;
}

// Reads code units in the chosen byte order; a high surrogate followed by a low one becomes one
// code point, e.g. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The reserve is only a
// capacity hint.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  const std::size_t units = bytes.size() / 2;
  const auto unit = [&](std::size_t k) -> char16_t {
    const auto a = static_cast<unsigned char>(bytes[2 * k]);
    const auto b = static_cast<unsigned char>(bytes[2 * k + 1]);
    return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  };
  for (std::size_t k = 0; k < units; ++k) {
    const char16_t u = unit(k);
    // `k + 1 < units` keeps the pair lookup inside the buffer; a high surrogate in the last unit
    // falls through to the replacement.
    if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
      const char16_t low = unit(k + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
        ++k;
        continue;
      }
    }
    // An unpaired surrogate of either half becomes U+FFFD, because UTF-8 cannot encode it.
    appendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : char32_t(u));
  }
  // A trailing odd byte cannot form a code unit, so it is reported as one replacement at the end.
  if (bytes.size() % 2 != 0) appendUtf8(out, kReplacement);
  return out;
}

// Writes one 16-bit unit, high byte first for big-endian.
void appendUtf16(std::string& out, char16_t u, bool bigEndian) {
  const auto hi = static_cast<char>(u >> 8);
  const auto lo = static_cast<char>(u & 0xFF);
  out.push_back(bigEndian ? hi : lo);
  out.push_back(bigEndian ? lo : hi);
}

// Starts the output with U+FEFF in the chosen order so the file carries its own mark. Code points
// past U+FFFF are split into a pair, e.g. 0x1F600 - 0x10000 = 0xF600 gives high 0xD800 + 0x3D and
// low 0xDC00 + 0x200.
std::string utf8ToUtf16(std::string_view text, bool bigEndian) {
  std::string out;
  out.reserve(2 * text.size() + 2);
  appendUtf16(out, 0xFEFF, bigEndian);
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = nextCodePoint(text, i);
    if (c >= 0x10000) {
      appendUtf16(out, static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)), bigEndian);
      appendUtf16(out, static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)), bigEndian);
    } else {
      appendUtf16(out, static_cast<char16_t>(c), bigEndian);
    }
  }
  return out;
}

// Re-encodes every code point. Valid UTF-8 therefore comes out byte for byte the same, and each
// malformed byte becomes the three bytes of U+FFFD.
std::string sanitizeUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) appendUtf8(out, nextCodePoint(text, i));
  return out;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEBom = "\xFF\xFE";
constexpr std::string_view kUtf16BEBom = "\xFE\xFF";

// Ansi has no mark and gets an empty view, which decodeText treats as nothing to strip.
std::string_view bomOf(TextEncoding e) {
  switch (e) {
    case TextEncoding::Utf8:
      return kUtf8Bom;
    case TextEncoding::Utf16LE:
      return kUtf16LEBom;
    case TextEncoding::Utf16BE:
      return kUtf16BEBom;
    case TextEncoding::Ansi:
      break;
  }
  return {};
}

}  // namespace

// Bytes below 0x80 and from 0xA0 upward equal their code point, so only 0x80..0x9F consult kHigh.
// The extra eighth in the reserve is only a guess at the growth from multi-byte output.
std::string cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x80 && b < 0xA0) {
      const char16_t mapped = kHigh[b - 0x80];
      // A zero slot keeps the byte's own value, producing a C1 control.
      appendUtf8(out, mapped != 0 ? char32_t(mapped) : char32_t(b));
    } else {
      appendUtf8(out, b);
    }
  }
  return out;
}

// Code points that equal their byte are copied directly. Others are found by a linear search of
// the 32 kHigh slots, using the same zero-slot rule as decoding. Anything not found, including
// U+FFFD from malformed input, becomes '?'.
std::string utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = nextCodePoint(text, i);
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    char byte = '?';
    for (std::size_t k = 0; k < kHigh.size(); ++k) {
      const char32_t mapped = kHigh[k] != 0 ? char32_t(kHigh[k]) : char32_t(0x80 + k);
      if (mapped == c) {
        byte = static_cast<char>(0x80 + k);
        break;
      }
    }
    out.push_back(byte);
  }
  return out;
}

namespace {

// The same membership test utf8ToCp1252 applies, but without producing the byte.
bool cp1252Holds(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return true;
  for (std::size_t k = 0; k < kHigh.size(); ++k)
    if ((kHigh[k] != 0 ? char32_t(kHigh[k]) : char32_t(0x80 + k)) == c) return true;
  return false;
}

// E.g. U+263A is written as "_#9786_".
void appendEscape(std::string& out, char32_t c) {
  out += "_#";
  out += std::to_string(static_cast<std::uint32_t>(c));
  out += '_';
}

}  // namespace

// The output stays UTF-8. Characters the code page holds are copied unchanged, and only line
// breaks, tabs and other characters are escaped, so a later Ansi encode loses nothing. Example:
// "a\r\nb" becomes "a_#10_b".
std::string escapeTextValue(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = nextCodePoint(text, i);
    if (c == '\r') {
      appendEscape(out, '\n');
      // A CR directly followed by LF counts as one break, so the LF is consumed here rather than
      // escaped a second time.
      if (i < text.size() && text[i] == '\n') ++i;
    } else if (c == '\n' || c == '\t' || !cp1252Holds(c)) {
      appendEscape(out, c);
    } else {
      appendUtf8(out, c);
    }
  }
  return out;
}

// On a valid escape, appends the character and jumps past the closing '_'. Otherwise copies one
// byte and moves on, so a rejected "_#" is examined again from its '#'.
std::string unescapeTextValue(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 2, "_#") == 0) {
      // Reading at most eight digits keeps the code below 10^8, so the 32-bit counter cannot
      // overflow.
      std::size_t end = i + 2;
      std::uint32_t code = 0;
      while (end < text.size() && end - i - 2 < 8 && text[end] >= '0' && text[end] <= '9')
        code = code * 10 + static_cast<std::uint32_t>(text[end++] - '0');
      // Requires at least one digit with a '_' right after it; "_#_" and a "_#12" at the very end
      // stay literal.
      const bool digits = end > i + 2 && end < text.size() && text[end] == '_';
      // Zero is excluded, so "_#0_" never produces a NUL.
      if (digits && code >= 1 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
        appendUtf8(out, code);
        i = end + 1;
        continue;
      }
    }
    out.push_back(text[i++]);
  }
  return out;
}

// A given encoding wins even when the bytes start with another encoding's mark; only its own mark
// is removed. Without one, the UTF-8 mark is tested first, then the two UTF-16 orders, and no mark
// means Windows-1252.
std::string decodeText(std::string_view bytes, std::optional<TextEncoding> encoding, TextEncoding* found) {
  TextEncoding use = TextEncoding::Ansi;
  if (encoding) {
    use = *encoding;
    const std::string_view bom = bomOf(use);
    if (!bom.empty() && bytes.starts_with(bom)) bytes.remove_prefix(bom.size());
  } else if (bytes.starts_with(kUtf8Bom)) {
    use = TextEncoding::Utf8;
    bytes.remove_prefix(kUtf8Bom.size());
  } else if (bytes.starts_with(kUtf16LEBom)) {
    use = TextEncoding::Utf16LE;
    bytes.remove_prefix(kUtf16LEBom.size());
  } else if (bytes.starts_with(kUtf16BEBom)) {
    use = TextEncoding::Utf16BE;
    bytes.remove_prefix(kUtf16BEBom.size());
  }
  // Reports the encoding actually used, including the Windows-1252 fallback.
  if (found) *found = use;
  switch (use) {
    case TextEncoding::Utf8:
      return sanitizeUtf8(bytes);
    case TextEncoding::Utf16LE:
      return utf16ToUtf8(bytes, false);
    case TextEncoding::Utf16BE:
      return utf16ToUtf8(bytes, true);
    case TextEncoding::Ansi:
      break;
  }
  return cp1252ToUtf8(bytes);
}

// UTF-8 gets its mark prepended and malformed input replaced; the UTF-16 writers add their own
// mark; Windows-1252 gets none, matching decodeText's fallback.
std::string encodeText(std::string_view text, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8:
      return std::string(kUtf8Bom) + sanitizeUtf8(text);
    case TextEncoding::Utf16LE:
      return utf8ToUtf16(text, false);
    case TextEncoding::Utf16BE:
      return utf8ToUtf16(text, true);
    case TextEncoding::Ansi:
      break;
  }
  return utf8ToCp1252(text);
}

}  // namespace kinetra::store
