/*
 * Keeps one byte flag per chunk, stored at cz·chunksX + cx, beside a list of chunks in the order
 * they were first marked. The flag turns the duplicate check in mark into a single lookup. take
 * clears only the flags of listed chunks and then hands the list over.
 */
#include "world/dirty_chunks.hpp"

#include <algorithm>
#include <utility>

namespace cf {

void DirtyChunks::reset(int chunksX, int chunksZ) {
  // Negative sizes become an empty grid, so every key then fails inGrid and mark ignores it.
  chunksX_ = std::max(chunksX, 0);
  chunksZ_ = std::max(chunksZ, 0);
  waiting_.assign(static_cast<std::size_t>(chunksX_) * static_cast<std::size_t>(chunksZ_), 0);
  order_.clear();
}

void DirtyChunks::mark(ChunkKey key) {
  if (!inGrid(key)) return;
  std::uint8_t& flag = waiting_[slot(key)];
  if (flag) return;
  flag = 1;
  order_.push_back(key);
}

void DirtyChunks::markAll() {
  order_.clear();
  order_.reserve(waiting_.size());
  for (int cz = 0; cz < chunksZ_; ++cz) {
    for (int cx = 0; cx < chunksX_; ++cx) order_.push_back({cx, cz});
  }
  std::fill(waiting_.begin(), waiting_.end(), std::uint8_t{1});
}

bool DirtyChunks::contains(ChunkKey key) const { return inGrid(key) && waiting_[slot(key)] != 0; }

std::vector<ChunkKey> DirtyChunks::take() {
  for (const ChunkKey& key : order_) waiting_[slot(key)] = 0;
  return std::exchange(order_, {});
}

}  // namespace cf
