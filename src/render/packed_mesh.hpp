// PackedChunkMesh: one chunk's mesh as the GPU takes it. A vertex is 8 bytes: its position from
// the piece's origin (three 16-bit words: whole cells above 7 bits of hundredths) and one 16-bit
// word with the face, the corner, the occlusion level and the atlas tile; indices are 16-bit
// within a piece, grouped by how the faces are drawn (opaque or cut out) and which way they face,
// so a frame can skip a group wholly turned away. The chunk shader rebuilds position, normal,
// texture coordinates and shade with the same tables as unpackMesh, so the picture is that of
// the float mesh.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "render/atlas.hpp"
#include "render/cube_faces.hpp"
#include "render/scene.hpp"

namespace cf {

// Brightness of a corner by occlusion level: 0 (boxed in) to 3 (nothing around it).
inline constexpr float kOcclusionBrightness[4] = {0.45f, 0.62f, 0.82f, 1.0f};

// A position coordinate is whole cells and hundredths of a cell: every sub-box bound of the
// block table is a whole number of hundredths.
inline constexpr int kPositionSteps = 100;
inline constexpr int kFractionBits = 7;
// A piece holds at most this many vertices (16-bit indices) and spans at most this many layers
// from its origin (so y fits its 16 bits).
inline constexpr std::size_t kPieceMaxVertices = 65536;
inline constexpr int kPieceMaxLayers = 256;

// A coordinate of whole cells plus hundredths (0..100) as stored.
constexpr std::uint16_t packCoordinate(int cells, int hundredths) {
  return static_cast<std::uint16_t>(hundredths >= kPositionSteps ? (cells + 1) << kFractionBits
                                                                 : cells << kFractionBits | hundredths);
}

// Index groups of a piece: the opaque faces by direction, then the cut-out ones. Directions go
// +x, +z, +y, -x, -z, -y, so the three an eye above the ground most often sees (up and one side
// on each horizontal axis) lie next to each other in most cases and draw as one run. The faces
// of the map's floor (turned down out of the bottom layer) have a group of their own after
// them: only an eye below the map sees them.
inline constexpr int kGroupSlots = 7;  // per kind: six directions and the floor
inline constexpr int kMeshGroups = 2 * kGroupSlots;
inline constexpr int kGroupSlot[6] = {0, 3, 2, 5, 1, 4};  // by kFaces index
inline constexpr int kFloorSlot = 6;
// The bit of facingDirections a slot is drawn by: its face direction, or kFloorSlot.
inline constexpr int kSlotFacing[kGroupSlots] = {0, 4, 2, 1, 5, 3, kFloorSlot};
constexpr int meshGroup(int slot, bool cutOut) { return (cutOut ? kGroupSlots : 0) + slot; }
constexpr bool groupCutsOut(int group) { return group >= kGroupSlots; }
constexpr int groupFacing(int group) { return kSlotFacing[group % kGroupSlots]; }

struct PackedVertex {
  std::uint16_t x;  // hundredths of a cell from the piece's origin
  std::uint16_t y;
  std::uint16_t z;
  std::uint16_t attrs;  // packVertexAttrs
};
static_assert(sizeof(PackedVertex) == 8);

// Bits of PackedVertex::attrs: tile 0-6, corner 7-8 (bit 7: right edge of the tile, bit 8: top),
// occlusion level 9-10, face (kFaces order) 11-13.
inline constexpr int kAtlasTiles = kAtlasColumns * kAtlasRows;
static_assert(kAtlasTiles <= 128);
constexpr std::uint16_t packVertexAttrs(int face, int corner, int level, int tile) {
  return static_cast<std::uint16_t>(tile | corner << 7 | level << 9 | face << 11);
}
constexpr int attrTile(std::uint16_t a) { return a & 0x7f; }
constexpr int attrCorner(std::uint16_t a) { return (a >> 7) & 3; }
constexpr int attrLevel(std::uint16_t a) { return (a >> 9) & 3; }
constexpr int attrFace(std::uint16_t a) { return (a >> 11) & 7; }

// The grey of a corner by face and occlusion level (index face × 4 + level).
constexpr std::array<float, 24> makeShadeTable() {
  std::array<float, 24> t{};
  for (int f = 0; f < 6; ++f) {
    for (int l = 0; l < 4; ++l) t[static_cast<std::size_t>(f * 4 + l)] = kFaces[f].brightness * kOcclusionBrightness[l];
  }
  return t;
}
inline constexpr std::array<float, 24> kShadeTable = makeShadeTable();

// Every atlas tile's texture rectangle.
constexpr std::array<TileUv, kAtlasTiles> makeTileUvTable() {
  std::array<TileUv, kAtlasTiles> t{};
  for (int i = 0; i < kAtlasTiles; ++i) t[static_cast<std::size_t>(i)] = tileUv(i);
  return t;
}
inline constexpr std::array<TileUv, kAtlasTiles> kTileUvTable = makeTileUvTable();

// k / 100 as the nearest float, for k in 0..99: the fraction of a position coordinate.
constexpr std::array<float, kPositionSteps> makeHundredths() {
  std::array<float, kPositionSteps> t{};
  for (int k = 0; k < kPositionSteps; ++k) t[static_cast<std::size_t>(k)] = static_cast<float>(k / 100.0);
  return t;
}
inline constexpr std::array<float, kPositionSteps> kHundredths = makeHundredths();

// A run of vertices and the indices into it, placed at (originX, baseY, originZ); its indices
// lie group after group, groupCount[g] of them in group g.
struct MeshPiece {
  int baseY = 0;
  std::uint32_t firstVertex = 0;
  std::uint32_t vertexCount = 0;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
  std::array<std::uint32_t, kMeshGroups> groupCount{};
};

struct PackedChunkMesh {
  int originX = 0;  // the chunk's first column
  int originZ = 0;
  std::vector<PackedVertex> vertices;
  std::vector<std::uint16_t> indices;  // each relative to its piece's first vertex
  std::vector<MeshPiece> pieces;
  // The box of the cells that drew something, in world coordinates (empty mesh: all zero).
  glm::dvec3 boundsLo{0};
  glm::dvec3 boundsHi{0};
  // The face directions with faces (bit f for kFaces[f]; bit kFloorSlot for faces of the map's
  // floor), and for each direction the plane an eye must be beyond to see the front of any of
  // them: the lowest of its faces' planes for a direction up an axis (seen from above it), the
  // highest for one down an axis (seen from below it); in world coordinates along the axis.
  int directions = 0;
  std::array<double, 6> seenBeyond{};

  bool empty() const { return indices.empty(); }
  std::size_t vertexCount() const { return vertices.size(); }
  void clear() {
    vertices.clear();
    indices.clear();
    pieces.clear();
    boundsLo = boundsHi = glm::dvec3(0);
    directions = 0;
    seenBeyond.fill(0);
  }
};

// The face directions an eye can see the front of in this mesh: bit f for kFaces[f]. A face
// with normal +a in plane p faces an eye with coordinate e > p; one with normal -a, e < p. Bit
// kFloorSlot: the map's floor faces, seen from below y 0.
int facingDirections(const PackedChunkMesh& mesh, const glm::dvec3& eye);

// A coordinate of a packed position in the world: whole cells from the origin plus hundredths,
// summed in float exactly as the chunk shader does.
inline float unpackCoordinate(int origin, std::uint16_t q) {
  return static_cast<float>(origin + (q >> kFractionBits)) + kHundredths[q & ((1u << kFractionBits) - 1)];
}

// The float mesh the GPU draws from a packed one: world positions, normals, texture coordinates,
// grey colours and absolute 32-bit indices in the order the faces were made (quad by quad, as
// their vertices lie), with its bounding sphere.
MeshData unpackMesh(const PackedChunkMesh& mesh);

}  // namespace cf
