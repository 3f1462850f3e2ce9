// Player: the record of one body in a match (local player, remote puppet, bot, villager or
// hostile): its box and movement state, look and aim, health, armour, hazards and render pose.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "combat/weapon_state.hpp"
#include "game/body_physics.hpp"
#include "config/body.hpp"
#include "config/match_envelope.hpp"
#include "game/health.hpp"
#include "game/inventory.hpp"
#include "game/input/aim_settings.hpp"
#include "game/input/input_source.hpp"
#include "world/block_table.hpp"
#include "world/world.hpp"

namespace cf {

class Rng;

// Crate gear worn; the bits are the wire's gear mask.
enum class GearPiece : std::uint8_t { legs = 1, helmet = 2, chest = 4, gauntlets = 8 };
inline constexpr int kGearMaskAll = 15;

// Attributes of worn crafted armour.
enum class ArmorAttr : std::uint8_t { flak = 1, teflon = 2, fire = 4 };
// "flak", "teflon", "fire"; nothing for any other text.
std::optional<ArmorAttr> armorAttrFromName(std::string_view name);

struct FallTracker {
  double peakY = 0;  // highest feet height since leaving the ground
  bool tracking = false;
};

struct RegenState {
  double since = 0;  // s since the last hurt
  bool kicked = false;
};

// What a ridden vehicle reads from its rider: the two drive actions and the wished horizontal
// direction in world space.
struct RideInput {
  bool forward = false;
  bool back = false;
  double mx = 0;
  double mz = 0;
};

// The pose drawn for a body, between two fixed steps.
struct RenderPose {
  glm::dvec3 pos{0};
  double yaw = 0;
  double pitch = 0;
  double animPhase = 0;
  double deathT = 0;
};

// Kill and score counters of one body.
struct PlayerStats {
  int kills = 0;
  int deaths = 0;
  int streak = 0;
  int bestStreak = 0;
  int damage = 0;
  int headshots = 0;
  int assists = 0;
  double streakFrac = 0;
  int meleeKills = 0;
  int blastKills = 0;
  int headshotKills = 0;
  int streakKills = 0;
  int armKills = 0;
  int legKills = 0;
  int objective = 0;
  int casualties = 0;
};

// What one update of a body did, for the match to turn into sounds, shakes and feed lines.
struct BodyEvents {
  bool jumped = false;
  bool slideStarted = false;   // by crouching at speed or by a crouched hard landing
  bool landed = false;         // came to stand after being airborne
  bool bounced = false;
  bool hitHead = false;
  bool hitWall = false;
  bool unstuck = false;
  bool aimToggled = false;     // the aim latch flipped (a click)
  double landingDrop = 0;      // m of the fall that just ended on the ground (0: none, or water)
  double fallDamage = 0;       // of that landing, as applied
  double envDamage = 0;        // health lost to the environment this step, falls included
  bool died = false;           // the environment killed the body this step
  EnvCause cause = EnvCause::none;  // of that death
};

struct Player {
  // A body standing at spawnPos at full health, with the spawn grace.
  Player(int id, std::string name, bool isBot, std::uint32_t color, glm::dvec3 spawnPos,
         double maxHealth = kMatch.maxHealth);

  // ---- identity ----
  int id = 0;
  std::string name;
  bool isBot = false;
  std::uint32_t color = 0;
  int team = 0;
  bool civilian = false;
  bool netRemote = false;  // a puppet driven by the network
  bool spectator = false;

  // ---- body and look ----
  Body body;
  double yaw = 0;    // rad; 0 faces −z
  double pitch = 0;  // rad, within ±pitchLimit
  double speedMul = 1;  // mobs set their own speed ratio

  // ---- health and armour ----
  double maxHealth = kMatch.maxHealth;
  double health = kMatch.maxHealth;
  double armor = 0;        // armour points now
  double armorPlates = 0;  // armour points the worn crafted armour provides
  double armorSpeedMul = 1;
  std::uint8_t armorAttrs = 0;  // ArmorAttr bits
  std::uint8_t gear = 0;        // GearPiece bits
  bool alive = true;
  double deathT = 0;      // s dead
  double spawnHold = 0;   // s still held at spawn: no movement, no actions
  double spawnGrace = 0;  // s immune to environmental damage

  // ---- movement state ----
  bool sprinting = false;
  bool crouching = false;
  bool sliding = false;
  double slideTimer = 0;
  double slideCooldown = 0;
  double coyoteTimer = 0;
  double landSpeed = 0;  // m/s downward while airborne
  FallTracker fall;
  double lastFall = 0;  // m of the last landing drop; the match clears it once shown
  double impact = 0;    // 0..1 landing jolt for the view

  // ---- aim ----
  bool ads = false;
  double adsBlend = 0;  // 0 hip .. 1 full sights
  bool adsToggle = false;   // the latched aim
  bool triggerAds = false;  // aim held by a touch trigger

  // ---- hurt ----
  double hurtFlash = 0;
  RegenState regen;
  bool hurtFrame = false;  // hurt since the last timer tick
  std::optional<glm::dvec3> lastDamageDir;
  std::uint32_t damageStamp = 0;  // counts hits taken
  std::optional<int> lastHitBy;
  std::string lastHitWeapon;

  // ---- environment ----
  bool inWater = false;
  bool submerged = false;
  double drownT = 0;
  double burning = 0;  // s left alight
  double hazardDps = 0;
  EnvCause envDeath = EnvCause::none;
  double bounceFx = 0;

  // ---- carried items, blocks and weapons ----
  Inventory inv;
  WeaponState weapons;

  // ---- effects owned elsewhere (stims, flags, streaks, vehicles) ----
  double stimT = 0;
  bool carryingFlag = false;
  bool juggernaut = false;
  std::optional<int> riding;  // the ridden vehicle's id
  std::optional<RideInput> rideInput;

  glm::dvec3 lastGround{0};  // last standing position
  double animPhase = 0;
  RenderPose renderPrev;
  PlayerStats stats;

  // ---- stepping ----
  // One fixed step of a body this peer simulates. A non-finite or non-positive dt changes nothing.
  BodyEvents update(double dt, InputSource& input, const World& world, const AimSettings& aim = aimSettings(),
                    const BlockTable& shapes = kBlockTable);
  // A network puppet: timers, the death clock and the walk animation only.
  void tickPuppet(double dt);
  // Every per-step countdown, and regeneration.
  void tickTimers(double dt);

  // ---- queries ----
  double currentMoveSpeed() const;
  double baseMoveSpeed() const;
  // m above the feet: the stance's eye, held inside the box.
  double eyeHeight() const;
  // m above the feet the eye may reach: just under the top of the box.
  double eyeCeiling() const { return body.height - kBody.eyeHeadroom; }
  glm::dvec3 eye() const { return body.pos + glm::dvec3(0, eyeHeight(), 0); }
  bool isAirborne() const { return !body.onGround && !inWater && !riding && !spectator; }
  bool canAct() const { return alive && !spectator && spawnHold <= 0; }
  bool regenerating() const;
  double sinceHurt() const { return regen.since; }
  bool hasGear(GearPiece piece) const { return (gear & static_cast<std::uint8_t>(piece)) != 0; }
  bool hasArmorAttr(ArmorAttr attr) const { return (armorAttrs & static_cast<std::uint8_t>(attr)) != 0; }
  // The body's feet are below the map: the match kills humans and recovers bots.
  bool belowWorld() const { return body.pos.y < kBody.voidY; }

  // ---- damage ----
  // A weapon's hit, through armour. True when it killed. Ignored (false) when dead, spectating,
  // held at spawn, or for an amount that is not a positive finite number.
  bool takeDamage(double amount, std::optional<glm::dvec3> dir = std::nullopt,
                  std::optional<int> attackerId = std::nullopt, std::string_view weapon = {});
  // Environmental harm, past armour. True when it killed. Ignored when dead or for an amount that
  // is not a positive finite number.
  bool envHurt(double amount, EnvCause cause);
  // Sets the body alight for at least `seconds` (less with the "fire" attribute).
  void ignite(double seconds);
  // A human whose feet left the map dies with "THE VOID". True when it died now.
  bool dieInVoid();
  double maxArmor() const;
  // Crafted armour: its points (floored; 0 when not finite), its speed factor (1 unless positive
  // and finite) and its attributes (unknown names ignored). Armour is refilled to the new cap.
  void setArmorPlates(double points, double speedMul = 1, std::span<const std::string_view> attrs = {});

  // ---- placement ----
  // Spawn hold and spawn grace become at least `seconds`.
  void holdSpawn(double seconds);
  // A fresh life at pos with `health` as both health and max health. Refused (false) for a
  // non-finite position or a health that is not a positive finite number.
  bool respawnAt(glm::dvec3 pos, double health);
  // Dies silently: no cause, no feed.
  void withdraw();
  // A bot below the map is set back on a safe column near where it last stood. Always places it.
  void recoverAi(const World& world, Rng& rng);
  bool startSpectating(glm::dvec3 pos, double yaw, double pitch);
  bool stopSpectating(glm::dvec3 pos, double health);
  // Moved by something else (a vehicle): zero velocity, airborne.
  bool carryTo(glm::dvec3 pos);
  // Set down standing: zero velocity, grounded, remembered as the last ground.
  bool setDown(glm::dvec3 pos);

  // ---- drawing and the wire ----
  // Copies the pose into renderPrev; the match calls it for every body at the start of each step.
  void snapshotRenderPose();
  // The pose alpha (0..1) of the way from renderPrev to now.
  RenderPose renderPose(double alpha) const;
  // onGround 1 | crouching 2 | sliding 4 | sprinting 8.
  int stanceBits() const;
  int gearMask() const { return gear; }
  // Rebuilds the worn crate gear from a wire mask (bits above the four pieces ignored).
  void setGearMask(int mask);
  int teamBits() const { return team & 3; }

 private:
  struct MoveWish;

  BodyEvents stepDead(double dt);
  BodyEvents stepSpectator(double dt, InputSource& input);
  BodyEvents stepRiding(double dt, InputSource& input);
  // The phases of a walking body's step, in the order update runs them.
  void turnToLook(InputSource& input, const AimSettings& aim);
  void aimSights(double dt, const InputSource& input, const AimSettings& aim, bool frozen, BodyEvents& events);
  MoveWish readWish(const InputSource& input, bool frozen) const;
  void updateStance(double dt, const MoveWish& wish, BodyEvents& events);
  void fitBox(double dt, const World& world, const BlockTable& shapes);
  void accelerate(double dt, const MoveWish& wish);
  void jump(double dt, const MoveWish& wish, BodyEvents& events);
  void swim(double dt);
  bool collide(double dt, const World& world, const BlockTable& shapes, BodyEvents& events);
  void land(const World& world, bool wasAirborne, bool crouch, BodyEvents& events);
  void sufferEnvironment(double dt, const World& world, BodyEvents& events);
  void animate(double dt);
  void easeAds(double dt);
  void endSlide();
  void tickRegen(double dt);
  // The fall tracker after a step; applies the damage of a landing.
  void trackFall(BodyEvents& events);
  // Water, hazards, burning and drowning after a step.
  void applyEnvironment(double dt, const World& world);
  void clearEnvironment();
  void restartFall();
};

}  // namespace cf
