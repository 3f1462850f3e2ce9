/*
 * Builds one mesh holding every box. Each box's hex colour is converted to linear light once, and
 * its min corner is the feet point less halfWidth in x and z, at the feet height. Each face in
 * kFaces adds its corners scaled by width and height, then its triangles, with indices offset by
 * the vertices already in the mesh.
 */
#include "render/body_boxes.hpp"

#include "render/cube_faces.hpp"

namespace cf {

MeshData bodyBoxes(std::span<const BodyBox> boxes) {
  MeshData mesh;
  for (const BodyBox& b : boxes) {
    const Rgb colour = Rgb::hex(b.rgb).linear();
    const float x0 = static_cast<float>(b.feet.x - b.halfWidth), y0 = static_cast<float>(b.feet.y),
                z0 = static_cast<float>(b.feet.z - b.halfWidth);
    const float w = static_cast<float>(2 * b.halfWidth), h = static_cast<float>(b.height);
    for (const FaceDef& f : kFaces) {
      // Vertex count before this face's corners, so kFaceTriangles' face-local indices land on
      // this face's four vertices.
      const auto base = static_cast<std::uint32_t>(mesh.vertexCount());
      for (const auto& c : f.corners) {
        mesh.positions.insert(mesh.positions.end(), {x0 + static_cast<float>(c[0]) * w, y0 + static_cast<float>(c[1]) * h,
                                                     z0 + static_cast<float>(c[2]) * w});
        mesh.normals.insert(mesh.normals.end(), {static_cast<float>(f.normal[0]), static_cast<float>(f.normal[1]),
                                                 static_cast<float>(f.normal[2])});
        mesh.colors.insert(mesh.colors.end(), {colour.r, colour.g, colour.b});
      }
      for (const unsigned i : kFaceTriangles) mesh.indices.push_back(base + i);
    }
  }
  return mesh;
}

}  // namespace cf
