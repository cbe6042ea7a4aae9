/*
 * Wraps zlib for the compressed form of the property files. deflateStream compresses a whole
 * buffer into one stream, and inflateStream expands one stream under a size cap. Both drive a
 * z_stream in a loop that re-points next_in and next_out on each pass, advances by what zlib
 * reports consumed and slices input a uInt cannot count. Once initialised, both end the stream
 * with the matching End call before returning or throwing.
 */
#include "store/zlib_stream.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <vector>

namespace kinetra::store {
namespace {

constexpr std::size_t kChunk = 64 * 1024;  // inflate's output buffer
constexpr int kWindowBits = 15;
constexpr int kMemLevel = 8;

// zlib counts in uInt; feed big inputs in slices it can take.
uInt sliceOf(std::size_t remaining) {
  return static_cast<uInt>(std::min<std::size_t>(remaining, UINT_MAX));
}

}  // namespace

std::string deflateStream(std::string_view data) {
  z_stream zs{};
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("Cannot initialise compression");
  }
  std::string out;
  // deflateBound usually makes one pass enough; the resize below only runs when that space is used
  // up.
  out.resize(deflateBound(&zs, static_cast<uLong>(data.size())));
  auto* in = reinterpret_cast<const Bytef*>(data.data());
  std::size_t inLeft = data.size();
  std::size_t produced = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    zs.next_in = const_cast<Bytef*>(in);
    zs.avail_in = sliceOf(inLeft);
    if (produced == out.size()) out.resize(out.size() * 2 + kChunk);
    // Recomputed from the offset because resizing may move the string's storage.
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    zs.avail_out = sliceOf(out.size() - produced);
    const uInt inBefore = zs.avail_in;
    const uInt outBefore = zs.avail_out;
    // Z_FINISH is used only once the current slice holds all remaining input; earlier slices of a
    // huge buffer use Z_NO_FLUSH. Z_FINISH is repeated until zlib returns Z_STREAM_END.
    rc = deflate(&zs, zs.avail_in == inLeft ? Z_FINISH : Z_NO_FLUSH);
    // Other codes, such as Z_BUF_ERROR, only mean no progress this pass, and the loop continues
    // with more output room.
    if (rc == Z_STREAM_ERROR) {
      deflateEnd(&zs);
      throw std::runtime_error("Compression failed");
    }
    const std::size_t consumed = inBefore - zs.avail_in;
    in += consumed;
    inLeft -= consumed;
    produced += outBefore - zs.avail_out;
  }
  deflateEnd(&zs);
  out.resize(produced);
  return out;
}

// Each pass inflates into the same 64 KiB buffer and appends the result. The limit is checked
// before appending, so the text never exceeds the limit. Window bits 15 make inflate expect the
// zlib header and checksum.
std::optional<std::string> inflateStream(std::string_view data, std::size_t limit) {
  z_stream zs{};
  if (inflateInit2(&zs, kWindowBits) != Z_OK) return std::nullopt;
  std::string out;
  std::vector<Bytef> buffer(kChunk);
  auto* in = reinterpret_cast<const Bytef*>(data.data());
  std::size_t inLeft = data.size();
  bool ok = false;
  while (true) {
    zs.next_in = const_cast<Bytef*>(in);
    zs.avail_in = sliceOf(inLeft);
    zs.next_out = buffer.data();
    zs.avail_out = static_cast<uInt>(buffer.size());
    const uInt inBefore = zs.avail_in;
    const int rc = inflate(&zs, Z_NO_FLUSH);
    const std::size_t consumed = inBefore - zs.avail_in;
    in += consumed;
    inLeft -= consumed;
    const std::size_t got = buffer.size() - zs.avail_out;
    // E.g. with a limit of 100000, a second full chunk would make 131072, so the loop stops
    // without success.
    if (out.size() + got > limit) break;
    out.append(reinterpret_cast<const char*>(buffer.data()), got);
    if (rc == Z_STREAM_END) {
      ok = true;
      break;
    }
    // Z_BUF_ERROR with input left over cannot happen with a fresh output
    // buffer; with no input left it means the stream was cut short.
    if (rc != Z_OK) break;
    // No input consumed and no output produced means nothing more can happen; without this check
    // the loop could spin.
    if (consumed == 0 && got == 0) break;
  }
  inflateEnd(&zs);
  // Any exit before Z_STREAM_END, whether a data error, a truncated stream or the cap, discards
  // the partial text.
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace kinetra::store
