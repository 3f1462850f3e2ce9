#include "render/chunk_draw_list.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/chunk_mesher.hpp"
#include "world/blocks.hpp"
#include "world/generator.hpp"
#include "world/map_record.hpp"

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

World worldWith(std::initializer_list<BlockEdit> cells, int sx, int sy, int sz) {
  const CellGrid grid{sx, sy, sz};
  BlockArray blocks(static_cast<std::size_t>(grid.cellCount()));
  for (const auto& c : cells) blocks.data()[grid.cellIndex(c.x, c.y, c.z)] = c.b;
  return *World::create(sx, sy, sz, blocks);
}

// A row of chunks along x, one lone block in each, seen from inside chunk 0.
struct Row {
  World world = worldWith({{4, 2, 8, STONE}, {20, 2, 8, STONE}, {36, 2, 8, BARRIER}, {52, 2, 8, STONE}}, 64, 8, 16);
  ChunkDrawList list;
  Row() {
    ChunkMesher mesher;
    for (int cx = 0; cx < 4; ++cx) list.set(cx, mesher.buildPacked(world, {cx, 0}));
  }
};

TEST(ChunkDrawList, DrawsTheFacesTurnedToTheEyeNearestFirstOpaqueBeforeCutOut) {
  Row row;
  // The eye stands at x 8 above the blocks, looking down +x: of each block ahead it sees the west
  // face and the top, two groups next to each other (one run). A chunk's box is that of its
  // drawn cells, so chunk 0, whose block lies behind the eye, is out of view.
  RenderStats stats;
  const std::vector<ChunkDraw> draws = row.list.plan(lookingAlongX({8, 5, 8.5}), 16.0f / 9.0f, stats);
  const std::vector<ChunkDraw> want = {
      {1, 0, 0, 12, false},  // x 20: +y and -x
      {3, 0, 0, 12, false},  // x 52
      {2, 0, 0, 12, true},   // the barrier's tile is cut out: after every opaque run
  };
  ASSERT_EQ(draws.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(draws[i].chunk, want[i].chunk) << i;
    EXPECT_EQ(draws[i].count, want[i].count) << i;
    EXPECT_EQ(draws[i].cutOut, want[i].cutOut) << i;
  }
  EXPECT_EQ(stats.drawCalls, 3);
  EXPECT_EQ(stats.chunksDrawn, 3);
  EXPECT_EQ(stats.chunksCulled, 1);
  EXPECT_EQ(stats.triangles, 3 * 4);

  // Looking back down -x from x 30, a little south of the blocks: chunks 2 and 3 lie behind the
  // eye; of each block ahead it sees the east, south and top faces, one run.
  ViewCamera back = lookingAlongX({30, 5, 9.5});
  back.target = back.position - glm::dvec3(1, 0, 0);
  RenderStats backStats;
  const std::vector<ChunkDraw> backDraws = row.list.plan(back, 16.0f / 9.0f, backStats);
  ASSERT_EQ(backDraws.size(), 2u);
  EXPECT_EQ(backDraws[0].chunk, 1);
  EXPECT_EQ(backDraws[1].chunk, 0);
  EXPECT_EQ(backDraws[0].count, 18u);
  EXPECT_EQ(backStats.chunksCulled, 2);

  // A chunk whose mesh empties is no longer drawn.
  row.list.set(1, PackedChunkMesh{});
  RenderStats again;
  EXPECT_EQ(row.list.plan(lookingAlongX({8, 5, 8.5}), 16.0f / 9.0f, again).size(), 2u);
}

// The faces turned down out of the bottom layer are seen only from below the map: from above,
// a column standing on the floor draws its sides and top but not its underside; from below, the
// underside of the floor cell too (and the bottoms of cells higher up as ever).
TEST(ChunkDrawList, TheMapsFloorFacesAreDrawnOnlyForAnEyeBelowIt) {
  const World w = worldWith({{8, 0, 8, STONE}, {8, 1, 8, STONE}, {3, 4, 3, STONE}}, 16, 8, 16);
  ChunkMesher mesher;
  ChunkDrawList list;
  const PackedChunkMesh& m = mesher.buildPacked(w, {0, 0});
  ASSERT_EQ(m.pieces.size(), 1u);
  EXPECT_EQ(m.pieces[0].groupCount[kFloorSlot], 6u);  // the floor cell's underside
  list.set(0, m);
  const auto trianglesSeenFrom = [&list](glm::dvec3 eye, glm::dvec3 toward) {
    ViewCamera cam = lookingAlongX(eye);
    cam.target = toward;
    RenderStats stats;
    list.plan(cam, 16.0f / 9.0f, stats);
    return stats.triangles;
  };
  // From above and to the -x, -z side: the column's top and its four -x and -z faces, the
  // raised cell's top, -x and -z faces; never an underside.
  EXPECT_EQ(trianglesSeenFrom({-10, 20, -10}, {8, 0, 8}), 2 * (5 + 3));
  // From below: the undersides of the raised cell and of the floor cell, and the -x, -z sides.
  EXPECT_EQ(trianglesSeenFrom({-10, -20, -10}, {8, 0, 8}), 2 * (2 + 3 * 2));
}

// Every triangle the eye can see the front of is drawn; a run never holds a group turned away
// entirely, checked face by face on a generated map from several places.
TEST(ChunkDrawList, NeverDropsAFaceTurnedToTheEye) {
  const World w = *openWorld(generateMap("s1", "village"));
  ChunkMesher mesher;
  ChunkDrawList list;
  std::vector<MeshData> unpacked;
  std::vector<PackedChunkMesh> packed;
  const int n = w.chunksX() * w.chunksZ();
  for (int i = 0; i < n; ++i) {
    packed.push_back(mesher.buildPacked(w, {i % w.chunksX(), i / w.chunksX()}));
    list.set(i, packed.back());
  }
  const glm::dvec3 eyes[] = {{64, 30, 64}, {10, 12, 100}, {120, 40, 5}, {70, 2, 70}, {64, -6, 64}};
  for (const glm::dvec3& eye : eyes) {
    for (int turn = 0; turn < 4; ++turn) {
      ViewCamera cam = lookingAlongX(eye);
      const double a = turn * 1.5707963267948966;
      cam.target = eye + glm::dvec3(std::cos(a), -0.2, std::sin(a));
      RenderStats stats;
      const std::vector<ChunkDraw> draws = list.plan(cam, 16.0f / 9.0f, stats);
      std::vector<std::vector<bool>> drawn(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) drawn[static_cast<std::size_t>(i)].assign(packed[static_cast<std::size_t>(i)].indices.size(), false);
      for (const ChunkDraw& d : draws) {
        for (std::uint32_t k = 0; k < d.count; ++k) drawn[static_cast<std::size_t>(d.chunk)][d.firstIndex + k] = true;
      }
      const Frustum frustum(projectionOf(cam, 16.0f / 9.0f) * viewOf(cam));
      for (int i = 0; i < n; ++i) {
        const PackedChunkMesh& m = packed[static_cast<std::size_t>(i)];
        const MeshData u = unpackMesh(m);
        if (m.empty() || !frustum.touchesBox(glm::vec3(m.boundsLo), glm::vec3(m.boundsHi))) continue;
        // Walk the packed indices quad by quad: a quad facing the eye must be drawn.
        for (const MeshPiece& piece : m.pieces) {
          for (std::uint32_t q = 0; q < piece.indexCount; q += 6) {
            const std::uint32_t v = piece.firstVertex + m.indices[piece.firstIndex + q];
            const glm::dvec3 p(u.positions[v * 3], u.positions[v * 3 + 1], u.positions[v * 3 + 2]);
            const glm::dvec3 normal(u.normals[v * 3], u.normals[v * 3 + 1], u.normals[v * 3 + 2]);
            if (glm::dot(eye - p, normal) <= 0) continue;
            ASSERT_TRUE(drawn[static_cast<std::size_t>(i)][piece.firstIndex + q])
                << "chunk " << i << " quad at " << p.x << "," << p.y << "," << p.z << " eye " << eye.x << "," << eye.y;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace cf
