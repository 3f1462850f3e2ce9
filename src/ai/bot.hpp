// Bot: the brain of one bot body. It sees, hears and remembers, chooses a target, a role and a
// place to go, and plays the body only through its own VirtualInput, as a person would: move
// keys, look deltas, the trigger; the hotbar, reloads and use items go straight to its hands, as
// the match reads those only from people.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "ai/bot_building.hpp"
#include "ai/nav_memory.hpp"
#include "ai/step_probe.hpp"
#include "ai/pathfinding.hpp"
#include "config/bots.hpp"
#include "core/rng.hpp"
#include "game/body_brain.hpp"
#include "game/input/virtual_input.hpp"

namespace cf {

class Match;
struct Player;

// A thing on the map a bot may walk to pick up.
struct LootSpot {
  int id = 0;
  std::string kind;
  glm::dvec3 pos{0};
};

// An enemy helicopter a bot may shoot at.
struct AirTarget {
  int id = 0;
  glm::dvec3 pos{0};
  glm::dvec3 vel{0};
  double radius = 1;
};

// What the mode tells a bot about the fight beyond the bodies. Every hook may be left empty:
// no objective, no crates, no helicopters and so on.
struct BotHooks {
  // The mode's objective point for this bot in this role.
  std::function<std::optional<glm::dvec3>(const Player& bot, std::string_view role)> objective;
  // Whether to keep pushing the objective while the target is engaged.
  std::function<bool(const Player& bot, std::string_view role, const Player& target)> pressOn;
  // A weapon cell the mode wants in hand.
  std::function<std::optional<int>(const Player& bot, std::string_view role)> tool;
  std::function<std::vector<LootSpot>()> crates;
  std::function<std::vector<LootSpot>()> drops;
  std::function<std::vector<glm::ivec3>()> gems;
  std::function<std::vector<AirTarget>(const Player& bot)> air;
  std::function<bool(const Player& bot)> flagPressure;
  std::function<bool()> baseUnderAttack;
  std::function<bool(const Player& bot)> behind;
  std::function<bool(const Player& body)> onObjective;
  std::function<double(const Player& bot, std::string_view role)> holdRadius;
};

enum class BotBusy : std::uint8_t { none, build, dig };

// Figures a bot keeps about its own life for the match summary.
struct BotTally {
  double metresWalked = 0;
  double secondsStuck = 0;
  int cellsDug = 0;
};

class Bot final : public BodyBrain {
 public:
  Bot(int bodyId, std::string_view difficulty, BotHooks hooks = {});

  // The mode sets the base role; teamMode decides how slots are counted.
  void setMode(std::string_view mode, bool teamMode);
  // Whether this bot owns a live companion (for the streak choice).
  void setPetProbe(std::function<bool()> probe) { petProbe_ = std::move(probe); }

  // BodyBrain
  int bodyId() const override { return id_; }
  InputSource& input() override { return input_; }
  void think(Match& match, double dt) override;
  void noteEdit(int x, int y, int z) override { nav_.invalidate(x, y, z); }
  void noteDeath(const World& world, const glm::dvec3& where) override;
  void onHurt(std::optional<int> attacker, const glm::dvec3& from) override;
  void onGunfire(int shooter, const glm::dvec3& origin, double rangeMul) override;

  // The index of the reward to take from an offer.
  int streakPick(Match& match, std::span<const std::string_view> offer);

  std::optional<int> currentTarget() const { return target_; }
  // The target's eye, else where it was last seen (guided rewards steer by it).
  std::optional<glm::dvec3> guidancePoint() const;

  std::string_view difficulty() const { return difficulty_; }
  std::string_view role() const { return role_; }
  std::string_view baseRole() const { return baseRole_; }
  const NavMemory& nav() const { return nav_; }
  NavMemory& nav() { return nav_; }
  const BotTally& tally() const { return tally_; }
  bool engaged() const { return engaged_; }
  BotBusy busy() const { return busy_; }
  std::optional<glm::dvec3> goal() const { return goal_; }
  std::optional<glm::dvec3> waypoint() const { return waypoint_; }
  // Blocks placed as cover this life.
  int buildPlaced() const { return buildPlaced_; }

 private:
  struct Contact {
    int id = 0;
    double x = 0;
    double z = 0;
    double ttl = 0;
    double flankBack = 0;  // m back from it the bot approaches, drawn once
  };
  struct BuildPlan {
    BuildAct act = BuildAct::none;
    std::vector<glm::ivec3> cells;
    double timer = 0;
  };

  // ---- thinking (bot.cpp) ----
  void tickTimers(double dt);
  void addContact(int id, const glm::dvec3& at, double ttl);
  void forgetLife(Match& match, Player& me);
  void chooseRole(Match& match, Player& me);
  void chooseTargets(Match& match, Player& me);
  void chooseGoal(Match& match, Player& me, double dt);
  void listen(const World& world, Player& me);
  void aim(Match& match, Player& me, double dt);
  void look(Player& me, const glm::dvec3& point, double slew, double error, double dt);
  void lookAtCell(Player& me, const glm::dvec3& point, double dt);
  glm::dvec3 newWaypoint(Match& match, Player& me);
  bool wantsLoot(Match& match, const Player& me, std::string_view kind) const;
  std::optional<glm::dvec3> lootGoal(Match& match, Player& me);
  Player* targetBody(Match& match) const;
  void tallyStuck(const Player& me, double dt);

  // ---- walking (bot_navigation.cpp) ----
  void navigate(Match& match, Player& me, double dt, const glm::dvec3& goal, bool sprint);
  void drive(Player& me, double x, double z, bool sprint);
  void stopMoving();
  void dig(Match& match, Player& me, double dt);
  bool canDig(Match& match, const Player& me) const;
  void endDig(Match& match, Player& me, bool rewaypoint);
  CellPos climbingDig(const World& world, const Player& me, const glm::dvec3& goal, CellPos cell) const;
  void ban(int x, int y, int z, double seconds);
  bool isBanned(int x, int y, int z);
  std::optional<glm::dvec3> pickHoldPoint(Match& match, const Player& me, const glm::dvec3& centre, double r);
  void checkStuck(Match& match, Player& me);
  void jumpNow(double cooldown);

  // ---- hands (bot_hands.cpp) ----
  void useWeapons(Match& match, Player& me, double dt);
  void pullTrigger(bool live, double dt, double pauseMin, double pauseMax);
  void takeCell(Player& me, int cell);
  void tendWounds(Match& match, Player& me);
  void considerBuilding(Match& match, Player& me);
  void advanceBuild(Match& match, Player& me, double dt);
  void endBuild();
  // True when it is digging a diamond this step.
  bool harvestGems(Match& match, Player& me, double dt);
  int preferredCell(const Player& me, double r) const;

  int id_;
  std::string difficulty_;
  const BotDifficulty& grade_;
  BotHooks hooks_;
  std::function<bool()> petProbe_;
  VirtualInput input_;
  NavMemory nav_;
  Rng rng_;
  std::string mode_ = "ffa";
  bool teamMode_ = false;
  std::string_view baseRole_ = "assault";
  std::string_view role_ = "assault";
  double age_ = 0;
  bool wasAlive_ = true;

  // ---- senses and target ----
  std::optional<int> target_;
  std::optional<int> airTarget_;
  std::vector<int> visible_;  // enemies in sight this step
  std::optional<AirTarget> airSeen_;
  std::optional<glm::dvec3> guidance_;  // the target's eye or the helicopter's centre
  std::optional<glm::dvec3> lastSeen_;
  std::vector<Contact> contacts_;
  std::map<int, int> grudges_;  // attacker id → times it killed this bot
  double reactionTimer_ = 0;
  double aimSettle_ = 0;
  double flinch_ = 0;
  double firePatience_ = 0;
  std::optional<glm::dvec3> aimPoint_;
  double aimCone_ = 0;
  double aimDistance_ = 0;
  bool engaged_ = false;
  bool engagedAir_ = false;
  double fireBurst_ = 0;
  double burstPause_ = 0;
  double hurtTimer_ = 0;
  std::optional<glm::dvec3> hurtFrom_;

  // ---- movement goals ----
  std::optional<glm::dvec3> goal_;
  bool goalIsObjective_ = false;
  bool sprintWish_ = false;
  double strafeDir_ = 1;
  double strafeTimer_ = 0;
  std::optional<glm::dvec3> waypoint_;
  std::optional<glm::dvec3> detourPoint_;
  double detourTimer_ = 0;
  std::optional<LootSpot> lootGoal_;
  double lootCooldown_ = 0;
  double stillTimer_ = 0;

  // ---- navigation ----
  double planTimer_ = 0;
  double routeTimer_ = 0;
  std::optional<RouteStep> routeStep_;
  std::optional<StepVerdict> verdict_;
  double jumpCooldown_ = 0;
  std::optional<glm::dvec3> holdPoint_;
  double holdTimer_ = 0;
  double escapeTimer_ = 0;
  glm::dvec2 escapeDir_{0};
  int escapes_ = 0;
  int sidesteps_ = 0;
  std::map<std::tuple<int, int, int>, double> bans_;
  std::optional<CellPos> digCell_;
  double digTimer_ = 0;
  double forcedDig_ = 0;
  int forcedDigBudget_ = 0;
  double digCooldown_ = 0;
  bool movedKey_ = false;
  // stuck and progress checks
  double stuckCheckAt_ = 0;
  glm::dvec3 stuckFrom_{0};
  int stuckCount_ = 0;
  std::optional<glm::dvec3> progressGoal_;
  double bestDistance_ = 0;
  int noProgress_ = 0;
  // where the bot stood over the last seconds (age, feet), for the reported stuck time
  std::deque<std::pair<double, glm::dvec3>> recentPos_;
  std::optional<glm::dvec3> stuckGoal_;
  glm::dvec3 lastPos_{0};
  bool lastPosKnown_ = false;

  // ---- hands ----
  BotBusy busy_ = BotBusy::none;
  double pendingGrenade_ = 0;
  std::optional<int> returnCell_;  // the cell to take back next step after a throw
  double grenadeCooldown_;
  double mineCooldown_;
  double plantTimer_ = 0;
  double useCooldown_ = 0;
  std::optional<BuildPlan> buildPlan_;
  std::map<BuildAct, int> buildSpent_;  // per act; an act given up counts as spent
  int buildPlaced_ = 0;
  double buildCooldown_ = 0;
  std::optional<glm::ivec3> gemCell_;

  BotTally tally_;
};

// Whether the bot with this id carries a land mine in its throwable cell.
bool botCarriesMine(int id);

}  // namespace cf
