#pragma once
// Text encodings of the property files. The document holds UTF-8 in memory;
// files hold Windows-1252 (what existing plan files were written in) or, for a
// plain file that starts with a byte-order mark, UTF-8 or UTF-16.
#include <optional>
#include <string>
#include <string_view>

namespace kinetra::store {

enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// Windows-1252 bytes to UTF-8. The five bytes the code page leaves undefined
// map to the C1 controls of the same number, so they survive a round trip.
std::string cp1252ToUtf8(std::string_view bytes);

// UTF-8 to Windows-1252; a character the code page cannot hold becomes '?'.
std::string utf8ToCp1252(std::string_view text);

// Free text of several lines as one value of a property file, which holds one
// line per value and, compressed, only what Windows-1252 can hold: a line
// break (LF, CR LF or a lone CR) becomes "_#10_", a TAB "_#9_" and every
// character the code page lacks "_#<code>_" with its decimal code point.
std::string escapeTextValue(std::string_view text);
// The reverse: "_#<code>_" for a code point from 1 to 0x10FFFF (not a
// surrogate) becomes that character; anything else stays as it is. As with
// the tab escape, a user's own "_#65_" comes back as the character it names.
std::string unescapeTextValue(std::string_view text);

// File bytes to UTF-8. With no encoding given, a byte-order mark (UTF-8,
// UTF-16 LE or BE) decides and Windows-1252 is the fallback; `found` receives
// the encoding used. A given encoding skips its own mark if present.
std::string decodeText(std::string_view bytes, std::optional<TextEncoding> encoding, TextEncoding* found = nullptr);

// UTF-8 to file bytes; the Unicode encodings are written with their mark.
std::string encodeText(std::string_view text, TextEncoding encoding);

}  // namespace kinetra::store
