// Scene data the renderer draws: colours, lights, fog, camera and mesh arrays. Pure data, no GL.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace cf {

struct Rgb {
  float r = 0, g = 0, b = 0;
  static constexpr Rgb hex(std::uint32_t v) {
    return {static_cast<float>((v >> 16) & 0xff) / 255.0f, static_cast<float>((v >> 8) & 0xff) / 255.0f,
            static_cast<float>(v & 0xff) / 255.0f};
  }
  // The colour in linear light (colours are given as sRGB, lighting is computed linearly).
  Rgb linear() const { return {srgbToLinear(r), srgbToLinear(g), srgbToLinear(b)}; }
  static float srgbToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
  }
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct SceneLights {
  Rgb background = Rgb::hex(0x87b5e0);
  Rgb fogColor = Rgb::hex(0x87b5e0);
  double fogNear = 60;
  double fogFar = 150;
  Rgb sunColor = Rgb::hex(0xfff4e0);
  double sunIntensity = 1.1;
  glm::dvec3 sunPosition{60, 90, 40};
  Rgb ambientColor = Rgb::hex(0xbfd4e6);
  double ambientIntensity = 0.75;
};

struct ViewCamera {
  glm::dvec3 position{0};
  glm::dvec3 target{0, 0, -1};
  double fovDeg = 78;
  double nearPlane = 0.08;
  double farPlane = 400;
};

// Vertex arrays of one mesh: positions and normals (xyz), texture coordinates (uv, v upward),
// colours (rgb, multiplied with the texture), triangle indices, and a sphere around the vertices.
struct MeshData {
  std::vector<float> positions;
  std::vector<float> normals;
  std::vector<float> uvs;
  std::vector<float> colors;
  std::vector<std::uint32_t> indices;
  glm::dvec3 boundsCentre{0};
  double boundsRadius = 0;

  std::size_t vertexCount() const { return positions.size() / 3; }
  bool empty() const { return indices.empty(); }
  void clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    boundsCentre = glm::dvec3(0);
    boundsRadius = 0;
  }
  // The centre of the vertices' bounding box and the distance to the farthest vertex.
  void computeBounds() {
    const std::size_t n = vertexCount();
    if (n == 0) {
      boundsCentre = glm::dvec3(0);
      boundsRadius = 0;
      return;
    }
    glm::dvec3 lo(positions[0], positions[1], positions[2]);
    glm::dvec3 hi = lo;
    for (std::size_t i = 1; i < n; ++i) {
      for (int k = 0; k < 3; ++k) {
        const double v = positions[i * 3 + k];
        lo[k] = v < lo[k] ? v : lo[k];
        hi[k] = v > hi[k] ? v : hi[k];
      }
    }
    boundsCentre = (lo + hi) * 0.5;
    double far2 = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const glm::dvec3 d = glm::dvec3(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]) - boundsCentre;
      const double d2 = d.x * d.x + d.y * d.y + d.z * d.z;
      far2 = d2 > far2 ? d2 : far2;
    }
    boundsRadius = std::sqrt(far2);
  }
};

// One chunk's meshes: opaque (alpha-tested) and transparent (drawn sorted, back to front).
struct ChunkMeshes {
  MeshData opaque;
  MeshData transparent;
  glm::dvec3 centre{0};
};

}  // namespace cf
