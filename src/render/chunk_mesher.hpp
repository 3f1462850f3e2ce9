// ChunkMesher: turns one 16 × 16 column chunk of a World into a packed mesh: hidden faces culled,
// atlas tiles, face brightness with four-level ambient occlusion, shaped blocks drawn box by box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/cube_faces.hpp"
#include "render/packed_mesh.hpp"
#include "render/scene.hpp"
#include "world/block_table.hpp"
#include "world/chunk_key.hpp"
#include "world/world.hpp"

namespace cf {

class ChunkMesher {
 public:
  ChunkMesher();

  // Builds the chunk's mesh. A chunk outside the map, or one with nothing to draw, yields an
  // empty mesh. Every array is kept between builds, so a rebuild allocates only when a chunk
  // outgrows what an earlier one needed.
  const PackedChunkMesh& buildPacked(const World& world, ChunkKey key);

  // The tiles whose faces go to the cut-out groups (by default those the built-in atlas cuts).
  void setCutOutTiles(const TileMask& tiles);
  const TileMask& cutOutTiles() const { return cutOut_; }

  // The same mesh unpacked into float arrays (`opaque`; `transparent` stays empty), as the GPU
  // sees it: for checks and tools.
  const ChunkMeshes& build(const World& world, ChunkKey key);

  // A neighbour hides a face unless it is air or a fixture (torch, stick); water, leaves and
  // shaped blocks hide faces like any other block.
  static bool occludes(BlockId neighbour);

  // The occlusion level of a corner from its two side cells and the cell diagonal to both.
  static constexpr int occlusionLevel(bool side1, bool side2, bool corner) {
    return side1 && side2 ? 0 : 3 - (int{side1} + int{side2} + int{corner});
  }

 private:
  // Copies the chunk's cells with a one-cell border (the map's outside and the layers below and
  // above it read as air) and notes which layers can be skipped.
  void copyNeighbourhood(const World& world, int x0, int x1, int z0, int z1);
  // Face f of the local cell (lx, ly, lz), whose occlusion flag in the padded copy is at o; lo
  // and hi are the box's bounds in hundredths.
  // kCube: a whole cell (lo 0, hi 100 on every axis).
  template <bool kCube>
  void emitFace(int f, const std::uint8_t* o, int lx, int ly, int lz, const int lo[3], const int hi[3], int tile);
  // Every face the cell at padded index i draws.
  void emitCell(std::size_t i, int lx, int ly, int lz);
  void emitBoxes(const std::uint8_t* o, int lx, int ly, int lz, const BlockDef& row);
  void startPiece(int baseY);
  // Appends the open piece's index groups to the mesh.
  void finishPiece();
  // Widens the drawn box to the local cell.
  void noteCell(int lx, int ly, int lz);

  PackedChunkMesh mesh_;
  ChunkMeshes unpacked_;
  // The padded neighbourhood: ids and whether each cell occludes, (y + 1, z + 1, x + 1) order.
  std::vector<std::uint8_t> ids_;
  std::vector<std::uint8_t> occ_;
  // Per layer of the chunk: any cell to draw, every padded cell an occluder, any shaped block
  // (or any filled cell that does not occlude).
  std::vector<std::uint8_t> layerFilled_, layerSolid_, layerShaped_;
  int padX_ = 0, padZ_ = 0;
  std::ptrdiff_t neighbour_[6] = {};   // offsets in the padded copy, kFaces order
  std::ptrdiff_t probe_[6][4][3] = {};  // the corner probes of every face: side 1, side 2, corner
  std::size_t vertexCount_ = 0;
  // The open piece's indices by group, kept between builds.
  std::vector<std::uint16_t> groups_[kMeshGroups];
  std::size_t groupCount_[kMeshGroups] = {};
  TileMask cutOut_;
  std::uint8_t groupBase_[kAtlasTiles] = {};  // by tile: the first group of its kind (opaque, cut out)
  // Per face direction, the plane an eye must pass to see any of its faces (in hundredths, sign
  // flipped for directions down an axis, so always the least).
  int seenBeyond_[6] = {};
  bool floorFaces_ = false;  // any face of the map's floor
  std::size_t pieceEndVertex_ = 0;  // the open piece takes vertices below this count
  int pieceEndLayer_ = 0;           // and faces of layers below this one
  int minCell_[3] = {}, maxCell_[3] = {};
};

}  // namespace cf
