/*
 * Keeps the hit points of each tracked cell in an ordered map, with a stamp that grows on each
 * track or hit and a version that moves on each change. Hit and merge both lower hit points
 * through lower, which fills the result and drops a destroyed entry. StageCache keeps one stage
 * per cell in a map, plus a deque of the same keys in insertion order.
 */
#include "game/block_damage.hpp"

#include <algorithm>
#include <cmath>

namespace cf {

int damageStage(double hp, double maxHp) {
  if (!(maxHp > 0)) return kNoStage;
  const double f = std::clamp(hp / maxHp, 0.0, 1.0);
  if (f >= 1) return kNoStage;
  // Example: hp 30 of 100 gives f 0.3 and floor(0.7 × 4) = 2; hp 0 gives 4, which is held to stage
  // 3.
  return std::min(kDamageStages - 1, static_cast<int>(std::floor((1 - f) * kDamageStages)));
}

void BlockDamageMap::track(CellPos cell, double maxHp) {
  ++version_;
  if (!(maxHp > 0) || !std::isfinite(maxHp)) {
    entries_.erase(keyOf(cell));
    return;
  }
  // Tracking a cell that is already tracked restores its full hit points.
  entries_[keyOf(cell)] = Entry{maxHp, maxHp, ++stamp_};
}

BlockHitResult BlockDamageMap::lower(std::map<Key, Entry>::iterator it, double hp) {
  Entry& e = it->second;
  e.hp = std::max(0.0, hp);
  e.stamp = ++stamp_;
  ++version_;
  BlockHitResult r;
  r.hp = e.hp;
  r.maxHp = e.maxHp;
  r.frac = std::clamp(e.hp / e.maxHp, 0.0, 1.0);
  // A hit of zero damage leaves hp at maxHp, where damageStage gives kNoStage, so the result
  // reports stage 0.
  r.stage = std::max(0, damageStage(e.hp, e.maxHp));
  r.destroyed = e.hp <= 0;
  // The entry is erased only after r is filled, since the iterator and its entry are gone
  // afterwards.
  if (r.destroyed) entries_.erase(it);
  return r;
}

std::optional<BlockHitResult> BlockDamageMap::hit(CellPos cell, double damage) {
  if (!(damage >= 0) || !std::isfinite(damage)) return std::nullopt;
  const auto it = entries_.find(keyOf(cell));
  if (it == entries_.end()) return std::nullopt;
  return lower(it, it->second.hp - damage);
}

std::optional<BlockHitResult> BlockDamageMap::merge(CellPos cell, double hp) {
  if (!std::isfinite(hp)) return std::nullopt;
  const auto it = entries_.find(keyOf(cell));
  // An hp equal to or above the current value is ignored, so merging never heals.
  if (it == entries_.end() || !(hp < it->second.hp)) return std::nullopt;
  return lower(it, hp);
}

void BlockDamageMap::clear(CellPos cell) {
  if (entries_.erase(keyOf(cell)) > 0) ++version_;
}

void BlockDamageMap::clearAll(std::span<const CellPos> cells) {
  for (const CellPos& c : cells) clear(c);
}

bool BlockDamageMap::has(CellPos cell) const { return entries_.contains(keyOf(cell)); }

std::optional<double> BlockDamageMap::hpOf(CellPos cell) const {
  const auto it = entries_.find(keyOf(cell));
  if (it == entries_.end()) return std::nullopt;
  return it->second.hp;
}

std::vector<DamagedCell> BlockDamageMap::recent(std::size_t n) const {
  std::vector<std::pair<std::uint64_t, DamagedCell>> damaged;
  for (const auto& [key, e] : entries_) {
    const int stage = damageStage(e.hp, e.maxHp);
    if (stage == kNoStage) continue;
    damaged.push_back({e.stamp, DamagedCell{{std::get<0>(key), std::get<1>(key), std::get<2>(key)}, stage}});
  }
  std::sort(damaged.begin(), damaged.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<DamagedCell> out;
  for (std::size_t i = 0; i < damaged.size() && i < n; ++i) out.push_back(damaged[i].second);
  return out;
}

void BlockDamageMap::reset() {
  entries_.clear();
  ++version_;
}

std::optional<int> StageCache::get(CellPos cell) const {
  const auto it = stages_.find({cell.x, cell.y, cell.z});
  if (it == stages_.end()) return std::nullopt;
  return it->second;
}

void StageCache::set(CellPos cell, int stage) {
  const Key key{cell.x, cell.y, cell.z};
  if (const auto it = stages_.find(key); it != stages_.end()) {
    it->second = stage;
    return;
  }
  // Eviction follows first insertion: updating an existing cell above does not move it within
  // order_.
  if (stages_.size() >= kStageCacheSize && !order_.empty()) {
    stages_.erase(order_.front());
    order_.pop_front();
  }
  stages_.emplace(key, stage);
  order_.push_back(key);
}

void StageCache::forget(CellPos cell) {
  const Key key{cell.x, cell.y, cell.z};
  if (stages_.erase(key) == 0) return;
  // The key is surely in order_, since set, eviction and forget add and remove keys in both
  // containers together.
  order_.erase(std::find(order_.begin(), order_.end(), key));
}

}  // namespace cf
