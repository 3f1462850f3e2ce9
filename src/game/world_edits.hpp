// WorldEdits: the one path every change of a match's cells takes: the World write, the side
// tables (block damage, torches, glow, pistons), rail repair, the terrain log and what is sent
// to the room.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "game/block_damage.hpp"
#include "world/cell_coord.hpp"
#include "world/world.hpp"

namespace cf {

inline constexpr std::size_t kTerrainLogCap = 6000;

// An edit as it arrives from outside: numbers not yet known to be cells or block ids.
struct RawEdit {
  double x = 0;
  double y = 0;
  double z = 0;
  double b = 0;
};

// What the view shows and the local player hears for a change (effects and sounds read these).
struct EditEvent {
  enum class Kind : std::uint8_t { Mined, Placed, Crumbled, Chipped };
  Kind kind = Kind::Mined;
  CellPos cell;
  BlockId block = AIR;  // the block broken, placed or chipped
  int stage = kNoStage;
  bool localActor = false;

  friend bool operator==(const EditEvent&, const EditEvent&) = default;
};

// A cell's remaining hit points, to be sent when its damage stage changed.
struct BlockDamageNote {
  CellPos cell;
  double hp = 0;

  friend bool operator==(const BlockDamageNote&, const BlockDamageNote&) = default;
};

class WorldEdits {
 public:
  explicit WorldEdits(World& world) : world_(world) {}

  // Whether an edit may be written at all: a cell inside the box and above the two bottom
  // layers, not holding BEDROCK or BARRIER, and a block id with a row that is not BEDROCK or
  // BARRIER (only maps are made of those). The World's own guards stay in force.
  bool editAllowed(int x, int y, int z, BlockId b) const;

  // Writes one cell, notes it and broadcasts it; false (nothing done) when refused.
  bool commitEdit(int x, int y, int z, BlockId b);
  // The side tables every applied edit needs (also for edits a blast applied in bulk).
  void noteEdit(int x, int y, int z, BlockId b);
  // Rail repair around the edits, then the log and the outgoing list.
  void broadcastEdits(std::vector<BlockEdit> edits);
  // Edits received from the room: at most `cap` entries are read (the rest dropped, in order);
  // entries that are not cells, not ids, refused, or would not change their cell are dropped;
  // the rest are applied in one batch, logged and noted, and the rails around them repaired
  // (logged, not sent). Returns how many were applied.
  std::size_t applyRemoteEdits(std::span<const RawEdit> edits, std::size_t cap);

  // A weapon's impact on a cell: only blocks that arrived by an edit take damage; destroyed
  // ones are committed as air. The stage is announced (noted for sending) when it changed.
  std::optional<BlockHitResult> damageBuild(int x, int y, int z, double damage, bool localAttacker);
  // Received damage: lowers a tracked cell's hit points; the block is removed by the
  // attacker's own edit, never here.
  void applyRemoteBlockDamage(int x, int y, int z, double hp);
  // A blast carved these cells (already written): forget their damage, note each.
  void noteCarved(std::span<const BlockEdit> carved);

  const std::deque<BlockEdit>& terrainLog() const { return terrainLog_; }
  const BlockDamageMap& blockDamage() const { return damage_; }
  const std::set<std::tuple<int, int, int>>& torches() const { return torches_; }
  const std::set<std::tuple<int, int, int>>& glow() const { return glow_; }
  // The facing of the piston whose body stands at a cell.
  std::optional<HorizontalDir> pistonAt(int x, int y, int z) const;

  // What waits to be sent to the room (the network drains these), and what the view shows.
  std::vector<BlockEdit> takeOutgoingEdits() { return std::exchange(outgoingEdits_, {}); }
  const std::vector<BlockEdit>& outgoingEdits() const { return outgoingEdits_; }
  std::vector<BlockDamageNote> takeOutgoingDamage() { return std::exchange(outgoingDamage_, {}); }
  std::vector<EditEvent> takeEvents() { return std::exchange(events_, {}); }
  void addEvent(EditEvent e) { events_.push_back(e); }

  // Called for every noted cell: cached routes through it are stale.
  void setCellChanged(std::function<void(int, int, int)> listener) { cellChanged_ = std::move(listener); }

 private:
  void log(const BlockEdit& e);
  // Reshapes the rails around the edits; the fixes are written, noted and returned.
  std::vector<BlockEdit> repairRails(std::span<const BlockEdit> edits);

  World& world_;
  BlockDamageMap damage_;
  StageCache stages_;
  std::set<std::tuple<int, int, int>> torches_;
  std::set<std::tuple<int, int, int>> glow_;
  std::map<std::tuple<int, int, int>, HorizontalDir> pistons_;
  std::deque<BlockEdit> terrainLog_;
  std::vector<BlockEdit> outgoingEdits_;
  std::vector<BlockDamageNote> outgoingDamage_;
  std::vector<EditEvent> events_;
  std::function<void(int, int, int)> cellChanged_;
};

}  // namespace cf
