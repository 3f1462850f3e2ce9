// The test arena: a small hand-made map with a floor, walls, a tower, water and lava, used by the
// page until the generator lands and by headless matches (`cairnfall sim --world test`).
#pragma once

#include <vector>

#include "world/world.hpp"

namespace cf {

struct TestArena {
  World world;
  std::vector<BlockEdit> spawnCells;  // standing cells (the body's feet go one above)
  double startYaw = 0;                // the first spawn faces open floor along this yaw
};

TestArena makeTestArena();

}  // namespace cf
