// Body physics: the collision box of a body against the voxel world, and one physics step of
// gravity, sliding along walls, stepping up, landing and getting unstuck.
#pragma once

#include <glm/vec3.hpp>

#include "config/body.hpp"
#include "world/block_table.hpp"
#include "world/world.hpp"

namespace cf {

// A body's box: `pos` is the centre of the feet; the box is 2·halfWidth wide and deep and
// `height` tall.
struct Body {
  glm::dvec3 pos{0};
  glm::dvec3 vel{0};  // m/s
  bool onGround = false;
  double height = kBody.standHeight;
};

struct PhysicsResult {
  bool landed = false;  // came to stand after being airborne
  bool hitWall = false;
  bool hitHead = false;
  bool unstuck = false;  // was moved out of solid blocks
};

// Solid blocks collide by their sub-boxes when their row has any, else as the whole cell; the
// table is a parameter so a caller can collide against other shapes than the block table's.
// Every test below treats a box's lower faces as touching and its upper faces as clear, so a
// body resting exactly on a face is outside the block it rests on.

// Whether a body box at feet (x, y, z) of height h overlaps a solid block. Non-finite
// coordinates overlap nothing.
bool boxOverlaps(const World& world, double x, double y, double z, double h,
                 const BlockTable& shapes = kBlockTable);

// Whether a box of height h at (x, y, z) has room to stand: a slightly narrower and shorter test,
// so growing back from a crouch is not refused by a wall the body already touches.
bool headroomClear(const World& world, double x, double y, double z, double h,
                   const BlockTable& shapes = kBlockTable);

// When the body overlaps the world, moves it to the nearest free spot above it (up to four cells)
// or in a neighbouring cell. True when it moved.
bool unstick(Body& body, const World& world, const BlockTable& shapes = kBlockTable);

// One physics step of dt seconds with gravity scaled by gravityMul and the fall speed capped at
// fallCap. A non-finite or non-positive dt, or a body at a non-finite position, changes nothing.
PhysicsResult stepBody(Body& body, const World& world, double dt, double gravityMul, double fallCap,
                       const BlockTable& shapes = kBlockTable);

}  // namespace cf
