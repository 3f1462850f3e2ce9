// World: one map's cells during a match, a preview or the editor, with its reads, guarded writes,
// surface cache, raycast and the list of chunks whose meshes need rebuilding.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "world/block_array.hpp"
#include "config/block_id.hpp"
#include "world/cell_grid.hpp"
#include "world/chunk_key.hpp"
#include "world/dirty_chunks.hpp"

namespace cf {

// One cell write: `b` goes into (x, y, z).
struct BlockEdit {
  int x = 0;
  int y = 0;
  int z = 0;
  BlockId b = AIR;

  friend constexpr bool operator==(const BlockEdit&, const BlockEdit&) = default;
};

struct RaycastHit {
  int x = 0;  // the hit cell
  int y = 0;
  int z = 0;
  int nx = 0;  // outward normal of the face the ray entered by; zero when it started inside
  int ny = 0;
  int nz = 0;
  double px = 0;  // origin + dir · dist
  double py = 0;
  double pz = 0;
  double dist = 0;  // along dir, in units of dir's length
  BlockId block = AIR;
};

class World {
 public:
  // The two bottom layers (y = 0 and 1) are never edited at run time.
  static constexpr int kProtectedLayers = 2;
  static constexpr int kMaxRayCells = 512;
  // Side limit of a map; keeps heights inside the 16-bit surface cache.
  static constexpr int kMaxSide = 4096;

  // A world over `blocks` (shared, not copied), laid out as CellGrid says.
  // Nothing when a side is outside [1, kMaxSide] or the array is not sx·sy·sz cells long.
  // Every chunk of a new world starts dirty, so the view builds all meshes on its first drain.
  static std::optional<World> create(int sx, int sy, int sz, BlockArray blocks);

  World(World&&) = default;
  World& operator=(World&&) = default;
  // Copies would share cells but not the caches or the dirty list.
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  int sx() const { return grid_.sx; }
  int sy() const { return grid_.sy; }
  int sz() const { return grid_.sz; }
  const CellGrid& grid() const { return grid_; }
  // The shared cells. A holder that writes them directly calls rebuildAll afterwards.
  const BlockArray& blocks() const { return blocks_; }

  // ---- reads ----
  bool contains(int x, int y, int z) const { return grid_.contains(x, y, z); }
  // AIR outside the box.
  BlockId getBlock(int x, int y, int z) const {
    return contains(x, y, z) ? static_cast<BlockId>(blocks_.data()[grid_.cellIndex(x, y, z)]) : AIR;
  }
  // Metres go through blockAt: a NaN or huge double converted to int is undefined behaviour.
  template <class X, class Y, class Z>
    requires(std::floating_point<X> || std::floating_point<Y> || std::floating_point<Z>)
  BlockId getBlock(X, Y, Z) const = delete;
  // The block at a point in metres (AIR outside the box or for non-finite coordinates).
  BlockId blockAt(double x, double y, double z) const;
  bool isSolid(double x, double y, double z) const;
  bool isFluidAt(double x, double y, double z) const;

  // ---- guarded writes ----
  // Stores `id` unless the cell is outside the box, below y = 2 or unbreakable, or `id` has no
  // row in the block table. True when stored (even an unchanged id counts and dirties its chunk).
  bool setBlock(int x, int y, int z, BlockId id);
  template <class X, class Y, class Z>
    requires(std::floating_point<X> || std::floating_point<Y> || std::floating_point<Z>)
  bool setBlock(X, Y, Z, BlockId) = delete;
  // Each edit under the same guards, in list order; each dirty chunk is listed once.
  // Returns how many edits were stored.
  std::size_t applyEdits(std::span<const BlockEdit> edits);
  // Clears the breakable, non-air cells within `radius` of the centre cell (fluids too), skipping
  // layers below minY when minY ≥ 0. Returns the edits made (b = AIR), scanned y, then z, then x.
  std::vector<BlockEdit> damageSphere(int cx, int cy, int cz, double radius, int minY = -1);
  // Every cell becomes AIR, bedrock included (the map-ending strike).
  void annihilate();

  // ---- queries ----
  // Height of the column's top filled block, ignoring glowstone, bedrock and barrier (ceilings,
  // lamps, sealed roofs); -1 for an empty column or one outside the map. Cached per column.
  int surfaceY(double x, double z) const;
  // The next surfaceY of the column scans again (ignored outside the map).
  void invalidateSurface(int x, int z);
  // Whether a body may be set standing on the column: ground at least 2 up and 4 below the top,
  // not fluid, two free cells above, and no neighbour column lower than 2 or more than maxStep
  // away in height.
  bool safeStand(double x, double z, double maxStep = 2) const;
  // The first filled cell along a ray within maxDist, visiting at most kMaxRayCells cells.
  // Nothing for a non-finite origin or direction.
  std::optional<RaycastHit> raycast(const glm::dvec3& origin, const glm::dvec3& dir, double maxDist) const;
  // True when no filled cell lies between a and b (a face crossed in the last 0.05 m does not
  // count). False for non-finite points.
  bool lineOfSight(const glm::dvec3& a, const glm::dvec3& b) const;
  // The most common filled block within `radius` of a cell (see dominant_block.hpp).
  std::optional<BlockId> dominantBlock(int cx, int cy, int cz, double radius) const;

  // ---- chunk upkeep ----
  int chunksX() const { return chunkCountFor(grid_.sx); }
  int chunksZ() const { return chunkCountFor(grid_.sz); }
  ChunkBounds chunkBounds(ChunkKey key) const;
  // Lists the chunk holding column (x, z) for rebuilding (ignored outside the map).
  void rebuildChunkAt(int x, int z);
  // Lists that chunk and, for a column on a chunk edge, the chunk across that edge: a border
  // cell's faces depend on the cell beside it.
  void markDirty(int x, int z);
  // Lists every chunk, row by row of cz, and rescans every column's surface: for holders that
  // wrote the cells directly.
  void rebuildAll();
  // The chunks waiting for a rebuild, in the order first listed; the view drains them.
  std::span<const ChunkKey> dirtyChunks() const { return dirty_.pending(); }
  bool isChunkDirty(ChunkKey key) const { return dirty_.contains(key); }
  std::vector<ChunkKey> takeDirtyChunks() { return dirty_.take(); }

 private:
  World(CellGrid grid, BlockArray blocks);

  bool canWrite(int x, int y, int z, BlockId id) const;
  // Stores a cell that passed canWrite and stales its column; the caller lists chunks.
  void store(int x, int y, int z, BlockId id);
  int columnSurface(int x, int z) const;

  CellGrid grid_;
  BlockArray blocks_;
  // Lazy per-column cache: filled on the next query of a stale column.
  mutable std::vector<std::int16_t> surfaceH_;
  mutable std::vector<std::uint8_t> surfaceStale_;
  DirtyChunks dirty_;
};

}  // namespace cf
