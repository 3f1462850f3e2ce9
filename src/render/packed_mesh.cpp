/*
 * Turns packed chunk meshes back into float meshes and works out which index groups an eye can
 * see. unpackMesh walks the pieces in order, decodes each vertex with the same tables the chunk
 * shader uses, then rewrites the indices as absolute ones in quad order. facingDirections compares
 * the eye with the seenBeyond plane of each direction the mesh has.
 */
#include "render/packed_mesh.hpp"

#include <algorithm>

namespace cf {

MeshData unpackMesh(const PackedChunkMesh& mesh) {
  MeshData out;
  const std::size_t n = mesh.vertices.size();
  out.positions.reserve(n * 3);
  out.normals.reserve(n * 3);
  out.uvs.reserve(n * 2);
  out.colors.reserve(n * 3);
  out.indices.reserve(mesh.indices.size());
  for (const MeshPiece& piece : mesh.pieces) {
    // Each piece has its own y base; x and z come from the chunk.
    const int origin[3] = {mesh.originX, piece.baseY, mesh.originZ};
    for (std::uint32_t i = 0; i < piece.vertexCount; ++i) {
      const PackedVertex& v = mesh.vertices[piece.firstVertex + i];
      const std::uint16_t q[3] = {v.x, v.y, v.z};
      const FaceDef& face = kFaces[attrFace(v.attrs)];
      for (int k = 0; k < 3; ++k) {
        out.positions.push_back(unpackCoordinate(origin[k], q[k]));
        out.normals.push_back(static_cast<float>(face.normal[k]));
      }
      const TileUv& uv = kTileUvTable[static_cast<std::size_t>(attrTile(v.attrs))];
      const int corner = attrCorner(v.attrs);
      out.uvs.push_back(corner & 1 ? uv.u1 : uv.u0);
      out.uvs.push_back(corner & 2 ? uv.v1 : uv.v0);
      // The index is face × 4 + level; for example, the top face (2) at level 3 is entry 11, 1.0 ×
      // 1.0.
      const float grey = kShadeTable[static_cast<std::size_t>(attrFace(v.attrs) * 4 + attrLevel(v.attrs))];
      out.colors.insert(out.colors.end(), {grey, grey, grey});
    }
  }
  // Each quad's six indices go back to the place of its first vertex: the order it was made in.
  out.indices.resize(mesh.indices.size());
  for (const MeshPiece& piece : mesh.pieces) {
    for (std::uint32_t i = 0; i + 6 <= piece.indexCount; i += 6) {
      const std::uint16_t* quad = mesh.indices.data() + piece.firstIndex + i;
      const std::uint16_t first = *std::min_element(quad, quad + 6);
      // A quad's lowest index is its first vertex, and quads of four vertices map to slot (vertex
      // / 4) × 6. Example: vertices 8-11 land at indices 12-17.
      const std::size_t at = (piece.firstVertex + first) / 4 * 6;
      for (int k = 0; k < 6; ++k) out.indices[at + static_cast<std::size_t>(k)] = piece.firstVertex + quad[k];
    }
  }
  out.computeBounds();
  return out;
}

int facingDirections(const PackedChunkMesh& mesh, const glm::dvec3& eye) {
  int mask = 0;
  for (int f = 0; f < 6; ++f) {
    if (!(mesh.directions >> f & 1)) continue;
    const FaceDef& face = kFaces[f];
    const int axis = faceAxis(f);
    const double plane = mesh.seenBeyond[static_cast<std::size_t>(f)];
    // Example: faces up y with plane 10 are seen from eye y 12 but not 8; faces down y with plane
    // 3 are seen from eye y 2.
    if (face.normal[axis] > 0 ? eye[axis] > plane : eye[axis] < plane) mask |= 1 << f;
  }
  // The floor bit counts only when the mesh has floor faces and the eye is below y 0.
  if ((mesh.directions >> kFloorSlot & 1) && eye.y < 0) mask |= 1 << kFloorSlot;
  return mask;
}

}  // namespace cf
