/*
 * Holds the minimap's transient marks and maps world positions onto the canvas. A Minimap keeps
 * three lists: pings for the current frame only, held pings keyed by name with an expiry time and
 * a size cap, and death marks in a capped deque. Each frame the match adds its pings, the frame is
 * drawn, and tick(now) then clears the frame pings and drops anything expired. The free functions
 * are stateless; they convert offsets from the player into canvas points or arrows and pick
 * colours, icon scales and terrain shade steps.
 */
#include "ui/hud/minimap.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "config/hud.hpp"
#include "core/js_number.hpp"

namespace cf {
namespace {

// The window spans 2 × rangeM metres across the full canvas width.
double pxPerMetre() { return kMinimap.canvasPx / (2 * kMinimap.rangeM); }

// The player is at the centre; +dx moves right and +dz moves down, so for example dx = rangeM
// lands on the right edge.
MinimapPoint toCanvas(double dx, double dz) {
  const double c = kMinimap.canvasPx / 2;
  return {c + dx * pxPerMetre(), c + dz * pxPerMetre()};
}

// Rejects NaN as well as both infinities.
bool finite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

void Minimap::addPing(std::string kind, double x, double z, std::string colour) {
  if (!finite({x, z})) return;
  framePings_.push_back({std::move(kind), x, z, std::move(colour)});
}

bool Minimap::addHeldPing(std::string key, std::string kind, double x, double z, std::string colour, double life,
                          double now) {
  if (!finite({x, z, life, now})) return false;
  // The ping expires at now + life, so a life of 0 or less is dropped by the next tick whose `now`
  // is at or past it.
  HeldPing held{std::move(key), {std::move(kind), x, z, std::move(colour)}, now + life};
  // Re-adding a key replaces the entry in place and keeps its position, without checking the cap.
  auto same = std::find_if(heldPings_.begin(), heldPings_.end(), [&](const HeldPing& h) { return h.key == held.key; });
  if (same != heldPings_.end()) {
    *same = std::move(held);
    return true;
  }
  // At the cap, the entry expiring soonest is evicted; on a tie, the earliest in the list goes.
  if (heldPings_.size() >= static_cast<std::size_t>(kMinimap.maxHeldPings)) {
    auto soonest = std::min_element(heldPings_.begin(), heldPings_.end(),
                                    [](const HeldPing& a, const HeldPing& b) { return a.expiresAt < b.expiresAt; });
    heldPings_.erase(soonest);
  }
  heldPings_.push_back(std::move(held));
  return true;
}

void Minimap::dropPing(std::string_view key) {
  // Does nothing when no ping holds the key.
  std::erase_if(heldPings_, [&](const HeldPing& h) { return h.key == key; });
}

void Minimap::clearPings() {
  heldPings_.clear();
  framePings_.clear();
}

void Minimap::addDeathMark(double x, double z, bool own, double now) {
  if (!finite({x, z, now})) return;
  // Newest marks go at the back, so trimming from the front drops the oldest ones.
  deathMarks_.push_back({x, z, own, now + kMinimap.deathMarkSec});
  while (deathMarks_.size() > static_cast<std::size_t>(kMinimap.maxDeathMarks)) deathMarks_.pop_front();
}

void Minimap::tick(double now) {
  framePings_.clear();
  // A ping expiring exactly at `now` is dropped as well.
  std::erase_if(heldPings_, [&](const HeldPing& h) { return h.expiresAt <= now; });
  std::erase_if(deathMarks_, [&](const DeathMark& m) { return m.expiresAt <= now; });
}

std::optional<MinimapPoint> minimapPoint(double playerX, double playerZ, double x, double z) {
  const double dx = x - playerX, dz = z - playerZ;
  // The test is written as a negation so NaN offsets also fail; the window is a square, not a
  // circle.
  if (!(std::abs(dx) <= kMinimap.rangeM && std::abs(dz) <= kMinimap.rangeM)) return std::nullopt;
  return toCanvas(dx, dz);
}

MinimapArrow minimapArrow(double playerX, double playerZ, double x, double z, double yaw, std::string colour,
                          bool ring) {
  // A non-finite offset puts the arrow at the centre.
  double dx = x - playerX, dz = z - playerZ;
  if (!finite({dx, dz})) dx = dz = 0;
  // The larger axis offset decides the scaling, so direction is kept; with the 48 m range and 6 m
  // inset, dx = 96, dz = 48 is scaled by 42/96 to (42, 21).
  const double reach = std::max(std::abs(dx), std::abs(dz));
  double opacity = 1;
  if (reach > kMinimap.rangeM) {
    // Along the line to the body, so the arrow still says which way it is.
    const double k = (kMinimap.rangeM - kMinimap.edgeInsetM) / reach;
    dx *= k;
    dz *= k;
    opacity = kMinimap.offWindowOpacity;
  }
  const MinimapPoint p = toCanvas(dx, dz);
  // A non-finite yaw draws the arrow unrotated.
  return {p.px, p.py, std::isfinite(yaw) ? -yaw : 0, opacity, std::move(colour), ring};
}

std::string_view ringColour(bool carrier) { return carrier ? kHudColours.carrierRing : kHudColours.radarRing; }

double pingIconScale(std::string_view kind) {
  for (const PingScale& s : kPingScales) {
    if (s.kind == kind) return s.scale;
  }
  return 1;
}

std::string_view deathMarkColour(bool own) { return own ? kHudColours.ownDeath : kHudColours.otherDeath; }

// The order of checks matters: residents come first, then any hostile or other-team body is red
// even in co-op. A same-team body in a mode with neither teams nor co-op falls through to red.
std::string_view bodyColour(const BodyColourInput& in) {
  if (in.isResident) return kHudColours.resident;
  if (in.isHostile || !in.sameTeam) return kHudColours.enemy;
  if (in.modeHasTeams) return in.isHuman && in.onMinimap ? kHudColours.humanAlly : kHudColours.ally;
  if (in.coop) return kHudColours.humanAlly;
  return kHudColours.enemy;
}

// Normalises the height against the base and span, then spreads the range from shadeFloor to 1
// evenly over the steps. NaN and values at or below the floor give step 0, values at or above 1
// give the last step, and the rounded result is clamped to 0..last.
int terrainShade(double surfaceHeight) {
  const int last = kMinimap.terrainShades - 1;
  const double a = (surfaceHeight - kMinimap.shadeHeightBase) / kMinimap.shadeHeightSpan;
  if (std::isnan(a) || a <= kMinimap.shadeFloor) return 0;
  if (a >= 1) return last;
  const double step = (1 - kMinimap.shadeFloor) / last;
  return static_cast<int>(toIntClamped(jsRound((a - kMinimap.shadeFloor) / step), 0, last, 0));
}

// The inverse of terrainShade: step 0 maps back to shadeFloor and the last step to 1, so
// brightness runs from shadeBrightBase + shadeFloor × shadeBrightMul up to shadeBrightBase +
// shadeBrightMul.
double shadeFactor(int k) {
  const int last = kMinimap.terrainShades - 1;
  const double level = static_cast<double>(std::clamp(k, 0, last)) / last;
  return kMinimap.shadeBrightBase + (kMinimap.shadeFloor + level * (1 - kMinimap.shadeFloor)) * kMinimap.shadeBrightMul;
}

}  // namespace cf
