// ChunkDrawList: which chunk meshes a frame draws and in what order. Each chunk is kept as its
// box; a frame keeps the boxes that touch the view frustum, nearest first, so opaque pieces
// drawn in that order hide what lies behind them before it is shaded.
#pragma once

#include <map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "render/scene.hpp"

namespace cf {

// The projection and view of a camera for a viewport of the given aspect (width / height).
glm::mat4 projectionOf(const ViewCamera& camera, float aspect);
glm::mat4 viewOf(const ViewCamera& camera);

// The six planes of a view-projection matrix, each (normal, distance) facing inward.
class Frustum {
 public:
  explicit Frustum(const glm::mat4& viewProjection);
  // False only when the box lies wholly outside one plane (a box near a corner may be kept).
  bool touchesBox(const glm::vec3& lo, const glm::vec3& hi) const;

 private:
  glm::vec4 planes_[6];
};

// What the last frame drew.
struct RenderStats {
  int drawCalls = 0;      // every draw of the frame: chunk pieces and the overlays
  int chunksDrawn = 0;    // chunks in view
  int chunksCulled = 0;   // chunks with something to draw but out of view
  long long triangles = 0;
};

class ChunkDrawList {
 public:
  // A chunk with something to draw: its box in world coordinates and the triangles it holds.
  void set(int chunkIndex, const glm::vec3& lo, const glm::vec3& hi, long long triangles);
  void remove(int chunkIndex);
  void clear() { chunks_.clear(); }
  std::size_t size() const { return chunks_.size(); }

  // The chunks in view of the camera, nearest first (by the distance from the eye to the box;
  // ties by index), with the counts of the frame.
  const std::vector<int>& inView(const ViewCamera& camera, float aspect, RenderStats& stats);

 private:
  struct Entry {
    glm::vec3 lo, hi;
    long long triangles = 0;
  };
  std::map<int, Entry> chunks_;
  std::vector<std::pair<float, int>> order_;
  std::vector<int> visible_;
};

}  // namespace cf
