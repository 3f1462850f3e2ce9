// Renderer: what the match's view needs from a graphics back-end (WebGL2 in the page, none headless).
#pragma once

#include "render/atlas.hpp"
#include "render/chunk_draw_list.hpp"
#include "render/packed_mesh.hpp"
#include "render/scene.hpp"

namespace cf {

class Renderer {
 public:
  virtual ~Renderer() = default;
  // (Re)creates every graphics resource; false when the device cannot draw.
  virtual bool init() = 0;
  // Forgets every resource without touching the device (after a lost context).
  virtual void dropResources() = 0;
  virtual void setPixelRatio(double ratio) = 0;
  virtual double pixelRatio() const = 0;
  // The block atlas every chunk samples (sRGB pixels, nearest filtering, alpha test 0.5).
  virtual void setAtlas(const RgbaImage& atlas) = 0;
  // A chunk's mesh replaces the one held under its index; an empty mesh just removes it.
  virtual void uploadChunk(int chunkIndex, const PackedChunkMesh& mesh) = 0;
  virtual void removeChunk(int chunkIndex) = 0;
  // The crack strip (four stages side by side) and the cubes drawn with it after the world,
  // blended at kCrackOpacity without depth writes.
  virtual void setCrackTextures(const RgbaImage& strip) = 0;
  virtual void setCracks(const MeshData& cubes) = 0;
  // Lit, untextured meshes of the bodies, replaced every frame.
  virtual void setBodies(const MeshData& bodies) = 0;
  // Unlit line segments over the world (tracers, muzzle flashes): index pairs, vertex colours.
  virtual void setLines(const MeshData& lines) = 0;
  virtual void render(const SceneLights& lights, const ViewCamera& camera) = 0;
  // What the last render drew.
  virtual RenderStats stats() const = 0;
};

// A renderer that draws nothing and remembers what it was asked, for headless matches and tests.
class NullRenderer final : public Renderer {
 public:
  bool init() override {
    ++inits;
    return initSucceeds;
  }
  void dropResources() override {
    chunksUploaded = 0;
    chunks_.clear();
  }
  void setPixelRatio(double ratio) override {
    ratio_ = ratio;
    ++pixelRatioSets;
  }
  double pixelRatio() const override { return ratio_; }
  void setAtlas(const RgbaImage& atlas) override { atlasWidth = atlas.width; }
  void uploadChunk(int chunkIndex, const PackedChunkMesh& mesh) override {
    ++chunksUploaded;
    chunks_.set(chunkIndex, mesh);
  }
  void removeChunk(int chunkIndex) override { chunks_.remove(chunkIndex); }
  void setCrackTextures(const RgbaImage& strip) override { crackStripWidth = strip.width; }
  void setBodies(const MeshData& bodies) override { bodyVertices = static_cast<int>(bodies.vertexCount()); }
  void setLines(const MeshData& lines) override { lineSegments = static_cast<int>(lines.indices.size() / 2); }
  void setCracks(const MeshData& cubes) override {
    ++crackUploads;
    crackCubes = static_cast<int>(cubes.vertexCount() / 24);
  }
  // Plans the chunk draws as a GPU renderer would, for headless counts.
  void render(const SceneLights& l, const ViewCamera& c) override {
    ++frames;
    lastLights = l;
    lastCamera = c;
    stats_ = {};
    chunks_.plan(c, aspect, stats_);
  }
  RenderStats stats() const override { return stats_; }

  bool initSucceeds = true;
  int inits = 0;
  int pixelRatioSets = 0;
  int chunksUploaded = 0;
  int frames = 0;
  int atlasWidth = 0;
  int crackStripWidth = 0;
  int crackUploads = 0;
  int crackCubes = 0;  // cubes in the last upload
  int lineSegments = 0;
  int bodyVertices = 0;
  SceneLights lastLights;
  ViewCamera lastCamera;
  float aspect = 16.0f / 9.0f;

 private:
  double ratio_ = 1;
  ChunkDrawList chunks_;
  RenderStats stats_;
};

}  // namespace cf
