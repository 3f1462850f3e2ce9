#include "render/surface_depth.hpp"

#include <gtest/gtest.h>

#include "world/blocks.hpp"

namespace cf {
namespace {

// A 64 × 8 × 64 map: a stone floor two layers thick (0, 1) and, when asked, a stone roof over all
// of it (layers 4, 5). A ray through either crosses one face.
World floorWorld(bool roof) {
  const CellGrid grid{64, 8, 64};
  BlockArray blocks(static_cast<std::size_t>(grid.cellCount()));
  for (int z = 0; z < 64; ++z) {
    for (int x = 0; x < 64; ++x) {
      for (const int y : {0, 1}) blocks.data()[grid.cellIndex(x, y, z)] = STONE;
      if (!roof) continue;
      for (const int y : {4, 5}) blocks.data()[grid.cellIndex(x, y, z)] = STONE;
    }
  }
  return *World::create(64, 8, 64, blocks);
}

ViewCamera looking(glm::dvec3 eye, glm::dvec3 dir, double farPlane = 400) {
  ViewCamera c;
  c.position = eye;
  c.target = eye + dir;
  c.farPlane = farPlane;
  return c;
}

TEST(SurfaceDepth, CountsTheFacesEachRayEntersFromTheFront) {
  const World open = floorWorld(false), roofed = floorWorld(true);
  const glm::dvec3 down(0, -1, 0.5);  // steep enough that every ray of the view meets the floor
  const struct {
    const char* name;
    const World& world;
    ViewCamera camera;
    double surfaces, covered;
  } cases[] = {
      {"the floor from above", open, looking({32.5, 5.5, 32.5}, down), 1, 1},
      {"a roof and the floor under it", roofed, looking({32.5, 7.5, 32.5}, down), 2, 1},
      {"from inside the roof only the floor", roofed, looking({32.5, 4.5, 32.5}, down), 1, 1},
      {"the sky", open, looking({32.5, 5.5, 32.5}, {0, 1, 0.5}), 0, 0},
      {"a floor beyond the far plane", open, looking({32.5, 5.5, 32.5}, down, 2), 0, 0},
  };
  for (const auto& c : cases) {
    const SurfaceDepth d = measureSurfaceDepth(c.world, c.camera, 16.0f / 9.0f, 64, 36);
    EXPECT_DOUBLE_EQ(d.surfacesPerPixel, c.surfaces) << c.name;
    EXPECT_DOUBLE_EQ(d.coveredShare, c.covered) << c.name;
  }
}

TEST(SurfaceDepth, AViewAcrossTheMapEdgeMeetsTheFloorInPartOfThePicture) {
  // From beside the map at floor height, looking in: the floor's side face fills a band, the
  // rest is open.
  const World open = floorWorld(false);
  const SurfaceDepth d = measureSurfaceDepth(open, looking({-10, 1, 32.5}, {1, 0, 0}), 16.0f / 9.0f, 64, 36);
  EXPECT_GT(d.coveredShare, 0);
  EXPECT_LT(d.coveredShare, 0.5);
  EXPECT_DOUBLE_EQ(d.surfacesPerPixel, d.coveredShare);  // the floor's side: one face deep
  EXPECT_EQ(measureSurfaceDepth(open, looking({32.5, 5.5, 32.5}, {0, -1, 0.5}), 1, 0, 10).surfacesPerPixel, 0);
}

}  // namespace
}  // namespace cf
