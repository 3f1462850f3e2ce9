#include "render/chunk_mesher.hpp"

#include "world/block_table.hpp"
#include "world/blocks.hpp"

namespace cf {
namespace {

void emitFace(MeshData& m, const FaceDef& face, double x0, double y0, double z0, const double lo[3],
              const double hi[3], float r, float g, float b) {
  const auto base = static_cast<std::uint32_t>(m.vertexCount());
  for (const auto& c : face.corners) {
    m.positions.push_back(static_cast<float>(x0 + (c[0] ? hi[0] : lo[0])));
    m.positions.push_back(static_cast<float>(y0 + (c[1] ? hi[1] : lo[1])));
    m.positions.push_back(static_cast<float>(z0 + (c[2] ? hi[2] : lo[2])));
    for (const int n : face.normal) m.normals.push_back(static_cast<float>(n));
    m.colors.push_back(r * face.brightness);
    m.colors.push_back(g * face.brightness);
    m.colors.push_back(b * face.brightness);
  }
  for (const std::uint32_t i : {0u, 1u, 2u, 2u, 1u, 3u}) m.indices.push_back(base + i);
}

}  // namespace

bool ChunkMesher::occludes(BlockId neighbour) { return neighbour != AIR && !isFixtureBlock(neighbour); }

const ChunkMeshes& ChunkMesher::build(const World& world, ChunkKey key) {
  out_.opaque.clear();
  out_.transparent.clear();
  const int x0 = key.cx * kChunkSize, z0 = key.cz * kChunkSize;
  if (key.cx < 0 || key.cz < 0 || x0 >= world.sx() || z0 >= world.sz()) return out_;
  const int x1 = std::min(x0 + kChunkSize, world.sx()), z1 = std::min(z0 + kChunkSize, world.sz());
  out_.centre = {(x0 + x1) / 2.0, world.sy() / 2.0, (z0 + z1) / 2.0};

  static constexpr double kUnitLo[3] = {0, 0, 0};
  static constexpr double kUnitHi[3] = {1, 1, 1};
  for (int y = 0; y < world.sy(); ++y) {
    for (int z = z0; z < z1; ++z) {
      for (int x = x0; x < x1; ++x) {
        const BlockId raw = world.getBlock(x, y, z);
        if (raw == AIR) continue;
        const BlockId id = hasBlockRow(raw) ? raw : GRASS;  // an unknown id draws as grass
        // Vertex colours are linear light, as the renderer lights them.
        const Rgb colour = Rgb::hex(blockSwatchRgb(id)).linear();
        const float r = colour.r, g = colour.g, b = colour.b;
        const auto& boxes = kBlockTable[id].boxes;
        if (boxes.empty()) {
          for (const auto& face : kFaces) {
            if (occludes(world.getBlock(x + face.normal[0], y + face.normal[1], z + face.normal[2]))) continue;
            emitFace(out_.opaque, face, x, y, z, kUnitLo, kUnitHi, r, g, b);
          }
          continue;
        }
        for (const auto& box : boxes) {
          const double lo[3] = {box.x.min, box.y.min, box.z.min};
          const double hi[3] = {box.x.max, box.y.max, box.z.max};
          for (const auto& face : kFaces) {
            // Only a face lying on the cell boundary can be hidden by the neighbour across it.
            int axis = 0;
            while (face.normal[axis] == 0) ++axis;
            const bool onBoundary = face.normal[axis] > 0 ? hi[axis] >= 1 : lo[axis] <= 0;
            if (onBoundary &&
                occludes(world.getBlock(x + face.normal[0], y + face.normal[1], z + face.normal[2])))
              continue;
            emitFace(out_.opaque, face, x, y, z, lo, hi, r, g, b);
          }
        }
      }
    }
  }
  return out_;
}

}  // namespace cf
