// ChunkMesher: turns one 16 × 16 column chunk of a World into vertex arrays, culling hidden faces.
#pragma once

#include "render/scene.hpp"
#include "world/chunk_key.hpp"
#include "world/world.hpp"

namespace cf {

struct FaceDef {
  int normal[3];
  int corners[4][3];  // cell offsets, in emission order
  float brightness;
};

// Emission order: +x, -x, +y (top), -y, +z, -z.
inline constexpr FaceDef kFaces[6] = {
    {{1, 0, 0}, {{1, 0, 1}, {1, 0, 0}, {1, 1, 1}, {1, 1, 0}}, 0.8f},
    {{-1, 0, 0}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}}, 0.8f},
    {{0, 1, 0}, {{0, 1, 1}, {1, 1, 1}, {0, 1, 0}, {1, 1, 0}}, 1.0f},
    {{0, -1, 0}, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}, 0.5f},
    {{0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}}, 0.9f},
    {{0, 0, -1}, {{1, 0, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0.9f},
};

class ChunkMesher {
 public:
  // Builds the chunk's meshes; a chunk outside the map yields empty meshes.
  // The arrays are kept between builds to avoid reallocating.
  const ChunkMeshes& build(const World& world, ChunkKey key);

  // A neighbour hides a face unless it is air or a fixture (torch, stick).
  static bool occludes(BlockId neighbour);

 private:
  ChunkMeshes out_;
};

}  // namespace cf
