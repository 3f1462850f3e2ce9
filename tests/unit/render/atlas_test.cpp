#include "render/atlas.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/cli/cli_atlas.hpp"
#include "core/png_writer.hpp"
#include "render/texture_pack.hpp"

namespace cf {
namespace {

struct Texel {
  std::uint32_t rgb;
  int alpha;
};

// Design pixel (x, y) of a tile in an atlas painted at resolution r (the top-left real pixel).
Texel texel(const AtlasImage& a, int tile, int x, int y, int r = 16) {
  const int px = (tile % 16) * r + x * (r / 16);
  const int py = (tile / 16) * r + y * (r / 16);
  const std::size_t i = (static_cast<std::size_t>(py) * a.width + px) * 4;
  return {(std::uint32_t{a.rgba[i]} << 16) | (std::uint32_t{a.rgba[i + 1]} << 8) | a.rgba[i + 2], a.rgba[i + 3]};
}

const AtlasImage& builtIn() {
  static const AtlasImage atlas = paintAtlas();
  return atlas;
}

TEST(Atlas, IsSixteenBySixTilesAtEveryResolution) {
  const struct {
    int resolution;
    int width;
    int height;
  } cases[] = {{16, 256, 96}, {32, 512, 192}, {64, 1024, 384}, {128, 2048, 768}, {24, 256, 96}, {0, 256, 96}};
  for (const auto& c : cases) {
    const AtlasImage a = paintAtlas(c.resolution);
    EXPECT_EQ(a.width, c.width) << c.resolution;
    EXPECT_EQ(a.height, c.height) << c.resolution;
    EXPECT_TRUE(a.wellFormed()) << c.resolution;
  }
}

TEST(Atlas, LargerResolutionsDrawEachDesignPixelAsASquare) {
  const AtlasImage big = paintAtlas(64);
  const AtlasImage& small = builtIn();
  for (int y = 0; y < big.height; ++y) {
    for (int x = 0; x < big.width; ++x) {
      const std::size_t from = (static_cast<std::size_t>(y / 4) * small.width + x / 4) * 4;
      const std::size_t to = (static_cast<std::size_t>(y) * big.width + x) * 4;
      ASSERT_TRUE(std::equal(small.rgba.begin() + from, small.rgba.begin() + from + 4, big.rgba.begin() + to))
          << x << "," << y;
    }
  }
}

TEST(Atlas, PaintsTheSameBytesEveryTime) {
  const AtlasImage again = paintAtlas();
  EXPECT_EQ(again.rgba, builtIn().rgba);
  // The value the native and the wasm builds both paint: one stream, ascending tile order.
  EXPECT_EQ(atlasDigest(builtIn()), 0x1210380bu) << std::hex << atlasDigest(builtIn());
}

TEST(Atlas, BarrierAndUnusedSlotsAreTransparentEverythingElseOpaque) {
  const AtlasImage& a = builtIn();
  for (int tile = 0; tile < 96; ++tile) {
    const bool clear = tile == BARRIER_TILE || tile >= kTileCount;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(texel(a, tile, x, y).alpha, clear ? 0 : 255) << "tile " << tile << " at " << x << "," << y;
  }
}

// Design pixels that no random draw touches.
TEST(Atlas, FixedDesignPixels) {
  const struct {
    TileId tile;
    int x;
    int y;
    std::uint32_t rgb;
  } cases[] = {
      {BRICK_TILE, 5, 3, 0x9a9a92},              // brick mortar between courses
      {METAL_TILE, 2, 2, 0xc8d2da},              // metal rivet
      {METAL_TILE, 0, 7, 0x5a636b},              // metal border
      {DIAMOND_ORE_TILE, 3, 3, 0xeafcff},        // diamond gem centre ...
      {DIAMOND_ORE_TILE, 4, 3, 0x63d8e0},        // ... side ...
      {DIAMOND_ORE_TILE, 4, 4, 0x2f8f98},        // ... and diagonal neighbour
      {SLIME_TILE, 7, 0, 0x7ad46a},              // slime top row
      {SLIME_TILE, 7, 15, 0x3f8f35},             // slime bottom row
      {TNT_TILE, 8, 0, 0x3a2a16},                // tnt fuse
      {TNT_TILE, 7, 0, 0x5a4020},
      {TNT_TILE, 1, 3, 0xf2f2ee},                // the first T's bar
      {TNT_TILE, 0, 8, 0x8d2219},                // dark band
      {TRAPDOOR_TILE, 2, 2, 0x3f464d},           // trapdoor corner
      {TRAPDOOR_TILE, 3, 8, 0x5a6169},           // stile
      {TORCH_SIDE_TILE, 5, 1, 0x6e757d},         // torch collar
      {RAIL_NS_TILE, 4, 0, 0xc3cbd2},            // rail north-south: rails run down the columns
      {RAIL_NS_TILE, 5, 9, 0x7c848c},
      {RAIL_NS_TILE, 3, 1, 0x4f3b24},            // sleeper end
      {RAIL_EW_TILE, 0, 4, 0xc3cbd2},            // rail east-west: the same, transposed
      {RAIL_EW_TILE, 9, 5, 0x7c848c},
      {ICE_TILE, 2, 0, 0xeaf7ff},                // ice streak of row 0
      {PATH_TILE, 5, 0, 0x6f5232},               // path rim
      {PATH_TILE, 15, 5, 0x7a5c39},
      {SLIME_TNT_TILE, 7, 5, 0xf2f2ee},          // slime tnt glyph
      {CRYSTAL_TILE, 7, 7, 0xffffff},            // crystal spark
      {GLOWSTONE_TILE, 0, 9, 0xc8932c},          // glowstone border
      {PISTON_TILE, 7, 7, 0xd4d2ca},             // piston face
      {PISTON_TILE, 3, 9, 0x8d949a},             // piston ring
      {CUT_DIAMOND_TILE, 8, 5, 0xf5ffff},        // cut diamond girdle
      {CUT_DIAMOND_TILE, 8, 6, 0xb1ffff},
      {PISTON_POS_X_TILE, 11, 8, 0xc43b3b},      // retracted, facing east: red dot
      {PISTON_NEG_Z_TILE, 8, 4, 0xc43b3b},       // retracted, facing north
      {PISTON_EXT_POS_X_TILE, 7, 7, 0x43484d},   // extended: dark bar
      {PISTON_EXT_POS_X_TILE, 5, 5, 0xa5a29a},
      {PISTON_HEAD_POS_X_TILE, 7, 7, 0xd9a72c},  // head: gold bar on a light face
      {PISTON_HEAD_POS_X_TILE, 5, 5, 0xdfd8c4},
      {PISTON_HEAD_NEG_X_TILE, 5, 5, 0xb7d0d2},
      {TORCH_FLAME_TILE, 4, 4, 0xffe9a3},        // flame highlights
      {TORCH_FLAME_TILE, 12, 10, 0xffcf6a},
      {STICK_END_TILE, 7, 8, 0x6b4f2c},          // stick end core
  };
  for (const auto& c : cases) {
    EXPECT_EQ(texel(builtIn(), c.tile, c.x, c.y).rgb, c.rgb)
        << "tile " << c.tile << " at " << c.x << "," << c.y;
  }
}

// The shift of a pixel of a plain "colour ±j" tile: one amount on all three channels, clamped to
// 0..255; nothing when no shift within ±j explains the pixel.
std::optional<int> commonShift(std::uint32_t base, std::uint32_t got, int j) {
  for (int s = -j; s <= j; ++s) {
    bool fits = true;
    for (int shift = 0; shift <= 16; shift += 8) {
      const int want = std::clamp(static_cast<int>((base >> shift) & 0xff) + s, 0, 255);
      fits = fits && want == static_cast<int>((got >> shift) & 0xff);
    }
    if (fits) return s;
  }
  return std::nullopt;
}

TEST(Atlas, PlainTilesStayWithinTheirJitter) {
  const struct {
    TileId tile;
    std::uint32_t rgb;
    int jitter;
  } cases[] = {
      {GRASS_TOP_TILE, 0x6fbf44, 26}, {DIRT_TILE, 0x8a5a32, 24},     {STONE_TILE, 0x8d8d95, 18},
      {SAND_TILE, 0xe7d597, 16},      {SNOW_TILE, 0xeef4f8, 10},     {CONCRETE_TILE, 0x9aa0a6, 12},
      {RED_SAND_TILE, 0xc9683f, 18},  {GRANITE_TILE, 0x9b7566, 20},  {ANDESITE_TILE, 0x777e82, 14},
  };
  for (const auto& c : cases) {
    int lowest = c.jitter, highest = -c.jitter;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const auto s = commonShift(c.rgb, texel(builtIn(), c.tile, x, y).rgb, c.jitter);
        ASSERT_TRUE(s) << "tile " << c.tile << " at " << x << "," << y;
        lowest = std::min(lowest, *s);
        highest = std::max(highest, *s);
      }
    }
    EXPECT_GT(highest - lowest, c.jitter) << "tile " << c.tile << " barely varies";
  }
}

TEST(Atlas, TileRectanglesInTextureCoordinates) {
  const struct {
    int tile;
    TileUv uv;
  } cases[] = {
      {0, {0.0f, 5.0f / 6, 1.0f / 16, 1.0f}},
      {17, {1.0f / 16, 4.0f / 6, 2.0f / 16, 5.0f / 6}},
      {82, {2.0f / 16, 0.0f, 3.0f / 16, 1.0f / 6}},
  };
  for (const auto& c : cases) {
    const TileUv uv = tileUv(c.tile);
    EXPECT_FLOAT_EQ(uv.u0, c.uv.u0) << c.tile;
    EXPECT_FLOAT_EQ(uv.v0, c.uv.v0) << c.tile;
    EXPECT_FLOAT_EQ(uv.u1, c.uv.u1) << c.tile;
    EXPECT_FLOAT_EQ(uv.v1, c.uv.v1) << c.tile;
  }
}

RgbaImage solid(int size, std::uint32_t rgb, int alpha = 255) {
  RgbaImage img{size, size, {}};
  for (int i = 0; i < size * size; ++i)
    img.rgba.insert(img.rgba.end(), {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                     static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(alpha)});
  return img;
}

TEST(Atlas, PackImagesReplaceTheirTilesAtThePacksResolution) {
  TexturePack pack;
  pack.resolution = 64;
  pack.tiles[32] = solid(64, 0x123456);
  // A smaller image is scaled up by nearest neighbour: a 16 × 16 checker becomes 4 × 4 squares.
  RgbaImage checker = solid(16, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) checker.rgba[(y * 16 + x) * 4] = (x + y) % 2 ? 255 : 0;
  pack.tiles[3] = checker;
  pack.tiles[6] = solid(64, 0xabcdef, 0);  // transparent texels stay transparent

  const AtlasImage a = paintAtlas(&pack);
  ASSERT_EQ(a.width, 1024);
  ASSERT_EQ(a.height, 384);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      EXPECT_EQ(texel(a, 32, x, y, 64).rgb, 0x123456u);
      EXPECT_EQ(texel(a, 3, x, y, 64).rgb, (x + y) % 2 ? 0xff0000u : 0u);
      EXPECT_EQ(texel(a, 6, x, y, 64).alpha, 0);
      // Built-in tiles are drawn at 4 × 4 real pixels per design pixel.
      EXPECT_EQ(texel(a, 4, x, y, 64).rgb, texel(builtIn(), 4, x, y).rgb);
    }
  }
  EXPECT_EQ(atlasDigest(paintAtlas(nullptr)), atlasDigest(builtIn()));
}

TEST(Atlas, CutOutTilesAreThoseWithATexelBelowHalfAlpha) {
  // Built in: the barrier and the unused slots.
  TileMask want;
  want.set(BARRIER_TILE);
  for (int tile = kTileCount; tile < 96; ++tile) want.set(static_cast<std::size_t>(tile));
  EXPECT_EQ(builtInCutOutTiles(), want);
  EXPECT_EQ(cutOutTiles(builtIn()), want);

  // A pack tile with one texel at alpha 127 is cut out; one at 128 (the test keeps it) is not.
  TexturePack pack;
  pack.resolution = 32;
  pack.tiles[3] = solid(32, 0x808080);
  pack.tiles[3].rgba[(5 * 32 + 7) * 4 + 3] = 127;
  pack.tiles[4] = solid(32, 0x808080);
  pack.tiles[4].rgba[(31 * 32 + 31) * 4 + 3] = 128;
  const TileMask packed = cutOutTiles(paintAtlas(&pack));
  EXPECT_TRUE(packed.test(3));
  EXPECT_FALSE(packed.test(4));
  EXPECT_TRUE(packed.test(BARRIER_TILE));
  EXPECT_EQ(packed.count(), want.count() + 1);

  // An image that is not an atlas cuts everything: drawn with the test, nothing is lost.
  EXPECT_TRUE(cutOutTiles(RgbaImage{}).all());
  EXPECT_TRUE(cutOutTiles(solid(16, 0)).all());
}

TEST(AtlasTool, DigestAndPng) {
  char digest[16];
  std::snprintf(digest, sizeof digest, "%08x\n", atlasDigest(builtIn()));
  const CliResult d = cmdAtlas({"--digest"});
  EXPECT_EQ(d.exitCode, 0);
  EXPECT_EQ(d.out, digest);

  const std::string path = testing::TempDir() + "cairnfall_atlas_test.png";
  const CliResult p = cmdAtlas({"--png", path});
  ASSERT_EQ(p.exitCode, 0) << p.err;
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, encodePng(256, 96, builtIn().rgba));
  std::remove(path.c_str());
}

TEST(AtlasTool, BadArgumentsExitTwoWithOneLine) {
  const std::vector<std::vector<std::string>> cases = {
      {}, {"--png"}, {"--digest", "extra"}, {"--png", ""}, {"--size", "64"}, {"--png", "a.png", "--digest"}};
  for (const auto& args : cases) {
    const CliResult r = cmdAtlas(args);
    EXPECT_EQ(r.exitCode, 2) << args.size();
    EXPECT_TRUE(r.out.empty());
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
  EXPECT_EQ(cmdAtlas({"--png", "/nonexistent-dir/atlas.png"}).exitCode, 1);
}

}  // namespace
}  // namespace cf
