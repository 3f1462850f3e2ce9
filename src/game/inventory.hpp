// Inventory: what a body carries besides weapons: the use items with their timed use, and the
// stock of blocks with the selected kind.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "config/block_id.hpp"
#include "config/loot.hpp"

namespace cf {

// Index of a use item in kUseItems ("medkit", "armor", "bucketWater", "bucketLava", "flintSteel").
using ItemIndex = std::size_t;
std::optional<ItemIndex> useItemIndex(std::string_view kind);

struct ItemCount {
  std::string_view kind;
  int count = 0;

  friend bool operator==(const ItemCount&, const ItemCount&) = default;
};

class Inventory {
 public:
  // ---- use items ----
  // Adds n (ignored when n ≤ 0 or the kind is unknown) to the carried and the looted counts.
  void collectItem(std::string_view kind, int n = 1);
  int itemCount(std::string_view kind) const;
  // Takes one away (not below 0); false when none is carried.
  bool spendItem(std::string_view kind);
  // Sets the carried count (respawns reset it to the carry stock).
  void setItemCount(std::string_view kind, int n);
  int lootedCount(std::string_view kind) const;
  // Positive carried counts in table order.
  std::vector<ItemCount> carriedItems() const;
  // What the loadout brought of each kind (read at every respawn).
  void setCarryStock(std::string_view kind, int n);
  // A new life: every kind back to its carry stock, or to the issued count (a medkit and a
  // plate) when the loadout brought none; looted counts and blocks stay.
  void resetForLife();
  // At the end of the match: positive counts of the kinds the loadout brought, and of every kind.
  std::vector<ItemCount> carryAtEnd() const;
  std::vector<ItemCount> inventoryAtEnd() const { return carriedItems(); }

  // The item in use, and the seconds it has run (-1 when idle).
  std::optional<ItemIndex> usingItem;
  double useTimer = -1;
  // Starts using a kind that is carried (no other checks: see startUse in items.hpp).
  bool beginUse(std::string_view kind);
  void cancelUse();
  // 0..1 of the use time, 0 when idle.
  double useProgress() const;

  // ---- blocks ----
  // Adds n of the block's inventory form (shaped rails and pistons come back plain); ignored
  // for n ≤ 0, AIR and ids without a row.
  void addBlock(BlockId id, int n = 1);
  // Removes one; false when there is none. The entry is gone at 0.
  bool takeBlock(BlockId id);
  int blockCount(BlockId id) const;
  // Every block carried.
  int totalBlocks() const;
  // The kind with the largest count (the lowest id wins a tie); nothing when empty.
  std::optional<BlockId> bestBlockId() const;
  // The selected kind while it is still carried, else the best.
  std::optional<BlockId> resolveBlockId() const;
  // Positive counts by id, lowest id first.
  std::vector<std::pair<BlockId, int>> stock() const;
  std::optional<BlockId> selectedBlockId;
  // Mining and placing cool-down, s.
  double buildTimer = 0;


 private:
  std::array<int, kUseItems.size()> items_{};
  std::array<int, kUseItems.size()> looted_{};
  std::array<int, kUseItems.size()> carryStock_{};
  std::array<int, kBlockCount> blocks_{};
};

}  // namespace cf
