// Spawning: where a (re)spawning body is placed (scored spawn sites, then the fallbacks of each
// mode) and how long the dead wait. Pure: the match hands in what it knows as plain data.
#pragma once

#include <cstddef>
#include <functional>
#include <glm/vec3.hpp>
#include <optional>
#include <span>
#include <vector>

#include "world/world.hpp"

namespace cf {

// A number in [0, 1) per call: the spawn choice's tie-breaks and random tries.
using RandomSource = std::function<double()>;

// One body of the match as the spawn choice sees it.
struct BodyPlace {
  int id = 0;
  int team = 0;
  bool alive = true;
  glm::dvec3 pos{0};
};

// Threats: every other living body that is not a team-mate (without teams, every other living
// body, residents and hostiles included). Allies: living team-mates, in team modes only.
struct SpawnCrowd {
  std::vector<glm::dvec3> threats = {};
  std::vector<glm::dvec3> allies = {};
};
SpawnCrowd spawnCrowd(std::span<const BodyPlace> bodies, int selfId, int selfTeam, bool modeHasTeams);

// What the match knows when a body (re)spawns. Positions are feet (x, y, z); only x and z count.
struct SpawnInput {
  int team = 0;                          // the spawning body's side
  bool teams = false;                    // the mode has teams
  bool towerDefence = false;             // "td"
  std::vector<glm::dvec3> sites = {};    // spawn points: column centres one above the spawn cells
  std::vector<glm::dvec3> threats = {};  // see spawnCrowd
  std::vector<glm::dvec3> allies = {};
  std::vector<glm::dvec3> objectiveSites = {};  // none, or two: site 0 team 0's, site 1 team 1's
  std::vector<glm::dvec3> flagHomes = {};       // none, or two, by team
  std::vector<glm::dvec3> contested = {};       // domination points and hardpoint hills
  std::vector<glm::dvec3> bases = {};           // standing bases only
  std::optional<glm::dvec3> previousSite = {};  // the site this body last spawned at
  int arenaFloorY = -1;                         // nothing stands below it; -1 on open maps
  // The last resort (the match's standing spot at the map centre); without it, the centre
  // column one cell above its surface.
  std::optional<glm::dvec3> centre = {};
};

// One site's score, term by term: each weighted term as added, 0 where it does not apply.
struct SiteScore {
  std::size_t site = 0;  // index into SpawnInput::sites
  double safety = 0;
  double oppose = 0;
  double parallel = 0;
  double corners = 0;
  double fresh = 0;
  double spread = 0;
  double own = 0;
  bool tooClose = false;  // a threat nearer than kSpawnRules.tooClose
  // The blocked score when too close, else the sum of the terms.
  double score() const;
};

// Every site whose surface is not below the arena floor, in site order.
std::vector<SiteScore> scoreSites(const World& world, const SpawnInput& in);

// Where a body stands for a site: the site's column (step limit 2, then 6; not below the arena
// floor), else the first of the 8 ring cells 3 m around it. Column centre one cell above the
// surface.
std::optional<glm::dvec3> siteStandingSpot(const World& world, const glm::dvec3& site, int arenaFloorY);

struct SpawnChoice {
  glm::dvec3 pos{0};  // feet
  // The scored site used, to remember as the body's previous site; nothing from a fallback.
  std::optional<glm::dvec3> site = {};
};

// The scored sites, best first (each score plus a random tie-break below one millionth), placed
// at the first that has a standing spot. Nothing when no site has one.
std::optional<SpawnChoice> smartSpawn(const World& world, const SpawnInput& in, const RandomSource& random);

// The spawn of a (re)spawning body: scored sites, then the own objective site, the own flag, a
// tower-defence base, the best of random columns anywhere, and last the map centre.
SpawnChoice pickSpawn(const World& world, const SpawnInput& in, const RandomSource& random);

// Seconds a dead body waits: none with a banked revive (which this respawn spends).
double respawnDelayFor(bool bankedRevive);

}  // namespace cf
