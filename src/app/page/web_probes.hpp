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
// "__cfLocal": the local body as the simulation has it.
void publishLocal(double x, double y, double z, double health, double armor);
// "__cfMap": the map in play.
void publishMap(const std::string& seed, const std::string& theme, std::uint32_t sky);
// "__cfPack": the active texture pack, or null for an empty id.
void publishPack(const std::string& id, const std::string& name);

}  // namespace cf::probes
