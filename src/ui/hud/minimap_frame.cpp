/*
 * Builds one MinimapFrame for the canvas from a Minimap, the player's pose and the nearby bodies.
 * The terrain grid is sampled through the `surface` callback only when the player's 2 m cell
 * differs from the one remembered in lastCell_. Otherwise `shades` stays empty and the drawing
 * side keeps its previous ground. Marks come from frame pings, held pings and death marks inside
 * the window, then arrows for the bodies and the player's own. Call it before Minimap::tick, which
 * clears the frame pings.
 */
#include "ui/hud/minimap_frame.hpp"

#include <cmath>

namespace cf {
namespace {

constexpr double kCellMetres = kMinimapCellMetres;

}  // namespace

MinimapFrame MinimapPainter::frame(const Minimap& map, double playerX, double playerZ, double playerYaw,
                                   const std::vector<MinimapBody>& bodies, std::array<std::uint8_t, 3> tint,
                                   const std::function<int(int x, int z)>& surface) {
  MinimapFrame f;
  f.tint = tint;
  // floor keeps negative positions in the right cell, so -0.5 m falls in cell -1, not 0.
  const int cx = static_cast<int>(std::floor(playerX / kCellMetres));
  const int cz = static_cast<int>(std::floor(playerZ / kCellMetres));
  // The first call always samples, because lastCell_ starts empty.
  if (!lastCell_ || lastCell_->first != cx || lastCell_->second != cz) {
    lastCell_ = std::make_pair(cx, cz);
    std::vector<std::uint8_t> shades;
    shades.reserve(kMinimapCells * kMinimapCells);
    for (int row = 0; row < kMinimapCells; ++row) {
      for (int col = 0; col < kMinimapCells; ++col) {
        // Column 0 starts half the grid west of the player's cell, and each sample is taken 1 m
        // into its cell; with 48 cells and cx = 10, column 0 samples x = (10 − 24) × 2 + 1 = −27.
        const int x = static_cast<int>((cx - kMinimapCells / 2 + col) * kCellMetres + 1);
        const int z = static_cast<int>((cz - kMinimapCells / 2 + row) * kCellMetres + 1);
        shades.push_back(static_cast<std::uint8_t>(terrainShade(surface(x, z))));
      }
    }
    f.shades = std::move(shades);
  }
  // Pings outside the window are left out instead of being pinned to the edge.
  const auto mark = [&](const MinimapPing& p) {
    if (const auto at = minimapPoint(playerX, playerZ, p.x, p.z))
      f.marks.push_back({at->px, at->py, p.colour, pingIconScale(p.kind), p.kind});
  };
  for (const MinimapPing& p : map.framePings()) mark(p);
  for (const HeldPing& h : map.heldPings()) mark(h.ping);
  for (const DeathMark& d : map.deathMarks()) {
    if (const auto at = minimapPoint(playerX, playerZ, d.x, d.z))
      f.marks.push_back({at->px, at->py, std::string(deathMarkColour(d.own)), 1, "death"});
  }
  for (const MinimapBody& b : bodies) f.arrows.push_back(minimapArrow(playerX, playerZ, b.x, b.z, b.yaw, b.colour, b.ring));
  // The player's own position gives a zero offset, so this arrow sits at the centre at full
  // opacity; added last, it is drawn on top.
  f.arrows.push_back(minimapArrow(playerX, playerZ, playerX, playerZ, playerYaw, std::string(kHudColours.self), false));
  return f;
}

}  // namespace cf
