// ChunkKey: one column chunk of a map, 16 × 16 cells across and the full height of the map.
#pragma once

namespace cf {

inline constexpr int kChunkSize = 16;

struct ChunkKey {
  int cx = 0;
  int cz = 0;

  friend constexpr bool operator==(const ChunkKey&, const ChunkKey&) = default;
};

// The cells a chunk covers: x in [x0, x1), z in [z0, z1); the last chunks of a map whose size is
// not a multiple of 16 are narrower.
struct ChunkBounds {
  int x0 = 0;
  int x1 = 0;
  int z0 = 0;
  int z1 = 0;
};

constexpr int chunkIndexOf(int cell) { return cell / kChunkSize; }  // cells are never negative here

constexpr int chunkCountFor(int cells) { return (cells + kChunkSize - 1) / kChunkSize; }

}  // namespace cf
