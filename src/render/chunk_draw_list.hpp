// ChunkDrawList: which chunk meshes a frame draws, in what order and in which runs. Each chunk
// is kept as its box, the planes of its face directions and its pieces' index groups. A frame
// keeps the chunks whose box touches the view frustum, nearest first (so opaque faces drawn in
// that order hide what lies behind them before it is shaded), and of each only the groups of
// directions the eye can see the front of, adjacent groups joined into one draw: every opaque
// run first, then every cut-out run.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "render/packed_mesh.hpp"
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

// One draw call: a run of a chunk piece's indices.
struct ChunkDraw {
  int chunk = 0;
  int piece = 0;
  std::uint32_t firstIndex = 0;  // in the chunk's index array
  std::uint32_t count = 0;
  bool cutOut = false;
  friend bool operator==(const ChunkDraw&, const ChunkDraw&) = default;
};

class ChunkDrawList {
 public:
  // A chunk's mesh (an empty one removes the chunk).
  void set(int chunkIndex, const PackedChunkMesh& mesh);
  void remove(int chunkIndex);
  void clear() { chunks_.clear(); }
  std::size_t size() const { return chunks_.size(); }

  // The draws of a frame, with its counts added to stats (chunks drawn and culled, triangles,
  // draw calls).
  const std::vector<ChunkDraw>& plan(const ViewCamera& camera, float aspect, RenderStats& stats);

 private:
  struct InView {
    float distance2;
    int chunk;
    const PackedChunkMesh* shape;
    bool operator<(const InView& o) const { return distance2 != o.distance2 ? distance2 < o.distance2 : chunk < o.chunk; }
  };
  // Each chunk's bounds, directions and pieces (its vertices and indices are not kept).
  std::map<int, PackedChunkMesh> chunks_;
  std::vector<InView> order_;
  std::vector<ChunkDraw> draws_;
};

}  // namespace cf
