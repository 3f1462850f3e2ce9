// NavMemory: one walker's remembered failures per cell ("blocked", "hazard", "fatal"), with
// penalties that fade with age, so later searches and probes steer away from trouble.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>

#include "config/navigation.hpp"
#include "world/cell_coord.hpp"

namespace cf {

class World;

enum class NavKind : unsigned char { Blocked, Hazard, Fatal };

std::string_view navKindName(NavKind kind);

struct NavNote {
  NavKind kind = NavKind::Blocked;
  int x = 0;
  int y = 0;
  int z = 0;
  double penalty = 0;
  int hits = 0;
  double t = 0;  // memory time of the last change
};

struct NavStats {
  int failures = 0;
  int rewards = 0;
  int forgotten = 0;
  int invalidated = 0;
};

class NavMemory {
 public:
  void tick(double dt);
  double now() const { return now_; }
  std::size_t size() const { return notes_.size(); }
  const NavStats& stats() const { return stats_; }

  // The cell's note with its penalty faded by age; a note past its lifetime is forgotten here.
  std::optional<NavNote> note(int x, int y, int z);
  double cost(int x, int y, int z);
  bool hopeless(int x, int y, int z);
  bool fatalAt(int x, int y, int z);

  // A failure at the cell: kind replaced, penalty raised by step (capped), one more hit.
  void record(NavKind kind, int x, int y, int z, double step = kNavMemory.failStep);
  // A success: an existing note loses step of its penalty (gone at zero) and is renewed.
  void reward(int x, int y, int z, double step = kNavMemory.rewardStep);
  // The cell was edited: its notes and those just above and below no longer hold. Fatal notes
  // stay, since the place still killed someone.
  void invalidate(int x, int y, int z);
  void invalidateAll(std::span<const CellPos> cells);
  void clear();

 private:
  using Key = std::tuple<int, int, int>;
  void makeRoom();

  std::map<Key, NavNote> notes_;
  double now_ = 0;
  NavStats stats_;
};

// A body died from the environment (or fell out of the world) last standing over column (x, z):
// the columns around it are written off.
void markDeath(NavMemory& memory, const World& world, double x, double z, int r = kNavDeathMarks.radius);

}  // namespace cf
