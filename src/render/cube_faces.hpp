// The six faces of a unit cube: normals, corners and the light each face catches, shared by
// everything the renderer draws as boxes (chunk cells, crack cubes, body boxes).
#pragma once

namespace cf {

struct FaceDef {
  int normal[3];
  int corners[4][3];  // cell offsets, in emission order
  float brightness;
};

// Emission order: +x, -x, +y (top), -y, +z, -z. The corner order fixes the winding, the texture
// corners (bottom-left, bottom-right, top-left, top-right of the tile) and the occlusion levels.
inline constexpr FaceDef kFaces[6] = {
    {{1, 0, 0}, {{1, 0, 1}, {1, 0, 0}, {1, 1, 1}, {1, 1, 0}}, 0.8f},
    {{-1, 0, 0}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}}, 0.8f},
    {{0, 1, 0}, {{0, 1, 1}, {1, 1, 1}, {0, 1, 0}, {1, 1, 0}}, 1.0f},
    {{0, -1, 0}, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}, 0.5f},
    {{0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}}, 0.9f},
    {{0, 0, -1}, {{1, 0, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0.9f},
};
inline constexpr int kTopFace = 2;
inline constexpr int kBottomFace = 3;

// The axis (0 x, 1 y, 2 z) a face's normal lies along.
constexpr int faceAxis(int face) {
  int axis = 0;
  while (kFaces[face].normal[axis] == 0) ++axis;
  return axis;
}

// Two triangles per face, counter-clockwise from outside, over the corners in emission order.
inline constexpr unsigned kFaceTriangles[6] = {0, 1, 2, 2, 1, 3};

}  // namespace cf
