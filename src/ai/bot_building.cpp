/*
 * Turns a bot's situation into one defensive act, then into cells. chooseBuildAct checks a fixed
 * order of tests against kBotBuildRules. actCells lays the act's offsets out around the feet along
 * the threat direction, and firstBuildCell picks the first of those cells that can take a block
 * now. actBudget and actCells find the act's row by the name buildActName returns.
 */
#include "ai/bot_building.hpp"

#include <algorithm>

#include "config/bots.hpp"
#include "world/blocks.hpp"
#include "world/cell_coord.hpp"
#include "world/world.hpp"

namespace cf {

std::string_view buildActName(BuildAct act) {
  switch (act) {
    case BuildAct::none: return "none";
    case BuildAct::wall: return "wall";
    case BuildAct::crossfire: return "crossfire";
    case BuildAct::pillar: return "pillar";
    case BuildAct::barricade: return "barricade";
    case BuildAct::ramp: return "ramp";
  }
  return "none";
}

// The tests run from most to least desperate and the first that holds wins; with no blocks it
// returns none at once. The first four acts are tried even while engaged, barricade and ramp only
// when not.
BuildChoice chooseBuildAct(const BuildSituation& s, bool engaged) {
  const BotBuildRules& r = kBotBuildRules;
  if (s.blocks <= 0) return {};
  if (s.attackers >= r.crossfireAttackers && s.healthFrac < r.crossfireHealth && s.blocks >= r.crossfireBlocks) {
    return {BuildAct::crossfire, "boxed in and nearly dead"};
  }
  if (s.nearest <= r.pillarReach && s.healthFrac < r.pillarHealth && s.blocks >= r.pillarBlocks) {
    return {BuildAct::pillar, "enemy in my face"};
  }
  if (s.carryingFlag && s.underFire && s.healthFrac < r.flagWallHealth && s.blocks >= r.flagWallBlocks) {
    return {BuildAct::wall, "carrying the flag, nearly dead"};
  }
  if (s.underFire && s.healthFrac < r.wallHealth && s.blocks >= r.wallBlocks && s.nearest > r.wallClear) {
    return {BuildAct::wall, "under unseen fire"};
  }
  if (engaged) return {};
  const bool barricadeMode = std::find(r.barricadeModes.begin(), r.barricadeModes.end(), s.mode) !=
                             r.barricadeModes.end();
  if (s.role == "defend" && !s.underFire && s.nearest > r.barricadeClear && s.blocks >= r.barricadeBlocks &&
      barricadeMode) {
    return {BuildAct::barricade, "defender, no contact"};
  }
  if (s.goalAbove >= r.rampRise && s.goalDist <= r.rampReach && s.blocks >= r.rampBlocks) {
    return {BuildAct::ramp, "goal is above me"};
  }
  return {};
}

int actBudget(BuildAct act) {
  const BotBuildAct* row = findBotBuildAct(buildActName(act));
  return row ? row->budget : 0;
}

std::vector<glm::ivec3> actCells(BuildAct act, const glm::dvec3& feet, const glm::dvec2& dir) {
  std::vector<glm::ivec3> out;
  const BotBuildAct* row = findBotBuildAct(buildActName(act));
  const auto fy = floorToCell(feet.y);
  if (!row || !fy) return out;
  // side is dir turned a quarter turn, and dir.y is the z component. With dir (1,0), side is
  // (0,1), so a cell with ahead 1 and side -1 from feet x 10.2, z 5.7 lands at x floor(11.2)=11, z
  // floor(4.7)=4.
  const glm::dvec2 side(-dir.y, dir.x);
  for (int i = 0; i < row->cellCount; ++i) {
    const BotBuildCell& c = row->cells[static_cast<std::size_t>(i)];
    // The offset is added in metres and only the sum floored, so a diagonal lands where it points.
    const auto x = floorToCell(feet.x + dir.x * c.ahead + side.x * c.side);
    const auto z = floorToCell(feet.z + dir.y * c.ahead + side.y * c.side);
    const auto y = addChecked(*fy, c.level);
    // One cell that cannot be represented discards the whole list rather than returning part of
    // it.
    if (!x || !y || !z) return {};
    out.emplace_back(*x, *y, *z);
  }
  return out;
}

std::optional<glm::ivec3> firstBuildCell(const World& world, std::span<const glm::ivec3> cells,
                                         const std::function<bool(int, int, int)>& occupied) {
  for (const glm::ivec3& c : cells) {
    if (!world.contains(c.x, c.y, c.z)) continue;
    const BlockId at = world.getBlock(c.x, c.y, c.z);
    if (isSolidBlock(at) || isFluidBlock(at)) continue;
    if (!isSolidBlock(world.getBlock(c.x, c.y - 1, c.z))) continue;
    if (occupied && occupied(c.x, c.y, c.z)) continue;
    return c;
  }
  return std::nullopt;
}

}  // namespace cf
