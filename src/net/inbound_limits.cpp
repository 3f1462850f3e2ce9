/*
 * Guards inbound traffic from peers. accept applies a size cap and a token bucket per carrier,
 * counting drops and strikes until a flood flag is set. validateBody checks a peer's body state
 * field by field and returns the name of the first field that fails. capList trims arrays to a
 * length, and status summarises the counters for display.
 */
#include "net/inbound_limits.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "config/network_limits.hpp"
#include "core/utf16.hpp"

namespace cf {
namespace {

// Bounds for validateBody: coordinates within ±4096, speed at most 120, health from 0 to 10000,
// and names up to 64 UTF-16 units.
constexpr double kWorldReach = 4096;
constexpr double kSpeedCap = 120;
constexpr double kHealthCap = 10000;
constexpr std::size_t kNameCap = 64;
constexpr std::array<std::string_view, 7> kMaterials = {"wood", "stone", "iron", "gold", "diamond", "netherite", "obsidian"};

}  // namespace

// Oversized and rate-dropped frames both add strikes; nothing here clears flooded_ once it is set.
void InboundLimits::strike() {
  strikes_ += 1;
  if (strikes_ >= kSecurity.strikes) flooded_ = true;
}

bool InboundLimits::accept(std::string_view frame, Carrier carrier, double nowMs) {
  // Length is counted in UTF-16 units and compared against frameMaxBytes.
  if (utf16Length(frame) > static_cast<std::size_t>(kSecurity.frameMaxBytes)) {
    oversized_ += 1;
    strike();
    return false;
  }
  // Relay and mesh frames each use their own bucket.
  Bucket& b = carrier == Carrier::relay ? relay_ : mesh_;
  if (b.lastMs && std::isfinite(nowMs))
    b.tokens = std::min(kSecurity.inboundBurst, b.tokens + std::max(0.0, nowMs - *b.lastMs) / 1000 * kSecurity.inboundPerSec);
  b.lastMs = nowMs;
  if (b.tokens < 1) {
    dropped_ += 1;
    strike();
    return false;
  }
  b.tokens -= 1;
  return true;
}

std::string InboundLimits::status() const {
  // The result is empty until a frame has been dropped or oversized.
  if (dropped_ == 0 && oversized_ == 0) return "";
  std::string s = std::to_string(dropped_) + " frames dropped · " + std::to_string(oversized_) + " oversized";
  if (flooded_) s += " · a peer is flooding the room";
  return s;
}

std::optional<std::string> validateBody(const nlohmann::json& state) {
  if (!state.is_object()) return "body";
  // Missing keys pass; any key that is present must be a finite number.
  for (const char* key : {"x", "y", "z", "vx", "vy", "vz", "yaw", "pitch"}) {
    const auto it = state.find(key);
    if (it == state.end()) continue;
    if (!it->is_number() || !std::isfinite(it->get<double>())) return std::string(key);
  }
  // Absent keys read as 0, so a state without a position passes the range checks.
  const auto num = [&](const char* key) {
    const auto it = state.find(key);
    return it == state.end() ? 0.0 : it->get<double>();
  };
  if (std::abs(num("x")) > kWorldReach) return "x";
  if (std::abs(num("z")) > kWorldReach) return "z";
  if (num("y") < -kWorldReach || num("y") > kWorldReach) return "y";
  // Speed is the length of the velocity vector: (100, 0, 80) gives about 128, which is over the
  // cap.
  if (std::sqrt(num("vx") * num("vx") + num("vy") * num("vy") + num("vz") * num("vz")) > kSpeedCap) return "speed";
  if (const auto hp = state.find("health"); hp != state.end() && hp->is_number()) {
    const double h = hp->get<double>();
    if (!(h >= 0 && h <= kHealthCap)) return "health";
  }
  if (const auto name = state.find("name"); name != state.end() && name->is_string()) {
    if (utf16Length(name->get<std::string>()) > kNameCap) return "name";
  }
  // mt may be absent or null; otherwise it must be one of kMaterials.
  if (const auto mt = state.find("mt"); mt != state.end() && !mt->is_null()) {
    if (!mt->is_string() || std::find(kMaterials.begin(), kMaterials.end(), mt->get<std::string>()) == kMaterials.end())
      return "mt";
  }
  return std::nullopt;
}

nlohmann::json capList(const nlohmann::json& value, std::size_t n) {
  // A non-array gives an empty array; arrays of up to n entries are returned whole, and longer
  // ones are cut to their first n.
  if (!value.is_array()) return nlohmann::json::array();
  if (value.size() <= n) return value;
  return nlohmann::json(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace cf
