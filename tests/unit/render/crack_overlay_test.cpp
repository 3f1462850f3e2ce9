#include "render/crack_overlay.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace cf {
namespace {

struct StageCensus {
  int painted = 0;
  int darkest = 255;  // the lowest red value painted
};

StageCensus census(const RgbaImage& strip, int stage) {
  StageCensus c;
  for (int y = 0; y < kCrackTextureSize; ++y) {
    for (int x = 0; x < kCrackTextureSize; ++x) {
      const std::uint8_t* p = &strip.rgba[(static_cast<std::size_t>(y) * strip.width + stage * kCrackTextureSize + x) * 4];
      if (p[3] == 0) continue;
      ++c.painted;
      c.darkest = std::min<int>(c.darkest, p[0]);
      EXPECT_GE(p[3], 204);  // every painted pixel is at least one coat of 0.8
    }
  }
  return c;
}

TEST(CrackOverlay, StripGrowsDarkerAndDenserWithTheStage) {
  const RgbaImage strip = paintCrackStrip();
  ASSERT_EQ(strip.width, 4 * kCrackTextureSize);
  ASSERT_EQ(strip.height, kCrackTextureSize);
  int previous = 0;
  for (int stage = 0; stage < kCrackStages; ++stage) {
    const StageCensus c = census(strip, stage);
    EXPECT_GT(c.painted, previous) << stage;
    EXPECT_EQ(c.painted % 16, 0) << "whole 4 × 4 cells only";
    EXPECT_LT(c.painted, kCrackTextureSize * kCrackTextureSize) << "cracks, not a fill";
    EXPECT_EQ(c.darkest, stage >= 2 ? 8 : 12) << stage;
    previous = c.painted;
  }
  // Drawn from fixed seeds: the same strip every time.
  EXPECT_EQ(paintCrackStrip().rgba, strip.rgba);
}

TEST(CrackOverlay, CubesWrapTheirCellsWithTheirStage) {
  std::vector<CrackCell> cells;
  for (int i = 0; i < 30; ++i) cells.push_back({i, 5, 2, i % 4});
  const MeshData mesh = crackCubes(cells);
  ASSERT_EQ(mesh.vertexCount(), kCrackPool * 24);  // at most 24 cubes of 6 faces × 4 corners
  EXPECT_EQ(mesh.indices.size(), kCrackPool * 36);
  // The first cube: cell (0, 5, 2), side 1.006 around its centre, stage 0's quarter of the strip.
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f}, uMax = 0;
  for (std::size_t v = 0; v < 24; ++v) {
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], mesh.positions[v * 3 + k]);
      hi[k] = std::max(hi[k], mesh.positions[v * 3 + k]);
    }
    uMax = std::max(uMax, mesh.uvs[v * 2]);
  }
  EXPECT_NEAR(lo[0], -0.003f, 1e-5);
  EXPECT_NEAR(hi[0], 1.003f, 1e-5);
  EXPECT_NEAR(lo[1], 4.997f, 1e-5);
  EXPECT_NEAR(hi[2], 3.003f, 1e-5);
  EXPECT_FLOAT_EQ(uMax, 0.25f);
  // The fourth cube (stage 3) samples the last quarter.
  EXPECT_FLOAT_EQ(mesh.uvs[3 * 24 * 2], 0.75f);
  EXPECT_TRUE(crackCubes({}).empty());
}

}  // namespace
}  // namespace cf
