#include "render/gl/gl_renderer.hpp"

#include <GLES3/gl3.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

namespace cf {
namespace {

const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uProj;
uniform mat4 uView;
out vec3 vNormal;
out vec3 vColor;
out vec2 vUv;
out float vFogDepth;
void main() {
  vec4 viewPos = uView * vec4(aPosition, 1.0);
  vNormal = aNormal;
  vColor = aColor;
  vUv = aUv;
  vFogDepth = -viewPos.z;
  gl_Position = uProj * viewPos;
}
)";

const char* kFragmentShader = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec3 vColor;
in vec2 vUv;
in float vFogDepth;
uniform sampler2D uAtlas;
uniform bool uHasAtlas;
uniform vec3 uSunDir;
uniform vec3 uSun;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogNear;
uniform float uFogFar;
uniform float uOpacity;
uniform bool uUnlit;
out vec4 outColor;
vec3 toSrgb(vec3 c) {
  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}
void main() {
  // Lighting in linear light; colours and light colours arrive linear (the atlas is an sRGB
  // texture, decoded by the sampler).
  vec3 color = vColor;
  if (uHasAtlas) {
    vec4 texel = texture(uAtlas, vUv);
    if (texel.a < 0.5) discard;
    color *= texel.rgb;
  }
  if (!uUnlit) {
    float lambert = max(dot(normalize(vNormal), uSunDir), 0.0);
    color *= uAmbient + uSun * lambert;
  }
  float fog = smoothstep(uFogNear, uFogFar, vFogDepth);
  outColor = vec4(toSrgb(mix(color, uFogColor, fog)), uOpacity);
}
)";

unsigned compile(GLenum type, const char* source) {
  const unsigned shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "shader compile failed: %s\n", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlRenderer::GlRenderer(std::string canvasSelector) : canvas_(std::move(canvasSelector)) {}

GlRenderer::~GlRenderer() {
  for (auto& [index, chunk] : chunks_) {
    release(chunk.opaque);
    release(chunk.transparent);
  }
  release(cracks_);
  release(lines_);
  release(bodies_);
  if (program_) glDeleteProgram(program_);
}

bool GlRenderer::init() {
  chunks_.clear();
  program_ = 0;
  const unsigned vs = compile(GL_VERTEX_SHADER, kVertexShader);
  const unsigned fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (!vs || !fs) return false;
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (!linked) {
    glDeleteProgram(program_);
    program_ = 0;
    return false;
  }
  uProj_ = glGetUniformLocation(program_, "uProj");
  uView_ = glGetUniformLocation(program_, "uView");
  uSunDir_ = glGetUniformLocation(program_, "uSunDir");
  uSun_ = glGetUniformLocation(program_, "uSun");
  uAmbient_ = glGetUniformLocation(program_, "uAmbient");
  uFogColor_ = glGetUniformLocation(program_, "uFogColor");
  uFogNear_ = glGetUniformLocation(program_, "uFogNear");
  uFogFar_ = glGetUniformLocation(program_, "uFogFar");
  uOpacity_ = glGetUniformLocation(program_, "uOpacity");
  uUnlit_ = glGetUniformLocation(program_, "uUnlit");
  uAtlas_ = glGetUniformLocation(program_, "uAtlas");
  uHasAtlas_ = glGetUniformLocation(program_, "uHasAtlas");
  atlasTexture_ = 0;
  crackTexture_ = 0;
  cracks_ = {};
  lines_ = {};
  bodies_ = {};
  if (atlas_.wellFormed()) uploadTexture(atlasTexture_, atlas_);
  if (crackStrip_.wellFormed()) uploadTexture(crackTexture_, crackStrip_);
  if (!crackMesh_.empty()) cracks_ = upload(crackMesh_);
  return true;
}

void GlRenderer::dropResources() {
  // The context is gone: its objects died with it, so there is nothing to delete.
  chunks_.clear();
  program_ = 0;
  atlasTexture_ = 0;
  crackTexture_ = 0;
  cracks_ = {};
  lines_ = {};
  bodies_ = {};
}

void GlRenderer::setAtlas(const RgbaImage& atlas) {
  if (!atlas.wellFormed()) return;
  atlas_ = atlas;
  if (program_) uploadTexture(atlasTexture_, atlas_);
}

void GlRenderer::setCrackTextures(const RgbaImage& strip) {
  if (!strip.wellFormed()) return;
  crackStrip_ = strip;
  if (program_) uploadTexture(crackTexture_, crackStrip_);
}

void GlRenderer::setCracks(const MeshData& cubes) {
  crackMesh_ = cubes;
  if (!program_) return;
  release(cracks_);
  cracks_ = upload(crackMesh_);
}

void GlRenderer::setBodies(const MeshData& bodies) {
  if (!program_) return;
  release(bodies_);
  bodies_ = upload(bodies);
}

void GlRenderer::setLines(const MeshData& lines) {
  if (!program_) return;
  release(lines_);
  lines_ = upload(lines);
}

void GlRenderer::uploadTexture(unsigned& texture, const RgbaImage& image) {
  if (!texture) glGenTextures(1, &texture);
  // Canvas row 0 is the top of the image; texture row 0 is v = 0, so rows go in bottom-first.
  const std::size_t row = static_cast<std::size_t>(image.width) * 4;
  std::vector<std::uint8_t> flipped(image.rgba.size());
  for (int y = 0; y < image.height; ++y)
    std::copy_n(image.rgba.data() + static_cast<std::size_t>(image.height - 1 - y) * row, row,
                flipped.data() + static_cast<std::size_t>(y) * row);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               flipped.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
}

GlRenderer::GpuMesh GlRenderer::upload(const MeshData& mesh) {
  GpuMesh gpu;
  if (mesh.empty()) return gpu;
  const std::size_t n = mesh.vertexCount();
  const bool hasUv = mesh.uvs.size() == n * 2;
  std::vector<float> interleaved;
  interleaved.reserve(n * 11);
  for (std::size_t i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) interleaved.push_back(mesh.positions[i * 3 + k]);
    for (int k = 0; k < 3; ++k) interleaved.push_back(mesh.normals[i * 3 + k]);
    for (int k = 0; k < 3; ++k) interleaved.push_back(mesh.colors[i * 3 + k]);
    for (int k = 0; k < 2; ++k) interleaved.push_back(hasUv ? mesh.uvs[i * 2 + k] : 0.0f);
  }
  glGenVertexArrays(1, &gpu.vao);
  glBindVertexArray(gpu.vao);
  glGenBuffers(1, &gpu.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = 11 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(9 * sizeof(float)));
  glGenBuffers(1, &gpu.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  gpu.count = static_cast<int>(mesh.indices.size());
  return gpu;
}

void GlRenderer::release(GpuMesh& mesh) {
  if (mesh.vao) glDeleteVertexArrays(1, &mesh.vao);
  if (mesh.vbo) glDeleteBuffers(1, &mesh.vbo);
  if (mesh.ibo) glDeleteBuffers(1, &mesh.ibo);
  mesh = {};
}

void GlRenderer::uploadChunk(int chunkIndex, const ChunkMeshes& meshes) {
  removeChunk(chunkIndex);
  GpuChunk chunk;
  chunk.opaque = upload(meshes.opaque);
  chunk.transparent = upload(meshes.transparent);
  chunk.cx = static_cast<float>(meshes.centre.x);
  chunk.cy = static_cast<float>(meshes.centre.y);
  chunk.cz = static_cast<float>(meshes.centre.z);
  if (chunk.opaque.count || chunk.transparent.count) chunks_.emplace(chunkIndex, chunk);
}

void GlRenderer::removeChunk(int chunkIndex) {
  auto it = chunks_.find(chunkIndex);
  if (it == chunks_.end()) return;
  release(it->second.opaque);
  release(it->second.transparent);
  chunks_.erase(it);
}

void GlRenderer::fitCanvas() {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(canvas_.c_str(), &cssW, &cssH);
  const double ratio = std::isfinite(pixelRatio_) && pixelRatio_ > 0 ? pixelRatio_ : 1;
  const int w = std::max(1, static_cast<int>(std::floor(cssW * ratio)));
  const int h = std::max(1, static_cast<int>(std::floor(cssH * ratio)));
  if (w != width_ || h != height_) {
    emscripten_set_canvas_element_size(canvas_.c_str(), w, h);
    width_ = w;
    height_ = h;
  }
}

void GlRenderer::render(const SceneLights& lights, const ViewCamera& camera) {
  fitCanvas();
  glViewport(0, 0, width_, height_);
  glClearColor(lights.background.r, lights.background.g, lights.background.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!program_) return;

  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  const glm::mat4 proj = glm::perspective(glm::radians(static_cast<float>(camera.fovDeg)), aspect,
                                          static_cast<float>(camera.nearPlane), static_cast<float>(camera.farPlane));
  const glm::mat4 view = glm::lookAt(glm::vec3(camera.position), glm::vec3(camera.target), glm::vec3(0, 1, 0));
  const glm::vec3 sunDir = glm::normalize(glm::vec3(lights.sunPosition));
  const auto si = static_cast<float>(lights.sunIntensity);
  const auto ai = static_cast<float>(lights.ambientIntensity);
  const Rgb sun = lights.sunColor.linear(), ambient = lights.ambientColor.linear(), fog = lights.fogColor.linear();

  glUseProgram(program_);
  glUniformMatrix4fv(uProj_, 1, GL_FALSE, glm::value_ptr(proj));
  glUniformMatrix4fv(uView_, 1, GL_FALSE, glm::value_ptr(view));
  glUniform3f(uSunDir_, sunDir.x, sunDir.y, sunDir.z);
  glUniform3f(uSun_, sun.r * si, sun.g * si, sun.b * si);
  glUniform3f(uAmbient_, ambient.r * ai, ambient.g * ai, ambient.b * ai);
  glUniform3f(uFogColor_, fog.r, fog.g, fog.b);
  glUniform1f(uFogNear_, static_cast<float>(lights.fogNear));
  glUniform1f(uFogFar_, static_cast<float>(lights.fogFar));
  glUniform1i(uUnlit_, 0);
  glUniform1i(uHasAtlas_, atlasTexture_ ? 1 : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glUniform1i(uAtlas_, 0);

  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glUniform1f(uOpacity_, 1.0f);
  for (const auto& [index, chunk] : chunks_) {
    if (!chunk.opaque.count) continue;
    glBindVertexArray(chunk.opaque.vao);
    glDrawElements(GL_TRIANGLES, chunk.opaque.count, GL_UNSIGNED_INT, nullptr);
  }
  if (bodies_.count) {
    glUniform1i(uHasAtlas_, 0);
    glBindVertexArray(bodies_.vao);
    glDrawElements(GL_TRIANGLES, bodies_.count, GL_UNSIGNED_INT, nullptr);
    glUniform1i(uHasAtlas_, atlasTexture_ ? 1 : 0);
  }

  // Transparent pass: farthest chunk first, no depth writes.
  std::vector<std::pair<float, const GpuMesh*>> order;
  const glm::vec3 eye(camera.position);
  for (const auto& [index, chunk] : chunks_) {
    if (!chunk.transparent.count) continue;
    const glm::vec3 d = glm::vec3(chunk.cx, chunk.cy, chunk.cz) - eye;
    order.emplace_back(glm::dot(d, d), &chunk.transparent);
  }
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  if (!order.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUniform1i(uHasAtlas_, 0);
    glUniform1f(uOpacity_, 0.72f);
    for (const auto& [dist, mesh] : order) {
      glBindVertexArray(mesh->vao);
      glDrawElements(GL_TRIANGLES, mesh->count, GL_UNSIGNED_INT, nullptr);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  // Cracks on damaged blocks, over the world: unlit, cut out by the texture, blended, no depth writes.
  if (cracks_.count && crackTexture_) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    glUniform1i(uUnlit_, 1);
    glUniform1i(uHasAtlas_, 1);
    glBindTexture(GL_TEXTURE_2D, crackTexture_);
    glUniform1f(uOpacity_, static_cast<float>(kCrackOpacity));
    glBindVertexArray(cracks_.vao);
    glDrawElements(GL_TRIANGLES, cracks_.count, GL_UNSIGNED_INT, nullptr);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  // Tracers and muzzle flashes: unlit lines, depth-tested so walls hide them.
  if (lines_.count) {
    glUniform1i(uUnlit_, 1);
    glUniform1i(uHasAtlas_, 0);
    glUniform1f(uOpacity_, 1.0f);
    glBindVertexArray(lines_.vao);
    glDrawElements(GL_LINES, lines_.count, GL_UNSIGNED_INT, nullptr);
  }
  glBindVertexArray(0);
}

}  // namespace cf
