// Match: the simulation of one match: world, clock and the fixed step, with no graphics at all.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "core/rng.hpp"
#include "game/body_brain.hpp"
#include "game/input/frozen_input.hpp"
#include "game/input/input_source.hpp"
#include "game/match_options.hpp"
#include "combat/hit.hpp"
#include "combat/hitscan.hpp"
#include "game/deploy.hpp"
#include "game/kill_feed.hpp"
#include "game/match_network.hpp"
#include "game/match_result.hpp"
#include "game/win_check.hpp"
#include "game/player.hpp"
#include "game/spawning.hpp"
#include "game/teams.hpp"
#include "game/world_edits.hpp"
#include "world/world.hpp"

namespace cf {

// What the view shows of the fight: markers and banners for the local player.
struct CombatEvent {
  enum class Kind : std::uint8_t { KillMarker, Critical, HitMarker };
  Kind kind = Kind::KillMarker;
  int target = 0;
  bool headshot = false;
  bool critical = false;
  int damage = 0;           // hit markers: the damage number
  glm::dvec3 point{0};      // hit markers: where it landed
};

// A resolved shot, for tracers and muzzle flashes.
struct ShotTrace {
  int shooter = 0;
  std::string kind;
  glm::dvec3 from{0};
  glm::dvec3 to{0};
  bool impact = false;  // the tracer ends on the world or a helicopter
  glm::dvec3 impactNormal{0};
};

// A blast asked for by something other than a thrown charge (an explosive round's hit); the blast
// rules carry it out.
struct BlastRequest {
  int owner = 0;
  glm::dvec3 at{0};
  double crater = 0;
  double radius = 0;
  double damage = 0;
  std::string label;
};

// A projectile or a thrown charge leaving the shooter; its flight belongs to the projectile rules.
struct Launch {
  int shooter = 0;
  std::string kind;
  glm::dvec3 origin{0};
  glm::dvec3 dir{0};
  double speed = 0;
};

// A hit on a body another peer owns, to be sent to that owner.
struct DamageClaim {
  int target = 0;
  int amount = 0;
  std::string weapon;
  int attacker = 0;
};

// A shot the bots hostile to its shooter hear (the brains read these), within the hearing range
// times rangeMul (less for a silenced weapon).
struct ShotHeard {
  int shooter = 0;
  glm::dvec3 origin{0};
  double rangeMul = 1;
};

// A body's brain is told it was hurt (by whom, from where).
struct WakeNote {
  int target = 0;
  std::optional<int> attacker;
  glm::dvec3 from{0};
};

// The death of a body simulated here, to be announced to the room (wire ids).
struct DeathNote {
  int victim = 0;
  int killer = 0;  // 0: nobody
  std::string weapon;
  std::string cause;
  friend bool operator==(const DeathNote&, const DeathNote&) = default;
};

// What a puppet is: a member's body, a host's bot, or one of the host's creatures.
enum class PuppetKind : std::uint8_t { member, bot, hostile, resident };

struct StreakNote {
  int points = 0;
  std::string label;
};

struct MatchSummary {
  bool over = false;
  glm::dvec3 localPosition{0};
  double localHealth = 0;
  double localArmor = 0;
  std::string localDeathCause;  // empty while alive
  std::string winner;   // the result's title
  std::string reason;   // why it ended
  std::optional<int> winnerTeam;
  std::array<int, 3> teamScores{};
  double clockT = 0;
  double timeLeft = 0;
  std::uint64_t steps = 0;
  // The map as it was built (sizes and the digest of its cells before play).
  int mapSx = 0;
  int mapSy = 0;
  int mapSz = 0;
  std::uint32_t mapDigest = 0;
  // The local body's carried blocks (positive counts, lowest id first) and use items.
  std::vector<std::pair<BlockId, int>> localStock;
  std::vector<ItemCount> localItems;
  std::size_t terrainLog = 0;
};

class Match {
 public:
  // spawnCells are standing cells; a body's feet go at (x + 0.5, y + 1, z + 0.5).
  Match(MatchOptions opts, World world, const std::vector<BlockEdit>& spawnCells, double startYaw = 0);

  // One fixed step of dt seconds, in the match's fixed order. Does nothing once the match is over.
  void fixedUpdate(double dt);

  // The live input the local body reads (nothing set: a source that reports nothing).
  void setInput(InputSource* input) { input_ = input; }
  // A brain for a body this peer simulates; it thinks before the bodies move each step and its
  // body reads its input. A brain for an unknown body is dropped.
  void addBrain(std::unique_ptr<BodyBrain> brain);
  const std::vector<std::unique_ptr<BodyBrain>>& brains() const { return brains_; }
  // Panels that take the cursor (inventory, chat) cut the local body off from its input.
  void setInputFrozen(bool frozen) { inputFrozen_ = frozen; }

  Player& local() { return *players_.front(); }
  const Player& local() const { return *players_.front(); }
  const std::vector<std::unique_ptr<Player>>& players() const { return players_; }
  // What the local body's last step reported (landings, damage, death).
  const BodyEvents& localEvents() const { return localEvents_; }

  // Ends the match once with the verdict (from the win check, or a nuke's owner): steps stop,
  // the result is built; later calls change nothing.
  void endMatch(const WinResult& verdict, std::optional<int> nukeOwner = std::nullopt);
  bool isOver() const { return matchOver_; }
  // The result of the finished match; nothing while it runs.
  const std::optional<MatchResult>& result() const { return result_; }
  // What the win check reads now.
  WinInput winInput() const;
  MatchSummary summary() const;

  World& world() { return world_; }
  const World& world() const { return world_; }
  // Every change of the cells goes through here.
  WorldEdits& edits() { return edits_; }
  const WorldEdits& edits() const { return edits_; }
  // Whether a living body's box covers any part of the cell.
  bool cellOccupied(int x, int y, int z) const;

  // ---- damage and kills ----
  // Every hit goes through here. Refused (false, nothing changed) for an amount that is not a
  // finite positive number no larger than the largest single hit the game deals, for team-mates
  // where there are sides, and for bodies another peer owns (a claim is sent instead). True when
  // this call killed the target.
  bool damageTarget(Player& target, double amount, std::optional<glm::dvec3> dir, Player* attacker,
                    std::string_view weaponKind, std::string_view weaponName = {}, bool headshot = false,
                    std::string_view zone = "torso");
  void feedKill(Player* killer, Player& victim, std::string_view weaponKind, std::string_view weaponName,
                std::string_view cause, std::optional<int> assist, bool headshot, bool critical);
  // The streak purse: whole points are added to the streak, fractions carried.
  void awardStreak(Player& p, double points, std::string_view label, bool objective = false);
  void resetStreak(Player& p);
  bool isHostile(const Player& a, const Player& b) const;
  // The two squad names of this match, upper case, drawn from its seed.
  const SquadNames& squads() const { return squads_; }
  // Puts every body on its side (at construction, and when the room's roster changes).
  void syncTeams();
  // Where a (re)spawning body is placed now.
  glm::dvec3 pickSpawnFor(Player& p);
  // Kills less casualties per team (0, 1, 2), never below 0.
  std::array<int, 3> teamScores() const;
  const KillLog& killLog() const { return killLog_; }
  Player* playerById(int id);
  const Player* playerById(int id) const;
  // Drained by the view and the network; at the start of each step the match hands the wakes
  // and the shots heard to the brains.
  std::vector<CombatEvent> takeCombatEvents() { return std::exchange(combatEvents_, {}); }
  std::vector<DamageClaim> takeDamageClaims() { return std::exchange(outgoingClaims_, {}); }
  std::vector<WakeNote> takeWakes() { return std::exchange(wakes_, {}); }
  std::vector<StreakNote> takeStreakNotes() { return std::exchange(streakNotes_, {}); }
  std::vector<ShotTrace> takeShots() { return std::exchange(shots_, {}); }
  std::vector<Launch> takeLaunches() { return std::exchange(launches_, {}); }
  std::vector<ShotHeard> takeShotsHeard() { return std::exchange(shotsHeard_, {}); }
  std::vector<BlastRequest> takeBlastRequests() { return std::exchange(blastRequests_, {}); }

  // ---- online ----
  // "host" or "client" matches are online; the host (member 1) owns bots and creatures.
  bool online() const { return opts_.mode == "host" || opts_.mode == "client"; }
  // Whether this peer decides what must have one truth (bank, siege, loot, flags, objectives):
  // offline always, online only member 1.
  bool authority() const { return !online() || localMemberId_ == 1; }
  // The glue that moves this match's traffic, or none (offline). Not owned.
  void setNetwork(MatchNetwork* net) { net_ = net; }
  void setLocalMemberId(int id) { localMemberId_ = id; }
  int localMemberId() const { return localMemberId_; }
  // A body's id on the wire: the member id for the local body, else its own id.
  int wireIdOf(const Player& p) const { return &p == &local() ? localMemberId_ : p.id; }
  // The body a wire id names: none for 0, the local body for the local member id.
  Player* bodyByWireId(int wireId);
  // The room's member ids in room order; sides are assigned again from them.
  void setRoomMembers(std::vector<int> memberIds);
  // A body driven by the network, standing at `at`. Nothing when the id is taken or not positive.
  Player* addPuppet(int id, std::string name, PuppetKind kind, glm::dvec3 at, double health);
  // Takes a body out of the match (a member who left); never the local body.
  void removeBody(int id);
  // A claim from another peer for a body simulated here: the damage from the attacker's side,
  // refused for anything but a finite positive amount within the weapon's largest hit. True when
  // it killed.
  bool applyClaim(int targetWire, double amount, std::string_view weapon, int attackerWire);
  // A death another peer announced: the feed, the statistics and the body marked dead. Ignored
  // for a body simulated here; never announced again.
  void applyDeathEvent(int victimWire, int killerWire, std::string_view weapon, std::string_view cause);
  // Another peer's shot, drawn (its tracer and flash, heard by the bots) but never resolved here.
  void fireRemoteShot(Player& shooter, std::string_view kind, const std::optional<std::array<double, 6>>& ray);
  std::vector<DeathNote> takeDeathNotes() { return std::exchange(deathNotes_, {}); }

  // ---- spectating and deploying (a late joiner of an online match) ----
  // The local body watches from above the map centre until it deploys.
  void beginSpectating();
  bool spectating() const { return local().spectator; }
  // The room's seats as the relay client last reported them.
  void setRoomSeats(const RoomSeats& seats) { seats_ = seats; }
  // The room's answer to a deploy request; a yes places the body at a spawn, held there briefly.
  void deployAnswer(bool granted);
  // Deploy requests to send (the relay client drains them), banners for the HUD, and the deploy
  // panel of this step (none when hidden).
  int takeDeployRequests() { return std::exchange(deployRequests_, 0); }
  std::vector<std::string> takeBanners() { return std::exchange(banners_, {}); }
  const std::optional<DeployPanel>& deployPanel() const { return deployPanel_; }

  // ---- weapons ----
  // One pull resolved: melee swings, hitscan pellets through the world and the bodies, launches.
  void resolveFire(Player& shooter, const FireRequest& request);
  // What a body's weapons read of it this step.
  FireContext fireContextOf(const Player& p) const;
  // A resolved hit becomes damage from the attacker's eye toward the point, with its weapon.
  void applyHit(const Hit& hit, Player& attacker);

  // ---- hands: the hotbar, use items and the block tool (weapons join them) ----
  // Cells 0-6 take that weapon cell in hand, 7 starts a medkit, 8 an armour plate; nothing for a
  // body that cannot act (dead, or held at spawn). Returns whether anything happened.
  bool hotbarActivate(Player& p, int cell);
  // The next hotbar cell after the one in hand that can be taken (use items only when one is
  // carried and its use can start).
  void cycleSlot(Player& p);
  const MatchOptions& opts() const { return opts_; }
  const std::string& rules() const { return opts_.rules; }
  const std::string& matchSeed() const { return opts_.seed; }
  double clockT() const { return clockT_; }
  double timeLeft() const { return timeLeft_; }
  std::uint64_t steps() const { return steps_; }
  const std::vector<glm::dvec3>& spawnPoints() const { return spawnPoints_; }
  // Where bodies start when nothing better is known: the first spawn point, or a standing spot
  // near the map centre.
  const glm::dvec3& fallbackStart() const { return fallbackStart_; }
  double startYaw() const { return startYaw_; }
  // The map theme's sky colour (0xRRGGBB) and id; the test arena keeps the default sky.
  std::uint32_t skyColour() const { return skyColour_; }
  void setSkyColour(std::uint32_t rgb) { skyColour_ = rgb; }
  const std::string& themeId() const { return themeId_; }
  void setThemeId(std::string id) { themeId_ = std::move(id); }
  // FNV-1a of the map's cells as built, before any play edited them.
  std::uint32_t mapDigest() const { return mapDigest_; }
  void setMapDigest(std::uint32_t digest) { mapDigest_ = digest; }

 private:
  bool clockRuns() const;
  bool hasSides() const;  // teams or co-op
  // The deploy countdown while spectating, or the spawn hold's panel.
  void stepDeploy(double dt);
  // Brings back the dead bodies simulated here once their delay has run.
  void processDeaths();
  bool hasTeams() const;
  void tallyKillKind(Player& killer, std::string_view weaponKind, std::string_view zone, bool headshot);
  void bookCasualty(Player& resident, Player* attacker);
  // Credits every recent attacker of the victim with an assist; the most recent one's id.
  std::optional<int> creditAssists(Player& victim);
  // Deaths no attacker caused: lava, fire, drowning, a fall, the void.
  void bookEnvironmentalDeath(Player& victim);
  // The hands of one body for one step, after its movement: use timer, hotbar, block tool.
  void stepHands(Player& p, InputSource& input, double dt);
  // Wakes and shots heard since the last step, to the brains that would notice them.
  void alertBrains();
  BodyBrain* brainOf(const Player& p);
  void mineWith(Player& p);
  void placeWith(Player& p);
  // What a use item does when its use completes, where the body itself cannot do it.
  void useItemEffect(Player& p, std::string_view kind);
  // Weapons of one body for one step (its timers run with the hands): reload, the trigger
  // rule, melee.
  void stepWeapons(Player& p, InputSource& input, double dt);
  std::vector<ShotTarget> shotTargets(const Player& shooter) const;

  MatchOptions opts_;
  MatchNetwork* net_ = nullptr;
  int localMemberId_ = 0;
  std::vector<int> roomMembers_;  // member ids in room order; empty offline
  bool receivingDeath_ = false;   // a received death is booked, not announced
  std::vector<DeathNote> deathNotes_;
  World world_;
  WorldEdits edits_{world_};
  std::vector<std::unique_ptr<Player>> players_;  // the local player first
  std::vector<std::unique_ptr<BodyBrain>> brains_;
  Rng recoverRng_{""};  // where bots that fell out of the map are set back
  InputSource* input_ = nullptr;
  FrozenInput frozen_;
  bool inputFrozen_ = false;
  BodyEvents localEvents_;
  std::vector<glm::dvec3> spawnPoints_;
  glm::dvec3 fallbackStart_{0};
  double startYaw_ = 0;
  std::uint32_t skyColour_ = 0x87b5e0;
  std::string themeId_ = "test";
  std::uint32_t mapDigest_ = 0;
  struct LedgerEntry {
    int attackerId = 0;
    double at = 0;  // clockT of the last damaging hit
  };
  std::map<int, std::vector<LedgerEntry>> ledger_;  // by victim id
  SquadNames squads_;
  std::set<int> deathBooked_;  // bodies whose current death the feed has
  std::map<int, glm::dvec3> previousSites_;  // by body id
  std::function<double()> random_;           // unseeded: spawn jitter and tie-breaks
  KillLog killLog_;
  std::vector<CombatEvent> combatEvents_;
  std::vector<DamageClaim> outgoingClaims_;
  std::vector<WakeNote> wakes_;
  std::vector<StreakNote> streakNotes_;
  std::vector<ShotTrace> shots_;
  DeployState deploy_;
  RoomSeats seats_;
  int deployRequests_ = 0;
  std::vector<std::string> banners_;
  std::optional<DeployPanel> deployPanel_;
  std::vector<Launch> launches_;
  std::vector<ShotHeard> shotsHeard_;
  std::vector<BlastRequest> blastRequests_;
  double clockT_ = 0;
  double timeLeft_;
  std::uint64_t steps_ = 0;
  bool matchOver_ = false;
  std::optional<MatchResult> result_;
};

// The largest hit any single source deals: a weapon's pellet at its best (head or backstab), a
// blast's peak, the nuke. Anything larger is not a hit this game makes.
double maxSingleHit();
// The largest hit one weapon deals (any other text: maxSingleHit).
double maxHitOf(std::string_view weapon);

// A standing spot near (x, z): the nearest column, in growing rings, where safeStand holds; the
// centre column's top when none does. Feet position.
glm::dvec3 standingSpotNear(const World& world, int x, int z);

}  // namespace cf
