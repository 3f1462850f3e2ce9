// GlRenderer: the WebGL2 back-end: Lambert and unlit vertex-colour meshes, fog, sun and ambient
// light; chunk meshes packed, culled to the view and drawn nearest first.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "render/chunk_draw_list.hpp"
#include "render/crack_overlay.hpp"
#include "render/renderer.hpp"

namespace cf {

class GlRenderer final : public Renderer {
 public:
  // canvasSelector names the canvas ("#canvas") whose context is current.
  explicit GlRenderer(std::string canvasSelector);
  ~GlRenderer() override;

  bool init() override;
  void dropResources() override;
  void setPixelRatio(double ratio) override { pixelRatio_ = ratio; }
  double pixelRatio() const override { return pixelRatio_; }
  void setAtlas(const RgbaImage& atlas) override;
  void uploadChunk(int chunkIndex, const PackedChunkMesh& mesh) override;
  void removeChunk(int chunkIndex) override;
  void setCrackTextures(const RgbaImage& strip) override;
  void setCracks(const MeshData& cubes) override;
  void setLines(const MeshData& lines) override;
  void setBodies(const MeshData& bodies) override;
  void render(const SceneLights& lights, const ViewCamera& camera) override;
  RenderStats stats() const override { return stats_; }

 private:
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int count = 0;
  };
  struct GpuPiece {
    unsigned vao = 0;  // reads the chunk's buffers from the piece's first vertex
    float baseY = 0;
  };
  struct GpuChunk {
    unsigned vbo = 0, ibo = 0;
    float originX = 0, originZ = 0;
    std::vector<GpuPiece> pieces;
  };
  // A linked program and where its uniforms live (-1 for those it does not have).
  struct Program {
    unsigned id = 0;
    int uProj = -1, uView = -1, uSunDir = -1, uSun = -1, uAmbient = -1, uFogColor = -1, uFogNear = -1,
        uFogFar = -1, uOpacity = -1, uUnlit = -1, uAtlas = -1, uHasAtlas = -1, uOrigin = -1;
    void locate();
  };
  // The uniforms every program takes once a frame.
  struct FrameUniforms {
    glm::mat4 proj{1}, view{1};
    glm::vec3 sunDir{0, 1, 0};
    Rgb sun, ambient, fog;
    float fogNear = 0, fogFar = 0;
  };
  GpuMesh upload(const MeshData& mesh);
  void release(GpuMesh& mesh);
  void release(GpuChunk& chunk);
  void fitCanvas();
  void uploadTexture(unsigned& texture, const RgbaImage& image);
  void applyFrame(const Program& program, const FrameUniforms& frame);

  std::string canvas_;
  double pixelRatio_ = 1;
  Program meshProgram_;    // bodies, cracks, lines: float vertices
  Program chunkProgram_;   // chunk runs of opaque tiles: packed vertices, no alpha test
  Program cutOutProgram_;  // chunk runs of tiles with cut-out texels
  unsigned atlasTexture_ = 0;
  RgbaImage atlas_;  // kept to upload again after a lost context
  unsigned crackTexture_ = 0;
  RgbaImage crackStrip_;
  MeshData crackMesh_;
  GpuMesh cracks_;
  GpuMesh lines_;
  GpuMesh bodies_;
  std::map<int, GpuChunk> chunks_;
  ChunkDrawList drawList_;
  RenderStats stats_;
  int width_ = 1, height_ = 1;
};

}  // namespace cf
