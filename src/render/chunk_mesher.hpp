// ChunkMesher: turns one 16 × 16 column chunk of a World into vertex arrays: hidden faces culled,
// atlas texture coordinates, face brightness with four-level ambient occlusion, shaped blocks
// drawn box by box.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/scene.hpp"
#include "render/cube_faces.hpp"
#include "world/block_table.hpp"
#include "world/cell_grid.hpp"
#include "world/chunk_key.hpp"
#include "world/world.hpp"

namespace cf {


// Brightness of a corner by occlusion level: 0 (boxed in) to 3 (nothing around it).
inline constexpr float kOcclusionBrightness[4] = {0.45f, 0.62f, 0.82f, 1.0f};

class ChunkMesher {
 public:
  // Builds the chunk's mesh into `opaque` (alpha-tested; `transparent` stays empty). A chunk
  // outside the map, or one with nothing to draw, yields empty meshes. The arrays are kept
  // between builds, so a rebuild allocates only when a chunk outgrows them.
  const ChunkMeshes& build(const World& world, ChunkKey key);

  // A neighbour hides a face unless it is air or a fixture (torch, stick); water, leaves and
  // shaped blocks hide faces like any other block.
  static bool occludes(BlockId neighbour);

  // The occlusion level of a corner from its two side cells and the cell diagonal to both.
  static constexpr int occlusionLevel(bool side1, bool side2, bool corner) {
    return side1 && side2 ? 0 : 3 - (int{side1} + int{side2} + int{corner});
  }

 private:
  BlockId cell(int x, int y, int z) const;
  bool occludesAt(int x, int y, int z) const { return occludes(cell(x, y, z)); }
  // The four corner levels of face f of the cell.
  void faceLevels(int f, int x, int y, int z, int levels[4]) const;
  void emitFace(int f, int x, int y, int z, const double lo[3], const double hi[3], int tile);
  void emitCube(int x, int y, int z, const BlockDef& row);
  void emitBoxes(int x, int y, int z, const BlockDef& row);

  ChunkMeshes out_;
  const World* world_ = nullptr;
  const std::uint8_t* cells_ = nullptr;
  CellGrid grid_;
  // The corner probes of every face as offsets in the cell array of the world being built.
  std::ptrdiff_t probeOffsets_[6][4][3] = {};
};

}  // namespace cf
