/*
 * Chooses where a body respawns. pickSpawn works down a chain: scored map sites through
 * smartSpawn, the own objective end, a spot near the own flag, a spot near a tower-defence base,
 * the best random open column, the input's centre, and finally the middle column. scoreSites adds
 * weighted terms for each site: distance from threats, distance from the threat centroid, lying
 * off the centroid–anchor line, corners when there is no anchor, distance from the previous site,
 * spacing from allies and closeness to the own end. smartSpawn adds a small random tie-break and
 * returns the best-ranked site that has a standable column.
 */
#include "game/spawning.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "config/match_envelope.hpp"
#include "config/spawning.hpp"
#include "core/det_math.hpp"
#include "core/js_number.hpp"
#include "world/blocks.hpp"
#include "world/cell_coord.hpp"

namespace cf {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

// Distances ignore height; only x and z count.
double flatDistance(const glm::dvec3& a, const glm::dvec3& b) { return detHypot(a.x - b.x, a.z - b.z); }

// Nearest of `others` to p, or nothing when there are none.
std::optional<double> nearest(const glm::dvec3& p, std::span<const glm::dvec3> others) {
  std::optional<double> best;
  for (const glm::dvec3& o : others) {
    const double d = flatDistance(p, o);
    if (!best || d < *best) best = d;
  }
  return best;
}

// The floor of 1 keeps the divisions by the diagonal finite on a zero-sized world.
double mapDiagonal(const World& world) { return std::max(1.0, detHypot(world.sx(), world.sz())); }

// Team 1 holds the second of a pair of ends; every other side the first.
std::size_t ownEndIndex(int team) { return team == 1 ? 1 : 0; }

// The spot on column (cx, cz): its centre, one cell above the surface.
glm::dvec3 columnSpot(const World& world, int cx, int cz) {
  return {cx + 0.5, world.surfaceY(cx + 0.5, cz + 0.5) + 1, cz + 0.5};
}

// The column of a point in metres, or nothing for a point no map holds.
std::optional<std::pair<int, int>> columnOf(double x, double z) {
  const auto cx = floorToCell(x);
  const auto cz = floorToCell(z);
  // A point outside what floorToCell accepts on either axis yields no column.
  if (!cx || !cz) return std::nullopt;
  return std::pair{*cx, *cz};
}

bool standsAbove(const World& world, int cx, int cz, double maxStep, int arenaFloorY) {
  // A column must pass safeStand at this step limit and have its surface at or above the arena
  // floor.
  return world.safeStand(cx + 0.5, cz + 0.5, maxStep) && world.surfaceY(cx + 0.5, cz + 0.5) >= arenaFloorY;
}

std::optional<glm::dvec3> ownEnd(const SpawnInput& in) {
  if (!in.teams) return std::nullopt;
  // Only exactly two objective sites or flag homes form a pair of ends; objective sites are
  // checked first.
  if (in.objectiveSites.size() == 2) return in.objectiveSites[ownEndIndex(in.team)];
  if (in.flagHomes.size() == 2) return in.flagHomes[ownEndIndex(in.team)];
  return std::nullopt;
}

std::vector<glm::dvec3> contestedPoints(const SpawnInput& in) {
  // Explicit contested points come first, then the enemy end, then the bases, which may be empty.
  if (!in.contested.empty()) return in.contested;
  if (in.teams) {
    const std::size_t enemy = 1 - ownEndIndex(in.team);
    if (in.objectiveSites.size() == 2) return {in.objectiveSites[enemy]};
    if (in.flagHomes.size() == 2) return {in.flagHomes[enemy]};
  }
  return in.bases;
}

// A dry standing spot: the column centre one above the surface, when that is above the lowest
// feet height and the surface block is neither air nor a fluid.
std::optional<glm::dvec3> dryStandingSpot(const World& world, const glm::dvec3& at) {
  const auto col = columnOf(at.x, at.z);
  if (!col) return std::nullopt;
  const auto [cx, cz] = *col;
  const int s = world.surfaceY(cx + 0.5, cz + 0.5);
  const BlockId top = world.getBlock(cx, s, cz);
  // s + 1 is the feet height of the spot. A surface of air or fluid is not a dry place to stand.
  if (s + 1 <= kSpawnRules.dryMinFeet || top == AIR || isFluidBlock(top)) return std::nullopt;
  return columnSpot(world, cx, cz);
}

std::optional<glm::dvec3> nearOwnFlag(const World& world, const SpawnInput& in, const RandomSource& random) {
  const glm::dvec3& home = in.flagHomes[ownEndIndex(in.team)];
  std::optional<glm::dvec3> best;
  double bestValue = 0;
  // Keeps the candidate whose nearest threat is farthest away. Without threats every candidate
  // scores noneNear, and since later ones must be strictly better, the first valid one wins.
  for (int i = 0; i < kSpawnRules.flagTries; ++i) {
    const double a = random() * kTau;
    const double r = kSpawnRules.flagRadiusMin + random() * (kSpawnRules.flagRadiusMax - kSpawnRules.flagRadiusMin);
    const auto col = columnOf(home.x + detCos(a) * r, home.z + detSin(a) * r);
    if (!col) continue;
    const auto [cx, cz] = *col;
    const int s = world.surfaceY(cx + 0.5, cz + 0.5);
    if (s < kSpawnRules.flagMinSurface || s < in.arenaFloorY) continue;
    // The two cells above the surface must be air, to leave room for a standing body.
    if (world.getBlock(cx, s + 1, cz) != AIR || world.getBlock(cx, s + 2, cz) != AIR) continue;
    if (isFluidBlock(world.getBlock(cx, s, cz))) continue;
    const glm::dvec3 spot = columnSpot(world, cx, cz);
    const double value = nearest(spot, in.threats).value_or(kSpawnRules.noneNear);
    if (!best || value > bestValue) {
      best = spot;
      bestValue = value;
    }
  }
  return best;
}

std::optional<glm::dvec3> nearBase(const World& world, const SpawnInput& in, const RandomSource& random) {
  // Callers must pass a non-empty bases list. The min covers a draw of exactly 1; with 3 bases, a
  // draw of 0.7 gives floor(2.1) = 2.
  const auto pick = static_cast<std::size_t>(std::floor(random() * static_cast<double>(in.bases.size())));
  const glm::dvec3& base = in.bases[std::min(pick, in.bases.size() - 1)];
  // Unlike anywhere, the first column that stands is taken, with no scoring.
  for (const double step : kSpawnRules.stepLimits) {
    for (int i = 0; i < kSpawnRules.baseTries; ++i) {
      const double a = random() * kTau;
      const double r = kSpawnRules.baseRadiusMin + random() * (kSpawnRules.baseRadiusMax - kSpawnRules.baseRadiusMin);
      const auto col = columnOf(base.x + detCos(a) * r, base.z + detSin(a) * r);
      if (col && standsAbove(world, col->first, col->second, step, in.arenaFloorY)) {
        return columnSpot(world, col->first, col->second);
      }
    }
  }
  return std::nullopt;
}

std::optional<glm::dvec3> anywhere(const World& world, const SpawnInput& in, const RandomSource& random) {
  std::vector<glm::dvec3> others = in.threats;
  // Allies count as well as threats, so the pick keeps away from every other body.
  others.insert(others.end(), in.allies.begin(), in.allies.end());
  // Columns from the inset to size − inset − 1, both ends included.
  const auto column = [&](int size) {
    const double lo = kSpawnRules.anywhereInset;
    const double hi = size - kSpawnRules.anywhereInset - 1;
    // With an inset of 2 and a size of 64, lo is 2 and hi is 61, so the column is floor(2 + r ×
    // 60), from 2 to 61.
    return static_cast<int>(std::floor(lo + random() * (hi - lo + 1)));
  };
  for (const double step : kSpawnRules.stepLimits) {
    std::optional<glm::dvec3> best;
    double bestValue = 0;
    for (int i = 0; i < kSpawnRules.anywhereTries; ++i) {
      const int cx = column(world.sx());
      const int cz = column(world.sz());
      if (!standsAbove(world, cx, cz, step, in.arenaFloorY)) continue;
      const glm::dvec3 spot = columnSpot(world, cx, cz);
      const double value = nearest(spot, others).value_or(kSpawnRules.noneNear);
      if (!best || value > bestValue) {
        best = spot;
        bestValue = value;
      }
    }
    // A looser step limit is tried only when no column passed at the stricter one.
    if (best) return best;
  }
  return std::nullopt;
}

}  // namespace

SpawnCrowd spawnCrowd(std::span<const BodyPlace> bodies, int selfId, int selfTeam, bool modeHasTeams) {
  SpawnCrowd crowd;
  for (const BodyPlace& b : bodies) {
    // Self and dead bodies are skipped. Without teams, every other body is a threat.
    if (b.id == selfId || !b.alive) continue;
    if (modeHasTeams && b.team == selfTeam) {
      crowd.allies.push_back(b.pos);
    } else {
      crowd.threats.push_back(b.pos);
    }
  }
  return crowd;
}

double SiteScore::score() const {
  // A site too close to a threat drops to blockedScore, whatever its other terms.
  if (tooClose) return kSpawnRules.blockedScore;
  return safety + oppose + parallel + corners + fresh + spread + own;
}

std::vector<SiteScore> scoreSites(const World& world, const SpawnInput& in) {
  const double diagonal = mapDiagonal(world);
  const double half = diagonal / 2;

  std::optional<glm::dvec3> centroid;
  if (!in.threats.empty()) {
    glm::dvec3 sum{0};
    for (const glm::dvec3& t : in.threats) sum += t;
    centroid = sum / static_cast<double>(in.threats.size());
  }
  const std::optional<glm::dvec3> own = ownEnd(in);
  const std::vector<glm::dvec3> contested = contestedPoints(in);
  // The anchor is the contested point nearest the threat centroid, or the first one when there are
  // no threats.
  std::optional<glm::dvec3> anchor;
  if (!contested.empty()) {
    anchor = contested.front();
    if (centroid) {
      double best = flatDistance(contested.front(), *centroid);
      for (const glm::dvec3& c : contested) {
        const double d = flatDistance(c, *centroid);
        if (d < best) {
          best = d;
          anchor = c;
        }
      }
    }
  }
  const glm::dvec3 corners[] = {{0, 0, 0}, {world.sx(), 0, 0}, {0, 0, world.sz()}, {world.sx(), 0, world.sz()}};

  const SpawnWeights& w = kSpawnWeights;
  const SpawnRules& r = kSpawnRules;
  std::vector<SiteScore> out;
  for (std::size_t i = 0; i < in.sites.size(); ++i) {
    const glm::dvec3& site = in.sites[i];
    // Sites under the arena floor are dropped, but s.site keeps each site's index in in.sites.
    if (world.surfaceY(site.x, site.z) < in.arenaFloorY) continue;
    SiteScore s{.site = i};
    const std::optional<double> threat = nearest(site, in.threats);
    s.tooClose = threat && *threat < r.tooClose;
    // Safety is full at safetyRange or beyond, and also when there are no threats.
    s.safety = w.safety * (threat ? std::min(1.0, *threat / r.safetyRange) : 1.0);
    if (centroid) {
      s.oppose = w.oppose * flatDistance(site, *centroid) / diagonal;
      if (anchor) {
        const double ax = anchor->x - centroid->x, az = anchor->z - centroid->z;
        const double bx = site.x - anchor->x, bz = site.z - anchor->z;
        const double la = detHypot(ax, az), lb = detHypot(bx, bz);
        // The term is w.parallel × (1 − |cos|) of the angle between centroid→anchor and
        // anchor→site. With the centroid at (0,0), the anchor at (10,0) and the site at (10,5),
        // the cosine is 0 and the whole weight applies.
        if (la > 0 && lb > 0) s.parallel = w.parallel * (1 - std::abs((ax * bx + az * bz) / (la * lb)));
      }
    }
    if (!anchor) {
      // corners always has four entries, so nearest returns a value. Only sites within half the
      // diagonal of a corner gain from it.
      const double corner = 1 - *nearest(site, corners) / half;
      if (corner > 0) s.corners = w.corners * corner;
    }
    if (in.previousSite) s.fresh = w.fresh * std::min(1.0, flatDistance(site, *in.previousSite) / r.freshRange);
    if (const std::optional<double> ally = nearest(site, in.allies)) {
      s.spread = w.spread * std::min(1.0, *ally / r.spreadRange);
    }
    // Own-end pull falls off linearly to zero at half the diagonal.
    if (own) s.own = w.own * std::max(0.0, 1 - flatDistance(site, *own) / half);
    out.push_back(s);
  }
  return out;
}

std::optional<glm::dvec3> siteStandingSpot(const World& world, const glm::dvec3& site, int arenaFloorY) {
  const auto col = columnOf(site.x, site.z);
  if (!col) return std::nullopt;
  const auto [cx, cz] = *col;
  // The site's own column is tried at each step limit in turn. The ring around it is tried only at
  // the first limit.
  for (const double step : kSpawnRules.stepLimits) {
    if (standsAbove(world, cx, cz, step, arenaFloorY)) return columnSpot(world, cx, cz);
  }
  for (int k = 0; k < kSpawnRules.ringPoints; ++k) {
    const double a = k * kTau / kSpawnRules.ringPoints;
    const int x = cx + static_cast<int>(jsRound(detCos(a) * kSpawnRules.ringRadius));
    const int z = cz + static_cast<int>(jsRound(detSin(a) * kSpawnRules.ringRadius));
    if (standsAbove(world, x, z, kSpawnRules.stepLimits[0], arenaFloorY)) return columnSpot(world, x, z);
  }
  return std::nullopt;
}

std::optional<SpawnChoice> smartSpawn(const World& world, const SpawnInput& in, const RandomSource& random) {
  struct Ranked {
    std::size_t site;
    double score;
  };
  std::vector<Ranked> ranked;
  for (const SiteScore& s : scoreSites(world, in)) {
    ranked.push_back({s.site, s.score() + random() * kSpawnRules.tieBreak});
  }
  // Sorts highest score first; stable_sort keeps input order for equal scores.
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.score > b.score; });
  // A site without a standing spot passes to the next-ranked one. Too-close sites remain
  // candidates, ranked at blockedScore.
  for (const Ranked& r : ranked) {
    const glm::dvec3& site = in.sites[r.site];
    if (const std::optional<glm::dvec3> spot = siteStandingSpot(world, site, in.arenaFloorY)) {
      return SpawnChoice{.pos = *spot, .site = site};
    }
  }
  return std::nullopt;
}

SpawnChoice pickSpawn(const World& world, const SpawnInput& in, const RandomSource& random) {
  if (!in.sites.empty()) {
    if (std::optional<SpawnChoice> scored = smartSpawn(world, in, random)) return *scored;
  }
  if (in.teams && in.objectiveSites.size() == 2) {
    // The own objective end is used without any scoring, when its column is dry.
    if (auto spot = dryStandingSpot(world, in.objectiveSites[ownEndIndex(in.team)])) return {.pos = *spot};
  }
  if (in.teams && in.flagHomes.size() == 2) {
    if (auto spot = nearOwnFlag(world, in, random)) return {.pos = *spot};
  }
  if (in.towerDefence && !in.bases.empty()) {
    if (auto spot = nearBase(world, in, random)) return {.pos = *spot};
  }
  if (auto spot = anywhere(world, in, random)) return {.pos = *spot};
  if (in.centre) return {.pos = *in.centre};
  // Last resort: the middle column, with y raised to 0 if the surface gives less.
  const int cx = world.sx() / 2, cz = world.sz() / 2;
  glm::dvec3 spot = columnSpot(world, cx, cz);
  spot.y = std::max(0.0, spot.y);
  return {.pos = spot};
}

// A banked revive skips the respawn delay.
double respawnDelayFor(bool bankedRevive) { return bankedRevive ? 0 : kMatch.respawnDelay; }

}  // namespace cf
