// What the minimap canvas draws this frame: the terrain around the player as palette steps (only
// when the player moved to another 2 m cell), then pings, death marks and body arrows.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/hud.hpp"
#include "ui/hud/minimap.hpp"

namespace cf {

inline constexpr double kMinimapCellMetres = 2;
// Cells across the window (48 of 2 m for 48 m each way).
inline constexpr int kMinimapCells = static_cast<int>(2 * kMinimap.rangeM / kMinimapCellMetres);

struct MinimapMark {
  double px = 0;
  double py = 0;
  std::string colour;
  double scale = 1;
  std::string kind;  // a ping's kind, or "death"
};

struct MinimapFrame {
  std::array<std::uint8_t, 3> tint{};
  // Palette steps of the 48 × 48 cells, rows from north to south; none when unchanged.
  std::optional<std::vector<std::uint8_t>> shades;
  std::vector<MinimapMark> marks;
  std::vector<MinimapArrow> arrows;  // the player's own arrow last
};

struct MinimapBody {
  double x = 0;
  double z = 0;
  double yaw = 0;
  std::string colour;
  bool ring = false;
};

class MinimapPainter {
 public:
  // The frame around the player: `surface(x, z)` is the height of a column's top.
  MinimapFrame frame(const Minimap& map, double playerX, double playerZ, double playerYaw,
                     const std::vector<MinimapBody>& bodies, std::array<std::uint8_t, 3> tint,
                     const std::function<int(int x, int z)>& surface);

 private:
  std::optional<std::pair<int, int>> lastCell_;
};

}  // namespace cf
