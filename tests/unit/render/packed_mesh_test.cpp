/*
 * Checks that the packed chunk mesh from ChunkMesher::buildPacked, once expanded by unpackMesh,
 * matches a mesh built straight into float arrays by the local FloatMesher. The comparison runs
 * over every chunk of random and generated worlds. expectSameMesh compares the two element by
 * element, so the packed mesh must emit its faces in the same order as the reference loops.
 * Further tests pin how large chunks split into pieces with running offsets and piece-local
 * indices, how chunk bounds follow the cells that draw, and that every shaped block bound sits on
 * a position step the packing can hold exactly.
 */
#include "render/packed_mesh.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <string>
#include <vector>

#include "core/rng.hpp"
#include "render/chunk_mesher.hpp"
#include "world/blocks.hpp"
#include "world/generator.hpp"
#include "world/map_record.hpp"

namespace cf {
namespace {

// The chunk mesh written straight into float arrays, cell by cell with bounds-checked reads:
// the mesher as it was before its output was packed, kept here as the reference the packed
// mesh must unpack to.
class FloatMesher {
 public:
  // Resets m_ and w_ on each call, so one instance serves every chunk in turn, as
  // expectEveryChunkMatches does. Cells are visited y, then z, then x, and faces in kFaces order,
  // which fixes the vertex order the packed mesh is held to.
  MeshData build(const World& w, ChunkKey key) {
    m_ = {};
    w_ = &w;
    const int x0 = key.cx * kChunkSize, z0 = key.cz * kChunkSize;
    // A key left of, above, or past the map gives the freshly cleared mesh, with computeBounds
    // never called.
    if (key.cx < 0 || key.cz < 0 || x0 >= w.sx() || z0 >= w.sz()) return m_;
    // Clamped at the map edge, so a chunk straddling it covers only cells inside; in a 37-wide map
    // the last chunk stops at x 37.
    const int x1 = std::min(x0 + kChunkSize, w.sx()), z1 = std::min(z0 + kChunkSize, w.sz());
    for (int y = 0; y < w.sy(); ++y) {
      for (int z = z0; z < z1; ++z) {
        for (int x = x0; x < x1; ++x) {
          const BlockId id = cell(x, y, z);
          if (id == AIR) continue;
          const BlockDef& row = drawDef(id);
          // A block with no boxes is a whole cube: each of its six faces is dropped only when the
          // cell it faces occludes. The top face takes tileTop and the other five take tileSide.
          if (row.boxes.empty()) {
            static constexpr double kLo[3] = {0, 0, 0}, kHi[3] = {1, 1, 1};
            for (int f = 0; f < 6; ++f) {
              const int* n = kFaces[f].normal;
              if (ChunkMesher::occludes(cell(x + n[0], y + n[1], z + n[2]))) continue;
              face(f, x, y, z, kLo, kHi, f == kTopFace ? row.tileTop : row.tileSide);
            }
            continue;
          }
          // Each box of a shaped block draws all six faces, and a face is culled only when it lies
          // on the cell wall and the neighbour occludes. A box whose y runs 0 to 0.5 has its top
          // face at 0.5, short of 1, so that face is drawn even under stone.
          for (const BlockBox& box : row.boxes) {
            const double lo[3] = {box.x.min, box.y.min, box.z.min}, hi[3] = {box.x.max, box.y.max, box.z.max};
            for (int f = 0; f < 6; ++f) {
              const int* n = kFaces[f].normal;
              // The axis is the one non-zero component of the face normal.
              int axis = 0;
              while (n[axis] == 0) ++axis;
              const bool onBoundary = n[axis] > 0 ? hi[axis] >= 1 : lo[axis] <= 0;
              if (onBoundary && ChunkMesher::occludes(cell(x + n[0], y + n[1], z + n[2]))) continue;
              // A tile set on the box overrides the row's top and side tiles.
              face(f, x, y, z, lo, hi, box.tile.value_or(f == kTopFace ? row.tileTop : row.tileSide));
            }
          }
        }
      }
    }
    // Bounds are computed once, after every face is in.
    m_.computeBounds();
    return m_;
  }

 private:
  // Layers above and below the map read as AIR without a world lookup.
  BlockId cell(int x, int y, int z) const { return y < 0 || y >= w_->sy() ? AIR : w_->getBlock(x, y, z); }
  bool occ(int x, int y, int z) const { return ChunkMesher::occludes(cell(x, y, z)); }

  // Ambient occlusion is taken per corner from three cells in the layer the face looks into: s1
  // steps from the facing cell along the first tangent axis, s2 along the second, and d is their
  // diagonal. For normal +y and a corner with x bit 1 and z bit 0, s1 is (x+1, y+1, z), s2 is (x,
  // y+1, z-1) and d is (x+1, y+1, z-1).
  void face(int f, int x, int y, int z, const double lo[3], const double hi[3], int tile) {
    const FaceDef& fd = kFaces[f];
    int axis = 0;
    while (fd.normal[axis] == 0) ++axis;
    // These are the two axes other than the normal's: axis 0 gives 1 and 2, axis 1 gives 0 and 2,
    // and axis 2 gives 0 and 1.
    const int t1 = axis == 0 ? 1 : 0, t2 = axis == 2 ? 1 : 2;
    int levels[4];
    for (int c = 0; c < 4; ++c) {
      int s1[3] = {x + fd.normal[0], y + fd.normal[1], z + fd.normal[2]};
      int s2[3] = {s1[0], s1[1], s1[2]};
      s1[t1] += fd.corners[c][t1] ? 1 : -1;
      s2[t2] += fd.corners[c][t2] ? 1 : -1;
      const int d[3] = {s1[0] + s2[0] - x - fd.normal[0], s1[1] + s2[1] - y - fd.normal[1],
                        s1[2] + s2[2] - z - fd.normal[2]};
      levels[c] = ChunkMesher::occlusionLevel(occ(s1[0], s1[1], s1[2]), occ(s2[0], s2[1], s2[2]), occ(d[0], d[1], d[2]));
    }
    // Tile numbers wrap into the atlas by remainder.
    const TileUv uv = tileUv(tile % kAtlasTiles);
    // This is the index of this face's first vertex, since the face's four vertices go after
    // everything already pushed.
    const auto base = static_cast<std::uint32_t>(m_.vertexCount());
    const double origin[3] = {static_cast<double>(x), static_cast<double>(y), static_cast<double>(z)};
    for (int c = 0; c < 4; ++c) {
      for (int k = 0; k < 3; ++k) {
        // Each corner is the cell origin plus the box bound, summed in double and cast to float
        // once; expectSameMesh measures packed positions against this value.
        m_.positions.push_back(static_cast<float>(origin[k] + (fd.corners[c][k] ? hi[k] : lo[k])));
        m_.normals.push_back(static_cast<float>(fd.normal[k]));
      }
      // Corner bit 0 picks u0 or u1 and bit 1 picks v0 or v1.
      m_.uvs.push_back(c & 1 ? uv.u1 : uv.u0);
      m_.uvs.push_back(c & 2 ? uv.v1 : uv.v0);
      // The three colour channels get the same grey, the face brightness scaled by the corner's
      // occlusion factor.
      const float grey = fd.brightness * kOcclusionBrightness[levels[c]];
      m_.colors.insert(m_.colors.end(), {grey, grey, grey});
    }
    // Cuts the quad along the diagonal whose corner levels sum higher. Levels {2, 0, 0, 2} give 4
    // against 0, so the triangles share corners 0 and 3. A tie uses the 1 to 2 diagonal.
    if (levels[0] + levels[3] > levels[1] + levels[2]) {
      m_.indices.insert(m_.indices.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
    } else {
      m_.indices.insert(m_.indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
    }
  }

  // Grows over one build call; w_ is borrowed only for that call.
  MeshData m_;
  const World* w_ = nullptr;
};

// Copies the float's bytes so comparisons see bit patterns: -0 differs from +0, and equal NaN
// payloads match.
std::uint32_t bitsOf(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Bit for bit: every normal, texture coordinate, colour and index; positions as below.
void expectSameMesh(const MeshData& got, const MeshData& want, const std::string& where) {
  // The counts are asserted first, so the element loops below never index past the shorter mesh.
  ASSERT_EQ(got.vertexCount(), want.vertexCount()) << where;
  ASSERT_EQ(got.indices, want.indices) << where;
  // A fatal assertion inside this lambda returns from the lambda only; the caller's
  // HasFatalFailure check is what ends the chunk walk.
  const auto sameBits = [&](const std::vector<float>& a, const std::vector<float>& b, const char* what) {
    ASSERT_EQ(a.size(), b.size()) << where << " " << what;
    for (std::size_t i = 0; i < a.size(); ++i) {
      ASSERT_EQ(bitsOf(a[i]), bitsOf(b[i]))
          << where << " " << what << "[" << i << "]: " << a[i] << " against " << b[i];
    }
  };
  // Whole-cell coordinates are exact. A sub-box corner is summed from the cell and the nearest
  // float of its hundredths, as the shader sums it, so it may land one float step from the float
  // of the exact sum.
  ASSERT_EQ(got.positions.size(), want.positions.size()) << where;
  for (std::size_t i = 0; i < got.positions.size(); ++i) {
    const float a = got.positions[i], b = want.positions[i];
    // Whole numbers must match exactly.
    if (std::floor(b) == b) {
      ASSERT_EQ(a, b) << where << " positions[" << i << "]";
    } else {
      // Otherwise the value may also be one float step toward zero or one step up from the
      // reference.
      ASSERT_TRUE(a == b || a == std::nextafter(b, 0.0f) || a == std::nextafter(b, 1e9f))
          << where << " positions[" << i << "]: " << a << " against " << b;
    }
  }
  sameBits(got.normals, want.normals, "normals");
  sameBits(got.uvs, want.uvs, "uvs");
  sameBits(got.colors, want.colors, "colors");
}

// The packed mesh is held by reference and expanded before the next buildPacked call on the same
// mesher.
void expectEveryChunkMatches(const World& w, const std::string& name) {
  ChunkMesher mesher;
  FloatMesher reference;
  for (int cz = 0; cz < w.chunksZ(); ++cz) {
    for (int cx = 0; cx < w.chunksX(); ++cx) {
      const PackedChunkMesh& packed = mesher.buildPacked(w, {cx, cz});
      const std::string where = name + " chunk " + std::to_string(cx) + "," + std::to_string(cz);
      expectSameMesh(unpackMesh(packed), reference.build(w, {cx, cz}), where);
      // Stops at the first chunk that fails fatally, so one mismatch does not repeat for every
      // later chunk.
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

// A world of random cells: every id (rowless ones too), shaped blocks against every neighbour,
// water, fixtures and air, drawn from a fixed stream.
World randomWorld(int sx, int sy, int sz, const char* seed, double fill) {
  // Seeding by the case's text fixes each world.
  Rng rng(seed);
  // The cell count is multiplied in size_t.
  BlockArray cells(static_cast<std::size_t>(sx) * static_cast<std::size_t>(sy) * static_cast<std::size_t>(sz));
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // With probability 1 - fill the cell keeps its constructed value.
    if (rng.next() >= fill) continue;
    const double pick = rng.next();
    const BlockId common[] = {STONE, DIRT, WATER, TORCH, TRAPDOOR, STICK, PISTON, SLIME_TNT, VINE, LEAVES};
    // Picks below 0.7 spread evenly over the ten common ids, so 0.35 maps to index 5, PISTON; the
    // % 10 keeps a rounded 10 in range. Other picks take any byte value, including ids without a
    // table row.
    cells.data()[i] = pick < 0.7 ? common[static_cast<std::size_t>(pick / 0.7 * 10) % 10]
                                 : static_cast<std::uint8_t>(rng.next() * 256);
  }
  // The result of World::create is dereferenced unchecked.
  return *World::create(sx, sy, sz, cells);
}

// The 37 by 21 case leaves partial chunks at the map edges, and the 1-wide case puts a whole map
// inside one chunk column.
TEST(PackedMesh, UnpacksToTheFloatMeshOfRandomWorlds) {
  const struct {
    const char* seed;
    int sx, sy, sz;
    double fill;
  } cases[] = {
      {"sparse, map edges inside a chunk", 37, 12, 21, 0.25},
      {"dense", 32, 10, 32, 0.8},
      {"half full, one column wide", 1, 20, 18, 0.5},
  };
  for (const auto& c : cases) {
    expectEveryChunkMatches(randomWorld(c.sx, c.sy, c.sz, c.seed, c.fill), c.seed);
    if (HasFatalFailure()) return;
  }
}

// Both themes are generated from the same seed, "s1".
TEST(PackedMesh, UnpacksToTheFloatMeshOfGeneratedMaps) {
  const char* themes[] = {"grass", "village"};
  for (const char* theme : themes) {
    expectEveryChunkMatches(*openWorld(generateMap("s1", theme)), theme);
    if (HasFatalFailure()) return;
  }
}

// A checkerboard of stone draws every face of every cell: far more than one piece's vertices.
// A world taller than a piece's layers is split by height too.
TEST(PackedMesh, LargeChunksSplitIntoPieces) {
  const struct {
    const char* name;
    int sy;
    double fill;  // of the checkerboard cells that hold stone
  } cases[] = {
      {"over 65536 vertices", 48, 1.0},
      {"taller than a piece", kPieceMaxLayers + 60, 0.02},
  };
  for (const auto& c : cases) {
    Rng rng(c.name);
    BlockArray cells(static_cast<std::size_t>(16 * 16 * c.sy));
    for (int y = 0; y < c.sy; ++y) {
      for (int z = 0; z < 16; ++z) {
        for (int x = 0; x < 16; ++x) {
          // Face neighbours differ by one in a single coordinate, so they have the other parity
          // and stay empty. At fill 1.0 that makes 16 × 16 × 48 / 2 = 6144 cubes, each drawing 6
          // faces of 4 vertices: 147456 vertices.
          if ((x + y + z) % 2 == 0 && rng.next() < c.fill) cells.data()[(y * 16 + z) * 16 + x] = STONE;
        }
      }
    }
    const World w = *World::create(16, c.sy, 16, cells);
    ChunkMesher mesher;
    const PackedChunkMesh& m = mesher.buildPacked(w, {0, 0});
    EXPECT_GT(m.pieces.size(), 1u) << c.name;
    std::uint32_t vertices = 0, indices = 0;
    for (const MeshPiece& p : m.pieces) {
      // Pieces follow one another with no gaps: each starts where the running totals of the
      // earlier pieces end.
      EXPECT_EQ(p.firstVertex, vertices) << c.name;
      EXPECT_EQ(p.firstIndex, indices) << c.name;
      EXPECT_LE(p.vertexCount, kPieceMaxVertices) << c.name;
      // Indices count from the piece's first vertex, so each one stays below that piece's vertex
      // count.
      for (std::uint32_t i = 0; i < p.indexCount; ++i) ASSERT_LT(m.indices[p.firstIndex + i], p.vertexCount) << c.name;
      vertices += p.vertexCount;
      indices += p.indexCount;
    }
    // Together the pieces cover every vertex and index of the chunk.
    EXPECT_EQ(vertices, m.vertexCount()) << c.name;
    EXPECT_EQ(indices, m.indices.size()) << c.name;
    // Unpacking has to rebuild the same mesh across the piece seams.
    expectSameMesh(unpackMesh(m), FloatMesher().build(w, {0, 0}), c.name);
  }
}

TEST(PackedMesh, BoundsAreTheCellsThatDraw) {
  BlockArray cells(40 * 10 * 20);
  const CellGrid grid{40, 10, 20};
  cells.data()[grid.cellIndex(19, 2, 5)] = STONE;
  cells.data()[grid.cellIndex(22, 7, 3)] = TORCH;
  cells.data()[grid.cellIndex(35, 4, 4)] = DIRT;  // another chunk
  const World w = *World::create(40, 10, 20, cells);
  ChunkMesher mesher;
  const PackedChunkMesh& m = mesher.buildPacked(w, {1, 0});
  EXPECT_EQ(m.originX, 16);
  EXPECT_EQ(m.originZ, 0);
  // Bounds are whole cells in world coordinates. The stone spans 19..20, 2..3, 5..6 and the torch
  // 22..23, 7..8, 3..4, giving lo (19, 2, 3) and hi (23, 8, 6), though the torch's own box is
  // smaller.
  EXPECT_EQ(m.boundsLo, glm::dvec3(19, 2, 3));
  EXPECT_EQ(m.boundsHi, glm::dvec3(23, 8, 6));
  const MeshData unpacked = unpackMesh(m);
  // Every unpacked vertex lies within those bounds.
  for (std::size_t v = 0; v < unpacked.vertexCount(); ++v) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(unpacked.positions[v * 3 + k], m.boundsLo[k]);
      EXPECT_LE(unpacked.positions[v * 3 + k], m.boundsHi[k]);
    }
  }
  // A chunk holding no solid cells is empty and has no pieces.
  EXPECT_TRUE(mesher.buildPacked(w, {0, 1}).empty());
  EXPECT_TRUE(mesher.buildPacked(w, {0, 1}).pieces.empty());
}

TEST(PackedMesh, EveryShapedBlockBoundIsAWholeNumberOfHundredths) {
  for (const BlockDef& row : kBlockTable) {
    for (const BlockBox& box : row.boxes) {
      for (const double v : {box.x.min, box.x.max, box.y.min, box.y.max, box.z.min, box.z.max}) {
        // Each bound times kPositionSteps must be integral to within 1e-9. The packed positions
        // rely on this to store sub-box corners in steps.
        EXPECT_NEAR(v * kPositionSteps, std::round(v * kPositionSteps), 1e-9) << row.name;
      }
    }
  }
}

}  // namespace
}  // namespace cf
