// The HUD's page adapter (browser only).
#pragma once

#include "ui/hud/hud_nodes.hpp"
#include "ui/hud/minimap_frame.hpp"

namespace cf {

// Copies the records that changed since the last call into their page elements.
void mirrorHud(HudNodes& nodes);
// Draws the minimap canvas.
void drawMinimap(const MinimapFrame& frame);

}  // namespace cf
