// DirtyChunks: the chunks whose meshes wait to be rebuilt, each listed once, in the order first
// marked.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "world/chunk_key.hpp"

namespace cf {

class DirtyChunks {
 public:
  // A grid of chunksX × chunksZ chunks, none dirty.
  void reset(int chunksX, int chunksZ);

  // Ignored for a chunk outside the grid and for one already waiting.
  void mark(ChunkKey key);
  // Every chunk, row by row of cz.
  void markAll();

  bool contains(ChunkKey key) const;
  bool empty() const { return order_.empty(); }
  std::span<const ChunkKey> pending() const { return order_; }
  // Hands the waiting chunks over and forgets them.
  std::vector<ChunkKey> take();

 private:
  bool inGrid(ChunkKey key) const {
    return key.cx >= 0 && key.cx < chunksX_ && key.cz >= 0 && key.cz < chunksZ_;
  }
  std::size_t slot(ChunkKey key) const {
    return static_cast<std::size_t>(key.cz) * static_cast<std::size_t>(chunksX_) +
           static_cast<std::size_t>(key.cx);
  }

  int chunksX_ = 0;
  int chunksZ_ = 0;
  std::vector<std::uint8_t> waiting_;
  std::vector<ChunkKey> order_;
};

}  // namespace cf
