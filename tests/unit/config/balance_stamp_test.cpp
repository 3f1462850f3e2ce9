/*
 * Tests the balance stamp, which is a "key=value; …" text built from the game's balance tables. It
 * also tests the stamp's parser and formatter, its 8-hex-digit hash, and the RULESET summary line
 * that ends in that hash. The published key list is kept as text and expanded into full keys,
 * which must match the stamp's entries exactly and in order. Sampled values fix how each kind of
 * value is spelled. Parser cases show how loose text is tidied or dropped, and hash cases show
 * that any single value change reaches the hash and the ruleset line. The last tests require a
 * noted group for every key prefix and check a separate flag stamp.
 */
#include "config/balance_stamp.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace cf {
namespace {

// The published key list, as runs of one group: "- group (count): suffix, suffix, … suffix."
constexpr std::string_view kPublishedKeyRuns = R"(
- mode (124): ffa.teams, ffa.teamSize, ffa.killTarget, ffa.durationSec, tdm.teams, tdm.teamSize,
    tdm.killTarget, tdm.durationSec, ctf.teams, ctf.teamSize, ctf.killTarget, ctf.durationSec,
    bb.teams, bb.teamSize, bb.killTarget, bb.durationSec, hardpoint.teams, hardpoint.teamSize,
    hardpoint.killTarget, hardpoint.durationSec, domination.teams, domination.teamSize,
    domination.killTarget, domination.durationSec, td.teams, td.teamSize, td.killTarget,
    td.durationSec, lights.teams, lights.teamSize, lights.killTarget, lights.durationSec,
    ffa.retired, tdm.retired, ctf.retired, bb.retired, hardpoint.retired, domination.retired,
    td.retired, lights.retired, payload.retired, snd.retired, breaker.retired, ctf.capturesToWin,
    ctf.maxSeparation, ctf.pickupRadius, ctf.captureRadius, ctf.dropReturn, ctf.carrierSpeedMul,
    ctf.requireOwnFlagHome, bb.target, bb.veins, bb.dropPerDeath, bb.dropLifetime, bb.pingRange,
    bb.botSeekRange, td.rounds, td.roundSec, td.intermissionSec, td.baseHp, td.baseRadius,
    td.drainPerSec, td.hostileHp, td.spawnInterval, td.maxAlive, td.waveTotal, lights.arenaSize,
    lights.gridMax, lights.baseLevelSec, lights.minLevelSec, lights.clearBonusSec,
    lights.killBonusSec, lights.maxAlive, lights.dropChance, payload.speedPerEscort, payload.radius,
    payload.baseSec, payload.checkpointBonusSec, payload.checkpoints, payload.defenderBlocksPerKill,
    hardpoint.target, hardpoint.warnSec, hardpoint.activeSec, hardpoint.contestGrace,
    hardpoint.sizeX, hardpoint.startingTokens, domination.target, domination.tickSec,
    domination.lockMul, domination.captureSec, domination.neutralizeSec,
    domination.extraPlayerBonus, domination.insetReach, domination.flankFrac, domination.flankMax,
    domination.midFrac, domination.edgeInset, domination.minSeparationFrac, domination.minTiltFrac,
    domination.maxContest, domination.sizeX, domination.sizeZ, domination.zoneSize,
    domination.beamHeight, domination.spawnInset, domination.captureBlocks,
    domination.defenseBlocks, domination.startingTokens, domination.alerts, snd.roundsToWin,
    snd.roundSec, snd.prepSec, snd.fuseSec, snd.plantSec, snd.defuseSec, snd.prepBlocks,
    breaker.coreHp, breaker.bulletDamage, breaker.blastDamage, breaker.drillDps, breaker.drillRange,
    breaker.buildSec, breaker.buildBlocks, breaker.plateBlocks.
- wpn (175): knife.dmg, knife.hs, knife.rate, knife.mag, knife.reserve, pistol.dmg, pistol.hs,
    pistol.rate, pistol.mag, pistol.reserve, shotgun.dmg, shotgun.hs, shotgun.rate, shotgun.mag,
    shotgun.reserve, sniper.dmg, sniper.hs, sniper.rate, sniper.mag, sniper.reserve, grenade.dmg,
    grenade.hs, grenade.rate, grenade.mag, grenade.reserve, rocket.dmg, rocket.hs, rocket.rate,
    rocket.mag, rocket.reserve, blocks.dmg, blocks.hs, blocks.rate, blocks.mag, blocks.reserve,
    smg.dmg, smg.hs, smg.rate, smg.mag, smg.reserve, bow.dmg, bow.hs, bow.rate, bow.mag,
    bow.reserve, sword.dmg, sword.hs, sword.rate, sword.mag, sword.reserve, pickaxe.dmg, pickaxe.hs,
    pickaxe.rate, pickaxe.mag, pickaxe.reserve, hammer.dmg, hammer.hs, hammer.rate, hammer.mag,
    hammer.reserve, machete.dmg, machete.hs, machete.rate, machete.mag, machete.reserve,
    greatsword.dmg, greatsword.hs, greatsword.rate, greatsword.mag, greatsword.reserve, axe.dmg,
    axe.hs, axe.rate, axe.mag, axe.reserve, shovel.dmg, shovel.hs, shovel.rate, shovel.mag,
    shovel.reserve, carbine.dmg, carbine.hs, carbine.rate, carbine.mag, carbine.reserve,
    crossbow.dmg, crossbow.hs, crossbow.rate, crossbow.mag, crossbow.reserve, hoe.dmg, hoe.hs,
    hoe.rate, hoe.mag, hoe.reserve, rifle.dmg, rifle.hs, rifle.rate, rifle.mag, rifle.reserve,
    burst.dmg, burst.hs, burst.rate, burst.mag, burst.reserve, glock.dmg, glock.hs, glock.rate,
    glock.mag, glock.reserve, magnum.dmg, magnum.hs, magnum.rate, magnum.mag, magnum.reserve,
    doublebarrel.dmg, doublebarrel.hs, doublebarrel.rate, doublebarrel.mag, doublebarrel.reserve,
    autoshotgun.dmg, autoshotgun.hs, autoshotgun.rate, autoshotgun.mag, autoshotgun.reserve,
    dmr.dmg, dmr.hs, dmr.rate, dmr.mag, dmr.reserve, railgun.dmg, railgun.hs, railgun.rate,
    railgun.mag, railgun.reserve, molotov.dmg, molotov.hs, molotov.rate, molotov.mag,
    molotov.reserve, sticky.dmg, sticky.hs, sticky.rate, sticky.mag, sticky.reserve, landmine.dmg,
    landmine.hs, landmine.rate, landmine.mag, landmine.reserve, minigun.dmg, minigun.hs,
    minigun.rate, minigun.mag, minigun.reserve, gatling.dmg, gatling.hs, gatling.rate, gatling.mag,
    gatling.reserve, laser.dmg, laser.hs, laser.rate, laser.mag, laser.reserve, missiles.dmg,
    missiles.hs, missiles.rate, missiles.mag, missiles.reserve, wolfpack.dmg, wolfpack.hs,
    wolfpack.rate, wolfpack.mag, wolfpack.reserve.
- match (5): maxHealth, respawnDelay, deployHold, resultsDelay, botCount.
- bot (32): recruit.reactionMs, recruit.hp, recruit.slew, recruit.settle, recruit.lead,
    recruit.errNear, recruit.errPerM, recruit.headBias, regular.reactionMs, regular.hp,
    regular.slew, regular.settle, regular.lead, regular.errNear, regular.errPerM, regular.headBias,
    veteran.reactionMs, veteran.hp, veteran.slew, veteran.settle, veteran.lead, veteran.errNear,
    veteran.errPerM, veteran.headBias, hardened.reactionMs, hardened.hp, hardened.slew,
    hardened.settle, hardened.lead, hardened.errNear, hardened.errPerM, hardened.headBias.
- move (3): walk, sprint, jump.
- streak (21): tier1.kills, tier2.kills, tier3.kills, tier4.kills, tier5.kills, tier6.kills,
    missile.maxFlightSec, companion.sec, heli.sec, heli.secPlate, rocket.sec, napalm.sec,
    bunker.radius, bunker.depth, bunker.breachLip, bunker.damage, ender.sec, ender.beamDps,
    jugg.healthMul, jugg.blastResist, jugg.ramDepth.
- strike (8): pad, planeSpeed, planeAltitude, planeClearance, orbitClearance, canisterSpacing,
    planMaxSec, orbitAltitude.
- blast (39): frag.crater, frag.splash, frag.dmg, molotov.crater, molotov.splash, molotov.dmg,
    sticky.crater, sticky.splash, sticky.dmg, mine.crater, mine.splash, mine.dmg, tnt.crater,
    tnt.splash, tnt.dmg, slimeTnt.crater, slimeTnt.splash, slimeTnt.dmg, rocket.crater,
    rocket.splash, rocket.dmg, seeker.crater, seeker.splash, seeker.dmg, heli.crater, heli.splash,
    heli.dmg, heliWreck.crater, heliWreck.splash, heliWreck.dmg, missile.crater, missile.splash,
    missile.dmg, bunker.crater, bunker.splash, bunker.dmg, ender.crater, ender.splash, ender.dmg.
- map (112): grass.structures, grass.kinds, grass.lavaSites, grass.lavaRadius, grass.ponds,
    grass.chests, grass.wall, sand.structures, sand.kinds, sand.lavaSites, sand.lavaRadius,
    sand.ponds, sand.chests, sand.wall, brick.structures, brick.kinds, brick.lavaSites,
    brick.lavaRadius, brick.ponds, brick.chests, brick.wall, slime.structures, slime.kinds,
    slime.lavaSites, slime.lavaRadius, slime.ponds, slime.chests, slime.wall, snow.structures,
    snow.kinds, snow.lavaSites, snow.lavaRadius, snow.ponds, snow.chests, snow.wall,
    stone.structures, stone.kinds, stone.lavaSites, stone.lavaRadius, stone.ponds, stone.chests,
    stone.wall, lava.structures, lava.kinds, lava.lavaSites, lava.lavaRadius, lava.ponds,
    lava.chests, lava.wall, water.structures, water.kinds, water.lavaSites, water.lavaRadius,
    water.ponds, water.chests, water.wall, tunnels.structures, tunnels.kinds, tunnels.lavaSites,
    tunnels.lavaRadius, tunnels.ponds, tunnels.chests, tunnels.wall, nether.structures,
    nether.kinds, nether.lavaSites, nether.lavaRadius, nether.ponds, nether.chests, nether.wall,
    village.structures, village.kinds, village.lavaSites, village.lavaRadius, village.ponds,
    village.chests, village.wall, skycastle.structures, skycastle.kinds, skycastle.lavaSites,
    skycastle.lavaRadius, skycastle.ponds, skycastle.chests, skycastle.wall, end.structures,
    end.kinds, end.lavaSites, end.lavaRadius, end.ponds, end.chests, end.wall, rust.structures,
    rust.kinds, rust.lavaSites, rust.lavaRadius, rust.ponds, rust.chests, rust.wall,
    shipment.structures, shipment.kinds, shipment.lavaSites, shipment.lavaRadius, shipment.ponds,
    shipment.chests, shipment.wall, qubed.structures, qubed.kinds, qubed.lavaSites,
    qubed.lavaRadius, qubed.ponds, qubed.chests, qubed.wall.
- hazard (8): lava.dps, chest.openRadius, chest.items, fall.minDrop, falls.live, lavaQuads,
    chest.portalFlintMul, chest.portalExtraSlots.
- clock (9): twoMin.at, twoMin.final, twoMin.copy, oneMin.at, oneMin.final, oneMin.copy, tenSec.at,
    tenSec.final, tenSec.copy.
- ore (7): ironVeins, goldVeins, depthMin, depthMax, spacing, ironBlock, goldBlock.
- craft (19): headFamilies, stickBlock, logBlocks, woodBlocks, stoneBlocks, ironBlocks, goldBlocks,
    gemBlocks, obsidianBlocks, headRungs, plateMinRank, head.wood, head.log, head.stone, head.iron,
    head.gold, head.gem, head.netherite, head.obsidian.
- skin (10): local, fields, skin.options, headwear.options, hair.options, hairColor.options,
    facial.options, top.options, bottom.options, shoes.options.
- field (8): tnt.triggerRadius, tnt.armDelay, mine.triggerRadius, mine.armDelay, mine.liveSeconds,
    mine.botShare, mine.botPlantMin, mine.botPlantMax.
- special (11): durationSec, laserDps, laserRange, missileCount, missileTurn, missileSeekRange,
    missileLifeSec, wolfPack, wolfHp, slimeTntCrater, seekerCrater.
- field (40): fire.dps, fire.life, fire.burnDps, portal.holdSeconds, portal.perMap,
    portal.randomAbove, cart.maxSpeed, cart.curveSpeedMul, boat.maxSpeed, rail.headroom,
    weather.dayLength, fall.safe, fall.perBlock, fall.maxDamage, trapdoor.openSec,
    trapdoor.rearmSec, torch.range, torch.lightRange, torch.lightIntensity, torch.lightPool,
    skycastle.plateTop, skycastle.fieldY, skycastle.fieldBlock, skycastle.arenaFloorY,
    skycastle.drop, skycastle.trapdoors, weather.stormMaxDrops, maps, civilian.penalty, civilian.hp,
    civilian.walkSpeed, civilian.fleeSpeed, civilian.alarmRange, civilian.panicSec,
    civilian.roamRadius, village.maxVillagers, village.streets, village.streetWidth,
    village.spacing, village.openRatio.
- limb (6): arms.mul, legs.mul, torso.mul, legTop, coreHalf, gear.legsFallMul.
- ammo (7): shock.jamSeconds, shock.unlock, explosive.radius, explosive.damage, explosive.unlock,
    throwPitchMul, throwLoft.
- tool (16): materials, wood.uses, wood.dmg, stone.uses, stone.dmg, iron.uses, iron.dmg, gold.uses,
    gold.dmg, diamond.uses, diamond.dmg, netherite.uses, netherite.dmg, obsidian.uses, obsidian.dmg,
    repairPerTool.
- net (2): shotRay, shotRayLen.
- security (12): p2pDefault, p2pIceServers, frameMaxBytes, inboundPerSec, inboundBurst,
    bodiesPerFrame, blockEditsPerFrame, roomSockets, roomKeyChars, lockTtlH, nameChars, chatChars.
- editor (18): sx, sy, sz, ground, wall, bedrockY, spawns, levels, nameChars, markers, autosaveMs,
    chunkChars, wireMaxBytes, chunkMax, askOnSession, askMs, hostSeatResume, hostSeatChars.
- agent (1): defaultOff.
- crew (1): max.
- agent (10): templates, materials, maxStructures, maxCells, timeoutMs, ops, maxOps, sliceCells,
    presets, keyBearer.
- attach (4): rails, modelRows, parts, models.)";

// std::isspace takes an int that must be an unsigned char value or EOF, so the char is widened
// through unsigned char first; a byte above 0x7F passed as a plain char would be a negative
// argument.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Expands the runs into full keys. A run ends at a dot followed by white space (keys hold dots
// only between words).
std::vector<std::string> publishedKeys() {
  std::vector<std::string> keys;
  std::string_view text = kPublishedKeyRuns;
  // Each pass consumes one run. The search restarts on the shrunken view, and because a run stops
  // right after its closing dot, the next "- " found is the next run's marker. The counts in
  // parentheses are never read; they add up to 708, which the first test asserts.
  for (std::size_t dash = text.find("- "); dash != std::string_view::npos; dash = text.find("- ")) {
    text.remove_prefix(dash + 2);
    // The group is the word before the first space, e.g. "move" from "move (3): walk, sprint,
    // jump.". The view is then cut just past the colon, so the count is skipped.
    const std::string group(text.substr(0, text.find(' ')));
    text.remove_prefix(text.find(':') + 1);
    std::string suffix;
    // Scans one character at a time: commas end a key, white space (line breaks and indentation
    // included) is dropped, and every other character, inner dots included, builds the suffix.
    // Trace: " walk, sprint, jump.\n" yields move.walk, move.sprint, then move.jump at the dot
    // before the newline.
    while (!text.empty()) {
      const char c = text.front();
      text.remove_prefix(1);
      // A dot counts as the end only when white space or the end of the text follows it. The last
      // run's "models." sits right before the raw string's closing delimiter, so the empty check
      // is what ends that run.
      const bool runEnds = c == '.' && (text.empty() || isSpace(text.front()));
      if (c == ',' || runEnds) {
        // No trimming is needed here because white space never reaches the suffix.
        keys.push_back(group + "." + suffix);
        suffix.clear();
        // Breaking here leaves the view just after the closing dot, so the outer search resumes at
        // the next run.
        if (runEnds) break;
      } else if (!isSpace(c)) {
        suffix.push_back(c);
      }
    }
  }
  return keys;
}

// Drops the values so the stamp's key order can be compared with plain vector equality.
std::vector<std::string> keysOf(const StampEntries& entries) {
  std::vector<std::string> keys;
  for (const StampEntry& e : entries) keys.push_back(e.key);
  return keys;
}

TEST(BalanceStamp, HasEveryPublishedKeyInOrder) {
  const std::vector<std::string> expected = publishedKeys();
  // Guards the expansion itself: a malformed run would change the count before the order
  // comparison could point at it.
  ASSERT_EQ(expected.size(), 708u);
  // Vector equality checks the order and also that no key is extra or missing. Keys from repeated
  // groups such as field and agent must stay in their published positions.
  EXPECT_EQ(keysOf(balanceEntries()), expected);
}

// Values as the owning tables state them, written as the stamp writes them.
TEST(BalanceStamp, PublishesTheTableValues) {
  const struct {
    const char* key;
    const char* text;
  } cases[] = {
      {"mode.ffa.teams", "false"},
      {"mode.tdm.teams", "true"},
      {"mode.tdm.killTarget", "30"},
      {"mode.td.durationSec", "0"},
      {"mode.lights.retired", "false"},
      {"mode.payload.retired", "true"},
      {"mode.breaker.retired", "true"},
      {"mode.ctf.requireOwnFlagHome", "false"},
      {"mode.ctf.pickupRadius", "1.9"},
      {"mode.bb.veins", "60"},
      {"mode.td.waveTotal", "62"},
      {"mode.lights.gridMax", "13"},
      {"mode.lights.baseLevelSec", "90"},
      {"mode.hardpoint.contestGrace", "1.5"},
      {"mode.domination.extraPlayerBonus", "0.25"},
      {"mode.domination.startingTokens", "24"},
      {"wpn.shotgun.dmg", "96"},  // damage × pellets
      {"wpn.doublebarrel.dmg", "130"},
      {"wpn.autoshotgun.dmg", "56"},
      {"wpn.wolfpack.dmg", "0"},
      {"wpn.sniper.hs", "2.4"},
      {"wpn.knife.mag", "Infinity"},  // unlimited
      {"wpn.knife.reserve", "Infinity"},
      {"wpn.grenade.reserve", "0"},
      {"wpn.gatling.reserve", "300"},
      {"match.maxHealth", "100"},
      {"match.deployHold", "2.2"},
      {"match.resultsDelay", "0"},
      {"match.botCount", "7"},
      {"bot.recruit.hp", "80"},
      {"bot.hardened.reactionMs", "200"},
      {"bot.veteran.errPerM", "0.002"},
      {"bot.regular.headBias", "0.08"},
      {"move.walk", "4.4"},
      {"move.jump", "8.6"},
      {"streak.tier4.kills", "18"},
      {"streak.heli.secPlate", "38"},
      {"streak.companion.sec", "30"},
      {"streak.bunker.radius", "6"},
      {"streak.bunker.damage", "500"},
      {"strike.orbitAltitude", "58"},
      {"blast.frag.dmg", "160"},  // the grenade's row damage
      {"blast.seeker.dmg", "130"},
      {"blast.mine.dmg", "200"},
      {"blast.slimeTnt.crater", "6.6"},
      {"blast.bunker.splash", "12"},
      {"map.grass.structures", "52"},
      {"map.grass.kinds", "21"},
      {"map.lava.lavaSites", "34"},
      {"map.nether.lavaRadius", "6"},
      {"map.water.ponds", "34"},
      {"map.village.chests", "28"},
      {"map.grass.wall", "39"},     // BIRCH_PLANK
      {"map.shipment.wall", "10"},  // METAL
      {"hazard.lava.dps", "26"},
      {"hazard.falls.live", "36"},
      {"hazard.chest.portalFlintMul", "8"},
      {"clock.oneMin.at", "60"},
      {"clock.tenSec.final", "true"},
      {"clock.twoMin.final", "false"},
      {"ore.goldVeins", "10"},
      {"ore.ironBlock", "46"},  // IRON_ORE
      {"craft.stickBlock", "48"},
      {"craft.stoneBlocks", "11"},
      {"craft.logBlocks", "6"},
      {"craft.plateMinRank", "2"},
      {"skin.local", "true"},
      {"skin.hairColor.options", "16"},
      {"skin.shoes.options", "14"},
      {"field.mine.botShare", "0.3333333333333333"},
      {"field.mine.liveSeconds", "75"},
      {"field.tnt.armDelay", "1.6"},
      {"field.portal.perMap", "4"},
      {"field.cart.curveSpeedMul", "0.86"},
      {"field.fall.maxDamage", "400"},
      {"field.torch.lightIntensity", "2.4"},
      {"field.skycastle.plateTop", "30"},
      {"field.skycastle.trapdoors", "34"},
      {"field.village.maxVillagers", "16"},
      {"field.village.openRatio", "0.6"},
      {"special.laserDps", "62"},
      {"special.missileTurn", "3.4"},
      {"special.seekerCrater", "3.8"},
      {"limb.arms.mul", "0.88"},
      {"limb.gear.legsFallMul", "0.55"},
      {"ammo.shock.unlock", "58"},
      {"ammo.explosive.radius", "2.1"},
      {"ammo.throwPitchMul", "0.5"},
      {"tool.materials", "7"},
      {"tool.wood.uses", "80"},
      {"tool.netherite.dmg", "1.22"},
      {"net.shotRayLen", "6"},
      {"security.frameMaxBytes", "32768"},
      {"security.p2pDefault", "false"},
      {"security.lockTtlH", "12"},
      {"editor.sx", "128"},
      {"editor.bedrockY", "2"},
      {"editor.chunkMax", "250"},
      {"agent.defaultOff", "true"},
      {"agent.maxCells", "60000"},
      {"crew.max", "7"},
      {"attach.parts", "36"},
      {"attach.models", "34"},
  };
  // The expected texts show the spelling rules: booleans as true/false, whole numbers without a
  // decimal point, unbounded values as Infinity, and a third written with 16 digits.
  const StampEntries& entries = balanceEntries();
  for (const auto& c : cases) {
    const StampValue* v = findStampValue(entries, c.key);
    // ASSERT ends the test at the first missing key, so the dereference below never meets a null
    // pointer; the streamed key names the failing case.
    ASSERT_NE(v, nullptr) << c.key;
    EXPECT_EQ(formatStampValue(*v), c.text) << c.key;
  }
}

TEST(BalanceStamp, TextIsKeyEqualsValueJoinedBySemicolons) {
  const std::string& stamp = balanceStamp();
  // rfind from position 0 can only match at the start, so this is a starts-with test. It also
  // fixes "; " as the separator and the order of the first two entries.
  EXPECT_EQ(stamp.rfind("mode.ffa.teams=false; mode.ffa.teamSize=4; ", 0), 0u);
  // The "; " on both sides makes the match cover a whole entry, so a longer key ending in the same
  // text, or a value such as 960, would not pass.
  EXPECT_NE(stamp.find("; wpn.shotgun.dmg=96; "), std::string::npos);
  // No separator follows the last entry.
  EXPECT_TRUE(stamp.ends_with("; attach.models=34"));
}

TEST(BalanceStamp, ParsingAndFormattingGivesTheSameTextAndHash) {
  const std::string& stamp = balanceStamp();
  const StampEntries parsed = parseStamp(stamp);
  // 708 parsed entries means no piece was dropped or merged, since a repeated key would collapse
  // into one entry.
  EXPECT_EQ(parsed.size(), 708u);
  // Exact text equality shows the formatter reproduces every value's spelling, so a stamp read
  // back in hashes like the built-in one.
  EXPECT_EQ(formatStamp(parsed), stamp);
  EXPECT_EQ(stampHash(formatStamp(parsed)), stampHash(stamp));
}

TEST(StampParser, TableOfTexts) {
  const struct {
    const char* input;
    const char* reformatted;
  } cases[] = {
      {"a=1; b=true; c=false", "a=1; b=true; c=false"},
      {"  a = 2 ;; ; b=Infinity  ", "a=2; b=Infinity"},
      {"a=1; noequals; b=2", "a=1; b=2"},  // a piece without "=" is dropped
      {"a=; b=3", "b=3"},                  // so is an empty value
      {"k=x=1", "k=NaN"},                  // split at the first "="
      {"t=TRUE", "t=NaN"},                 // only "true" and "false" are booleans
      {"a=0.10; b=1e3; c=-0; d=0x10", "a=0.1; b=1000; c=0; d=16"},
      {"a=1; a=2", "a=2"},
      {"", ""},
      {";;;", ""},
  };
  // Traces from the table: white space around keys, values and separators is trimmed and empty
  // pieces vanish, so "  a = 2 ;; ; b=Infinity  " becomes "a=2; b=Infinity". A value that is
  // neither a boolean nor a number is kept as NaN, not dropped. Numbers are re-spelled: 0.10
  // becomes 0.1, 1e3 becomes 1000, -0 becomes 0, and 0x10 becomes 16. A repeated key keeps its
  // later value.
  for (const auto& c : cases) {
    EXPECT_EQ(formatStamp(parseStamp(c.input)), c.reformatted) << c.input;
  }
}

TEST(StampParser, BooleansAndNumbersKeepTheirKind) {
  const StampEntries parsed = parseStamp("on=true; off=false; n=1; big=Infinity");
  ASSERT_EQ(parsed.size(), 4u);
  // Whole values are compared, so a boolean must not come back as the number 1 or 0.
  EXPECT_EQ(parsed[0].value, StampValue::ofBool(true));
  EXPECT_EQ(parsed[1].value, StampValue::ofBool(false));
  EXPECT_EQ(parsed[2].value, StampValue::ofNumber(1));
  // Checked with isinf, so "Infinity" is read as a real infinite number and not as the NaN an
  // unreadable value gets.
  EXPECT_TRUE(std::isinf(parsed[3].value.number));
}

TEST(StampHash, EightLowerCaseHexDigits) {
  // FNV-1a offset basis for the empty text; 3826002220 for "a".
  EXPECT_EQ(stampHash(""), "811c9dc5");
  EXPECT_EQ(stampHash("a"), "e40c292c");
  // The ruleset tests take the line's last 8 characters as the hash, which relies on the fixed
  // width checked here.
  const std::string h = stampHash(balanceStamp());
  ASSERT_EQ(h.size(), 8u);
  for (char c : h) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << h;
}

TEST(Ruleset, ReadsAsPublishedAndEndsInTheStampHash) {
  // The no-argument line's fields match table values: mode.tdm.killTarget 30 gives "tdm 30k",
  // match.maxHealth 100 gives "hp100", and tool.wood.uses 80 gives "tool 80→".
  const std::string line = rulesetLine();
  const std::string head =
      "RULESET ffa 20k/600s · tdm 30k/600s · ctf 3cap/80m · bb 100gem/60veins · hardpoint 250pt/15+45s · "
      "domination 200pt/8+5s/×2 · td 5x120s · lights 13×13/45s/+3s · hp100 · tool 80→1200u";
  // Fields are joined with " · ", and the line ends with " · bal " plus the hash of the full
  // stamp.
  EXPECT_EQ(line, head + " · bal " + stampHash(balanceStamp()));
}

TEST(Ruleset, MissingKeyPrintsQuestionMark) {
  const struct {
    const char* removed;
    const char* piece;
  } cases[] = {
      {"mode.ctf.capturesToWin", " ctf ?cap/80m "},
      {"mode.lights.gridMax", " lights ?×?/45s/+3s "},
      {"mode.domination.lockMul", " domination 200pt/8+5s/×? "},
      {"mode.tdm.killTarget", " tdm ?k/600s "},
      {"match.maxHealth", " hp? "},
      {"tool.obsidian.uses", " tool 80→?u "},
  };
  // Each case names a removed key and the piece that must show "?" in its place. This ties fields
  // to keys: ctf's capture count to mode.ctf.capturesToWin, both sides of lights' grid to
  // mode.lights.gridMax, and the tool's upper use count to tool.obsidian.uses.
  for (const auto& c : cases) {
    // Reparsed inside the loop, so each case removes exactly one key from a full copy and removals
    // do not pile up.
    StampEntries parsed = parseStamp(balanceStamp());
    std::erase_if(parsed, [&](const StampEntry& e) { return e.key == c.removed; });
    const std::string line = rulesetLine(parsed);
    EXPECT_NE(line.find(c.piece), std::string::npos) << line;
    // The hash is of the stamp rebuilt from what was parsed.
    EXPECT_EQ(line.substr(line.size() - 8), stampHash(formatStamp(parsed))) << c.removed;
  }
}

// The stamp with entry i's value nudged: a boolean flipped, a number moved by one.
std::string stampWithOneChange(const StampEntries& base, std::size_t i) {
  StampEntries changed = base;
  StampValue& v = changed[i].value;
  if (v.isBool) {
    v.flag = !v.flag;
  } else {
    v.number = std::isfinite(v.number) ? v.number + 1 : 0;
  }
  return formatStamp(changed);
}

TEST(Ruleset, ChangingAnyOneValueChangesTheHash) {
  const StampEntries& base = balanceEntries();
  const std::string baseHash = stampHash(balanceStamp());
  // Piece by piece, so each changed stamp costs one value's formatting.
  std::vector<std::string> pieces;
  // Each entry's "key=value" piece is formatted once, so each of the 708 variant stamps below
  // reuses them instead of reformatting every value.
  for (const StampEntry& e : base) pieces.push_back(e.key + "=" + formatStampValue(e.value));
  for (std::size_t i = 0; i < base.size(); ++i) {
    // The same nudge as stampWithOneChange, applied to a copy of only the value at i.
    StampValue v = base[i].value;
    if (v.isBool) {
      v.flag = !v.flag;
    } else {
      v.number = std::isfinite(v.number) ? v.number + 1 : 0;
    }
    std::string text;
    // Joined with "; " exactly as the stamp is, so the text equals stampWithOneChange(base, i)
    // without copying all entries.
    for (std::size_t j = 0; j < pieces.size(); ++j) {
      if (j > 0) text += "; ";
      text += j == i ? base[i].key + "=" + formatStampValue(v) : pieces[j];
    }
    // Every single-value change must give a new hash; a collision between the base stamp and any
    // of the variants fails here.
    EXPECT_NE(stampHash(text), baseHash) << base[i].key;
  }
  // And the change reaches the ruleset line's last field, whichever value it was.
  for (std::size_t i : {std::size_t{0}, std::size_t{42}, base.size() / 2, base.size() - 1}) {
    const std::string text = stampWithOneChange(base, i);
    // The text is parsed before the line is built. The hash can still match stampHash(text)
    // because parsing and reformatting reproduce the text exactly.
    const std::string line = rulesetLine(parseStamp(text));
    EXPECT_EQ(line.substr(line.size() - 8), stampHash(text)) << base[i].key;
    // The line's hash must both follow the changed text and differ from the unchanged stamp's
    // hash.
    EXPECT_NE(line.substr(line.size() - 8), baseHash) << base[i].key;
  }
}

TEST(StampGroups, EveryKeyBelongsToANotedGroupInOrderOfFirstUse) {
  std::vector<std::string> firstUse;
  for (const StampEntry& e : balanceEntries()) {
    // The group is the text before the first dot; a key without a dot would count whole as its own
    // group.
    const std::string group = e.key.substr(0, e.key.find('.'));
    bool seen = false;
    // The linear search keeps first-use order; repeated runs such as the second field and agent
    // groups add nothing.
    for (const std::string& g : firstUse) seen = seen || g == group;
    if (!seen) firstUse.push_back(group);
  }
  std::vector<std::string> noted;
  for (const StampGroup& g : stampGroups()) {
    noted.emplace_back(g.name);
    // Every group must carry a note, and the names must match first-use order exactly, one entry
    // per group.
    EXPECT_FALSE(g.note.empty()) << g.name;
  }
  EXPECT_EQ(noted, firstUse);
}

TEST(FlagStamp, PublishesTheCaptureRule) {
  // This second stamp is separate from the balance stamp. It uses the prefix CTF. and here holds a
  // single entry in the same key=value spelling.
  EXPECT_EQ(flagStamp(), "CTF.requireOwnFlagHome=false");
  // Every flag entry needs a note looked up by its key.
  for (const StampEntry& f : flagEntries()) EXPECT_FALSE(flagNote(f.key).empty()) << f.key;
}

}  // namespace
}  // namespace cf
