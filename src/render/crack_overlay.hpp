// The crack overlay: four crack textures painted from their seeds, and the cubes that wrap the
// most recently damaged blocks with the texture of their stage.
#pragma once

#include <cstdint>
#include <span>

#include "render/atlas.hpp"
#include "render/scene.hpp"

namespace cf {

inline constexpr int kCrackStages = 4;
inline constexpr int kCrackTextureSize = 64;  // one stage's canvas; 16 × 16 cells of 4 pixels
inline constexpr std::size_t kCrackPool = 24;
inline constexpr double kCrackCubeSide = 1.006;
inline constexpr double kCrackOpacity = 0.95;

// The four stages side by side (256 × 64): stage s draws 3 + 3s strokes from
// Rng("cairnfall:crack:" + s), walking 4 + 3s cells each; stages 2 and 3 add six loose cells.
RgbaImage paintCrackStrip();

// A damaged cell and its stage, 0 (light) to 3 (nearly broken).
struct CrackCell {
  int x = 0;
  int y = 0;
  int z = 0;
  int stage = 0;
};

// One cube (side kCrackCubeSide, centred on its cell) for each of the first kCrackPool cells,
// textured with its stage's part of the strip; white, so the texture shows as painted.
MeshData crackCubes(std::span<const CrackCell> cells);

}  // namespace cf
