// Match: the simulation of one match: world, clock and the fixed step, with no graphics at all.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "game/input/frozen_input.hpp"
#include "game/input/input_source.hpp"
#include "game/match_options.hpp"
#include "game/player.hpp"
#include "game/world_edits.hpp"
#include "world/world.hpp"

namespace cf {

struct MatchSummary {
  bool over = false;
  glm::dvec3 localPosition{0};
  double localHealth = 0;
  double localArmor = 0;
  std::string localDeathCause;  // empty while alive
  std::string winner;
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
  // Panels that take the cursor (inventory, chat) cut the local body off from its input.
  void setInputFrozen(bool frozen) { inputFrozen_ = frozen; }

  Player& local() { return *players_.front(); }
  const Player& local() const { return *players_.front(); }
  const std::vector<std::unique_ptr<Player>>& players() const { return players_; }
  // What the local body's last step reported (landings, damage, death).
  const BodyEvents& localEvents() const { return localEvents_; }

  // Ends the match once; later calls change nothing.
  void endMatch(const std::string& winner);
  bool isOver() const { return matchOver_; }
  MatchSummary summary() const;

  World& world() { return world_; }
  const World& world() const { return world_; }
  // Every change of the cells goes through here.
  WorldEdits& edits() { return edits_; }
  const WorldEdits& edits() const { return edits_; }
  // Whether a living body's box covers any part of the cell.
  bool cellOccupied(int x, int y, int z) const;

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
  // The hands of one body for one step, after its movement: use timer, hotbar, block tool.
  void stepHands(Player& p, InputSource& input, double dt);
  void mineWith(Player& p);
  void placeWith(Player& p);
  // What a use item does when its use completes, where the body itself cannot do it.
  void useItemEffect(Player& p, std::string_view kind);

  MatchOptions opts_;
  World world_;
  WorldEdits edits_{world_};
  std::vector<std::unique_ptr<Player>> players_;  // the local player first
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
  double clockT_ = 0;
  double timeLeft_;
  std::uint64_t steps_ = 0;
  bool matchOver_ = false;
  std::string winner_;
};

// A standing spot near (x, z): the nearest column, in growing rings, where safeStand holds; the
// centre column's top when none does. Feet position.
glm::dvec3 standingSpotNear(const World& world, int x, int z);

}  // namespace cf
