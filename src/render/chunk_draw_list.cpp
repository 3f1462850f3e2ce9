/*
 * Plans a frame's chunk draws. A frustum built from the camera's view-projection rejects chunk
 * boxes, and the chunks it keeps are sorted nearest first. Each piece's index groups are then
 * filtered by kind (opaque or cut out) and by the directions facing the eye, and adjacent wanted
 * groups are merged into one draw. ChunkDrawList keeps only each chunk's bounds, directions and
 * pieces, and each plan call refills order_ and draws_, so the returned vector's contents are
 * replaced by the next call.
 */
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
  // Each plane is the w row plus or minus another row: a point lies inside plane w + x when x >=
  // -w, and likewise for the rest.
  const glm::vec4 raw[6] = {w + x, w - x, w + y, w - y, w + z, w - z};
  for (int i = 0; i < 6; ++i) {
    const float len = glm::length(glm::vec3(raw[i]));
    // Dividing by the normal's length makes the plane value of a point a distance in world units;
    // a zero-length normal is kept unscaled so there is no division by zero.
    planes_[i] = len > 0 ? raw[i] / len : raw[i];
  }
}

bool Frustum::touchesBox(const glm::vec3& lo, const glm::vec3& hi) const {
  for (const glm::vec4& p : planes_) {
    // The box corner farthest along the plane's normal.
    const glm::vec3 far(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
    // Example: normal (1, 0, 0) with w = -5, and a box with x from 0 to 3: the far x is 3, and 3 -
    // 5 < 0, so the whole box is outside that plane.
    if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0) return false;
  }
  return true;
}

void ChunkDrawList::set(int chunkIndex, const PackedChunkMesh& mesh) {
  if (mesh.empty()) {
    chunks_.erase(chunkIndex);
    return;
  }
  // operator[] reuses an existing entry, so a rebuilt chunk keeps its slot, and only the listed
  // fields are copied into it.
  PackedChunkMesh& shape = chunks_[chunkIndex];
  shape.originX = mesh.originX;
  shape.originZ = mesh.originZ;
  shape.pieces = mesh.pieces;
  shape.boundsLo = mesh.boundsLo;
  shape.boundsHi = mesh.boundsHi;
  shape.directions = mesh.directions;
  shape.seenBeyond = mesh.seenBeyond;
}

void ChunkDrawList::remove(int chunkIndex) { chunks_.erase(chunkIndex); }

const std::vector<ChunkDraw>& ChunkDrawList::plan(const ViewCamera& camera, float aspect, RenderStats& stats) {
  const Frustum frustum(projectionOf(camera, aspect) * viewOf(camera));
  const glm::vec3 eye(camera.position);
  order_.clear();
  for (const auto& [index, shape] : chunks_) {
    const glm::vec3 lo(shape.boundsLo), hi(shape.boundsHi);
    if (!frustum.touchesBox(lo, hi)) {
      ++stats.chunksCulled;
      continue;
    }
    // Squared distance from the eye to the nearest point of the box, which is zero when the eye is
    // inside it. The stored pointer stays valid because std::map never moves its nodes and plan
    // changes no entry.
    const glm::vec3 d = glm::clamp(eye, lo, hi) - eye;
    order_.push_back({glm::dot(d, d), index, &shape});
    ++stats.chunksDrawn;
  }
  // Equal distances fall back to the chunk index, so the same scene always sorts the same way.
  std::sort(order_.begin(), order_.end());
  draws_.clear();
  for (const bool cutOut : {false, true}) {
    for (const InView& chunk : order_) {
      const PackedChunkMesh& shape = *chunk.shape;
      const int facing = facingDirections(shape, camera.position);
      for (std::size_t p = 0; p < shape.pieces.size(); ++p) {
        const MeshPiece& piece = shape.pieces[p];
        std::uint32_t at = piece.firstIndex;
        bool extendable = false;
        for (int g = 0; g < kMeshGroups; ++g) {
          const std::uint32_t n = piece.groupCount[static_cast<std::size_t>(g)];
          const bool wanted = n > 0 && groupCutsOut(g) == cutOut && (facing >> groupFacing(g) & 1);
          if (wanted) {
            if (extendable) {
              draws_.back().count += n;
            } else {
              draws_.push_back({chunk.chunk, static_cast<int>(p), at, n, cutOut});
            }
            // One triangle for every three indices.
            stats.triangles += n / 3;
          }
          // An empty group keeps the run open: the next group follows on directly.
          extendable = wanted || (extendable && n == 0);
          // Groups lie back to back in the piece's index range, so the start advances past every
          // group, wanted or not. Example: counts 6, 0, 12, all wanted, give one draw of 18;
          // counts 6, 3, 12 with the middle group unwanted give draws of 6 and 12, at offsets 0
          // and 9.
          at += n;
        }
      }
    }
  }
  stats.drawCalls += static_cast<int>(draws_.size());
  return draws_;
}

}  // namespace cf
