/*
 * Paints a horizontal strip of crack textures, one square canvas per stage, and builds cube meshes
 * that show a chosen stage around cracked cells. Each stage is drawn on a coarse 16-cell grid of
 * 4-pixel cells by random-walk strokes. The strokes come from a generator seeded with a string
 * built from the stage number. Later stages get more and longer strokes, wider lines and denser
 * paint. crackCubes maps each cell's stage to its slice of the strip's u range.
 */
#include "render/crack_overlay.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/det_math.hpp"
#include "core/js_number.hpp"
#include "core/rng.hpp"
#include "render/cube_faces.hpp"

namespace cf {
namespace {

constexpr int kCells = 16;      // per side of a stage canvas
constexpr int kCellPixels = 4;  // kCrackTextureSize / kCells
constexpr double kTwoPi = 6.283185307179586;

struct Paint {
  std::uint8_t r, g, b;
  double a;
};

// Source-over onto the strip: a cell painted twice grows more opaque.
void paintCell(RgbaImage& img, int stage, int gx, int gy, const Paint& p) {
  // Cells off the canvas are dropped, so a stroke that wanders out is clipped rather than spilling
  // into the next stage's canvas.
  if (gx < 0 || gy < 0 || gx >= kCells || gy >= kCells) return;
  for (int py = 0; py < kCellPixels; ++py) {
    for (int px = 0; px < kCellPixels; ++px) {
      const int x = stage * kCrackTextureSize + gx * kCellPixels + px, y = gy * kCellPixels + py;
      std::uint8_t* d = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
      const double below = d[3] / 255.0;
      // Source-over alpha. Example: paint at 0.8 on an empty pixel gives alpha 0.8 (stored as 204)
      // and the paint's own colour; painting the cell again gives 0.8 + 0.8 × 0.2 = 0.96, stored
      // as 245.
      const double out = p.a + below * (1 - p.a);
      const auto mix = [&](std::uint8_t src, std::uint8_t dst) {
        // Each colour is weighted by how much its layer shows, then divided by the combined alpha.
        return static_cast<std::uint8_t>(jsRound((src * p.a + dst * below * (1 - p.a)) / out));
      };
      d[0] = mix(p.r, d[0]);
      d[1] = mix(p.g, d[1]);
      d[2] = mix(p.b, d[2]);
      d[3] = static_cast<std::uint8_t>(jsRound(out * 255));
    }
  }
}

void paintStage(RgbaImage& img, int stage) {
  Rng rng("cairnfall:crack:" + std::to_string(stage));
  const Paint paint = stage >= 2 ? Paint{8, 10, 14, 0.92} : Paint{12, 14, 18, 0.8};
  // Stage 0 draws 3 strokes of 4 steps each; stage 2 draws 9 strokes of 10 steps.
  const int strokes = 3 + 3 * stage;
  const int steps = 4 + 3 * stage;
  for (int s = 0; s < strokes; ++s) {
    double x = kCells / 2 + rng.range(-2, 2);
    double y = kCells / 2 + rng.range(-2, 2);
    const double heading = rng.range(0, kTwoPi);
    double dx = detCos(heading), dy = detSin(heading);
    for (int i = 0; i < steps; ++i) {
      const int gx = static_cast<int>(jsRound(x)), gy = static_cast<int>(jsRound(y));
      paintCell(img, stage, gx, gy, paint);
      // From stage 1 on, each step also paints the cell to its right, so strokes are two cells
      // wide.
      if (stage >= 1) paintCell(img, stage, gx + 1, gy, paint);
      x += dx;
      y += dy;
      // The heading wanders by up to 0.7 on each axis per step and is renormalised, so each step
      // moves about one cell.
      dx += rng.range(-0.7, 0.7);
      dy += rng.range(-0.7, 0.7);
      const double len = std::sqrt(dx * dx + dy * dy);
      if (len > 0) {
        dx /= len;
        dy /= len;
      }
    }
  }
  if (stage >= 2) {
    for (int i = 0; i < 6; ++i) {
      // Stages 2 and up add six single specks at random cells of the canvas.
      const int gx = rng.integer(0, 15);
      const int gy = rng.integer(0, 15);
      paintCell(img, stage, gx, gy, paint);
    }
  }
}

}  // namespace

RgbaImage paintCrackStrip() {
  RgbaImage img{kCrackTextureSize * kCrackStages, kCrackTextureSize,
                std::vector<std::uint8_t>(static_cast<std::size_t>(kCrackTextureSize) * kCrackStages * kCrackTextureSize * 4, 0)};
  for (int stage = 0; stage < kCrackStages; ++stage) paintStage(img, stage);
  return img;
}

MeshData crackCubes(std::span<const CrackCell> cells) {
  MeshData mesh;
  const float side = static_cast<float>(kCrackCubeSide);
  // The kCrackPool cap counts input cells, including those skipped for an out-of-range stage.
  for (std::size_t i = 0; i < cells.size() && i < kCrackPool; ++i) {
    const CrackCell& c = cells[i];
    if (c.stage < 0 || c.stage >= kCrackStages) continue;
    // Stage s takes the u range from s / N to (s + 1) / N of the strip, where N is kCrackStages.
    const float u0 = static_cast<float>(c.stage) / kCrackStages, u1 = static_cast<float>(c.stage + 1) / kCrackStages;
    // Corners run bottom-left, bottom-right, top-left, top-right; v = 1 is the canvas top.
    const float uv[4][2] = {{u0, 0}, {u1, 0}, {u0, 1}, {u1, 1}};
    for (const FaceDef& f : kFaces) {
      const auto base = static_cast<std::uint32_t>(mesh.vertexCount());
      for (int k = 0; k < 4; ++k) {
        // Unit-cube corners, centred on the cell and grown to the cube's side.
        mesh.positions.insert(mesh.positions.end(),
                              {static_cast<float>(c.x) + 0.5f + (static_cast<float>(f.corners[k][0]) - 0.5f) * side,
                               static_cast<float>(c.y) + 0.5f + (static_cast<float>(f.corners[k][1]) - 0.5f) * side,
                               static_cast<float>(c.z) + 0.5f + (static_cast<float>(f.corners[k][2]) - 0.5f) * side});
        mesh.normals.insert(mesh.normals.end(), {static_cast<float>(f.normal[0]), static_cast<float>(f.normal[1]),
                                                 static_cast<float>(f.normal[2])});
        mesh.colors.insert(mesh.colors.end(), {1, 1, 1});
        mesh.uvs.insert(mesh.uvs.end(), {uv[k][0], uv[k][1]});
      }
      // kFaceTriangles indexes a face's four corners; adding base points those indices at this
      // face's vertices.
      for (const unsigned i : kFaceTriangles) mesh.indices.push_back(base + i);
    }
  }
  return mesh;
}

}  // namespace cf
