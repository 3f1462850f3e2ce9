// BlockArray: one map's cells, a fixed-length byte array shared (never copied) by its holders.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace cf {

// Copies of a BlockArray share one buffer, so the map record, its World and the editor all see
// the same cells. The length is fixed at creation: no holder can shrink the buffer under another.
class BlockArray {
 public:
  BlockArray() = default;
  // `size` cells, all AIR.
  explicit BlockArray(std::size_t size)
      : data_(size > 0 ? std::shared_ptr<std::uint8_t[]>(new std::uint8_t[size]()) : nullptr),
        size_(size > 0 ? size : 0) {}

  std::size_t size() const { return size_; }
  std::uint8_t* data() const { return data_.get(); }
  std::span<std::uint8_t> cells() const { return {data_.get(), size_}; }
  bool sharesCellsWith(const BlockArray& other) const { return data_ && data_ == other.data_; }
  // Whether this is the cells' only holder: no other copy is left to see a write, so the buffer
  // may be filled anew (how the generator builds a map in the cells of one nobody holds any more).
  bool soleHolder() const {
    if (!data_ || data_.use_count() != 1) return false;
    // A holder that let go on another thread wrote its last before releasing its share; this
    // orders those writes before any new ones here.
    std::atomic_thread_fence(std::memory_order_acquire);
    return true;
  }

 private:
  std::shared_ptr<std::uint8_t[]> data_;
  std::size_t size_ = 0;
};

}  // namespace cf
