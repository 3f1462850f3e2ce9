// The minimap's model: pings (sent each frame, or held under a key until they expire), death
// marks, and where and how bodies, marks and terrain are drawn on the 296 px canvas.
//
// Canvas mapping: north up, so world −z is up and +x right; the player is at the centre and
// each metre is canvas / (2 × 48 m) ≈ 3.08 px. Arrows are drawn pointing up and rotated
// clockwise by their angle; yaw 0 faces −z (up) and yaw grows towards −x, so angle = −yaw.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cf {

struct MinimapPing {
  std::string kind;  // "flag", "home", "point", "gem", "chest", …: picks the icon
  double x = 0;
  double z = 0;
  std::string colour;
};

struct HeldPing {
  std::string key;
  MinimapPing ping;
  double expiresAt = 0;
};

struct DeathMark {
  double x = 0;
  double z = 0;
  bool own = false;  // the local player died here
  double expiresAt = 0;
};

class Minimap {
 public:
  // A ping for this frame only: the match sends its pings again every frame.
  void addPing(std::string kind, double x, double z, std::string colour);

  // A ping kept under `key` until now + life; adding the key again moves and renews it. When 128
  // are held the one expiring soonest makes room. Refused (false) for values that are not finite.
  bool addHeldPing(std::string key, std::string kind, double x, double z, std::string colour, double life, double now);
  void dropPing(std::string_view key);
  // Forgets every ping, held and of this frame.
  void clearPings();

  // Shown 3 s; past 24 the oldest goes.
  void addDeathMark(double x, double z, bool own, double now);

  // Drops what expired at `now` and this frame's pings: call once a frame, after drawing.
  void tick(double now);

  const std::vector<MinimapPing>& framePings() const { return framePings_; }
  const std::vector<HeldPing>& heldPings() const { return heldPings_; }
  const std::deque<DeathMark>& deathMarks() const { return deathMarks_; }

 private:
  std::vector<MinimapPing> framePings_;
  std::vector<HeldPing> heldPings_;
  std::deque<DeathMark> deathMarks_;
};

struct MinimapPoint {
  double px = 0;
  double py = 0;
};

// The canvas point of a world position, when it lies inside the window around the player
// (pings and death marks are drawn only there).
std::optional<MinimapPoint> minimapPoint(double playerX, double playerZ, double x, double z);

struct MinimapArrow {
  double px = 0;
  double py = 0;
  double angle = 0;  // radians, clockwise on the canvas
  double opacity = 1;
  std::string colour;
  bool ring = false;
};

// A body's arrow: at its place inside the window, or pinned 6 m inside the window's edge in its
// direction at 55 % opacity when farther. The player's own arrow is the same call with its own
// position.
MinimapArrow minimapArrow(double playerX, double playerZ, double x, double z, double yaw, std::string colour,
                          bool ring);

// Ring colours: gold around a flag carrier, white around anyone the radar shows.
std::string_view ringColour(bool carrier);

// Icon scale of a ping kind: 1.8 homes and flags, 1.5 points, 1.2 gems and chests, else 1.
double pingIconScale(std::string_view kind);

// Gold for the local player's own deaths, pale for the rest.
std::string_view deathMarkColour(bool own);

struct BodyColourInput {
  bool modeHasTeams = false;
  bool coop = false;
  bool sameTeam = false;  // as the local player
  bool isHostile = false;
  bool isResident = false;
  bool isHuman = false;
  bool onMinimap = false;  // name tags keep allies blue; the minimap shows people among them green
};

// Fill of a body on the minimap and of its name tag: residents gold; in team modes allies blue
// (people green on the minimap) and everyone else red; in co-op allies green; otherwise red.
std::string_view bodyColour(const BodyColourInput& in);

// The terrain palette step (0..31) of a surface height.
int terrainShade(double surfaceHeight);

// The factor on each channel of the theme's map tint at step k.
double shadeFactor(int k);

}  // namespace cf
