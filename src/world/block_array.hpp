// BlockArray: one map's cells, a fixed-length byte array shared (never copied) by its holders.
#pragma once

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

 private:
  std::shared_ptr<std::uint8_t[]> data_;
  std::size_t size_ = 0;
};

}  // namespace cf
