// Body boxes: every other body drawn as a plain box in its colour, a stand-in until character
// models exist, so bodies can be seen and aimed at.
#pragma once

#include <cstdint>
#include <span>

#include <glm/vec3.hpp>

#include "render/scene.hpp"

namespace cf {

struct BodyBox {
  glm::dvec3 feet{0};
  double halfWidth = 0.3;
  double height = 1.8;
  std::uint32_t rgb = 0xffffff;
};

// Six lit faces per box, in the box's colour (linear light), normals outward.
MeshData bodyBoxes(std::span<const BodyBox> boxes);

}  // namespace cf
