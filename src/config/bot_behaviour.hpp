// How bots behave between aiming and routing: planning cadence, senses, movement goals, item
// and block use, and how they notice being stuck.
#pragma once

namespace cf {

struct BotBehaviour {
  double planEvery;          // s between asking navigation for a move
  double routeEvery;         // s between route searches
  double mineTimeout;        // s on one cell before a dig is given up
  double hurtMemorySec;      // s a hit counts as "under fire"
  double buildTimeout;       // s a block placement may take
  double buildCooldown;      // s after a build plan ends
  int digBurst;              // cells a forced dig may take
  double digEpisodeCooldown;  // s between forced digs
  double forcedDigSec;       // s a forced dig lasts
  double spreadRadius;       // m: separation reach
  double crowdReject;        // m: a waypoint with somebody this near is crowded
  double healFrac;           // health share under which a medkit is used
  double armorFrac;          // armour share under which a plate is used
  double itemUseCooldown;    // s after starting a use item
  double helpRange;          // m: a hurt ally this near is helped
  double allyHurtFrac;       // health share at which an ally counts as hurt
  double plantWindup;        // s from taking the mine to planting it
  double firstGrenade;       // s before the first grenade of a match
  double firstMine;          // s before the first mine
  double airRange;           // m: helicopters engaged within
  double airHold;            // a helicopter this much nearer than the ground target wins
  double airPauseMin;        // s between bursts at aircraft
  double airPauseMax;
  double groundPauseMin;     // s between bursts at bodies
  double groundPauseMax;
  double burstUnit;          // s of trigger per round of the grade's burst length
  double seekRange;          // m: loot crates sought within
  double crateReached;       // m
  double lootRetryMin;       // s after a failed loot search
  double lootRetryMax;
  double dropSeekRange;      // m: dropped items sought within
  double sightRange;         // m
  double hearingRange;       // m of gunfire heard (times the shot's range factor)
  double hearingMemory;      // s a heard shot is remembered
  double hurtContactMemory;  // s the place of whoever hurt the bot is remembered
  int maxContacts;
  double waypointReached;    // m
  double holdRadius;         // m around an arrived goal a bot stands in
  double holdRadiusMin;
  double idleReset;          // s without a move key before a free-for-all bot re-plans
  double lastSeenForget;     // m: a last seen position this near is dropped
  double contactSkipAhead;   // m: contacts this near the line to the waypoint are skipped
  double contactFlankMin;    // m back from a contact its flank point lies
  double contactFlankMax;
  double contactReplace;     // m: a flank point nearer the goal than this changes nothing
  double flankAngle;         // rad between flank offsets
  double strafeMin;          // s between strafe side changes
  double strafeMax;
  double advanceBeyond;      // m: a farther target is closed on
  double advanceBy;
  double backOffUnder;       // m: a nearer target is backed away from
  double backOffBy;
  double backOffSlide;
  double strafeBy;
  double adsBeyond;          // m
  double grenadeMin;         // m: grenades thrown at targets between these
  double grenadeMax;
  double grenadeChance;      // per second
  double grenadeWindup;      // s from taking the grenade to the throw
  double grenadeCooldownMin;
  double grenadeCooldownMax;
  double meleeRange;         // m
  double meleeChance;        // per second
  double launcherBeyond;     // m
  double longGunBeyond;      // m
  double primaryBeyond;      // m
  double airLongGunBeyond;   // m
  double reloadLowRounds;    // a magazine under this may be topped up in a fight
  double reloadLowChance;    // per second
  double idleReloadUnder;    // rounds under which an idle bot reloads
  double digNearTarget;      // m: no digging with an engaged target this near
  double digSightTarget;     // m: nor with one this near in sight
};

inline constexpr BotBehaviour kBotBehaviour = {
    .planEvery = 0.2,
    .routeEvery = 0.45,
    .mineTimeout = 2.4,
    .hurtMemorySec = 1.4,
    .buildTimeout = 0.9,
    .buildCooldown = 1.8,
    .digBurst = 3,
    .digEpisodeCooldown = 10,
    .forcedDigSec = 2.5,
    .spreadRadius = 7,
    .crowdReject = 5.5,
    .healFrac = 0.45,
    .armorFrac = 0.25,
    .itemUseCooldown = 1.5,
    .helpRange = 26,
    .allyHurtFrac = 0.6,
    .plantWindup = 0.55,
    .firstGrenade = 5,
    .firstMine = 14,
    .airRange = 55,
    .airHold = 1.25,
    .airPauseMin = 0.55,
    .airPauseMax = 1.45,
    .groundPauseMin = 0.15,
    .groundPauseMax = 0.5,
    .burstUnit = 0.12,
    .seekRange = 45,
    .crateReached = 1.6,
    .lootRetryMin = 1.5,
    .lootRetryMax = 4,
    .dropSeekRange = 34,
    .sightRange = 90,
    .hearingRange = 62,
    .hearingMemory = 7,
    .hurtContactMemory = 11,
    .maxContacts = 6,
    .waypointReached = 1.8,
    .holdRadius = 5.5,
    .holdRadiusMin = 1.2,
    .idleReset = 15,
    .lastSeenForget = 4,
    .contactSkipAhead = 6,
    .contactFlankMin = 12,
    .contactFlankMax = 20,
    .contactReplace = 6,
    .flankAngle = 1.05,
    .strafeMin = 0.5,
    .strafeMax = 1.4,
    .advanceBeyond = 24,
    .advanceBy = 6,
    .backOffUnder = 7,
    .backOffBy = 4,
    .backOffSlide = 3,
    .strafeBy = 5,
    .adsBeyond = 20,
    .grenadeMin = 14,
    .grenadeMax = 30,
    .grenadeChance = 0.6,
    .grenadeWindup = 0.45,
    .grenadeCooldownMin = 9,
    .grenadeCooldownMax = 16,
    .meleeRange = 2.2,
    .meleeChance = 2.5,
    .launcherBeyond = 22,
    .longGunBeyond = 30,
    .primaryBeyond = 10,
    .airLongGunBeyond = 22,
    .reloadLowRounds = 3,
    .reloadLowChance = 0.4,
    .idleReloadUnder = 2,
    .digNearTarget = 14,
    .digSightTarget = 45,
};

// Where bots go when they have nowhere better: waypoints toward enemies, sectors of the map and
// random columns.
struct BotWaypoints {
  double enemyChance;    // share of waypoints aimed at an enemy
  double allyPenalty;    // m added per ally nearer to that enemy
  double flankShort;     // m short of the enemy the flank point lies
  int edgeMin;           // enemy points clamped to [edgeMin, size − edgeMax]
  int edgeMax;
  int surfaceMin;        // a waypoint's surface above this
  int surfaceBelowTop;   // and below height − this
  int sectors;           // per axis
  double sectorEvery;    // s a bot keeps to one sector
  double sectorInMin;    // share across a sector
  double sectorInMax;
  int sectorEdgeMin;
  int sectorEdgeMax;
  int randomTries;
  int randomEdgeMin;
  int randomEdgeMax;
  int fallbackHeight;
};

inline constexpr BotWaypoints kBotWaypoints = {
    .enemyChance = 0.7,
    .allyPenalty = 26,
    .flankShort = 16,
    .edgeMin = 4,
    .edgeMax = 5,
    .surfaceMin = 2,
    .surfaceBelowTop = 6,
    .sectors = 4,
    .sectorEvery = 22,
    .sectorInMin = 0.2,
    .sectorInMax = 0.8,
    .sectorEdgeMin = 5,
    .sectorEdgeMax = 6,
    .randomTries = 12,
    .randomEdgeMin = 6,
    .randomEdgeMax = 7,
    .fallbackHeight = 12,
};

// How a walking bot notices it is stuck and what it does about it.
struct BotStuckRules {
  double checkEvery;     // s between comparisons with the earlier position
  double movedLess;      // m: less than this is not moving
  double movedFar;       // m: more than this also resets escapes and sidesteps
  int countCap;
  int jumpAt;
  double jumpCooldown;
  int recordFrom;
  int heavyFrom;
  double recordLight;
  double recordHeavy;
  double banSec;
  int escapeFrom;
  int escapesMax;
  double escapeSec;
  double escapeRecord;
  int rewaypointFrom;
  int sidestepFrom;
  int sidestepsMax;
  double sidestepMin;     // m
  double sidestepMax;
  double sidestepAngle;   // rad
  double sidestepSec;
  double sidestepBan;
  double progressGain;    // m closer than the best that counts as progress
  double goalMoved;       // m a goal may move before the best distance restarts
  int forcedDigAt;        // checks without progress
  int giveUpAt;           // checks without progress before a goal of its own choosing is dropped
  double forcedDigRecord;
  double stuckWindow;     // s the reported stuck share looks back over
  double stuckProgress;   // m toward the goal within that window
};

inline constexpr BotStuckRules kBotStuck = {
    .checkEvery = 0.6,
    .movedLess = 0.3,
    .movedFar = 1.2,
    .countCap = 12,
    .jumpAt = 2,
    .jumpCooldown = 0.9,
    .recordFrom = 3,
    .heavyFrom = 5,
    .recordLight = 0.2,
    .recordHeavy = 0.5,
    .banSec = 4,
    .escapeFrom = 4,
    .escapesMax = 3,
    .escapeSec = 1.2,
    .escapeRecord = 0.6,
    .rewaypointFrom = 6,
    .sidestepFrom = 5,
    .sidestepsMax = 3,
    .sidestepMin = 7,
    .sidestepMax = 11,
    .sidestepAngle = 1.22,
    .sidestepSec = 1.6,
    .sidestepBan = 3,
    .progressGain = 0.5,
    .goalMoved = 3,
    .forcedDigAt = 4,
    .giveUpAt = 8,
    .forcedDigRecord = 0.6,
    .stuckWindow = 3,
    .stuckProgress = 0.5,
};

}  // namespace cf
