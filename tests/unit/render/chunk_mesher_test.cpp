#include "render/chunk_mesher.hpp"

#include "world/blocks.hpp"

#include <gtest/gtest.h>

#include <vector>

#include <glm/geometric.hpp>

namespace cf {
namespace {

// A small empty world with the given cells set directly (no run-time guards in the way).
World worldWith(std::initializer_list<BlockEdit> cells, int size = 8) {
  BlockArray blocks(static_cast<std::size_t>(size) * size * size);
  for (const auto& c : cells) blocks.data()[(static_cast<std::size_t>(c.y) * size + c.z) * size + c.x] = c.b;
  return *World::create(size, size, size, blocks);
}

int faceCount(const MeshData& m) { return static_cast<int>(m.indices.size() / 6); }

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
  };
  ChunkMesher mesher;
  for (const auto& c : cases) {
    BlockArray blocks(8 * 8 * 8);
    for (const auto& e : c.cells) blocks.data()[(e.y * 8 + e.z) * 8 + e.x] = e.b;
    const World w = *World::create(8, 8, 8, blocks);
    EXPECT_EQ(faceCount(mesher.build(w, {0, 0}).opaque), c.faces) << c.name;
  }
}

TEST(ChunkMesher, FixturesNeverHideANeighboursFace) {
  ChunkMesher mesher;
  const int torchAlone = faceCount(mesher.build(worldWith({{4, 3, 3, TORCH}}), {0, 0}).opaque);
  ASSERT_GT(torchAlone, 0);
  // The stone keeps its face toward the torch, and the torch's boxes are drawn in full.
  EXPECT_EQ(faceCount(mesher.build(worldWith({{3, 3, 3, STONE}, {4, 3, 3, TORCH}}), {0, 0}).opaque), 6 + torchAlone);
}

TEST(ChunkMesher, LoneCubeHasTheFaceBrightnessOfEachDirection) {
  ChunkMesher mesher;
  const World w = worldWith({{2, 2, 2, STONE}});
  const MeshData& m = mesher.build(w, {0, 0}).opaque;
  ASSERT_EQ(m.vertexCount(), 24u);
  const float red = Rgb::hex(blockSwatchRgb(STONE)).linear().r;  // vertex colours are linear
  const float expected[6] = {0.8f, 0.8f, 1.0f, 0.5f, 0.9f, 0.9f};  // +x, -x, +y, -y, +z, -z
  for (int f = 0; f < 6; ++f) {
    EXPECT_EQ(m.normals[f * 12 + 0], static_cast<float>(kFaces[f].normal[0])) << f;
    EXPECT_NEAR(m.colors[f * 12], red * expected[f], 1e-6) << "face " << f;
  }
  // Every triangle winds counter-clockwise seen from outside (its normal agrees with the face's).
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    const auto p = [&](int k) {
      const std::uint32_t i = m.indices[t + k];
      return glm::dvec3(m.positions[i * 3], m.positions[i * 3 + 1], m.positions[i * 3 + 2]);
    };
    const glm::dvec3 n = glm::cross(p(1) - p(0), p(2) - p(0));
    const std::uint32_t i0 = m.indices[t];
    const glm::dvec3 faceNormal(m.normals[i0 * 3], m.normals[i0 * 3 + 1], m.normals[i0 * 3 + 2]);
    EXPECT_GT(glm::dot(n, faceNormal), 0) << "triangle " << t / 3;
  }
}

TEST(ChunkMesher, EdgesOfTheMapAndUnknownIds) {
  ChunkMesher mesher;
  // A chunk that starts outside the map yields nothing.
  EXPECT_TRUE(mesher.build(worldWith({{1, 1, 1, STONE}}), {1, 0}).opaque.empty());
  EXPECT_TRUE(mesher.build(worldWith({{1, 1, 1, STONE}}), {-1, 0}).opaque.empty());
  // Cells on the map's border draw their outward faces (outside reads as air).
  EXPECT_EQ(faceCount(mesher.build(worldWith({{0, 0, 0, STONE}}), {0, 0}).opaque), 6);
  // An id with no block row draws as grass instead of reading past the table.
  const World odd = worldWith({{2, 2, 2, static_cast<BlockId>(200)}});
  EXPECT_EQ(faceCount(mesher.build(odd, {0, 0}).opaque), 6);
}

}  // namespace
}  // namespace cf
