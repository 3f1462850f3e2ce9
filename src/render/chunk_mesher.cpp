#include "render/chunk_mesher.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "world/blocks.hpp"

namespace cf {
namespace {

// What the mesher needs of every id, by id (an id without a row draws as grass).
struct MeshTables {
  std::array<std::uint8_t, 256> occludes{};
  std::array<std::uint8_t, 256> shaped{};
  // Occludes (bit 0), and special (bit 1): shaped, or filled without occluding; for one read.
  std::array<std::uint8_t, 256> flags{};
  std::array<std::uint8_t, 256> tileTop{};
  std::array<std::uint8_t, 256> tileSide{};
};

constexpr MeshTables makeMeshTables() {
  MeshTables t{};
  for (int id = 0; id < 256; ++id) {
    const auto b = static_cast<BlockId>(id);
    const BlockDef& row = drawDef(b);
    t.occludes[static_cast<std::size_t>(id)] = b != AIR && !isFixtureBlock(b);
    t.shaped[static_cast<std::size_t>(id)] = !row.boxes.empty();
    const bool occludes = t.occludes[static_cast<std::size_t>(id)] != 0;
    const bool special = !row.boxes.empty() || (b != AIR && !occludes);
    t.flags[static_cast<std::size_t>(id)] = static_cast<std::uint8_t>(int{occludes} | int{special} << 1);
    t.tileTop[static_cast<std::size_t>(id)] = static_cast<std::uint8_t>(row.tileTop % kAtlasTiles);
    t.tileSide[static_cast<std::size_t>(id)] = static_cast<std::uint8_t>(row.tileSide % kAtlasTiles);
  }
  return t;
}
constexpr MeshTables kTables = makeMeshTables();

// For each face and corner, the cells in the layer outside the face that can shade the corner:
// side 1, side 2 and the diagonal between them, as (x, y, z) steps from the cell.
constexpr std::array<std::array<std::array<std::array<int, 3>, 3>, 4>, 6> makeCornerProbes() {
  std::array<std::array<std::array<std::array<int, 3>, 3>, 4>, 6> probes{};
  for (int f = 0; f < 6; ++f) {
    const FaceDef& face = kFaces[f];
    const int axis = faceAxis(f);
    // The two axes along the face, in x, y, z order.
    const int t1 = axis == 0 ? 1 : 0;
    const int t2 = axis == 2 ? 1 : 2;
    for (int c = 0; c < 4; ++c) {
      auto& p = probes[static_cast<std::size_t>(f)][static_cast<std::size_t>(c)];
      for (auto& cell : p) {
        for (int k = 0; k < 3; ++k) cell[static_cast<std::size_t>(k)] = face.normal[k];
      }
      const int s1 = face.corners[c][t1] ? 1 : -1;
      const int s2 = face.corners[c][t2] ? 1 : -1;
      p[0][static_cast<std::size_t>(t1)] += s1;
      p[1][static_cast<std::size_t>(t2)] += s2;
      p[2][static_cast<std::size_t>(t1)] += s1;
      p[2][static_cast<std::size_t>(t2)] += s2;
    }
  }
  return probes;
}
constexpr auto kCornerProbes = makeCornerProbes();

// The occlusion level by the bits side 1, side 2 and corner (1, 2, 4).
constexpr std::array<std::uint8_t, 8> makeLevels() {
  std::array<std::uint8_t, 8> t{};
  for (int b = 0; b < 8; ++b)
    t[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(ChunkMesher::occlusionLevel(b & 1, b & 2, b & 4));
  return t;
}
constexpr std::array<std::uint8_t, 8> kLevels = makeLevels();

// A direction with no face yet.
constexpr int kNoPlane = 1 << 30;

// The two triangles of a quad: across corners 1-2, or across 0-3 when that pair is brighter.
constexpr std::uint16_t kSplits[2][6] = {{0, 1, 2, 2, 1, 3}, {0, 1, 3, 0, 3, 2}};

constexpr int kCubeLo[3] = {0, 0, 0};
constexpr int kCubeHi[3] = {kPositionSteps, kPositionSteps, kPositionSteps};

// Eight bytes of the padded copy as one word (byte k of the copy is byte k of the word).
static_assert(std::endian::native == std::endian::little);
constexpr std::uint64_t kByteOnes = 0x0101010101010101ull;
std::uint64_t load8(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A box bound (0..1) to the nearest hundredth.
int hundredths(double fraction) { return static_cast<int>(fraction * kPositionSteps + 0.5); }

// Grows a buffer written through a count kept beside it, so the writes need no size checks.
template <class T>
T* room(std::vector<T>& v, std::size_t used, std::size_t more) {
  if (used + more > v.size()) v.resize(std::max<std::size_t>({used + more, v.size() * 2, 4096}));
  return v.data() + used;
}

}  // namespace

bool ChunkMesher::occludes(BlockId neighbour) { return kTables.occludes[neighbour] != 0; }

ChunkMesher::ChunkMesher() { setCutOutTiles(builtInCutOutTiles()); }

void ChunkMesher::setCutOutTiles(const TileMask& tiles) {
  cutOut_ = tiles;
  for (int t = 0; t < kAtlasTiles; ++t) {
    groupBase_[t] = static_cast<std::uint8_t>(meshGroup(0, tiles[static_cast<std::size_t>(t)]));
  }
}

void ChunkMesher::copyNeighbourhood(const World& world, int x0, int x1, int z0, int z1) {
  const CellGrid grid = world.grid();
  const std::uint8_t* cells = world.blocks().data();
  padX_ = x1 - x0 + 2;
  padZ_ = z1 - z0 + 2;
  const int padY = grid.sy + 2;
  const std::size_t layer = static_cast<std::size_t>(padX_) * static_cast<std::size_t>(padZ_);
  const std::size_t total = layer * static_cast<std::size_t>(padY);
  // Word reads of the last rows may run past the copy by up to eight bytes.
  if (ids_.size() < total + 8) {
    ids_.resize(total + 8);
    occ_.resize(total + 8);
  }
  layerFilled_.assign(static_cast<std::size_t>(padY), 0);
  layerSolid_.assign(static_cast<std::size_t>(padY), 0);
  layerShaped_.assign(static_cast<std::size_t>(padY), 0);
  const int width = x1 - x0;
  for (int py = 0; py < padY; ++py) {
    const int y = py - 1;
    std::uint8_t* ids = ids_.data() + static_cast<std::size_t>(py) * layer;
    std::uint8_t* occ = occ_.data() + static_cast<std::size_t>(py) * layer;
    if (y < 0 || y >= grid.sy) {
      std::memset(ids, AIR, layer);
      std::memset(occ, 0, layer);
      continue;
    }
    for (int pz = 0; pz < padZ_; ++pz) {
      const int z = z0 - 1 + pz;
      std::uint8_t* row = ids + static_cast<std::size_t>(pz) * static_cast<std::size_t>(padX_);
      if (z < 0 || z >= grid.sz) {
        std::memset(row, AIR, static_cast<std::size_t>(padX_));
        continue;
      }
      const std::uint8_t* src = cells + grid.cellIndex(x0, y, z);
      row[0] = x0 > 0 ? src[-1] : static_cast<std::uint8_t>(AIR);
      if (width == kChunkSize) std::memcpy(row + 1, src, kChunkSize);  // a fixed size the compiler inlines
      else std::memcpy(row + 1, src, static_cast<std::size_t>(width));
      row[padX_ - 1] = x1 < grid.sx ? src[width] : static_cast<std::uint8_t>(AIR);
    }
    // A layer of air (the sky over most maps) needs no lookups. Cells of the border count
    // toward `filled` and `shaped` too: that only keeps a layer from being skipped or from the
    // eight-wide path.
    std::uint64_t any = 0;
    std::size_t j = 0;
    for (; j + 8 <= layer; j += 8) any |= load8(ids + j);
    for (; j < layer; ++j) any |= ids[j];
    if (any == 0) {
      std::memset(occ, 0, layer);
      continue;
    }
    // The flags go out eight to a word (one store per word, no byte-wise stores for the
    // compiler to regroup).
    std::uint64_t all = kByteOnes, special = 0;
    j = 0;
    for (; j + 8 <= layer; j += 8) {
      std::uint64_t w = 0;
      for (int k = 0; k < 8; ++k) {
        const std::uint8_t bits = kTables.flags[ids[j + static_cast<std::size_t>(k)]];
        w |= std::uint64_t{bits & 1u} << (8 * k);
        special |= bits;
      }
      std::memcpy(occ + j, &w, sizeof w);
      all &= w;
    }
    bool solid = all == kByteOnes;
    for (; j < layer; ++j) {
      occ[j] = kTables.occludes[ids[j]];
      solid = solid && occ[j];
      special |= kTables.flags[ids[j]];
    }
    layerSolid_[static_cast<std::size_t>(py)] = solid;
    layerFilled_[static_cast<std::size_t>(py)] = true;
    layerShaped_[static_cast<std::size_t>(py)] = (special & 2) != 0;
  }
}

void ChunkMesher::startPiece(int baseY) {
  finishPiece();
  MeshPiece piece;
  piece.baseY = baseY;
  piece.firstVertex = static_cast<std::uint32_t>(vertexCount_);
  piece.firstIndex = static_cast<std::uint32_t>(mesh_.indices.size());
  mesh_.pieces.push_back(piece);
  pieceEndVertex_ = vertexCount_ + kPieceMaxVertices;
  pieceEndLayer_ = baseY + kPieceMaxLayers;
}

void ChunkMesher::finishPiece() {
  if (mesh_.pieces.empty()) return;
  MeshPiece& piece = mesh_.pieces.back();
  for (int g = 0; g < kMeshGroups; ++g) {
    const std::size_t n = groupCount_[g];
    mesh_.indices.insert(mesh_.indices.end(), groups_[g].begin(), groups_[g].begin() + static_cast<std::ptrdiff_t>(n));
    piece.groupCount[static_cast<std::size_t>(g)] = static_cast<std::uint32_t>(n);
    piece.indexCount += static_cast<std::uint32_t>(n);
    groupCount_[g] = 0;
  }
}

template <bool kCube>
void ChunkMesher::emitFace(int f, const std::uint8_t* o, int lx, int ly, int lz, const int lo[3], const int hi[3],
                           int tile) {
  const auto& probe = probe_[f];
  int levels[4];
  for (int c = 0; c < 4; ++c) levels[c] = kLevels[o[probe[c][0]] | o[probe[c][1]] << 1 | o[probe[c][2]] << 2];
  if (vertexCount_ + 4 > pieceEndVertex_ || ly >= pieceEndLayer_) startPiece(ly);
  MeshPiece& piece = mesh_.pieces.back();
  const FaceDef& face = kFaces[f];
  const int cell[3] = {lx, ly - piece.baseY, lz};
  PackedVertex* v = room(mesh_.vertices, vertexCount_, 4);
  if constexpr (kCube) {
    // Whole-cell corners: the cell, or the cell past it.
    const int at[3] = {cell[0] << kFractionBits, cell[1] << kFractionBits, cell[2] << kFractionBits};
    for (int c = 0; c < 4; ++c) {
      const int* corner = face.corners[c];
      v[c] = {static_cast<std::uint16_t>(at[0] + (corner[0] << kFractionBits)),
              static_cast<std::uint16_t>(at[1] + (corner[1] << kFractionBits)),
              static_cast<std::uint16_t>(at[2] + (corner[2] << kFractionBits)), packVertexAttrs(f, c, levels[c], tile)};
    }
  } else {
    for (int c = 0; c < 4; ++c) {
      const int* corner = face.corners[c];
      v[c] = {packCoordinate(cell[0], corner[0] ? hi[0] : lo[0]), packCoordinate(cell[1], corner[1] ? hi[1] : lo[1]),
              packCoordinate(cell[2], corner[2] ? hi[2] : lo[2]), packVertexAttrs(f, c, levels[c], tile)};
    }
  }
  // Split along the brighter diagonal, so occlusion shades across the quad without a crease.
  const std::uint16_t* split = kSplits[levels[0] + levels[3] > levels[1] + levels[2] ? 1 : 0];
  const auto b = static_cast<std::uint16_t>(vertexCount_ - piece.firstVertex);
  // A face turned down out of the bottom layer lies in the map's floor.
  const bool floor = f == kBottomFace && ly == 0 && lo[1] == 0;
  const int g = groupBase_[tile] + (floor ? kFloorSlot : kGroupSlot[f]);
  std::uint16_t* idx = room(groups_[g], groupCount_[g], 6);
  for (int k = 0; k < 6; ++k) idx[k] = static_cast<std::uint16_t>(b + split[k]);
  groupCount_[g] += 6;
  vertexCount_ += 4;
  piece.vertexCount += 4;
  if (floor) {
    floorFaces_ = true;
    return;
  }
  // The plane the face lies in, in hundredths from the chunk's origin (y from the map's floor),
  // kept as the lowest for faces turned up an axis and the highest for those turned down it
  // (negated, so both are a minimum).
  const int axis = faceAxis(f);
  const int at[3] = {lx, ly, lz};
  const int offset = kCube ? (face.normal[axis] > 0 ? kPositionSteps : 0) : (face.normal[axis] > 0 ? hi[axis] : lo[axis]);
  const int plane = at[axis] * kPositionSteps + offset;
  seenBeyond_[f] = std::min(seenBeyond_[f], face.normal[axis] * plane);
}

void ChunkMesher::noteCell(int lx, int ly, int lz) {
  const int at[3] = {lx, ly, lz};
  for (int k = 0; k < 3; ++k) {
    minCell_[k] = std::min(minCell_[k], at[k]);
    maxCell_[k] = std::max(maxCell_[k], at[k]);
  }
}

void ChunkMesher::emitBoxes(const std::uint8_t* o, int lx, int ly, int lz, const BlockDef& row) {
  for (const BlockBox& box : row.boxes) {
    const int lo[3] = {hundredths(box.x.min), hundredths(box.y.min), hundredths(box.z.min)};
    const int hi[3] = {hundredths(box.x.max), hundredths(box.y.max), hundredths(box.z.max)};
    for (int f = 0; f < 6; ++f) {
      const int* n = kFaces[f].normal;
      const int axis = faceAxis(f);
      // Only a face lying on the cell boundary can be hidden by the cell across it.
      const bool onBoundary = n[axis] > 0 ? hi[axis] >= kPositionSteps : lo[axis] <= 0;
      if (onBoundary && o[neighbour_[f]]) continue;
      const TileId tile = box.tile.value_or(f == kTopFace ? row.tileTop : row.tileSide);
      emitFace<false>(f, o, lx, ly, lz, lo, hi, tile % kAtlasTiles);
    }
  }
}

void ChunkMesher::emitCell(std::size_t i, int lx, int ly, int lz) {
  const std::uint8_t id = ids_[i];
  const std::uint8_t* o = occ_.data() + i;
  const std::size_t before = vertexCount_;
  if (kTables.shaped[id]) {
    emitBoxes(o, lx, ly, lz, drawDef(static_cast<BlockId>(id)));
  } else {
    for (int f = 0; f < 6; ++f) {
      if (o[neighbour_[f]]) continue;
      emitFace<true>(f, o, lx, ly, lz, kCubeLo, kCubeHi, f == kTopFace ? kTables.tileTop[id] : kTables.tileSide[id]);
    }
  }
  if (vertexCount_ != before) noteCell(lx, ly, lz);
}

const PackedChunkMesh& ChunkMesher::buildPacked(const World& world, ChunkKey key) {
  // The vertex array keeps its length from the last build and is cut to this one's at the end:
  // only vertices beyond any earlier build's count are ever cleared on growing.
  std::vector<PackedVertex> vertices = std::move(mesh_.vertices);
  mesh_.clear();
  mesh_.vertices = std::move(vertices);
  vertexCount_ = 0;
  for (int g = 0; g < kMeshGroups; ++g) groupCount_[g] = 0;
  for (int& plane : seenBeyond_) plane = kNoPlane;
  floorFaces_ = false;
  pieceEndVertex_ = 0;
  pieceEndLayer_ = 0;
  const int x0 = key.cx * kChunkSize, z0 = key.cz * kChunkSize;
  if (key.cx < 0 || key.cz < 0 || x0 >= world.sx() || z0 >= world.sz()) {
    mesh_.vertices.clear();
    return mesh_;
  }
  const int x1 = std::min(x0 + kChunkSize, world.sx()), z1 = std::min(z0 + kChunkSize, world.sz());
  mesh_.originX = x0;
  mesh_.originZ = z0;
  copyNeighbourhood(world, x0, x1, z0, z1);

  const auto offsetOf = [this](const int d[3]) {
    return (static_cast<std::ptrdiff_t>(d[1]) * padZ_ + d[2]) * padX_ + d[0];
  };
  for (int f = 0; f < 6; ++f) {
    neighbour_[f] = offsetOf(kFaces[f].normal);
    for (int c = 0; c < 4; ++c) {
      for (int p = 0; p < 3; ++p) probe_[f][c][p] = offsetOf(kCornerProbes[f][c][p].data());
    }
  }
  for (int k = 0; k < 3; ++k) {
    minCell_[k] = 1 << 30;
    maxCell_[k] = -1;
  }

  const int sy = world.sy(), width = x1 - x0, depth = z1 - z0;
  const std::uint8_t* ids = ids_.data();
  const std::uint8_t* occ = occ_.data();
  for (int ly = 0; ly < sy; ++ly) {
    const auto py = static_cast<std::size_t>(ly + 1);
    if (!layerFilled_[py]) continue;
    // A layer buried above, below and all around draws nothing but the inner faces of shaped blocks.
    if (layerSolid_[py - 1] && layerSolid_[py] && layerSolid_[py + 1] && !layerShaped_[py]) continue;
    const bool plain = !layerShaped_[py];
    for (int lz = 0; lz < depth; ++lz) {
      const std::size_t rowStart = (py * static_cast<std::size_t>(padZ_) + static_cast<std::size_t>(lz + 1)) *
                                       static_cast<std::size_t>(padX_) + 1;
      if (plain) {
        // Eight cells at a time: in a layer without shaped blocks a cell is filled exactly when it
        // occludes, and it draws something when one of its six neighbours does not.
        for (int gx = 0; gx < width; gx += 8) {
          const std::uint8_t* o = occ + rowStart + static_cast<std::size_t>(gx);
          std::uint64_t open = load8(o) & ~(load8(o + neighbour_[0]) & load8(o + neighbour_[1]) &
                                            load8(o + neighbour_[2]) & load8(o + neighbour_[3]) &
                                            load8(o + neighbour_[4]) & load8(o + neighbour_[5]));
          if (width - gx < 8) open &= (std::uint64_t{1} << (8 * (width - gx))) - 1;
          while (open) {
            const int lx = gx + std::countr_zero(open) / 8;
            open &= open - 1;
            emitCell(rowStart + static_cast<std::size_t>(lx), lx, ly, lz);
          }
        }
        continue;
      }
      for (int lx = 0; lx < width; ++lx) {
        if (ids[rowStart + static_cast<std::size_t>(lx)] != AIR) emitCell(rowStart + static_cast<std::size_t>(lx), lx, ly, lz);
      }
    }
  }
  finishPiece();
  mesh_.vertices.resize(vertexCount_);
  if (vertexCount_ > 0) {
    mesh_.boundsLo = {x0 + minCell_[0], minCell_[1], z0 + minCell_[2]};
    mesh_.boundsHi = {x0 + maxCell_[0] + 1, maxCell_[1] + 1, z0 + maxCell_[2] + 1};
  }
  const double origin[3] = {static_cast<double>(x0), 0, static_cast<double>(z0)};
  for (int f = 0; f < 6; ++f) {
    if (seenBeyond_[f] == kNoPlane) continue;
    const int axis = faceAxis(f);
    mesh_.directions |= 1 << f;
    mesh_.seenBeyond[static_cast<std::size_t>(f)] =
        origin[axis] + kFaces[f].normal[axis] * seenBeyond_[f] / static_cast<double>(kPositionSteps);
  }
  if (floorFaces_) mesh_.directions |= 1 << kFloorSlot;
  return mesh_;
}

const ChunkMeshes& ChunkMesher::build(const World& world, ChunkKey key) {
  const PackedChunkMesh& packed = buildPacked(world, key);
  unpacked_.opaque = unpackMesh(packed);
  unpacked_.transparent.clear();
  const int x0 = key.cx * kChunkSize, z0 = key.cz * kChunkSize;
  if (key.cx >= 0 && key.cz >= 0 && x0 < world.sx() && z0 < world.sz()) {
    const int x1 = std::min(x0 + kChunkSize, world.sx()), z1 = std::min(z0 + kChunkSize, world.sz());
    unpacked_.centre = {(x0 + x1) / 2.0, world.sy() / 2.0, (z0 + z1) / 2.0};
  }
  return unpacked_;
}

}  // namespace cf
