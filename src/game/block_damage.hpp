// BlockDamageMap: the remaining hit points of blocks that arrived by an edit, their damage
// stages, and the last stage announced per cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

#include "world/cell_coord.hpp"

namespace cf {

// Stages 0 (light) to 3 (nearly broken); kNoStage while undamaged.
inline constexpr int kNoStage = -1;
inline constexpr int kDamageStages = 4;

// min(3, floor((1 - f) × 4)) for f = hp / maxHp clamped to [0, 1]; kNoStage when f ≥ 1.
int damageStage(double hp, double maxHp);

struct BlockHitResult {
  double hp = 0;
  double maxHp = 0;
  double frac = 0;
  int stage = kNoStage;
  bool destroyed = false;
};

struct DamagedCell {
  CellPos cell;
  int stage = kNoStage;

  friend bool operator==(const DamagedCell&, const DamagedCell&) = default;
};

class BlockDamageMap {
 public:
  // Full hit points; a non-positive (or non-finite) maxHp forgets the cell instead.
  void track(CellPos cell, double maxHp);
  // hp = max(0, hp - damage). Nothing for an untracked cell or a damage that is not a finite
  // number ≥ 0. A destroyed entry is removed.
  std::optional<BlockHitResult> hit(CellPos cell, double damage);
  // Lowers the hit points to hp (never raises them), as hit does; nothing otherwise.
  std::optional<BlockHitResult> merge(CellPos cell, double hp);
  void clear(CellPos cell);
  void clearAll(std::span<const CellPos> cells);
  bool has(CellPos cell) const;
  std::optional<double> hpOf(CellPos cell) const;
  // The damaged cells (stage not kNoStage), most recently hit first, at most n.
  std::vector<DamagedCell> recent(std::size_t n) const;
  void reset();
  std::size_t size() const { return entries_.size(); }
  // Changes on every modification: the view redraws cracks only when it moved.
  std::uint64_t version() const { return version_; }

 private:
  struct Entry {
    double hp = 0;
    double maxHp = 0;
    std::uint64_t stamp = 0;
  };
  using Key = std::tuple<int, int, int>;
  static Key keyOf(CellPos c) { return {c.x, c.y, c.z}; }
  BlockHitResult lower(std::map<Key, Entry>::iterator it, double hp);

  std::map<Key, Entry> entries_;
  std::uint64_t version_ = 0;
  std::uint64_t stamp_ = 0;
};

// The last stage announced per cell, for at most kStageCacheSize cells (the oldest is evicted
// first when full).
class StageCache {
 public:
  static constexpr std::size_t kStageCacheSize = 512;
  std::optional<int> get(CellPos cell) const;
  void set(CellPos cell, int stage);
  void forget(CellPos cell);
  std::size_t size() const { return stages_.size(); }

 private:
  using Key = std::tuple<int, int, int>;
  std::map<Key, int> stages_;
  std::deque<Key> order_;  // insertion order, oldest first
};

}  // namespace cf
