#include "render/packed_mesh.hpp"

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
      const float grey = kShadeTable[static_cast<std::size_t>(attrFace(v.attrs) * 4 + attrLevel(v.attrs))];
      out.colors.insert(out.colors.end(), {grey, grey, grey});
    }
    for (std::uint32_t i = 0; i < piece.indexCount; ++i)
      out.indices.push_back(piece.firstVertex + mesh.indices[piece.firstIndex + i]);
  }
  out.computeBounds();
  return out;
}

}  // namespace cf
