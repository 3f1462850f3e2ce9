// Which loot a bot goes out of its way for: everything except what it cannot use now.
#pragma once

#include <string_view>

namespace cf {

// What the bot has and needs.
struct LootNeeds {
  bool bankMode = false;  // diamonds are worth carrying
  int gearMask = 0;       // worn gear, as the wire's gear-mask bits
  double health = 100, maxHealth = 100;
  int plates = 0;
  double armor = 0, maxArmor = 0;
  int rockets = 0;  // launcher rockets
  bool stimRunning = false;
  int stoneBlocks = 0;
};

// Whether a crate of loot `kind` is worth fetching.
bool lootWanted(std::string_view kind, const LootNeeds& n);

}  // namespace cf
