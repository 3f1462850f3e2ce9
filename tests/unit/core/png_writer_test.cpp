/*
 * Checks the PNG encoder by reading its output back. The checksum helpers are tested against
 * standard check values. A small chunk reader then verifies the signature, chunk lengths and CRCs,
 * and a stored-block inflater recovers the scanlines, which must match the RGBA input byte for
 * byte. The encoder must write only IHDR, IDAT and IEND, and the IDAT must hold uncompressed
 * deflate blocks with no row filtering.
 */
#include "core/png_writer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cf {
namespace {

// Views the string's bytes as unsigned without copying, so the string must outlive the span.
std::span<const std::uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(Png, ChecksumsMatchTheirStandardCheckValues) {
  // The CRC of empty input is 0, while Adler-32 of empty input starts at 1.
  EXPECT_EQ(crc32(bytesOf("123456789")), 0xCBF43926u);
  EXPECT_EQ(crc32(bytesOf("")), 0u);
  EXPECT_EQ(adler32(bytesOf("Wikipedia")), 0x11E60398u);
  EXPECT_EQ(adler32(bytesOf("")), 1u);
  // Continuing a CRC over a second part gives the CRC of the whole.
  EXPECT_EQ(crc32(bytesOf("56789"), crc32(bytesOf("1234"))), 0xCBF43926u);
}

// Reads four bytes big-endian, the order PNG uses for lengths, CRCs and IHDR sizes.
std::uint32_t readU32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

struct Chunk {
  std::string type;
  std::vector<std::uint8_t> data;
};

// Splits a PNG into chunks, failing the test on a bad signature, length or CRC.
std::vector<Chunk> readChunks(const std::vector<std::uint8_t>& png) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<Chunk> chunks;
  if (png.size() < 8 || !std::equal(kSignature, kSignature + 8, png.begin())) {
    ADD_FAILURE() << "bad signature";
    return chunks;
  }
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    const std::uint32_t length = readU32(png, at);
    if (at + 12 + length > png.size()) {
      ADD_FAILURE() << "chunk runs past the end";
      return chunks;
    }
    // The CRC covers the type and the data but not the length field.
    const std::span<const std::uint8_t> typeAndData(png.data() + at + 4, 4 + length);
    EXPECT_EQ(readU32(png, at + 8 + length), crc32(typeAndData)) << "CRC of chunk at " << at;
    chunks.push_back({std::string(png.begin() + at + 4, png.begin() + at + 8),
                      std::vector<std::uint8_t>(png.begin() + at + 8, png.begin() + at + 8 + length)});
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size()) << "bytes after the last chunk";
  return chunks;
}

// Inflates a zlib stream made only of stored blocks; nothing when it is malformed.
std::optional<std::vector<std::uint8_t>> inflateStored(const std::vector<std::uint8_t>& z) {
  // Checks the zlib header: the low nibble must be 8 (deflate), the two bytes read as a 16-bit
  // number must divide by 31, and the preset-dictionary bit 0x20 must be clear.
  if (z.size() < 6 || (z[0] & 0x0f) != 8 || ((z[0] << 8) | z[1]) % 31 != 0 || (z[1] & 0x20)) return std::nullopt;
  std::vector<std::uint8_t> out;
  std::size_t at = 2;
  for (bool last = false; !last;) {
    // Bits 1 and 2 of the block header hold the block type, and only 00 (stored) is accepted. Bit
    // 0 marks the last block.
    if (at + 5 > z.size() || (z[at] & 0x06) != 0) return std::nullopt;  // stored blocks only
    last = z[at] & 1;
    // LEN and NLEN are little-endian, and NLEN must be the ones' complement of LEN. For example, a
    // length of 5 must have NLEN 0xfffa.
    const unsigned len = z[at + 1] | (z[at + 2] << 8);
    const unsigned nlen = z[at + 3] | (z[at + 4] << 8);
    if ((len ^ 0xffffu) != nlen || at + 5 + len > z.size()) return std::nullopt;
    out.insert(out.end(), z.begin() + at + 5, z.begin() + at + 5 + len);
    at += 5 + len;
  }
  // A big-endian Adler-32 of the inflated bytes must follow the last block and end the stream
  // exactly.
  if (at + 4 != z.size() || readU32(z, at) != adler32(out)) return std::nullopt;
  return out;
}

TEST(Png, DecodesBackToTheSamePixels) {
  const struct {
    int width;
    int height;
  } sizes[] = {{1, 1}, {3, 2}, {256, 96}, {300, 70}};  // the last two need several stored blocks
  for (const auto& s : sizes) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(s.width) * s.height * 4);
    // The byte pattern i * 7 + i / 5, taken modulo 256 by the cast, makes neighbouring bytes
    // differ, so a shifted or swapped row would not match.
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7 + i / 5);
    const std::vector<std::uint8_t> png = encodePng(s.width, s.height, rgba);
    const std::vector<Chunk> chunks = readChunks(png);
    ASSERT_EQ(chunks.size(), 3u) << s.width;
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    EXPECT_TRUE(chunks[2].data.empty());
    const auto& ihdr = chunks[0].data;
    ASSERT_EQ(ihdr.size(), 13u);
    EXPECT_EQ(readU32(ihdr, 0), static_cast<std::uint32_t>(s.width));
    EXPECT_EQ(readU32(ihdr, 4), static_cast<std::uint32_t>(s.height));
    // After width and height come bit depth 8, colour type 6 (RGBA), then compression, filter and
    // interlace, all 0.
    EXPECT_EQ(std::vector<std::uint8_t>(ihdr.begin() + 8, ihdr.end()), (std::vector<std::uint8_t>{8, 6, 0, 0, 0}));

    const auto raw = inflateStored(chunks[1].data);
    ASSERT_TRUE(raw) << "IDAT is not a valid zlib stream of stored blocks";
    const std::size_t stride = static_cast<std::size_t>(s.width) * 4;
    // Each row is prefixed by one filter byte. For the 3x2 image that is (12 + 1) * 2 = 26 bytes.
    ASSERT_EQ(raw->size(), (stride + 1) * s.height);
    for (int y = 0; y < s.height; ++y) {
      const auto row = raw->begin() + static_cast<std::ptrdiff_t>(y * (stride + 1));
      ASSERT_EQ(*row, 0) << "filter byte of row " << y;
      ASSERT_TRUE(std::equal(row + 1, row + 1 + static_cast<std::ptrdiff_t>(stride),
                             rgba.begin() + static_cast<std::ptrdiff_t>(y * stride)))
          << "row " << y;
    }
  }
}

TEST(Png, RefusesSizesThatDoNotMatchThePixels) {
  // Sixteen bytes fit only a 2x2 image. An empty result is returned for a size that is zero or
  // negative, or that needs 24 or 8 bytes instead.
  const std::vector<std::uint8_t> four(16);
  EXPECT_TRUE(encodePng(0, 4, four).empty());
  EXPECT_TRUE(encodePng(2, -2, four).empty());
  EXPECT_TRUE(encodePng(3, 2, four).empty());
  EXPECT_TRUE(encodePng(2, 1, four).empty());
  EXPECT_FALSE(encodePng(2, 2, four).empty());
}

}  // namespace
}  // namespace cf
