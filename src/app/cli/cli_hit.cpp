/*
 * Parses the hit subcommand's arguments and works out the damage of one pellet or one swing from
 * the weapon table and the combat rules. Options are read first. Then the weapon, the distance and
 * the zone are checked in that order, and each failure returns a refusal. Melee weapons go through
 * their reach and the behind flag. Hitscan weapons go through the shared hitscan range and
 * per-pellet damage, and laser rows are first turned into their shot row.
 */
#include "app/cli/cli_hit.hpp"

#include <cmath>
#include <optional>

#include "combat/hit_rules.hpp"
#include "combat/hit_zone.hpp"
#include "combat/hitscan.hpp"
#include "combat/melee.hpp"
#include "config/weapons.hpp"
#include "core/js_number.hpp"

namespace cf {

CliResult cmdHit(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  bool helmet = false;
  bool behind = false;
  for (const std::string& a : args) {
    // Each flag is accepted once. A second --helmet fails both flag tests and falls into the
    // refusal that catches any other word starting with "--".
    if (a == "--helmet" && !helmet) helmet = true;
    else if (a == "--behind" && !behind) behind = true;
    else if (a.rfind("--", 0) == 0) return cliRefusal("hit: unknown or repeated option " + cliQuoted(a));
    else positional.push_back(a);
  }
  if (positional.size() != 3)
    return cliRefusal("hit takes WEAPON DISTANCE ZONE [--helmet] [--behind] (try: cairnfall help)");

  const WeaponRow* found = findWeapon(positional[0]);
  if (!found) return cliRefusal("hit: unknown weapon " + cliQuoted(positional[0]));
  const double distance = parseJsNumber(positional[1]);
  // Empty text is refused on its own, whatever parseJsNumber makes of it. NaN, infinities and
  // negative distances are refused as well.
  if (positional[1].empty() || !std::isfinite(distance) || distance < 0)
    return cliRefusal("hit: DISTANCE must be a finite number of metres, 0 or more");
  const std::optional<HitZone> zone = hitZoneFromName(positional[2]);
  if (!zone) return cliRefusal("hit: ZONE must be head, torso, arms or legs");

  if (isMeleeRow(*found)) {
    if (*zone != HitZone::torso) return cliRefusal("hit: a melee swing always lands on the torso");
    // The reach test is inclusive. For example, with a reach of 2, a distance of 2 still hits and
    // 2.5 gives 0.
    const int damage = distance <= meleeReach(*found) ? meleeDamage(*found, behind) : 0;
    return {0, std::to_string(damage) + "\n", ""};
  }
  if (!found->hitscan) return cliRefusal("hit: " + positional[0] + " does its damage by projectile or blast");
  if (behind) return cliRefusal("hit: --behind is for melee weapons");
  const WeaponRow row = found->kind == "laser" ? laserShotRow(*found) : *found;
  const int damage = distance <= kHitRules.hitscanRange ? pelletDamage(row, distance, *zone, helmet) : 0;
  return {0, std::to_string(damage) + "\n", ""};
}

}  // namespace cf
