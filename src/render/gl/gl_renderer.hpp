// GlRenderer: the WebGL2 back-end: Lambert and unlit vertex-colour meshes, fog, sun and ambient light.
#pragma once

#include <map>
#include <string>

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
  void uploadChunk(int chunkIndex, const ChunkMeshes& meshes) override;
  void removeChunk(int chunkIndex) override;
  void setCrackTextures(const RgbaImage& strip) override;
  void setCracks(const MeshData& cubes) override;
  void setLines(const MeshData& lines) override;
  void setBodies(const MeshData& bodies) override;
  void render(const SceneLights& lights, const ViewCamera& camera) override;

 private:
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int count = 0;
  };
  struct GpuChunk {
    GpuMesh opaque, transparent;
    float cx = 0, cy = 0, cz = 0;
  };
  GpuMesh upload(const MeshData& mesh);
  void release(GpuMesh& mesh);
  void fitCanvas();
  void uploadTexture(unsigned& texture, const RgbaImage& image);

  std::string canvas_;
  double pixelRatio_ = 1;
  unsigned program_ = 0;
  int uProj_ = -1, uView_ = -1, uSunDir_ = -1, uSun_ = -1, uAmbient_ = -1, uFogColor_ = -1, uFogNear_ = -1,
      uFogFar_ = -1, uOpacity_ = -1, uUnlit_ = -1, uAtlas_ = -1, uHasAtlas_ = -1;
  unsigned atlasTexture_ = 0;
  RgbaImage atlas_;  // kept to upload again after a lost context
  unsigned crackTexture_ = 0;
  RgbaImage crackStrip_;
  MeshData crackMesh_;
  GpuMesh cracks_;
  GpuMesh lines_;
  GpuMesh bodies_;
  std::map<int, GpuChunk> chunks_;
  int width_ = 1, height_ = 1;
};

}  // namespace cf
