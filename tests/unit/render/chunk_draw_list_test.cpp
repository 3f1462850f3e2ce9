#include "render/chunk_draw_list.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace cf {
namespace {

// A camera at the origin's side of a row of unit boxes, looking down +x.
ViewCamera lookingAlongX(glm::dvec3 eye = {0, 0.5, 0.5}) {
  ViewCamera c;
  c.position = eye;
  c.target = eye + glm::dvec3(1, 0, 0);
  c.fovDeg = 78;
  c.nearPlane = 0.08;
  c.farPlane = 400;
  return c;
}

TEST(Frustum, KeepsBoxesInViewAndDropsThoseWhollyOutside) {
  const Frustum f(projectionOf(lookingAlongX(), 16.0f / 9.0f) * viewOf(lookingAlongX()));
  const struct {
    const char* name;
    glm::vec3 lo, hi;
    bool kept;
  } cases[] = {
      {"ahead", {10, 0, 0}, {11, 1, 1}, true},
      {"behind", {-11, 0, 0}, {-10, 1, 1}, false},
      {"around the eye", {-1, -1, -1}, {1, 1, 1}, true},
      {"far to the side (outside the 78 degree view)", {10, 0, 40}, {11, 1, 41}, false},
      {"at the edge of the view, partly inside", {10, 0, 8}, {11, 1, 30}, true},
      {"far above", {10, 200, 0}, {11, 201, 1}, false},
      {"beyond the far plane", {500, 0, 0}, {501, 1, 1}, false},
      {"a long box crossing the view from behind", {-50, 0, 0}, {50, 1, 1}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(f.touchesBox(c.lo, c.hi), c.kept) << c.name;
}

TEST(ChunkDrawList, DrawsChunksInViewNearestFirst) {
  ChunkDrawList list;
  // A row of chunks along x: some ahead, one behind, one beside the eye.
  list.set(3, {48, 0, 0}, {64, 10, 16}, 30);
  list.set(1, {16, 0, 0}, {32, 10, 16}, 10);
  list.set(2, {32, 0, 0}, {48, 10, 16}, 20);
  list.set(7, {-64, 0, 0}, {-48, 10, 16}, 70);
  list.set(0, {0, 0, 0}, {16, 10, 16}, 5);
  RenderStats stats;
  const std::vector<int> order = list.inView(lookingAlongX({8, 5, 8}), 16.0f / 9.0f, stats);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(stats.chunksDrawn, 4);
  EXPECT_EQ(stats.chunksCulled, 1);
  EXPECT_EQ(stats.triangles, 5 + 10 + 20 + 30);

  // Turned around, the order reverses its way: the one behind is now ahead.
  ViewCamera back = lookingAlongX({8, 5, 8});
  back.target = back.position - glm::dvec3(1, 0, 0);
  RenderStats backStats;
  EXPECT_EQ(list.inView(back, 16.0f / 9.0f, backStats), (std::vector<int>{0, 7}));

  // A removed chunk is never drawn; a replaced one takes its new box.
  list.remove(0);
  list.set(2, {-40, 0, 0}, {-30, 10, 16}, 20);
  RenderStats again;
  EXPECT_EQ(list.inView(lookingAlongX({8, 5, 8}), 16.0f / 9.0f, again), (std::vector<int>{1, 3}));
}

}  // namespace
}  // namespace cf
