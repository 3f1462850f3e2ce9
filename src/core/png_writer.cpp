/*
 * Builds a complete RGBA PNG in memory without compression. Each row gets filter byte 0, and the
 * rows are wrapped in zlib stored deflate blocks with an Adler-32 trailer. The result is written
 * as IHDR, IDAT and IEND chunks, each ending in a CRC-32 taken by crc32 over its type and data.
 */
#include "core/png_writer.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

namespace cf {
namespace {

// The lookup table for the reflected CRC-32 polynomial that PNG uses, built at compile time.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}
constexpr auto kCrcTable = makeCrcTable();

// A stored deflate block holds at most this many bytes.
constexpr std::size_t kStoredBlockMax = 65535;

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // PNG and zlib headers store multi-byte integers big-endian, most significant byte first.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void putChunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data) {
  putU32(out, static_cast<std::uint32_t>(data.size()));
  // Remembered so that the CRC starts at the type, after the length field.
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the type and the data.
  putU32(out, crc32({out.data() + typeAt, out.size() - typeAt}));
}

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  // Inverting before and after makes results chainable: passing an earlier result as crc continues
  // the CRC over more bytes.
  std::uint32_t c = crc ^ 0xffffffffu;
  for (const std::uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

std::uint32_t adler32(std::span<const std::uint8_t> bytes) {
  constexpr std::uint32_t kMod = 65521;
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t v : bytes) {
    // Reducing at each step keeps a and b below 65521, so neither overflows however long the
    // input.
    a = (a + v) % kMod;
    b = (b + a) % kMod;
  }
  return (b << 16) | a;
}

std::vector<std::uint8_t> encodePng(int width, int height, std::span<const std::uint8_t> rgba) {
  if (width <= 0 || height <= 0) return {};
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  // The image must be exactly stride × height bytes. Example: width 2 and height 3 need 24 bytes,
  // and 23 or 25 are refused.
  if (stride / 4 != static_cast<std::size_t>(width) || rgba.size() / stride != static_cast<std::size_t>(height) ||
      rgba.size() % stride != 0)
    return {};
  // The raw image data: each row behind a filter-type byte 0 (none).
  std::vector<std::uint8_t> raw;
  raw.reserve((stride + 1) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    const auto row = rgba.subspan(static_cast<std::size_t>(y) * stride, stride);
    raw.insert(raw.end(), row.begin(), row.end());
  }
  // Refuses filtered data past half the 32-bit range; chunk lengths are written as 32-bit values.
  if (raw.size() > std::numeric_limits<std::uint32_t>::max() / 2) return {};

  // zlib: CMF 0x78 (deflate, 32K window), FLG 0x01 (check bits, no dictionary, fastest).
  std::vector<std::uint8_t> z{0x78, 0x01};
  z.reserve(raw.size() + raw.size() / kStoredBlockMax * 5 + 16);
  std::size_t at = 0;
  // raw holds at least stride + 1 bytes here, so at least one block is emitted, and only the last
  // one is marked final.
  do {
    // Example: 100000 raw bytes give blocks of 65535 and 34465.
    const std::size_t n = std::min(kStoredBlockMax, raw.size() - at);
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
    z.push_back(static_cast<std::uint8_t>(n & 0xff));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    // LEN is followed by NLEN, its ones' complement, both little-endian as deflate requires,
    // unlike the big-endian PNG fields.
    z.push_back(static_cast<std::uint8_t>(~n & 0xff));
    z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xff));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  // The Adler-32 of the uncompressed data closes the zlib stream.
  putU32(z, adler32(raw));

  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> ihdr;
  putU32(ihdr, static_cast<std::uint32_t>(width));
  putU32(ihdr, static_cast<std::uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // bit depth, colour type RGBA, deflate, filter 0, no interlace
  putChunk(png, "IHDR", ihdr);
  putChunk(png, "IDAT", z);
  // Even the empty IEND carries a zero length and the CRC of its type.
  putChunk(png, "IEND", {});
  return png;
}

}  // namespace cf
