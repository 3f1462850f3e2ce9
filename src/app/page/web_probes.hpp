// The page's test probes: every `__cf…` global the browser tests read is published here, and
// nowhere else.
#pragma once

#include <cstdint>
#include <string>

namespace cf::probes {

// The read-only "__cairnfall" global (JSON of cairnfallGlobalJson) and the "__cfFov" getter
// (the default field of view until the first frame).
void publishGlobals(const std::string& json);
void publishFov(double fovDeg);
// "__cfFrames", "__cfFps", "__cfSteps".
void publishFrame(double frames, int fps, double steps);
// "__cfLocal": the local body as the simulation has it (position, look, health, armour, the
// hotbar cell in hand and the blocks carried).
struct LocalProbe {
  double x, y, z, yaw, pitch, health, armor;
  int cell, blocks;
};
void publishLocal(const LocalProbe& p);
// "__cfBodies": every other body ({id, x, y, z, alive, health} as JSON), and "__cfKills" (the
// kill log's length).
void publishBodies(const std::string& json, int kills);
// "__cfMap": the map in play.
void publishMap(const std::string& seed, const std::string& theme, std::uint32_t sky);
// "__cfStats": the frame report (frameReportJson).
void publishStats(const std::string& json);
// "__cfPack": the active texture pack, or null for an empty id.
void publishPack(const std::string& id, const std::string& name);

}  // namespace cf::probes
