/*
 * Keeps one walker's failure notes per cell, aged by its own clock, which moves only through tick.
 * Every read goes through note, which fades the stored penalty and erases lapsed notes, so cost,
 * hopeless and fatalAt change the map too. record and reward raise or lower a note. makeRoom keeps
 * the map under kNavMemory.maxNotes. invalidate drops non-fatal notes after edits, and markDeath
 * writes fatal and hazard notes around a death column.
 */
#include "ai/nav_memory.hpp"

#include <algorithm>
#include <cmath>

#include "world/world.hpp"

namespace cf {

std::string_view navKindName(NavKind kind) {
  switch (kind) {
    case NavKind::Blocked: return "blocked";
    case NavKind::Hazard: return "hazard";
    case NavKind::Fatal: return "fatal";
  }
  // Reached only for a value outside the three enumerators.
  return "blocked";
}

void NavMemory::tick(double dt) {
  // A non-finite or non-positive dt is ignored, so the clock never runs backward or becomes NaN.
  if (std::isfinite(dt) && dt > 0) now_ += dt;
}

std::optional<NavNote> NavMemory::note(int x, int y, int z) {
  const auto it = notes_.find({x, y, z});
  if (it == notes_.end()) return std::nullopt;
  // Age is measured against the clock, so notes age only as fast as tick is called.
  const double age = now_ - it->second.t;
  // The test is strict: a note exactly ttl old is kept, with its penalty faded to 0.
  if (age > kNavMemory.ttl) {
    notes_.erase(it);
    ++stats_.forgotten;
    return std::nullopt;
  }
  NavNote faded = it->second;
  // The fade is linear: at half the ttl a penalty of 4 reads as 2. The stored penalty itself is
  // not changed.
  faded.penalty *= std::max(0.0, 1 - age / kNavMemory.ttl);
  return faded;
}

double NavMemory::cost(int x, int y, int z) {
  const auto n = note(x, y, z);
  return n ? n->penalty : 0;
}

bool NavMemory::hopeless(int x, int y, int z) { return cost(x, y, z) >= kNavMemory.hopeless; }

bool NavMemory::fatalAt(int x, int y, int z) {
  const auto n = note(x, y, z);
  return n && n->kind == NavKind::Fatal;
}

void NavMemory::makeRoom() {
  // Nothing is evicted until the map is full. Lapsed notes are then swept out first.
  if (static_cast<int>(notes_.size()) < kNavMemory.maxNotes) return;
  for (auto it = notes_.begin(); it != notes_.end();) {
    if (now_ - it->second.t > kNavMemory.ttl) {
      it = notes_.erase(it);
      ++stats_.forgotten;
    } else {
      ++it;
    }
  }
  if (static_cast<int>(notes_.size()) < kNavMemory.maxNotes) return;
  // Still full: the note changed longest ago goes (the first in key order on a tie); the places
  // where bodies died go last.
  auto stalest = notes_.begin();
  // True when a should outlive b: a fatal note beats a non-fatal one, and otherwise the more
  // recently changed note wins. The scan moves the candidate whenever the current one outlives the
  // next.
  const auto keepsLonger = [](const NavNote& a, const NavNote& b) {
    const bool fa = a.kind == NavKind::Fatal, fb = b.kind == NavKind::Fatal;
    return fa != fb ? fa : a.t > b.t;
  };
  for (auto it = notes_.begin(); it != notes_.end(); ++it) {
    if (keepsLonger(stalest->second, it->second)) stalest = it;
  }
  notes_.erase(stalest);
  ++stats_.forgotten;
}

void NavMemory::record(NavKind kind, int x, int y, int z, double step) {
  // A lapsed note is forgotten first, so a fresh failure starts from nothing.
  note(x, y, z);
  auto it = notes_.find({x, y, z});
  if (it == notes_.end()) {
    makeRoom();
    // A new note starts at penalty 0 and 0 hits, so the lines below give it exactly step and 1.
    it = notes_.emplace(Key{x, y, z}, NavNote{.kind = kind, .x = x, .y = y, .z = z}).first;
  }
  NavNote& n = it->second;
  // The kind is overwritten, so a later Blocked or Hazard record turns a Fatal note into a
  // non-fatal one.
  n.kind = kind;
  n.penalty = std::min(kNavMemory.penaltyCap, n.penalty + step);
  n.hits += 1;
  n.t = now_;
  ++stats_.failures;
}

void NavMemory::reward(int x, int y, int z, double step) {
  // note is called first, so a lapsed note is forgotten rather than rewarded. The subtraction then
  // acts on the stored, unfaded penalty.
  if (!note(x, y, z)) return;
  const auto it = notes_.find({x, y, z});
  it->second.penalty -= step;
  ++stats_.rewards;
  if (it->second.penalty <= 0) {
    notes_.erase(it);
    return;
  }
  // Renewing t restarts the fade from the reduced penalty.
  it->second.t = now_;
}

void NavMemory::invalidate(int x, int y, int z) {
  // dy runs from −1 to 1, covering the edited cell and the cells directly below and above it.
  for (int dy = -1; dy <= 1; ++dy) {
    const auto it = notes_.find({x, y + dy, z});
    if (it == notes_.end() || it->second.kind == NavKind::Fatal) continue;
    notes_.erase(it);
    ++stats_.invalidated;
  }
}

void NavMemory::invalidateAll(std::span<const CellPos> cells) {
  for (const CellPos& c : cells) invalidate(c.x, c.y, c.z);
}

// The clock and the stats are kept.
void NavMemory::clear() { notes_.clear(); }

void markDeath(NavMemory& memory, const World& world, double x, double z, int r) {
  const auto cx = floorToCell(x);
  const auto cz = floorToCell(z);
  // If either coordinate cannot be turned into a cell, nothing is marked.
  if (!cx || !cz) return;
  const NavDeathMarks& k = kNavDeathMarks;
  // Covers a (2r + 1)-sided square of columns: r = 2 marks 25 columns, with two notes each.
  for (int dz = -r; dz <= r; ++dz) {
    for (int dx = -r; dx <= r; ++dx) {
      const int px = *cx + dx;
      const int pz = *cz + dz;
      const int s = world.surfaceY(px, pz);
      // A column with no ground counts as a void. It is marked at f and f + 1, where f is the
      // highest surface of its eight neighbours, or fallbackSurface when even that is below
      // neighbourFloor.
      if (s < k.noGroundBelow) {
        // No ground here: the fall happened at about the height of the ground around it.
        int f = -1;
        for (int nz = -1; nz <= 1; ++nz)
          for (int nx = -1; nx <= 1; ++nx)
            if (nx != 0 || nz != 0) f = std::max(f, world.surfaceY(px + nx, pz + nz));
        if (f < k.neighbourFloor) f = k.fallbackSurface;
        memory.record(NavKind::Fatal, px, f + 1, pz, k.voidFatalStep);
        memory.record(NavKind::Fatal, px, f, pz, k.voidFatalStep);
      } else {
        // On ground, the cell a body would occupy (s + 1) becomes fatal, and the surface block s
        // only hazardous.
        memory.record(NavKind::Fatal, px, s + 1, pz, k.surfaceFatalStep);
        memory.record(NavKind::Hazard, px, s, pz, k.surfaceHazardStep);
      }
    }
  }
}

}  // namespace cf
