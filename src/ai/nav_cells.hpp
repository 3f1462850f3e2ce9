// Cell measures a walker reads ahead of itself: free space, solid runs, headroom.
#pragma once

#include <array>

#include <glm/vec2.hpp>

#include "world/blocks.hpp"
#include "world/world.hpp"

namespace cf {

// The eight unit directions (x, z) a walker may turn to, in the order ties are settled.
inline constexpr double kNavDiagonal = 0.7071;
inline constexpr std::array<glm::dvec2, 8> kNavDirections = {{{0, -1},
                                                              {0, 1},
                                                              {-1, 0},
                                                              {1, 0},
                                                              {-kNavDiagonal, -kNavDiagonal},
                                                              {kNavDiagonal, kNavDiagonal},
                                                              {-kNavDiagonal, kNavDiagonal},
                                                              {kNavDiagonal, -kNavDiagonal}}};

inline bool solidCell(const World& world, int x, int y, int z) { return isSolidBlock(world.getBlock(x, y, z)); }

// Room for a body: the cell and the one above are not solid.
inline bool freeForBody(const World& world, int x, int y, int z) {
  return !solidCell(world, x, y, z) && !solidCell(world, x, y + 1, z);
}

// Consecutive solid cells from y upward, at most n.
inline int solidRun(const World& world, int x, int y, int z, int n) {
  int run = 0;
  while (run < n && solidCell(world, x, y + run, z)) ++run;
  return run;
}

// Consecutive free cells from y upward, at most n.
inline int headroom(const World& world, int x, int y, int z, int n) {
  int room = 0;
  while (room < n && !solidCell(world, x, y + room, z)) ++room;
  return room;
}

}  // namespace cf
