// The frame report: the recent frames and what the last one drew, as the corner readout of
// "?stats=1" shows it and as the page's probe publishes it for browser tests.
#pragma once

#include <string>

#include "core/frame_stats.hpp"
#include "render/chunk_draw_list.hpp"

namespace cf {

// "60 FPS · 16.7 MS (P95 18.0) · CPU 1.2 MS · 34 DRAWS · 61K TRIS".
std::string frameReportLine(const FrameSummary& frames, const RenderStats& drawn);

// {"fps", "frameMs", "p95Ms", "worstMs", "cpuMs", "cpuWorstMs", "frames", "drawCalls",
// "chunksDrawn", "chunksCulled", "triangles"} as JSON.
std::string frameReportJson(const FrameSummary& frames, const RenderStats& drawn);

}  // namespace cf
