/*
 * Formats the frame timings and draw counts, both as the one-line corner readout and as a JSON
 * object.
 */
#include "app/frame_report.hpp"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace cf {
namespace {

std::string fixed1(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

std::string thousands(long long n) {
  // Counts of 1000 and up are rounded to the nearest thousand, halves away from zero: 61499 gives
  // "61K" and 61500 gives "62K".
  if (n < 1000) return std::to_string(n);
  return std::to_string(static_cast<long long>(std::llround(static_cast<double>(n) / 1000.0))) + "K";
}

}  // namespace

std::string frameReportLine(const FrameSummary& f, const RenderStats& d) {
  return std::to_string(static_cast<long long>(std::llround(f.fps))) + " FPS \u00b7 " + fixed1(f.meanMs) + " MS (P95 " +
         fixed1(f.p95Ms) + ") \u00b7 CPU " + fixed1(f.workMeanMs) + " MS \u00b7 " + std::to_string(d.drawCalls) +
         " DRAWS \u00b7 " + thousands(d.triangles) + " TRIS";
}

std::string frameReportJson(const FrameSummary& f, const RenderStats& d) {
  const nlohmann::json j = {{"fps", f.fps},           {"frameMs", f.meanMs},         {"p95Ms", f.p95Ms},
                            {"worstMs", f.worstMs},   {"cpuMs", f.workMeanMs},       {"cpuWorstMs", f.workWorstMs},
                            {"frames", f.frames},     {"drawCalls", d.drawCalls},    {"chunksDrawn", d.chunksDrawn},
                            {"chunksCulled", d.chunksCulled}, {"triangles", d.triangles}};
  return j.dump();
}

}  // namespace cf
