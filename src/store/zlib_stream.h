#pragma once
// The compressed container of the property files: exactly one zlib stream
// (RFC 1950) around the whole text.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kinetra::store {

// The most a file may inflate to. Real files are a few hundred KiB; the cap
// keeps a hostile or damaged file from taking the machine's memory.
inline constexpr std::size_t kMaxInflatedSize = 64u * 1024u * 1024u;

// Deflate at zlib's default level, window bits 15, memory level 8, default
// strategy, so the stream starts with 78 9C as the existing files do.
std::string deflateStream(std::string_view data);

// Inflates one stream up to its end; bytes after the end are ignored. nullopt
// when the data is not a complete zlib stream or would inflate beyond `limit`.
std::optional<std::string> inflateStream(std::string_view data, std::size_t limit = kMaxInflatedSize);

}  // namespace kinetra::store
