#include "render/chunk_mesher.hpp"

#include "render/atlas.hpp"
#include "world/blocks.hpp"
#include "world/cell_grid.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include <glm/geometric.hpp>

namespace cf {
namespace {

// An empty sx × sy × sz world with the given cells set directly (no run-time guards in the way).
World worldWith(std::initializer_list<BlockEdit> cells, int sx = 8, int sy = 8, int sz = 8) {
  const CellGrid grid{sx, sy, sz};
  BlockArray blocks(static_cast<std::size_t>(grid.cellCount()));
  for (const auto& c : cells) blocks.data()[grid.cellIndex(c.x, c.y, c.z)] = c.b;
  return *World::create(sx, sy, sz, blocks);
}

int faceCount(const MeshData& m) { return static_cast<int>(m.indices.size() / 6); }

glm::dvec3 position(const MeshData& m, std::size_t v) {
  return {m.positions[v * 3], m.positions[v * 3 + 1], m.positions[v * 3 + 2]};
}
glm::dvec3 normal(const MeshData& m, std::size_t v) {
  return {m.normals[v * 3], m.normals[v * 3 + 1], m.normals[v * 3 + 2]};
}

// Quad q's texture rectangle must be the tile's, corner by corner.
void expectTile(const MeshData& m, int quad, int tile) {
  const TileUv uv = tileUv(tile);
  const float expected[4][2] = {{uv.u0, uv.v0}, {uv.u1, uv.v0}, {uv.u0, uv.v1}, {uv.u1, uv.v1}};
  for (int c = 0; c < 4; ++c) {
    const std::size_t v = static_cast<std::size_t>(quad) * 4 + c;
    EXPECT_EQ(m.uvs[v * 2], expected[c][0]) << "quad " << quad << " corner " << c << " tile " << tile;
    EXPECT_EQ(m.uvs[v * 2 + 1], expected[c][1]) << "quad " << quad << " corner " << c << " tile " << tile;
  }
}

TEST(ChunkMesher, CullsFacesAgainstOccludingNeighbours) {
  const struct {
    const char* name;
    std::vector<BlockEdit> cells;
    int faces;  // faces of the whole chunk
  } cases[] = {
      {"lone stone", {{3, 3, 3, STONE}}, 6},
      {"two stones side by side hide the shared pair", {{3, 3, 3, STONE}, {4, 3, 3, STONE}}, 10},
      {"water on stone: no stone top, no water bottom", {{3, 3, 3, STONE}, {3, 4, 3, WATER}}, 10},
      {"two water cells hide the face between them", {{3, 3, 3, WATER}, {4, 3, 3, WATER}}, 10},
      {"leaves occlude like any filled block", {{3, 3, 3, STONE}, {3, 4, 3, LEAVES}}, 10},
      {"a barrier is drawn like any cube", {{3, 3, 3, BARRIER}}, 6},
      {"torch in open air: three boxes, every face", {{3, 3, 3, TORCH}}, 18},
      {"trapdoor between stones: top culled, bottom (at 0.75) kept",
       {{3, 2, 3, STONE}, {3, 3, 3, TRAPDOOR}, {3, 4, 3, STONE}},
       5 + 5 + 5},
      {"piston's inner top face of the base is never culled", {{3, 3, 3, PISTON}, {3, 4, 3, STONE}}, 12 - 1 + 5},
  };
  ChunkMesher mesher;
  for (const auto& c : cases) {
    BlockArray blocks(8 * 8 * 8);
    for (const auto& e : c.cells) blocks.data()[(e.y * 8 + e.z) * 8 + e.x] = e.b;
    const World w = *World::create(8, 8, 8, blocks);
    EXPECT_EQ(faceCount(mesher.build(w, {0, 0}).opaque), c.faces) << c.name;
  }
}

TEST(ChunkMesher, StoneUnderWaterHasNoTopFace) {
  ChunkMesher mesher;
  const MeshData& m = mesher.build(worldWith({{3, 3, 3, STONE}, {3, 4, 3, WATER}}), {0, 0}).opaque;
  // The stone is visited first: its quads are the ones lying within y 3..4.
  int stoneFaces = 0;
  for (std::size_t v = 0; v < m.vertexCount(); v += 4) {
    double top = 0;
    for (int c = 0; c < 4; ++c) top = std::max(top, position(m, v + c).y);
    if (top > 4) continue;
    ++stoneFaces;
    EXPECT_NE(normal(m, v).y, 1) << "stone top drawn under water";
  }
  EXPECT_EQ(stoneFaces, 5);
}

TEST(ChunkMesher, FixturesNeverHideANeighboursFace) {
  ChunkMesher mesher;
  const int torchAlone = faceCount(mesher.build(worldWith({{4, 3, 3, TORCH}}), {0, 0}).opaque);
  // The stone keeps its face toward the torch, and the torch's boxes are drawn in full.
  EXPECT_EQ(faceCount(mesher.build(worldWith({{3, 3, 3, STONE}, {4, 3, 3, TORCH}}), {0, 0}).opaque), 6 + torchAlone);
}

TEST(ChunkMesher, LoneCubeHasTheFaceBrightnessOfEachDirection) {
  ChunkMesher mesher;
  const World w = worldWith({{2, 2, 2, STONE}});
  const MeshData& m = mesher.build(w, {0, 0}).opaque;
  ASSERT_EQ(m.vertexCount(), 24u);
  ASSERT_EQ(m.uvs.size(), 48u);
  const float expected[6] = {0.8f, 0.8f, 1.0f, 0.5f, 0.9f, 0.9f};  // +x, -x, +y, -y, +z, -z
  for (int f = 0; f < 6; ++f) {
    EXPECT_EQ(normal(m, f * 4), glm::dvec3(kFaces[f].normal[0], kFaces[f].normal[1], kFaces[f].normal[2])) << f;
    for (int k = 0; k < 12; ++k) EXPECT_EQ(m.colors[f * 12 + k], expected[f]) << "face " << f;  // grey, unoccluded
    expectTile(m, f, 3);
  }
  // Every triangle winds counter-clockwise seen from outside (its normal agrees with the face's).
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    const glm::dvec3 n = glm::cross(position(m, m.indices[t + 1]) - position(m, m.indices[t]),
                                    position(m, m.indices[t + 2]) - position(m, m.indices[t]));
    EXPECT_GT(glm::dot(n, normal(m, m.indices[t])), 0) << "triangle " << t / 3;
  }
  EXPECT_EQ(m.boundsCentre, glm::dvec3(2.5, 2.5, 2.5));
  EXPECT_DOUBLE_EQ(m.boundsRadius, std::sqrt(0.75));
}

TEST(ChunkMesher, OnlyTheTopFaceUsesTheTopTile) {
  ChunkMesher mesher;
  for (const BlockId id : {GRASS, static_cast<BlockId>(200)}) {  // an id without a row draws as grass
    const MeshData& m = mesher.build(worldWith({{2, 2, 2, id}}), {0, 0}).opaque;
    ASSERT_EQ(faceCount(m), 6) << int{id};
    for (int f = 0; f < 6; ++f) expectTile(m, f, f == kTopFace ? 0 : 1);
  }
}

TEST(ChunkMesher, TorchBoxesUseTheFlameTileOnEveryFace) {
  ChunkMesher mesher;
  const MeshData& m = mesher.build(worldWith({{3, 3, 3, TORCH}}), {0, 0}).opaque;
  ASSERT_EQ(faceCount(m), 18);
  for (int f = 0; f < 6; ++f) {
    // The stem: flame on top, handle on the sides.
    expectTile(m, f, f == kTopFace ? TORCH_FLAME_TILE : TORCH_SIDE_TILE);
    expectTile(m, 6 + f, TORCH_FLAME_TILE);
    expectTile(m, 12 + f, TORCH_FLAME_TILE);
  }
  // The stem's corners are the box's own: x from 3.42 to 3.58, y from 3 to 3.62.
  for (int v = 0; v < 24; ++v) {
    const glm::dvec3 p = position(m, v);
    EXPECT_TRUE(std::abs(p.x - 3.42) < 1e-5 || std::abs(p.x - 3.58) < 1e-5) << v;
    EXPECT_TRUE(std::abs(p.y - 3.0) < 1e-5 || std::abs(p.y - 3.62) < 1e-5) << v;
  }
}

TEST(ChunkMesher, SlimeTntCapUsesTheTntTile) {
  ChunkMesher mesher;
  const MeshData& m = mesher.build(worldWith({{3, 3, 3, SLIME_TNT}}), {0, 0}).opaque;
  ASSERT_EQ(faceCount(m), 12);
  for (int f = 0; f < 6; ++f) {
    expectTile(m, f, 42);
    expectTile(m, 6 + f, 17);
  }
}

// Occlusion levels of the four corners of a stone's top face (corner order (0,1,1), (1,1,1),
// (0,1,0), (1,1,0)) with cells placed in the layer above, and the diagonal the quad is cut along.
TEST(ChunkMesher, AmbientOcclusionAndTheDiagonal) {
  constexpr int kX = 3, kY = 3, kZ = 3;
  const struct {
    const char* name;
    std::vector<BlockEdit> above;
    std::array<int, 4> levels;
    bool splitAlong03;  // (0, 1, 3), (0, 3, 2); else (0, 1, 2), (2, 1, 3)
  } cases[] = {
      {"open sky", {}, {3, 3, 3, 3}, false},
      {"diagonal cell only", {{kX - 1, kY + 1, kZ - 1, STONE}}, {3, 3, 2, 3}, true},
      {"both sides solid: level 0 though the corner is air",
       {{kX - 1, kY + 1, kZ, STONE}, {kX, kY + 1, kZ - 1, STONE}},
       {2, 3, 0, 2},
       true},
      {"one side", {{kX + 1, kY + 1, kZ, STONE}}, {3, 2, 3, 2}, false},
      {"side and corner", {{kX + 1, kY + 1, kZ, STONE}, {kX + 1, kY + 1, kZ + 1, STONE}}, {3, 1, 3, 2}, true},
      {"corner at the first vertex", {{kX - 1, kY + 1, kZ + 1, STONE}}, {2, 3, 3, 3}, false},
      {"fixtures and air do not occlude",
       {{kX - 1, kY + 1, kZ, TORCH}, {kX, kY + 1, kZ - 1, STICK}},
       {3, 3, 3, 3},
       false},
      {"water occludes", {{kX - 1, kY + 1, kZ - 1, WATER}}, {3, 3, 2, 3}, true},
  };
  ChunkMesher mesher;
  for (const auto& c : cases) {
    BlockArray blocks(8 * 8 * 8);
    blocks.data()[(kY * 8 + kZ) * 8 + kX] = STONE;
    for (const auto& e : c.above) blocks.data()[(e.y * 8 + e.z) * 8 + e.x] = e.b;
    const World w = *World::create(8, 8, 8, blocks);
    const MeshData& m = mesher.build(w, {0, 0}).opaque;
    // The stone is visited first (lowest y), so its faces lead; its top is its third face.
    const std::size_t top = 2;
    ASSERT_EQ(normal(m, top * 4).y, 1) << c.name;
    for (int k = 0; k < 4; ++k) {
      const float grey = m.colors[(top * 4 + k) * 3];
      EXPECT_EQ(grey, 1.0f * kOcclusionBrightness[c.levels[k]]) << c.name << " corner " << k;
      EXPECT_EQ(m.colors[(top * 4 + k) * 3 + 1], grey);
      EXPECT_EQ(m.colors[(top * 4 + k) * 3 + 2], grey);
    }
    const auto b = static_cast<std::uint32_t>(top * 4);
    const std::vector<std::uint32_t> got(m.indices.begin() + top * 6, m.indices.begin() + top * 6 + 6);
    const std::vector<std::uint32_t> along03 = {b, b + 1, b + 3, b, b + 3, b + 2};
    const std::vector<std::uint32_t> along12 = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
    EXPECT_EQ(got, c.splitAlong03 ? along03 : along12) << c.name;
  }
}

TEST(ChunkMesher, SideFacesProbeTheLayerOutsideThem) {
  // A block diagonally above-east of a stone darkens the top corners of its +x face (0.8 × 0.82).
  ChunkMesher mesher;
  const MeshData& m = mesher.build(worldWith({{3, 3, 3, STONE}, {4, 4, 3, DIRT}}), {0, 0}).opaque;
  ASSERT_EQ(normal(m, 0).x, 1);
  const float expected[4] = {0.8f * 1.0f, 0.8f * 1.0f, 0.8f * 0.82f, 0.8f * 0.82f};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(m.colors[k * 3], expected[k]) << k;
}

TEST(ChunkMesher, VisitsCellsByLayerThenRowThenColumn) {
  ChunkMesher mesher;
  const World w = worldWith({{1, 2, 5, STONE}, {5, 2, 1, STONE}, {6, 1, 6, STONE}});
  const MeshData& m = mesher.build(w, {0, 0}).opaque;
  ASSERT_EQ(m.vertexCount(), 72u);
  // The first corner of each cube's first face (+x) is (1, 0, 1) from its cell.
  EXPECT_EQ(position(m, 0), glm::dvec3(7, 1, 7));   // y = 1 first
  EXPECT_EQ(position(m, 24), glm::dvec3(6, 2, 2));  // then z = 1
  EXPECT_EQ(position(m, 48), glm::dvec3(2, 2, 6));  // then z = 5
}

TEST(ChunkMesher, ChunkBoundsAndTheMapEdge) {
  ChunkMesher mesher;
  // 20 wide: chunk 1 covers x 16..19 only, chunk 2 starts outside.
  const World w = worldWith({{15, 1, 1, STONE}, {16, 1, 1, STONE}, {19, 1, 1, STONE}}, 20, 4, 4);
  EXPECT_EQ(faceCount(mesher.build(w, {0, 0}).opaque), 5);  // its face toward x = 16 is hidden
  EXPECT_EQ(faceCount(mesher.build(w, {1, 0}).opaque), 5 + 6);
  EXPECT_TRUE(mesher.build(w, {2, 0}).opaque.empty());
  EXPECT_TRUE(mesher.build(w, {-1, 0}).opaque.empty());
  EXPECT_TRUE(mesher.build(w, {0, 1}).opaque.empty());
  // Cells on the map's border draw their outward faces (outside reads as air), top and bottom too.
  EXPECT_EQ(faceCount(mesher.build(worldWith({{0, 0, 0, STONE}, {7, 7, 7, STONE}}), {0, 0}).opaque), 12);
  // A chunk with nothing in it yields nothing, and the arrays are cleared between builds.
  const MeshData& empty = mesher.build(worldWith({}), {0, 0}).opaque;
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.vertexCount(), 0u);
  EXPECT_TRUE(empty.uvs.empty());
  EXPECT_TRUE(mesher.build(w, {1, 0}).transparent.empty());
}

}  // namespace
}  // namespace cf
