#include "render/body_boxes.hpp"

namespace cf {
namespace {

struct Face {
  float n[3];
  float c[4][3];  // corners in a unit box from (0, 0, 0) to (1, 1, 1), counter-clockwise outside
};
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {{1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}},
    {{-1, 0, 0}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}},
    {{0, 1, 0}, {{0, 1, 1}, {1, 1, 1}, {1, 1, 0}, {0, 1, 0}}},
    {{0, -1, 0}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},
    {{0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},
    {{0, 0, -1}, {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}}},
};

}  // namespace

MeshData bodyBoxes(std::span<const BodyBox> boxes) {
  MeshData mesh;
  for (const BodyBox& b : boxes) {
    const Rgb colour = Rgb::hex(b.rgb).linear();
    const float x0 = static_cast<float>(b.feet.x - b.halfWidth), y0 = static_cast<float>(b.feet.y),
                z0 = static_cast<float>(b.feet.z - b.halfWidth);
    const float w = static_cast<float>(2 * b.halfWidth), h = static_cast<float>(b.height);
    for (const Face& f : kFaces) {
      const auto base = static_cast<std::uint32_t>(mesh.vertexCount());
      for (const auto& c : f.c) {
        mesh.positions.insert(mesh.positions.end(), {x0 + c[0] * w, y0 + c[1] * h, z0 + c[2] * w});
        mesh.normals.insert(mesh.normals.end(), {f.n[0], f.n[1], f.n[2]});
        mesh.colors.insert(mesh.colors.end(), {colour.r, colour.g, colour.b});
      }
      mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  }
  return mesh;
}

}  // namespace cf
