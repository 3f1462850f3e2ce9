/*
 * Draws the scene with WebGL2 through three programs: one for float meshes (bodies, crack cubes,
 * lines) lit per fragment with an alpha test, and two for packed chunk meshes that share a vertex
 * shader generated from the mesher's tables and differ only in the alpha test. init builds the
 * programs, then uploads the atlas, crack strip and crack mesh that the setters keep; setBodies
 * and setLines upload only once the mesh program exists. dropResources forgets every handle after
 * a lost context so the next init starts over. Each render sizes the canvas, draws the chunk runs
 * the draw list plans, then bodies, blended cracks and lines.
 */
#include "render/gl/gl_renderer.hpp"

#include <GLES3/gl3.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <cstdint>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

namespace cf {
namespace {

// Float-vertex stage for bodies, cracks and lines: attribute locations 0-3 match the 11-float
// layout that upload interleaves, and vFogDepth is the negated view-space z, the distance in front
// of a camera looking down -z, which the fragment stage fogs by.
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

// A float as a GLSL literal that reads back as the same float.
std::string floatLiteral(float value) {
  // %.9g gives nine significant digits, enough to bring any float back to itself; for example 0.8f
  // prints as 0.800000012.
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  std::string literal = text;
  // GLSL ES has no implicit int-to-float conversion, so a bare 1 (from 1.0f) would be an int
  // literal and is turned into 1.0; an exponent form such as 1e-05 is already a float literal.
  if (literal.find_first_of(".e") == std::string::npos) literal += ".0";
  return literal;
}

// "k == 0u ? a0 : k == 1u ? a1 : ... : an": a choice among constants by a small index, written
// out so the shader reads no array by a varying index (a software rasterizer gathers such reads
// lane by lane, per vertex).
std::string choose(const std::string& index, const std::vector<std::string>& values) {
  // Each index but the last gets its own test; the last value takes every other index. Example:
  // index row with values {a, b, c} gives "row == 0u ? a : row == 1u ? b : c".
  std::string out;
  for (std::size_t k = 0; k + 1 < values.size(); ++k) {
    out += index + " == " + std::to_string(k) + "u ? " + values[k] + " : ";
  }
  // Because ?: groups from the right, the result can stand unbracketed as a branch of another ?:,
  // as the v line does; inside a product it needs brackets, as shade has.
  return out + values.back();
}

// Chunk meshes arrive packed (see PackedChunkMesh): the position in whole cells and hundredths
// from the piece's origin and one word with tile, corner, occlusion level and face. The constants
// are the mesher's own tables, so each vertex gets the floats the unpacked mesh holds: tile
// columns are powers of two apart (exact), tile rows, face brightness and occlusion brightness
// are chosen from their literals, and a shade is their product as the table makes it.
std::string chunkVertexShader() {
  // A power-of-two column count makes 1/kAtlasColumns and each of its multiples exact in float,
  // which is why u is computed from the column rather than chosen from a list.
  static_assert((kAtlasColumns & (kAtlasColumns - 1)) == 0, "tile columns must be exact binary fractions");
  std::vector<std::string> bottoms, tops, brightness, normals, occlusion;
  // v bounds are taken from each row's first tile (index row × kAtlasColumns) and used for every
  // tile of that row.
  for (int row = 0; row < kAtlasRows; ++row) {
    bottoms.push_back(floatLiteral(kTileUvTable[static_cast<std::size_t>(row * kAtlasColumns)].v0));
    tops.push_back(floatLiteral(kTileUvTable[static_cast<std::size_t>(row * kAtlasColumns)].v1));
  }
  // In kFaces order, so the face field of the packed word (bits 11-13) indexes these lists;
  // normals become literals such as vec3(-1.0, 0.0, 0.0).
  for (const FaceDef& face : kFaces) {
    brightness.push_back(floatLiteral(face.brightness));
    normals.push_back("vec3(" + floatLiteral(static_cast<float>(face.normal[0])) + ", " +
                      floatLiteral(static_cast<float>(face.normal[1])) + ", " +
                      floatLiteral(static_cast<float>(face.normal[2])) + ")");
  }
  // Indexed by the occlusion level, bits 9-10 of the packed word.
  for (const float b : kOcclusionBrightness) occlusion.push_back(floatLiteral(b));
  // The u suffix keeps tile % columns in unsigned arithmetic; GLSL ES rejects a uint mixed with an
  // int literal.
  const std::string columns = std::to_string(kAtlasColumns) + "u";
  // The layout read here (tile bits 0-6, corner 7-8, level 9-10, face 11-13; 7 fraction bits per
  // coordinate) must match packVertexAttrs and packCoordinate. uHundredths holds the 100 fractions
  // as 25 vec4s: fraction k is component k & 3 of vector k >> 2. Example: q = 409 is 3 << 7 | 25,
  // so the coordinate is origin + 3 + uHundredths[6][1], the float nearest 0.25. Corner bit 0
  // picks the tile's right edge, bit 1 its top edge.
  return R"(#version 300 es
layout(location = 0) in uvec4 aPacked;
uniform mat4 uProj;
uniform mat4 uView;
uniform vec3 uOrigin;
uniform vec4 uHundredths[25];
uniform vec3 uSunDir;
uniform vec3 uSun;
uniform vec3 uAmbient;
out vec3 vColor;
out vec2 vUv;
out float vFogDepth;
float hundredths(uint k) { return uHundredths[k >> 2u][k & 3u]; }
void main() {
  uvec3 q = aPacked.xyz;
  uvec3 part = q & 127u;
  vec3 pos = uOrigin + vec3(q >> 7u);
  // Only sub-box corners have hundredths; whole-cell ones skip the table.
  if (any(notEqual(part, uvec3(0u)))) pos += vec3(hundredths(part.x), hundredths(part.y), hundredths(part.z));
  uint attrs = aPacked.w;
  uint tile = attrs & 127u;
  uint corner = (attrs >> 7u) & 3u;
  uint level = (attrs >> 9u) & 3u;
  uint face = (attrs >> 11u) & 7u;
  uint column = tile % )" + columns + R"(;
  uint row = tile / )" + columns + R"(;
  float u = float((corner & 1u) != 0u ? column + 1u : column) * )" + floatLiteral(1.0f / kAtlasColumns) + R"(;
  float v = (corner & 2u) != 0u ? )" + choose("row", tops) + " : " + choose("row", bottoms) + R"(;
  vUv = vec2(u, v);
  // A face's normal is one of six, so its light is the same at every point of it: lit here, the
  // fragments need no normal.
  vec3 normal = )" + choose("face", normals) + R"(;
  float shade = ()" + choose("face", brightness) + ") * (" + choose("level", occlusion) + R"();
  vColor = shade * (uAmbient + uSun * max(dot(normal, uSunDir), 0.0));
  vec4 viewPos = uView * vec4(pos, 1.0);
  vFogDepth = -viewPos.z;
  gl_Position = uProj * viewPos;
}
)";
}

// Template for all three fragment shaders: fragmentShader replaces NORMAL_IN, CUT_OUT and
// LIGHTING. Fog mixes toward the fog colour by smoothstep over the depth from uFogNear to uFogFar,
// still in linear light, and toSrgb then encodes the result itself, with the linear segment below
// 0.0031308; alpha is uOpacity, which only matters where blending is on.
const char* kFragmentShader = R"(#version 300 es
precision highp float;
NORMAL_IN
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
    CUT_OUT
    color *= texel.rgb;
  }
  LIGHTING
  float fog = smoothstep(uFogNear, uFogFar, vFogDepth);
  outColor = vec4(toSrgb(mix(color, uFogColor, fog)), uOpacity);
}
)";

// The fragment shader with the alpha test (texels below one half are cut out), or without it for
// faces whose tiles have no such texel: without a discard the depth test can drop a hidden
// fragment before it is shaded. litPerFragment: lit from the interpolated normal (bodies,
// cracks, lines); otherwise the colour arrives lit (chunk faces).
std::string fragmentShader(bool cuts, bool litPerFragment) {
  // Each marker occurs once in the template and is replaced where it first occurs. Example:
  // fragmentShader(false, false), the opaque chunk program, gets no discard, no vNormal input and
  // no lighting block, since its vertex stage delivers lit colour.
  std::string source = kFragmentShader;
  const auto put = [&source](const std::string& marker, const char* text) {
    source.replace(source.find(marker), marker.size(), text);
  };
  put("CUT_OUT", cuts ? "if (texel.a < 0.5) discard;" : "");
  put("NORMAL_IN", litPerFragment ? "in vec3 vNormal;" : "");
  put("LIGHTING", litPerFragment ? R"(if (!uUnlit) {
    float lambert = max(dot(normalize(vNormal), uSunDir), 0.0);
    color *= uAmbient + uSun * lambert;
  })"
                                 : "");
  return source;
}

// Declared ahead because link calls it before its definition.
unsigned compile(GLenum type, const char* source);

// A linked program of the two stages, or 0.
unsigned link(const char* vertexSource, const char* fragmentSource) {
  const unsigned vs = compile(GL_VERTEX_SHADER, vertexSource);
  const unsigned fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
  // If either stage failed, the one that compiled is deleted and 0 tells init to give up.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  const unsigned program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Deleting attached shaders only marks them; GL frees them with the program, which owns them
  // from here.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    // The log is cut at 1023 characters; the zeroed buffer keeps it terminated.
    char log[1024] = {0};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    std::fprintf(stderr, "shader link failed: %s\n", log);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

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

// glGetUniformLocation returns -1 for a name the program does not actively use, and glUniform
// calls with -1 are ignored, so applyFrame can set every field on every program. Example:
// meshProgram_ has no uOrigin, and the chunk programs leave uUnlit unused, so it may be -1 there
// too.
void GlRenderer::Program::locate() {
  uProj = glGetUniformLocation(id, "uProj");
  uView = glGetUniformLocation(id, "uView");
  uSunDir = glGetUniformLocation(id, "uSunDir");
  uSun = glGetUniformLocation(id, "uSun");
  uAmbient = glGetUniformLocation(id, "uAmbient");
  uFogColor = glGetUniformLocation(id, "uFogColor");
  uFogNear = glGetUniformLocation(id, "uFogNear");
  uFogFar = glGetUniformLocation(id, "uFogFar");
  uOpacity = glGetUniformLocation(id, "uOpacity");
  uUnlit = glGetUniformLocation(id, "uUnlit");
  uAtlas = glGetUniformLocation(id, "uAtlas");
  uHasAtlas = glGetUniformLocation(id, "uHasAtlas");
  uOrigin = glGetUniformLocation(id, "uOrigin");
}

// Creates no GL object; init does, once the canvas's context is current.
GlRenderer::GlRenderer(std::string canvasSelector) : canvas_(std::move(canvasSelector)) {}

// Deletes what the current context holds; release and the id checks skip handles that are 0.
GlRenderer::~GlRenderer() {
  for (auto& [index, chunk] : chunks_) release(chunk);
  release(cracks_);
  release(lines_);
  release(bodies_);
  for (const Program* p : {&meshProgram_, &chunkProgram_, &cutOutProgram_}) {
    if (p->id) glDeleteProgram(p->id);
  }
}

// Callable again after dropResources: every handle starts at zero, chunk meshes must be uploaded
// anew, and the kept atlas, crack strip and crack mesh go back up at the end.
bool GlRenderer::init() {
  chunks_.clear();
  drawList_.clear();
  meshProgram_ = {};
  chunkProgram_ = {};
  cutOutProgram_ = {};
  // Float meshes: alpha test on, and per-fragment Lambert light that a draw switches off with
  // uUnlit.
  meshProgram_.id = link(kVertexShader, fragmentShader(true, true).c_str());
  const std::string chunkVertex = chunkVertexShader();
  // Both chunk programs share one generated vertex stage and differ only in the alpha test.
  chunkProgram_.id = link(chunkVertex.c_str(), fragmentShader(false, false).c_str());
  cutOutProgram_.id = link(chunkVertex.c_str(), fragmentShader(true, false).c_str());
  // On any failure all three programs go and every Program returns to its empty state, so
  // meshProgram_.id == 0 makes the setters skip GPU work and render only clear.
  if (!meshProgram_.id || !chunkProgram_.id || !cutOutProgram_.id) {
    for (Program* p : {&meshProgram_, &chunkProgram_, &cutOutProgram_}) {
      if (p->id) glDeleteProgram(p->id);
      *p = {};
    }
    return false;
  }
  meshProgram_.locate();
  // The chunk shaders' hundredths never change.
  for (Program* p : {&chunkProgram_, &cutOutProgram_}) {
    p->locate();
    glUseProgram(p->id);
    // kPositionSteps / 4 = 25 vec4s carry the 100 fractions; glUniform writes into the program in
    // use, hence glUseProgram first, and the values stay with the program object.
    glUniform4fv(glGetUniformLocation(p->id, "uHundredths"), kPositionSteps / 4, kHundredths.data());
  }
  glUseProgram(0);
  // Zeroed so uploadTexture makes fresh textures; bodies and lines are not kept, so they stay
  // empty until the next setBodies and setLines.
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
  drawList_.clear();
  meshProgram_ = {};
  chunkProgram_ = {};
  cutOutProgram_ = {};
  atlasTexture_ = 0;
  crackTexture_ = 0;
  cracks_ = {};
  lines_ = {};
  bodies_ = {};
}

// An ill-formed image is ignored and the previous atlas stays. The copy is always kept; it goes to
// the GPU now only if init has succeeded, otherwise at the next init.
void GlRenderer::setAtlas(const RgbaImage& atlas) {
  if (!atlas.wellFormed()) return;
  atlas_ = atlas;
  if (meshProgram_.id) uploadTexture(atlasTexture_, atlas_);
}

// Same rule as setAtlas, for the crack strip.
void GlRenderer::setCrackTextures(const RgbaImage& strip) {
  if (!strip.wellFormed()) return;
  crackStrip_ = strip;
  if (meshProgram_.id) uploadTexture(crackTexture_, crackStrip_);
}

// The cubes are kept even before init so init can upload them; each call replaces the GPU copy.
void GlRenderer::setCracks(const MeshData& cubes) {
  crackMesh_ = cubes;
  if (!meshProgram_.id) return;
  release(cracks_);
  cracks_ = upload(crackMesh_);
}

// Bodies and lines are not kept: before init or after a lost context they are dropped, and each
// call replaces the previous mesh.
void GlRenderer::setBodies(const MeshData& bodies) {
  if (!meshProgram_.id) return;
  release(bodies_);
  bodies_ = upload(bodies);
}

void GlRenderer::setLines(const MeshData& lines) {
  if (!meshProgram_.id) return;
  release(lines_);
  lines_ = upload(lines);
}

void GlRenderer::uploadTexture(unsigned& texture, const RgbaImage& image) {
  // A nonzero handle is reused, so a second upload replaces the texture's contents in place.
  if (!texture) glGenTextures(1, &texture);
  // Canvas row 0 is the top of the image; texture row 0 is v = 0, so rows go in bottom-first.
  const std::size_t row = static_cast<std::size_t>(image.width) * 4;
  std::vector<std::uint8_t> flipped(image.rgba.size());
  // Example: for a 64-row image, canvas row 63 is copied first and canvas row 0 ends up as texture
  // row 63.
  for (int y = 0; y < image.height; ++y)
    std::copy_n(image.rgba.data() + static_cast<std::size_t>(image.height - 1 - y) * row, row,
                flipped.data() + static_cast<std::size_t>(y) * row);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // GL_SRGB8_ALPHA8 makes the sampler decode texels to linear, which the fragment shader's
  // lighting expects.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               flipped.data());
  // Only level 0 is uploaded, and the default minifying filter uses mipmaps and would leave the
  // texture incomplete; NEAREST also keeps each texel from blending with its neighbours, including
  // those of the next tile.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Interleaves 11 floats per vertex (position, normal, colour, uv at byte offsets 0, 12, 24, 36 in
// a 44-byte stride) to match kVertexShader's locations 0-3. uvs count only if there are exactly
// two per vertex; otherwise every uv is 0. An empty mesh gives an all-zero GpuMesh whose count of
// 0 makes render skip it.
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
  // Binding the index buffer while the VAO is bound records it in the VAO, so a draw needs only
  // the VAO.
  glGenBuffers(1, &gpu.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  // count is the number of 32-bit indices, drawn with GL_UNSIGNED_INT.
  gpu.count = static_cast<int>(mesh.indices.size());
  return gpu;
}

// Resetting to {} leaves zeros, so a second release deletes nothing.
void GlRenderer::release(GpuMesh& mesh) {
  if (mesh.vao) glDeleteVertexArrays(1, &mesh.vao);
  if (mesh.vbo) glDeleteBuffers(1, &mesh.vbo);
  if (mesh.ibo) glDeleteBuffers(1, &mesh.ibo);
  mesh = {};
}

// Each piece has its own VAO, but all share the chunk's two buffers, which are deleted once.
void GlRenderer::release(GpuChunk& chunk) {
  for (GpuPiece& piece : chunk.pieces) {
    if (piece.vao) glDeleteVertexArrays(1, &piece.vao);
  }
  if (chunk.vbo) glDeleteBuffers(1, &chunk.vbo);
  if (chunk.ibo) glDeleteBuffers(1, &chunk.ibo);
  chunk = {};
}

void GlRenderer::uploadChunk(int chunkIndex, const PackedChunkMesh& mesh) {
  // Replacing a chunk first frees its old buffers and draw-list entry; an empty mesh or a missing
  // chunk program leaves the index simply removed.
  removeChunk(chunkIndex);
  if (mesh.empty() || !chunkProgram_.id) return;
  GpuChunk chunk;
  chunk.originX = static_cast<float>(mesh.originX);
  chunk.originZ = static_cast<float>(mesh.originZ);
  glGenBuffers(1, &chunk.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, chunk.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(PackedVertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &chunk.ibo);
  // One array of vertices and one of indices per chunk; each piece reads its own run of both.
  for (const MeshPiece& p : mesh.pieces) {
    GpuPiece piece;
    piece.baseY = static_cast<float>(p.baseY);
    // Each piece's VAO starts its attribute at the piece's first vertex, so the piece's 16-bit
    // indices, relative to that vertex, address its own run.
    glGenVertexArrays(1, &piece.vao);
    glBindVertexArray(piece.vao);
    glBindBuffer(GL_ARRAY_BUFFER, chunk.vbo);
    glEnableVertexAttribArray(0);
    // The integer variant keeps the four 16-bit words as integers for the uvec4 aPacked, 8 bytes
    // per vertex.
    glVertexAttribIPointer(0, 4, GL_UNSIGNED_SHORT, sizeof(PackedVertex),
                           reinterpret_cast<void*>(static_cast<std::uintptr_t>(p.firstVertex) * sizeof(PackedVertex)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, chunk.ibo);
    // The index data goes up once, with the first piece; every later VAO records the same element
    // buffer.
    if (chunk.pieces.empty()) {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint16_t)),
                   mesh.indices.data(), GL_STATIC_DRAW);
    }
    chunk.pieces.push_back(piece);
  }
  glBindVertexArray(0);
  // chunks_ and drawList_ gain and lose a chunk together, so every chunk the plan names in render
  // has its GPU buffers.
  chunks_.emplace(chunkIndex, std::move(chunk));
  drawList_.set(chunkIndex, mesh);
}

void GlRenderer::removeChunk(int chunkIndex) {
  // The draw-list entry goes first; an index that was never uploaded does nothing more.
  drawList_.remove(chunkIndex);
  auto it = chunks_.find(chunkIndex);
  if (it == chunks_.end()) return;
  release(it->second);
  chunks_.erase(it);
}

// The drawing buffer is the CSS size times the pixel ratio, floored, at least 1 each way. Example:
// 800 × 600 CSS pixels at ratio 1.5 give 1200 × 900. A ratio that is not finite or not positive
// counts as 1.
void GlRenderer::fitCanvas() {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(canvas_.c_str(), &cssW, &cssH);
  const double ratio = std::isfinite(pixelRatio_) && pixelRatio_ > 0 ? pixelRatio_ : 1;
  const int w = std::max(1, static_cast<int>(std::floor(cssW * ratio)));
  const int h = std::max(1, static_cast<int>(std::floor(cssH * ratio)));
  // Only a change resizes, since setting a canvas's size clears its drawing buffer.
  if (w != width_ || h != height_) {
    emscripten_set_canvas_element_size(canvas_.c_str(), w, h);
    width_ = w;
    height_ = h;
  }
}

// Makes the program current and sets every per-frame uniform; it also returns uUnlit, uOpacity and
// the sampler unit to their defaults, and turns the atlas on only when an atlas texture exists.
void GlRenderer::applyFrame(const Program& p, const FrameUniforms& f) {
  glUseProgram(p.id);
  glUniformMatrix4fv(p.uProj, 1, GL_FALSE, glm::value_ptr(f.proj));
  glUniformMatrix4fv(p.uView, 1, GL_FALSE, glm::value_ptr(f.view));
  glUniform3f(p.uSunDir, f.sunDir.x, f.sunDir.y, f.sunDir.z);
  glUniform3f(p.uSun, f.sun.r, f.sun.g, f.sun.b);
  glUniform3f(p.uAmbient, f.ambient.r, f.ambient.g, f.ambient.b);
  glUniform3f(p.uFogColor, f.fog.r, f.fog.g, f.fog.b);
  glUniform1f(p.uFogNear, f.fogNear);
  glUniform1f(p.uFogFar, f.fogFar);
  glUniform1i(p.uUnlit, 0);
  glUniform1i(p.uHasAtlas, atlasTexture_ ? 1 : 0);
  glUniform1i(p.uAtlas, 0);
  glUniform1f(p.uOpacity, 1.0f);
}

void GlRenderer::render(const SceneLights& lights, const ViewCamera& camera) {
  // Stats restart each frame; the clear happens even without programs, so the canvas shows the
  // background.
  stats_ = {};
  fitCanvas();
  glViewport(0, 0, width_, height_);
  glClearColor(lights.background.r, lights.background.g, lights.background.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!meshProgram_.id) return;

  // width_ and height_ are at least 1, so the aspect is finite.
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  FrameUniforms f;
  f.proj = projectionOf(camera, aspect);
  f.view = viewOf(camera);
  f.sunDir = glm::normalize(glm::vec3(lights.sunPosition));
  // Light colours are made linear, then scaled by intensity. Example: linear sun (1, 0.9, 0.8) at
  // intensity 2 gives (2, 1.8, 1.6).
  const auto si = static_cast<float>(lights.sunIntensity);
  const auto ai = static_cast<float>(lights.ambientIntensity);
  const Rgb sun = lights.sunColor.linear(), ambient = lights.ambientColor.linear();
  f.sun = {sun.r * si, sun.g * si, sun.b * si};
  f.ambient = {ambient.r * ai, ambient.g * ai, ambient.b * ai};
  f.fog = lights.fogColor.linear();
  f.fogNear = static_cast<float>(lights.fogNear);
  f.fogFar = static_cast<float>(lights.fogFar);

  // The atlas sits on unit 0, which every program's uAtlas names; the crack pass binds its own
  // texture there, and this line binds the atlas again next frame.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);

  // The world: chunks in view, nearest first, opaque runs with the program that never cuts (so
  // hidden fragments are dropped before shading), then the cut-out runs.
  bool cutting = false;
  applyFrame(chunkProgram_, f);
  for (const ChunkDraw& d : drawList_.plan(camera, aspect, stats_)) {
    // The switch happens at most once: after the first cut-out run every remaining run uses
    // cutOutProgram_, so the plan must put cut-out runs last.
    if (d.cutOut && !cutting) {
      cutting = true;
      applyFrame(cutOutProgram_, f);
    }
    const Program& program = cutting ? cutOutProgram_ : chunkProgram_;
    const GpuChunk& chunk = chunks_.at(d.chunk);
    const GpuPiece& piece = chunk.pieces[static_cast<std::size_t>(d.piece)];
    // uOrigin places the piece: the chunk's first column in x and z and the piece's base layer in
    // y.
    glUniform3f(program.uOrigin, chunk.originX, piece.baseY, chunk.originZ);
    glBindVertexArray(piece.vao);
    // firstIndex counts 16-bit indices, so the byte offset is twice it.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_SHORT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(d.firstIndex) * sizeof(std::uint16_t)));
  }

  applyFrame(meshProgram_, f);
  if (bodies_.count) {
    // Bodies use vertex colour only, with no texture.
    glUniform1i(meshProgram_.uHasAtlas, 0);
    glBindVertexArray(bodies_.vao);
    glDrawElements(GL_TRIANGLES, bodies_.count, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
  }

  // Cracks on damaged blocks, over the world: unlit, cut out by the texture, blended, no depth writes.
  if (cracks_.count && crackTexture_) {
    // The cubes are slightly larger than a cell (kCrackCubeSide), so their faces lie just outside
    // the block's and pass the depth test; with depth writes off, one crack cube does not hide
    // another behind it.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    // Unlit, so the white cube colour times the texel gives the painted crack; texels below one
    // half are discarded and the rest blend at alpha kCrackOpacity.
    glUniform1i(meshProgram_.uUnlit, 1);
    glUniform1i(meshProgram_.uHasAtlas, 1);
    glBindTexture(GL_TEXTURE_2D, crackTexture_);
    glUniform1f(meshProgram_.uOpacity, static_cast<float>(kCrackOpacity));
    glBindVertexArray(cracks_.vao);
    glDrawElements(GL_TRIANGLES, cracks_.count, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    // Depth writes and blending go back to the state the line pass and the next frame expect.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  // Tracers and muzzle flashes: unlit lines, depth-tested so walls hide them.
  if (lines_.count) {
    // The crack pass may have changed uUnlit, uHasAtlas and uOpacity, so all three are set again.
    glUniform1i(meshProgram_.uUnlit, 1);
    glUniform1i(meshProgram_.uHasAtlas, 0);
    glUniform1f(meshProgram_.uOpacity, 1.0f);
    glBindVertexArray(lines_.vao);
    glDrawElements(GL_LINES, lines_.count, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
  }
  // No VAO stays bound, so a later element-buffer binding made outside upload cannot change a
  // mesh's VAO.
  glBindVertexArray(0);
}

}  // namespace cf
