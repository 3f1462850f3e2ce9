#include "render/chunk_mesher.hpp"

#include <algorithm>
#include <array>

#include "render/atlas.hpp"
#include "world/blocks.hpp"

namespace cf {
namespace {

constexpr std::array<bool, 256> makeOccluderTable() {
  std::array<bool, 256> t{};
  for (int id = 0; id < 256; ++id) {
    const auto b = static_cast<BlockId>(id);
    t[id] = b != AIR && !isFixtureBlock(b);
  }
  return t;
}
constexpr std::array<bool, 256> kOccluders = makeOccluderTable();

// For each face and corner, the offsets from the cell of the three cells in the layer outside
// the face that can shade the corner: side 1, side 2 and the diagonal between them.
struct CornerProbe {
  int side1[3];
  int side2[3];
  int corner[3];
};

constexpr std::array<std::array<CornerProbe, 4>, 6> makeCornerProbes() {
  std::array<std::array<CornerProbe, 4>, 6> probes{};
  for (int f = 0; f < 6; ++f) {
    const FaceDef& face = kFaces[f];
    int axis = 0;
    while (face.normal[axis] == 0) ++axis;
    // The two axes along the face, in x, y, z order.
    const int t1 = axis == 0 ? 1 : 0;
    const int t2 = axis == 2 ? 1 : 2;
    for (int c = 0; c < 4; ++c) {
      CornerProbe p{};
      for (int k = 0; k < 3; ++k) {
        p.side1[k] = p.side2[k] = p.corner[k] = face.normal[k];
      }
      const int s1 = face.corners[c][t1] ? 1 : -1;
      const int s2 = face.corners[c][t2] ? 1 : -1;
      p.side1[t1] += s1;
      p.side2[t2] += s2;
      p.corner[t1] += s1;
      p.corner[t2] += s2;
      probes[f][c] = p;
    }
  }
  return probes;
}
constexpr auto kCornerProbes = makeCornerProbes();

constexpr std::array<TileUv, kAtlasColumns * kAtlasRows> makeUvTable() {
  std::array<TileUv, kAtlasColumns * kAtlasRows> t{};
  for (int i = 0; i < kAtlasColumns * kAtlasRows; ++i) t[i] = tileUv(i);
  return t;
}
constexpr auto kTileUvs = makeUvTable();

}  // namespace

bool ChunkMesher::occludes(BlockId neighbour) { return kOccluders[neighbour]; }

BlockId ChunkMesher::cell(int x, int y, int z) const {
  if (y < 0 || y >= grid_.sy) return AIR;
  if (!grid_.containsColumn(x, z)) return world_->getBlock(x, y, z);
  return static_cast<BlockId>(cells_[grid_.cellIndex(x, y, z)]);
}

void ChunkMesher::faceLevels(int f, int x, int y, int z, int levels[4]) const {
  if (x > 0 && y > 0 && z > 0 && x < grid_.sx - 1 && y < grid_.sy - 1 && z < grid_.sz - 1) {
    // Every probed cell is inside the map: read the array directly.
    const std::uint8_t* here = cells_ + grid_.cellIndex(x, y, z);
    for (int c = 0; c < 4; ++c) {
      const std::ptrdiff_t* d = probeOffsets_[f][c];
      levels[c] = occlusionLevel(kOccluders[here[d[0]]], kOccluders[here[d[1]]], kOccluders[here[d[2]]]);
    }
    return;
  }
  for (int c = 0; c < 4; ++c) {
    const CornerProbe& p = kCornerProbes[f][c];
    levels[c] = occlusionLevel(occludesAt(x + p.side1[0], y + p.side1[1], z + p.side1[2]),
                               occludesAt(x + p.side2[0], y + p.side2[1], z + p.side2[2]),
                               occludesAt(x + p.corner[0], y + p.corner[1], z + p.corner[2]));
  }
}

void ChunkMesher::emitFace(int f, int x, int y, int z, const double lo[3], const double hi[3], int tile) {
  const FaceDef& face = kFaces[f];
  MeshData& m = out_.opaque;
  int levels[4];
  faceLevels(f, x, y, z, levels);
  const TileUv& uv = kTileUvs[static_cast<std::size_t>(tile) % kTileUvs.size()];
  const auto base = static_cast<std::uint32_t>(m.vertexCount());
  const std::size_t v = m.positions.size();
  m.positions.resize(v + 12);
  m.normals.resize(v + 12);
  m.colors.resize(v + 12);
  m.uvs.resize(m.uvs.size() + 8);
  float* pos = m.positions.data() + v;
  float* nrm = m.normals.data() + v;
  float* col = m.colors.data() + v;
  float* tex = m.uvs.data() + m.uvs.size() - 8;
  const double origin[3] = {static_cast<double>(x), static_cast<double>(y), static_cast<double>(z)};
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k < 3; ++k) {
      *pos++ = static_cast<float>(origin[k] + (face.corners[c][k] ? hi[k] : lo[k]));
      *nrm++ = static_cast<float>(face.normal[k]);
    }
    *tex++ = c & 1 ? uv.u1 : uv.u0;
    *tex++ = c & 2 ? uv.v1 : uv.v0;
    const float grey = face.brightness * kOcclusionBrightness[levels[c]];
    *col++ = grey;
    *col++ = grey;
    *col++ = grey;
  }
  // Split along the brighter diagonal, so occlusion shades across the quad without a crease.
  if (levels[0] + levels[3] > levels[1] + levels[2]) {
    m.indices.insert(m.indices.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
  } else {
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
  }
}

void ChunkMesher::emitCube(int x, int y, int z, const BlockDef& row) {
  static constexpr double kLo[3] = {0, 0, 0};
  static constexpr double kHi[3] = {1, 1, 1};
  for (int f = 0; f < 6; ++f) {
    const int* n = kFaces[f].normal;
    if (occludesAt(x + n[0], y + n[1], z + n[2])) continue;
    emitFace(f, x, y, z, kLo, kHi, f == kTopFace ? row.tileTop : row.tileSide);
  }
}

void ChunkMesher::emitBoxes(int x, int y, int z, const BlockDef& row) {
  for (const BlockBox& box : row.boxes) {
    const double lo[3] = {box.x.min, box.y.min, box.z.min};
    const double hi[3] = {box.x.max, box.y.max, box.z.max};
    for (int f = 0; f < 6; ++f) {
      const int* n = kFaces[f].normal;
      int axis = 0;
      while (n[axis] == 0) ++axis;
      // Only a face lying on the cell boundary can be hidden by the cell across it.
      const bool onBoundary = n[axis] > 0 ? hi[axis] >= 1 : lo[axis] <= 0;
      if (onBoundary && occludesAt(x + n[0], y + n[1], z + n[2])) continue;
      const TileId tile = box.tile.value_or(f == kTopFace ? row.tileTop : row.tileSide);
      emitFace(f, x, y, z, lo, hi, tile);
    }
  }
}

const ChunkMeshes& ChunkMesher::build(const World& world, ChunkKey key) {
  out_.opaque.clear();
  out_.transparent.clear();
  const int x0 = key.cx * kChunkSize, z0 = key.cz * kChunkSize;
  if (key.cx < 0 || key.cz < 0 || x0 >= world.sx() || z0 >= world.sz()) return out_;
  const int x1 = std::min(x0 + kChunkSize, world.sx()), z1 = std::min(z0 + kChunkSize, world.sz());
  out_.centre = {(x0 + x1) / 2.0, world.sy() / 2.0, (z0 + z1) / 2.0};

  world_ = &world;
  cells_ = world.blocks().data();
  grid_ = world.grid();
  const auto offsetOf = [this](const int d[3]) { return grid_.cellOffset(d[0], d[1], d[2]); };
  for (int f = 0; f < 6; ++f) {
    for (int c = 0; c < 4; ++c) {
      const CornerProbe& p = kCornerProbes[f][c];
      probeOffsets_[f][c][0] = offsetOf(p.side1);
      probeOffsets_[f][c][1] = offsetOf(p.side2);
      probeOffsets_[f][c][2] = offsetOf(p.corner);
    }
  }
  std::ptrdiff_t neighbour[6];  // in kFaces order
  for (int f = 0; f < 6; ++f) neighbour[f] = offsetOf(kFaces[f].normal);
  for (int y = 0; y < grid_.sy; ++y) {
    for (int z = z0; z < z1; ++z) {
      const std::uint8_t* rowCells = cells_ + grid_.cellIndex(0, y, z);
      const bool innerRow = y > 0 && y < grid_.sy - 1 && z > 0 && z < grid_.sz - 1;
      for (int x = x0; x < x1; ++x) {
        const std::uint8_t* here = rowCells + x;
        const auto id = static_cast<BlockId>(*here);
        if (id == AIR) continue;
        // Most cells of a map are buried: skip them after six direct reads.
        if (innerRow && x > 0 && x < grid_.sx - 1) {
          bool buried = true;
          for (const std::ptrdiff_t d : neighbour) buried = buried && kOccluders[here[d]];
          if (buried && drawDef(id).boxes.empty()) continue;
        }
        const BlockDef& row = drawDef(id);  // an id without a row draws as grass
        if (row.boxes.empty()) emitCube(x, y, z, row);
        else emitBoxes(x, y, z, row);
      }
    }
  }
  out_.opaque.computeBounds();
  world_ = nullptr;
  cells_ = nullptr;
  return out_;
}

}  // namespace cf
