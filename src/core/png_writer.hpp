// PngWriter: encodes 8-bit RGBA pixels as a PNG file image (stored deflate blocks, no compression).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace cf {

// CRC-32 (ISO 3309, as PNG chunks use it), continuing from `crc` when given.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
// Adler-32 (as zlib streams end with it).
std::uint32_t adler32(std::span<const std::uint8_t> bytes);

// The bytes of a PNG file: signature, IHDR (colour type 6, 8 bits, no interlace), one IDAT with
// a zlib stream of stored blocks (each row filter 0), IEND. Empty when the size is not positive
// or does not match width × height × 4 bytes.
std::vector<std::uint8_t> encodePng(int width, int height, std::span<const std::uint8_t> rgba);

}  // namespace cf
