/*
 * Routes every change to a match's cells through WorldEdits. Local edits are committed, noted in
 * the side tables, rail-repaired, logged and queued for the room. Remote edits are checked,
 * written in one batch, logged and noted; their rail fixes are logged only. Block damage tracks
 * hit points per cell, crumbles destroyed blocks through commitEdit and queues a damage note only
 * when a cell's stage changes. The outgoing lists and events build up until their take methods
 * swap them out.
 */
#include "game/world_edits.hpp"

#include <utility>

#include "core/js_number.hpp"
#include "world/blocks.hpp"
#include "world/pistons.hpp"
#include "world/rails.hpp"

namespace cf {
namespace {

// Tuple ordering gives the side-table sets and map their key order.
std::tuple<int, int, int> key(int x, int y, int z) { return {x, y, z}; }

// A raw edit as a cell and an id, or nothing when a number is not a whole value in range.
std::optional<BlockEdit> checkedEdit(const RawEdit& raw, const World& world) {
  // Each number is range-checked against the world box or the block id count; if any check fails,
  // the whole edit is dropped.
  const auto x = toIntChecked(raw.x, 0, world.sx() - 1);
  const auto y = toIntChecked(raw.y, 0, world.sy() - 1);
  const auto z = toIntChecked(raw.z, 0, world.sz() - 1);
  const auto b = toIntChecked(raw.b, 0, kBlockCount - 1);
  if (!x || !y || !z || !b) return std::nullopt;
  // Fractions are not cells: a coordinate must be whole, as the room sends them.
  if (raw.x != static_cast<double>(*x) || raw.y != static_cast<double>(*y) || raw.z != static_cast<double>(*z) ||
      raw.b != static_cast<double>(*b))
    return std::nullopt;
  return BlockEdit{static_cast<int>(*x), static_cast<int>(*y), static_cast<int>(*z), static_cast<BlockId>(*b)};
}

}  // namespace

bool WorldEdits::editAllowed(int x, int y, int z, BlockId b) const {
  // Layers below kProtectedLayers are never edited.
  if (!world_.contains(x, y, z) || y < World::kProtectedLayers) return false;
  if (!hasBlockRow(b) || isUnbreakable(b)) return false;
  // Overwriting an unbreakable block already in the cell is also refused.
  return !isUnbreakable(world_.getBlock(x, y, z));
}

bool WorldEdits::commitEdit(int x, int y, int z, BlockId b) {
  // editAllowed runs first, so a refused edit never reaches the World. If setBlock fails, the
  // tables, log and outgoing list stay untouched.
  if (!editAllowed(x, y, z, b) || !world_.setBlock(x, y, z, b)) return false;
  noteEdit(x, y, z, b);
  broadcastEdits({BlockEdit{x, y, z, b}});
  return true;
}

void WorldEdits::noteEdit(int x, int y, int z, BlockId b) {
  const auto k = key(x, y, z);
  const CellPos cell{x, y, z};
  // Clearing a cell drops its damage, its cached stage and any piston keyed at the cell.
  if (b == AIR) {
    damage_.clear(cell);
    stages_.forget(cell);
    pistons_.erase(k);
  } else {
    // Any placed block restarts tracking at that block's full hit points.
    damage_.track(cell, blockHitPoints(b));
  }
  // Torch and glow entries are removed only when the cell becomes air.
  if (b == TORCH) {
    torches_.insert(k);
  } else if (b == GLOWSTONE) {
    glow_.insert(k);
  } else if (b == AIR) {
    torches_.erase(k);
    glow_.erase(k);
  }
  // A piston head is recorded at its body's cell, one step behind the head's facing: a head at
  // x=10 facing dx=1 is stored at x=9. If addChecked yields nothing, no entry is made.
  if (const auto facing = pistonFacing(b)) {
    if (isPistonHead(b)) {
      const auto bx = addChecked(x, -facing->dx), bz = addChecked(z, -facing->dz);
      if (bx && bz) pistons_[key(*bx, y, *bz)] = *facing;
    } else {
      pistons_[k] = *facing;
    }
  }
  if (cellChanged_) cellChanged_(x, y, z);
}

std::vector<BlockEdit> WorldEdits::repairRails(std::span<const BlockEdit> edits) {
  std::vector<BlockEdit> fixes;
  std::set<std::tuple<int, int, int>> visited;
  const auto get = [this](int x, int y, int z) { return world_.getBlock(x, y, z); };
  for (const BlockEdit& e : edits) {
    for (const CellPos& c : railReshapeCells(e.x, e.y, e.z)) {
      // visited makes sure each nearby cell is reshaped at most once, even when several edits
      // share neighbours.
      if (!visited.insert(key(c.x, c.y, c.z)).second) continue;
      const BlockId current = world_.getBlock(c.x, c.y, c.z);
      if (!isRailBlock(current)) continue;
      // railConnections reads the World through get, so it already sees the fixes written earlier
      // in this loop.
      const BlockId shape = railShapeFor(railConnections(get, c.x, c.y, c.z));
      if (shape == current || !world_.setBlock(c.x, c.y, c.z, shape)) continue;
      noteEdit(c.x, c.y, c.z, shape);
      fixes.push_back({c.x, c.y, c.z, shape});
    }
  }
  return fixes;
}

void WorldEdits::log(const BlockEdit& e) {
  terrainLog_.push_back(e);
  while (terrainLog_.size() > kTerrainLogCap) terrainLog_.pop_front();
}

void WorldEdits::broadcastEdits(std::vector<BlockEdit> edits) {
  if (edits.empty()) return;
  // Fixes, already written and noted by repairRails, go after the edits that caused them, so the
  // log and the room get each edit before its rail reshapes.
  const std::vector<BlockEdit> fixes = repairRails(edits);
  edits.insert(edits.end(), fixes.begin(), fixes.end());
  for (const BlockEdit& e : edits) {
    log(e);
    outgoingEdits_.push_back(e);
  }
}

std::size_t WorldEdits::applyRemoteEdits(std::span<const RawEdit> edits, std::size_t cap) {
  // The cap applies before any check, so entries past it are dropped even when earlier entries are
  // refused.
  if (edits.size() > cap) edits = edits.first(cap);
  std::vector<BlockEdit> batch;
  batch.reserve(edits.size());
  for (const RawEdit& raw : edits) {
    const std::optional<BlockEdit> e = checkedEdit(raw, world_);
    if (!e || !editAllowed(e->x, e->y, e->z, e->b)) continue;
    if (world_.getBlock(e->x, e->y, e->z) == e->b) continue;  // changes nothing: not logged
    batch.push_back(*e);
  }
  // Written in one call; the side tables are noted only after the whole batch is in the World.
  world_.applyEdits(batch);
  for (const BlockEdit& e : batch) {
    log(e);
    noteEdit(e.x, e.y, e.z, e.b);
  }
  // Unlike broadcastEdits, rail fixes here are logged but not queued outgoing, and the returned
  // count leaves them out.
  for (const BlockEdit& fix : repairRails(batch)) log(fix);
  return batch.size();
}

std::optional<BlockHitResult> WorldEdits::damageBuild(int x, int y, int z, double damage, bool localAttacker) {
  const CellPos cell{x, y, z};
  // Read before the hit, because a destroying hit replaces the block with air.
  const BlockId block = world_.getBlock(x, y, z);
  const std::optional<BlockHitResult> r = damage_.hit(cell, damage);
  if (!r) return std::nullopt;
  if (r->destroyed) {
    // Crumbling goes through commitEdit, so the air edit is noted, rail-repaired, logged and sent;
    // its return value is not checked.
    commitEdit(x, y, z, AIR);
    stages_.forget(cell);
    events_.push_back({EditEvent::Kind::Crumbled, cell, block, kNoStage, localAttacker});
    return r;
  }
  events_.push_back({EditEvent::Kind::Chipped, cell, block, r->stage, localAttacker});
  // Only a stage change queues a note, so repeated chips within one stage send nothing.
  if (stages_.get(cell) != r->stage) {
    stages_.set(cell, r->stage);
    outgoingDamage_.push_back({cell, r->hp});
  }
  return r;
}

void WorldEdits::applyRemoteBlockDamage(int x, int y, int z, double hp) {
  const CellPos cell{x, y, z};
  const std::optional<BlockHitResult> r = damage_.merge(cell, hp);
  // A merge that reports the block destroyed adds no event here.
  if (r && !r->destroyed) events_.push_back({EditEvent::Kind::Chipped, cell, world_.getBlock(x, y, z), r->stage, false});
}

void WorldEdits::noteCarved(std::span<const BlockEdit> carved) {
  // The cells are already written, so only the side tables are updated; nothing is logged or sent.
  for (const BlockEdit& e : carved) noteEdit(e.x, e.y, e.z, e.b);
}

std::optional<HorizontalDir> WorldEdits::pistonAt(int x, int y, int z) const {
  const auto it = pistons_.find(key(x, y, z));
  if (it == pistons_.end()) return std::nullopt;
  return it->second;
}

}  // namespace cf
