/*
 * Keeps item counts in fixed arrays indexed by position in kUseItems, and block counts indexed by
 * block id. Item kinds are found by name through a linear scan, so with an unknown name each item
 * call does nothing or returns zero. A timed use is held in usingItem and useTimer: beginUse
 * starts the timer at zero, and cancelUse parks it at -1. useProgress divides the timer by the
 * kind's useTime. Looted counts only grow, while carried counts are reset every life from the
 * carry stock or the issued table.
 */
#include "game/inventory.hpp"

#include <algorithm>
#include <cmath>

#include "world/blocks.hpp"

namespace cf {

std::optional<ItemIndex> useItemIndex(std::string_view kind) {
  for (std::size_t i = 0; i < kUseItems.size(); ++i) {
    if (kUseItems[i].item == kind) return i;
  }
  return std::nullopt;
}

void Inventory::collectItem(std::string_view kind, int n) {
  const auto i = useItemIndex(kind);
  if (!i || n <= 0) return;
  items_[*i] += n;
  looted_[*i] += n;
}

int Inventory::itemCount(std::string_view kind) const {
  const auto i = useItemIndex(kind);
  return i ? items_[*i] : 0;
}

bool Inventory::spendItem(std::string_view kind) {
  const auto i = useItemIndex(kind);
  if (!i || items_[*i] <= 0) return false;
  --items_[*i];
  return true;
}

void Inventory::setItemCount(std::string_view kind, int n) {
  if (const auto i = useItemIndex(kind)) items_[*i] = std::max(0, n);
}

int Inventory::lootedCount(std::string_view kind) const {
  const auto i = useItemIndex(kind);
  return i ? looted_[*i] : 0;
}

std::vector<ItemCount> Inventory::carriedItems() const {
  std::vector<ItemCount> out;
  for (std::size_t i = 0; i < kUseItems.size(); ++i) {
    if (items_[i] > 0) out.push_back({kUseItems[i].item, items_[i]});
  }
  return out;
}

void Inventory::setCarryStock(std::string_view kind, int n) {
  if (const auto i = useItemIndex(kind)) carryStock_[*i] = std::max(0, n);
}

void Inventory::resetForLife() {
  for (std::size_t i = 0; i < kUseItems.size(); ++i) {
    int issued = 0;
    // If a kind is listed more than once in kIssuedItems, its last entry wins; an unlisted kind
    // starts at 0 unless the loadout brought some.
    for (const IssuedItem& it : kIssuedItems)
      if (it.item == kUseItems[i].item) issued = it.count;
    items_[i] = carryStock_[i] > 0 ? carryStock_[i] : issued;
  }
  cancelUse();
}

std::vector<ItemCount> Inventory::carryAtEnd() const {
  std::vector<ItemCount> out;
  for (std::size_t i = 0; i < kUseItems.size(); ++i) {
    if (carryStock_[i] > 0 && items_[i] > 0) out.push_back({kUseItems[i].item, items_[i]});
  }
  return out;
}

bool Inventory::beginUse(std::string_view kind) {
  const auto i = useItemIndex(kind);
  // Only one use runs at a time: beginUse fails while usingItem is set, even for the same kind.
  if (!i || items_[*i] <= 0 || usingItem) return false;
  usingItem = *i;
  useTimer = 0;
  return true;
}

void Inventory::cancelUse() {
  usingItem.reset();
  useTimer = -1;
}

double Inventory::useProgress() const {
  if (!usingItem || useTimer < 0) return 0;
  // Example: a kind with a 4 s useTime at useTimer 1 reports 0.25.
  return std::clamp(useTimer / kUseItems[*usingItem].useTime, 0.0, 1.0);
}

void Inventory::addBlock(BlockId id, int n) {
  if (n <= 0 || id == AIR || !hasBlockRow(id)) return;
  blocks_[inventoryBlock(id)] += n;
}

bool Inventory::takeBlock(BlockId id) {
  if (!hasBlockRow(id) || blocks_[id] <= 0) return false;
  --blocks_[id];
  return true;
}

int Inventory::blockCount(BlockId id) const { return hasBlockRow(id) ? blocks_[id] : 0; }

int Inventory::totalBlocks() const {
  int total = 0;
  for (const int n : blocks_) total += n;
  return total;
}

std::optional<BlockId> Inventory::bestBlockId() const {
  std::optional<BlockId> best;
  for (int id = 0; id < kBlockCount; ++id) {
    if (blocks_[id] > 0 && (!best || blocks_[id] > blocks_[*best])) best = static_cast<BlockId>(id);
  }
  return best;
}

std::optional<BlockId> Inventory::resolveBlockId() const {
  // A selected kind that has run out falls back to the largest stack rather than to nothing.
  if (selectedBlockId && blockCount(*selectedBlockId) > 0) return selectedBlockId;
  return bestBlockId();
}

std::vector<std::pair<BlockId, int>> Inventory::stock() const {
  std::vector<std::pair<BlockId, int>> out;
  for (int id = 0; id < kBlockCount; ++id) {
    if (blocks_[id] > 0) out.emplace_back(static_cast<BlockId>(id), blocks_[id]);
  }
  return out;
}

}  // namespace cf
