#include "render/chunk_draw_list.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

namespace cf {

glm::mat4 projectionOf(const ViewCamera& camera, float aspect) {
  return glm::perspective(glm::radians(static_cast<float>(camera.fovDeg)), aspect, static_cast<float>(camera.nearPlane),
                          static_cast<float>(camera.farPlane));
}

glm::mat4 viewOf(const ViewCamera& camera) {
  return glm::lookAt(glm::vec3(camera.position), glm::vec3(camera.target), glm::vec3(0, 1, 0));
}

Frustum::Frustum(const glm::mat4& m) {
  // Rows of the matrix (glm is column-major: m[column][row]).
  const auto row = [&m](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  const glm::vec4 x = row(0), y = row(1), z = row(2), w = row(3);
  const glm::vec4 raw[6] = {w + x, w - x, w + y, w - y, w + z, w - z};
  for (int i = 0; i < 6; ++i) {
    const float len = glm::length(glm::vec3(raw[i]));
    planes_[i] = len > 0 ? raw[i] / len : raw[i];
  }
}

bool Frustum::touchesBox(const glm::vec3& lo, const glm::vec3& hi) const {
  for (const glm::vec4& p : planes_) {
    // The box corner farthest along the plane's normal.
    const glm::vec3 far(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
    if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0) return false;
  }
  return true;
}

void ChunkDrawList::set(int chunkIndex, const glm::vec3& lo, const glm::vec3& hi, long long triangles) {
  chunks_[chunkIndex] = {lo, hi, triangles};
}

void ChunkDrawList::remove(int chunkIndex) { chunks_.erase(chunkIndex); }

const std::vector<int>& ChunkDrawList::inView(const ViewCamera& camera, float aspect, RenderStats& stats) {
  const Frustum frustum(projectionOf(camera, aspect) * viewOf(camera));
  const glm::vec3 eye(camera.position);
  order_.clear();
  for (const auto& [index, chunk] : chunks_) {
    if (!frustum.touchesBox(chunk.lo, chunk.hi)) {
      ++stats.chunksCulled;
      continue;
    }
    const glm::vec3 nearest = glm::clamp(eye, chunk.lo, chunk.hi);
    const glm::vec3 d = nearest - eye;
    order_.emplace_back(glm::dot(d, d), index);
    ++stats.chunksDrawn;
    stats.triangles += chunk.triangles;
  }
  std::sort(order_.begin(), order_.end());
  visible_.clear();
  for (const auto& entry : order_) visible_.push_back(entry.second);
  return visible_;
}

}  // namespace cf
