// Atlas: the block texture atlas, 16 × 6 tiles painted pixel by pixel from the seeded stream
// "atlas-v1", and where each tile sits in texture coordinates.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "world/tile_id.hpp"

namespace cf {

struct TexturePack;

inline constexpr int kAtlasColumns = 16;
inline constexpr int kAtlasRows = 6;
static_assert(kTileCount <= kAtlasColumns * kAtlasRows, "every tile needs a slot of the atlas");
// Every tile is designed on a 16 × 16 grid; a tile resolution R draws each design pixel as an
// (R/16)-sized square.
inline constexpr int kTileDesignSize = 16;
inline constexpr int kMinTileResolution = 16;
inline constexpr int kMaxTileResolution = 128;
inline constexpr const char* kAtlasSeed = "atlas-v1";

// An image as straight (not premultiplied) 8-bit RGBA, row 0 at the top, sRGB-encoded colours.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width × height × 4 bytes

  bool wellFormed() const {
    return width > 0 && height > 0 &&
           rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  }
};

// The atlas canvas: 16R × 6R pixels.
using AtlasImage = RgbaImage;

// 16, 32, 64 or 128.
constexpr bool isTileResolution(int r) {
  return r == 16 || r == 32 || r == 64 || r == 128;
}

// Paints the built-in tiles at resolution R (anything but 16, 32, 64 or 128 counts as 16).
AtlasImage paintAtlas(int resolution = kMinTileResolution);

// Paints at the pack's resolution and puts each of its images, scaled to R × R by nearest
// neighbour, in place of its tile. A null pack paints the built-in tiles at 16.
AtlasImage paintAtlas(const TexturePack* pack);

// One bit per atlas slot.
using TileMask = std::bitset<kAtlasColumns * kAtlasRows>;

// The tiles with a texel the alpha test cuts out (alpha below one half), which must be drawn
// with the cut-out test; every other tile is drawn as plain opaque.
TileMask cutOutTiles(const AtlasImage& atlas);
// cutOutTiles of the built-in atlas (painted once).
const TileMask& builtInCutOutTiles();

// FNV-1a 32 of the RGBA bytes: the atlas's identity across machines.
std::uint32_t atlasDigest(const AtlasImage& atlas);

// A tile's rectangle in texture coordinates: u grows to the right, v grows upward, and canvas
// row 0 is v = 1 (the texture is uploaded with its top row last, i.e. flipped in y).
struct TileUv {
  float u0;  // left
  float v0;  // bottom
  float u1;  // right
  float v1;  // top
};

constexpr TileUv tileUv(int tile) {
  const double left = static_cast<double>(tile % kAtlasColumns) / kAtlasColumns;
  const double bottom = 1.0 - static_cast<double>(tile / kAtlasColumns + 1) / kAtlasRows;
  return {static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(left + 1.0 / kAtlasColumns),
          static_cast<float>(bottom + 1.0 / kAtlasRows)};
}

}  // namespace cf
