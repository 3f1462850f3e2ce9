#include "config/balance_stamp.hpp"

#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/hash.hpp"
#include "core/hex.hpp"
#include "core/js_number.hpp"
#include "config/agent.hpp"
#include "config/appearance.hpp"
#include "config/attachments.hpp"
#include "config/blasts.hpp"
#include "config/bots.hpp"
#include "config/charges.hpp"
#include "config/clock_marks.hpp"
#include "config/coop_modes.hpp"
#include "config/crafting.hpp"
#include "config/editor.hpp"
#include "config/fire.hpp"
#include "config/hazards.hpp"
#include "config/hit_zones.hpp"
#include "config/loot.hpp"
#include "config/match_envelope.hpp"
#include "config/modes.hpp"
#include "config/movement.hpp"
#include "config/network_limits.hpp"
#include "config/ore.hpp"
#include "config/residents.hpp"
#include "config/retired_modes.hpp"
#include "config/sky.hpp"
#include "config/specials.hpp"
#include "config/streaks.hpp"
#include "config/themes.hpp"
#include "config/vehicles.hpp"
#include "config/weapons.hpp"

namespace cf {
namespace {

// Appends entries under one group name; every key is group + "." + suffix.
class StampWriter {
 public:
  explicit StampWriter(StampEntries& out) : out_(out) {}

  void group(std::string_view name) { prefix_ = std::string(name) + "."; }

  void num(std::string_view suffix, double value) { push(suffix, StampValue::ofNumber(value)); }
  void flag(std::string_view suffix, bool value) { push(suffix, StampValue::ofBool(value)); }

 private:
  void push(std::string_view suffix, StampValue v) { out_.push_back({prefix_ + std::string(suffix), v}); }

  StampEntries& out_;
  std::string prefix_;
};

std::string dotted(std::string_view a, std::string_view b) { return std::string(a) + "." + std::string(b); }

double blastCrater(std::string_view id) { return findBlast(id)->crater; }

int familySize(std::string_view id) { return static_cast<int>(findMaterialFamily(id)->blocks.size()); }

void writeModes(StampWriter& w) {
  w.group("mode");
  for (std::string_view id : kLiveModes) {
    const ModeRow& m = *findMode(id);
    w.flag(dotted(id, "teams"), m.teams);  // whether the mode has sides, as a boolean
    w.num(dotted(id, "teamSize"), m.teamSize);
    w.num(dotted(id, "killTarget"), m.killTarget);
    w.num(dotted(id, "durationSec"), m.durationSec);
  }
  for (const ModeRow& m : kModes) w.flag(dotted(m.id, "retired"), m.retired);

  w.num("ctf.capturesToWin", kCtf.capturesToWin);
  w.num("ctf.maxSeparation", kCtf.maxSeparation);
  w.num("ctf.pickupRadius", kCtf.pickupRadius);
  w.num("ctf.captureRadius", kCtf.captureRadius);
  w.num("ctf.dropReturn", kCtf.dropReturnSec);
  w.num("ctf.carrierSpeedMul", kCtf.carrierSpeedMul);
  w.flag("ctf.requireOwnFlagHome", kCtf.requireOwnFlagHome);

  w.num("bb.target", kBank.target);
  w.num("bb.veins", kBank.veins);
  w.num("bb.dropPerDeath", kBank.dropPerDeath);
  w.num("bb.dropLifetime", kBank.dropLifetime);
  w.num("bb.pingRange", kBank.pingRange);
  w.num("bb.botSeekRange", kBank.botSeekRange);

  w.num("td.rounds", kSiege.rounds);
  w.num("td.roundSec", kSiege.roundSec);
  w.num("td.intermissionSec", kSiege.intermissionSec);
  w.num("td.baseHp", kSiege.baseHp);
  w.num("td.baseRadius", kSiege.baseRadius);
  w.num("td.drainPerSec", kSiege.drainPerSec);
  w.num("td.hostileHp", kSiege.hostileHp);
  w.num("td.spawnInterval", kSiege.spawnInterval);
  w.num("td.maxAlive", kSiege.maxAlive);
  w.num("td.waveTotal", siegeWaveTotal());

  w.num("lights.arenaSize", kLights.arenaSize);
  w.num("lights.gridMax", lightsGridMax());
  w.num("lights.baseLevelSec", kLights.baseLevelSec);
  w.num("lights.minLevelSec", kLights.minLevelSec);
  w.num("lights.clearBonusSec", kLights.clearBonusSec);
  w.num("lights.killBonusSec", kLights.killBonusSec);
  w.num("lights.maxAlive", kLights.maxAlive);
  w.num("lights.dropChance", kLights.dropChance);

  w.num("payload.speedPerEscort", kPayload.speedPerEscort);
  w.num("payload.radius", kPayload.radius);
  w.num("payload.baseSec", kPayload.baseSec);
  w.num("payload.checkpointBonusSec", kPayload.checkpointBonusSec);
  w.num("payload.checkpoints", kPayload.checkpoints);
  w.num("payload.defenderBlocksPerKill", kPayload.defenderBlocksPerKill);

  w.num("hardpoint.target", kHardpoint.target);
  w.num("hardpoint.warnSec", kHardpoint.warnSec);
  w.num("hardpoint.activeSec", kHardpoint.activeSec);
  w.num("hardpoint.contestGrace", kHardpoint.contestGrace);
  w.num("hardpoint.sizeX", kHardpoint.sizeX);
  w.num("hardpoint.startingTokens", kHardpoint.startingTokens);

  w.num("domination.target", kDomination.target);
  w.num("domination.tickSec", kDomination.tickSec);
  w.num("domination.lockMul", kDomination.lockMul);
  w.num("domination.captureSec", kDomination.captureSec);
  w.num("domination.neutralizeSec", kDomination.neutralizeSec);
  w.num("domination.extraPlayerBonus", kDomination.extraPlayerBonus);
  w.num("domination.insetReach", kDomination.insetReach);
  w.num("domination.flankFrac", kDomination.flankFrac);
  w.num("domination.flankMax", kDomination.flankMax);
  w.num("domination.midFrac", kDomination.midFrac);
  w.num("domination.edgeInset", kDomination.edgeInset);
  w.num("domination.minSeparationFrac", kDomination.minSeparationFrac);
  w.num("domination.minTiltFrac", kDomination.minTiltFrac);
  w.num("domination.maxContest", kDomination.maxContest);
  w.num("domination.sizeX", kDomination.sizeX);
  w.num("domination.sizeZ", kDomination.sizeZ);
  w.num("domination.zoneSize", kDomination.zoneSize);
  w.num("domination.beamHeight", kDomination.beamHeight);
  w.num("domination.spawnInset", kDomination.spawnInset);
  w.num("domination.captureBlocks", kDomination.captureBlocks);
  w.num("domination.defenseBlocks", kDomination.defenseBlocks);
  w.num("domination.startingTokens", kDomination.startingTokens);
  w.flag("domination.alerts", kDomination.alerts);

  w.num("snd.roundsToWin", kSearchDestroy.roundsToWin);
  w.num("snd.roundSec", kSearchDestroy.roundSec);
  w.num("snd.prepSec", kSearchDestroy.prepSec);
  w.num("snd.fuseSec", kSearchDestroy.fuseSec);
  w.num("snd.plantSec", kSearchDestroy.plantSec);
  w.num("snd.defuseSec", kSearchDestroy.defuseSec);
  w.num("snd.prepBlocks", kSearchDestroy.prepBlocks);

  w.num("breaker.coreHp", kBreaker.coreHp);
  w.num("breaker.bulletDamage", kBreaker.bulletDamage);
  w.num("breaker.blastDamage", kBreaker.blastDamage);
  w.num("breaker.drillDps", kBreaker.drillDps);
  w.num("breaker.drillRange", kBreaker.drillRange);
  w.num("breaker.buildSec", kBreaker.buildSec);
  w.num("breaker.buildBlocks", kBreaker.buildBlocks);
  w.num("breaker.plateBlocks", kBreaker.plateBlocks);
}

void writeWeapon(StampWriter& w, const WeaponRow& row) {
  w.num(dotted(row.kind, "dmg"), row.damage * row.pellets);
  w.num(dotted(row.kind, "hs"), row.headshotMul);
  // Value of this build: the rate is the row's own number, seconds between shots.
  w.num(dotted(row.kind, "rate"), row.fireDelay);
  w.num(dotted(row.kind, "mag"), row.magSize);
  w.num(dotted(row.kind, "reserve"), row.reserve);
}

// The base kit first, then every other row in table order.
void writeWeapons(StampWriter& w) {
  w.group("wpn");
  for (std::string_view kind : kBaseKit) writeWeapon(w, *findWeapon(kind));
  for (const WeaponRow& row : kWeapons) {
    bool inKit = false;
    for (std::string_view kind : kBaseKit) inKit = inKit || kind == row.kind;
    if (!inKit) writeWeapon(w, row);
  }
}

void writeMatchAndBots(StampWriter& w) {
  w.group("match");
  w.num("maxHealth", kMatch.maxHealth);
  w.num("respawnDelay", kMatch.respawnDelay);
  w.num("deployHold", kMatch.deployHold);
  w.num("resultsDelay", kMatch.resultsDelay);
  w.num("botCount", kMatch.botCount);

  w.group("bot");
  for (std::string_view name : kBotDifficulties) {
    const BotDifficulty& d = botDifficulty(name);
    w.num(dotted(name, "reactionMs"), d.reactionMs);
    w.num(dotted(name, "hp"), d.hp);
    w.num(dotted(name, "slew"), d.slew);
    w.num(dotted(name, "settle"), d.settleSec);
    w.num(dotted(name, "lead"), d.leadSkill);
    w.num(dotted(name, "errNear"), d.errorNear);
    w.num(dotted(name, "errPerM"), d.errorPerM);
    w.num(dotted(name, "headBias"), d.headBias);
  }

  w.group("move");
  w.num("walk", kMovement.walkSpeed);
  w.num("sprint", kMovement.sprintSpeed);
  w.num("jump", kMovement.jumpVel);
}

void writeStreaksAndBlasts(StampWriter& w) {
  const BlastRow& bunker = *findBlast("bunker");
  w.group("streak");
  for (const StreakTier& t : kStreakTiers) w.num("tier" + std::to_string(t.tier) + ".kills", t.points);
  w.num("missile.maxFlightSec", kRewards.missileMaxFlightSec);
  w.num("companion.sec", kCompanion.durationSec);
  w.num("heli.sec", kHelicopter.durationSec);
  w.num("heli.secPlate", kHelicopter.durationPlateSec);
  w.num("rocket.sec", kRewards.rocketLauncherSec);
  w.num("napalm.sec", kRewards.napalmBurnSec);
  w.num("bunker.radius", bunker.crater);
  w.num("bunker.depth", kRewards.bunkerDepth);
  w.num("bunker.breachLip", kRewards.breachLip);
  w.num("bunker.damage", blastDamage(bunker));
  w.num("ender.sec", kGunship.durationSec);
  w.num("ender.beamDps", kGunship.beamDps);
  w.num("jugg.healthMul", kRewards.juggernautHealthMul);
  w.num("jugg.blastResist", kRewards.juggernautBlastResist);
  w.num("jugg.ramDepth", kRewards.juggernautRamDepth);

  w.group("strike");
  w.num("pad", kStrike.pad);
  w.num("planeSpeed", kStrike.planeSpeed);
  w.num("planeAltitude", kStrike.planeAltitude);
  w.num("planeClearance", kStrike.planeClearance);
  w.num("orbitClearance", kStrike.orbitClearance);
  w.num("canisterSpacing", kStrike.canisterSpacing);
  w.num("planMaxSec", kStrike.planMaxSec);
  w.num("orbitAltitude", kStrike.orbitAltitude);

  w.group("blast");
  for (const BlastRow& b : kBlasts) {
    w.num(dotted(b.id, "crater"), b.crater);
    w.num(dotted(b.id, "splash"), b.splash);
    w.num(dotted(b.id, "dmg"), blastDamage(b));
  }
}

void writeWorld(StampWriter& w) {
  w.group("map");
  for (std::size_t i = 0; i < kPickerThemeCount; ++i) {
    const ThemeBalance& t = kThemeBalance[i];
    w.num(dotted(t.id, "structures"), t.structCount);
    w.num(dotted(t.id, "kinds"), t.structureKinds);
    w.num(dotted(t.id, "lavaSites"), t.lavaSites.hi);
    w.num(dotted(t.id, "lavaRadius"), t.lavaRadius.hi);
    w.num(dotted(t.id, "ponds"), t.pondSites.hi);
    w.num(dotted(t.id, "chests"), t.chests.hi);
    w.num(dotted(t.id, "wall"), t.wallBlock);
  }

  w.group("hazard");
  w.num("lava.dps", kLavaDps);
  w.num("chest.openRadius", kChests.openRadius);
  w.num("chest.items", kChests.items.hi);
  w.num("fall.minDrop", kWaterfalls.minDrop);
  w.num("falls.live", kWaterfalls.sheets);
  w.num("lavaQuads", kLavaGlow.quads);
  w.num("chest.portalFlintMul", kChests.portalFlintMul);
  w.num("chest.portalExtraSlots", kChests.portalExtraSlots);

  w.group("clock");
  for (const ClockMark& m : kClockMarks) {
    w.num(dotted(m.key, "at"), m.at);
    w.flag(dotted(m.key, "final"), m.isFinal);
    w.flag(dotted(m.key, "copy"), m.copy);
  }

  w.group("ore");
  w.num("ironVeins", kOre.iron.count);
  w.num("goldVeins", kOre.gold.count);
  w.num("depthMin", kOre.depthMin);
  w.num("depthMax", kOre.depthMax);
  w.num("spacing", kOre.spacing);
  w.num("ironBlock", kOre.iron.block);
  w.num("goldBlock", kOre.gold.block);
}

void writeCraftAndLooks(StampWriter& w) {
  w.group("craft");
  w.num("headFamilies", static_cast<double>(kHeadFamilies.size()));
  w.num("stickBlock", kCraftRules.stickBlock);
  w.num("logBlocks", familySize("log"));
  w.num("woodBlocks", familySize("wood"));
  w.num("stoneBlocks", familySize("stone"));
  w.num("ironBlocks", familySize("iron"));
  w.num("goldBlocks", familySize("gold"));
  w.num("gemBlocks", familySize("gem"));
  w.num("obsidianBlocks", familySize("obsidian"));
  w.num("headRungs", static_cast<double>(kHeadFamilies.size()));
  w.num("plateMinRank", kCraftRules.plateMinRank);
  // Value of this build: a head family's number is its rank in the material families.
  for (std::string_view family : kHeadFamilies)
    w.num(dotted("head", family), findMaterialFamily(family)->rank);

  w.group("skin");
  w.flag("local", kAppearanceLocal);
  w.num("fields", static_cast<double>(kCosmeticFields.size()));
  for (const CosmeticField& f : kCosmeticFields) {
    w.num(dotted(f.key, "options"), static_cast<double>(f.options.size()));
  }
}

void writeFieldsAndCombat(StampWriter& w) {
  w.group("field");
  w.num("tnt.triggerRadius", kTntCharge.triggerRadius);
  w.num("tnt.armDelay", kTntCharge.armDelay);
  w.num("mine.triggerRadius", kMineCharge.triggerRadius);
  w.num("mine.armDelay", kMineCharge.armDelay);
  w.num("mine.liveSeconds", kMineCharge.liveSeconds);
  w.num("mine.botShare", kBotMines.share);
  w.num("mine.botPlantMin", kBotMines.plantMinSec);
  w.num("mine.botPlantMax", kBotMines.plantMaxSec);

  w.group("special");
  w.num("durationSec", kSpecial.durationSec);
  w.num("laserDps", kSpecial.laserDps);
  w.num("laserRange", kSpecial.laserRange);
  w.num("missileCount", kSpecial.missileCount);
  w.num("missileTurn", kSpecial.missileTurn);
  w.num("missileSeekRange", kSpecial.missileSeekRange);
  w.num("missileLifeSec", kSpecial.missileLifeSec);
  w.num("wolfPack", kSpecial.wolfPack);
  w.num("wolfHp", kSpecial.wolfHp);
  w.num("slimeTntCrater", blastCrater("slimeTnt"));
  w.num("seekerCrater", blastCrater("seeker"));

  w.group("field");
  w.num("fire.dps", kFire.dps);
  w.num("fire.life", kFire.life);
  w.num("fire.burnDps", kFire.burnDps);
  w.num("portal.holdSeconds", kPortals.holdSeconds);
  w.num("portal.perMap", kPortals.perMap.hi);
  w.num("portal.randomAbove", kPortals.randomAbove);
  w.num("cart.maxSpeed", kCart.maxSpeed);
  w.num("cart.curveSpeedMul", kCart.curveSpeedMul);
  w.num("boat.maxSpeed", kBoat.maxSpeed);
  w.num("rail.headroom", kRailTracks.headroom);
  w.num("weather.dayLength", kWeather.dayLength);
  w.num("fall.safe", kFall.safe);
  w.num("fall.perBlock", kFall.perBlock);
  w.num("fall.maxDamage", kFall.maxDamage);
  w.num("trapdoor.openSec", kTrapdoor.openSec);
  w.num("trapdoor.rearmSec", kTrapdoor.rearmSec);
  w.num("torch.range", kTorchLights.range);
  w.num("torch.lightRange", kTorchLights.lightRange);
  w.num("torch.lightIntensity", kTorchLights.lightIntensity);
  w.num("torch.lightPool", kTorchLights.lightPool);
  w.num("skycastle.plateTop", kSkyPlate.top);
  w.num("skycastle.fieldY", kSkyPlate.ground);
  w.num("skycastle.fieldBlock", kSkyPlate.seaBlock);
  w.num("skycastle.arenaFloorY", kSkyPlate.top);
  w.num("skycastle.drop", kSkyPlate.top - kSkyPlate.ground);
  w.num("skycastle.trapdoors", kSkyPlate.trapdoors.hi);
  w.num("weather.stormMaxDrops", kWeather.stormMaxDrops);
  // Value of this build: the maps a match can be played on by name, the picker's themes.
  w.num("maps", static_cast<double>(kPickerThemeCount));
  w.num("civilian.penalty", kCivilians.penalty);
  w.num("civilian.hp", kCivilians.hp);
  w.num("civilian.walkSpeed", kCivilians.walkSpeed);
  w.num("civilian.fleeSpeed", kCivilians.fleeSpeed);
  w.num("civilian.alarmRange", kCivilians.alarmRange);
  w.num("civilian.panicSec", kCivilians.panicSec);
  w.num("civilian.roamRadius", kCivilians.roamRadius);
  w.num("village.maxVillagers", kCivilians.maxVillagers);
  w.num("village.streets", kTown.streets);
  w.num("village.streetWidth", kTown.streetWidth);
  w.num("village.spacing", kTown.spacing);
  w.num("village.openRatio", kTown.openRatio);

  w.group("limb");
  w.num("arms.mul", kLimbs.armsMul);
  w.num("legs.mul", kLimbs.legsMul);
  w.num("torso.mul", kLimbs.torsoMul);
  w.num("legTop", kLimbs.legTop);
  w.num("coreHalf", kLimbs.coreHalf);
  w.num("gear.legsFallMul", kWornGear.legsFallMul);

  w.group("ammo");
  w.num("shock.jamSeconds", kShockRound.jamSeconds);
  w.num("shock.unlock", findAttachment("ammo", "shock")->unlock);
  w.num("explosive.radius", kExplosiveRound.radius);
  w.num("explosive.damage", kExplosiveRound.damage);
  w.num("explosive.unlock", findAttachment("ammo", "explosive")->unlock);
  w.num("throwPitchMul", kThrowPath.pitchMul);
  w.num("throwLoft", kThrowPath.loft);

  w.group("tool");
  w.num("materials", static_cast<double>(kToolLadder.size()));
  for (const ToolGrade& g : kToolLadder) {
    w.num(dotted(g.material, "uses"), g.uses);
    w.num(dotted(g.material, "dmg"), g.damageFactor);
  }
  w.num("repairPerTool", kRepairPerTool);
}

void writeNetworkAndTools(StampWriter& w) {
  w.group("net");
  w.flag("shotRay", kShotRay.sent);
  w.num("shotRayLen", kShotRay.length);

  w.group("security");
  w.flag("p2pDefault", kSecurity.p2pDefault);
  w.num("p2pIceServers", kSecurity.p2pIceServers);
  w.num("frameMaxBytes", kSecurity.frameMaxBytes);
  w.num("inboundPerSec", kSecurity.inboundPerSec);
  w.num("inboundBurst", kSecurity.inboundBurst);
  w.num("bodiesPerFrame", kSecurity.bodiesPerFrame);
  w.num("blockEditsPerFrame", kSecurity.blockEditsPerFrame);
  w.num("roomSockets", kSecurity.roomSockets);
  w.num("roomKeyChars", kSecurity.roomKeyChars);
  w.num("lockTtlH", kSecurity.lockTtlH);
  w.num("nameChars", kSecurity.nameChars);
  w.num("chatChars", kSecurity.chatChars);

  w.group("editor");
  w.num("sx", kLevelLimits.sx);
  w.num("sy", kLevelLimits.sy);
  w.num("sz", kLevelLimits.sz);
  w.num("ground", kLevelLimits.ground);
  w.num("wall", kLevelLimits.wall);
  w.num("bedrockY", kLevelLimits.bedrockY);
  w.num("spawns", kLevelLimits.spawns);
  w.num("levels", kLevelLimits.levels);
  w.num("nameChars", kLevelLimits.nameChars);
  w.num("markers", kLevelLimits.markerKinds);
  w.num("autosaveMs", kLevelLimits.autosaveMs);
  w.num("chunkChars", kLevelTransfer.chunkChars);
  w.num("wireMaxBytes", kLevelTransfer.wireMaxBytes);
  w.num("chunkMax", kLevelTransfer.chunkMax);
  w.flag("askOnSession", kLevelTransfer.askOnSession);
  w.num("askMs", kLevelTransfer.askMs);
  w.flag("hostSeatResume", kHostSeat.resume);
  w.num("hostSeatChars", kHostSeat.keyChars);

  w.group("agent");
  w.flag("defaultOff", kAgent.defaultOff);
  w.group("crew");
  w.num("max", kCrew.max);
  w.group("agent");
  w.num("templates", kAgent.templates);
  w.num("materials", kAgent.materials);
  w.num("maxStructures", kAgent.maxStructures);
  w.num("maxCells", kAgent.maxCells);
  w.num("timeoutMs", kAgent.timeoutMs);
  w.num("ops", kAgent.ops);
  w.num("maxOps", kAgent.maxOps);
  w.num("sliceCells", kAgent.sliceCells);
  w.num("presets", kAgent.presets);
  w.flag("keyBearer", kAgent.keyBearer);

  w.group("attach");
  w.num("rails", static_cast<double>(kRails.size()));
  w.num("modelRows", attachmentModelRows());
  w.num("parts", static_cast<double>(kAttachmentOptions.size()));
  w.num("models", attachmentModelCount());
}

StampEntries buildBalanceEntries() {
  StampEntries out;
  out.reserve(720);
  StampWriter w(out);
  writeModes(w);
  writeWeapons(w);
  writeMatchAndBots(w);
  writeStreaksAndBlasts(w);
  writeWorld(w);
  writeCraftAndLooks(w);
  writeFieldsAndCombat(w);
  writeNetworkAndTools(w);
  return out;
}

std::string_view trim(std::string_view s) {
  const auto isSpace = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The value as the ruleset line prints it, or "?" when the stamp lacks the key.
std::string valueText(const StampEntries& parsed, std::string_view key) {
  const StampValue* v = findStampValue(parsed, key);
  return v ? formatStampValue(*v) : "?";
}

std::string modeKey(std::string_view id, std::string_view field) { return "mode." + dotted(id, field); }

std::string rulesetPiece(const StampEntries& p, std::string_view id) {
  const std::string s(id);
  const auto v = [&](std::string_view field) { return valueText(p, modeKey(id, field)); };
  if (id == "ctf") return s + " " + v("capturesToWin") + "cap/" + v("maxSeparation") + "m";
  if (id == "bb") return s + " " + v("target") + "gem/" + v("veins") + "veins";
  if (id == "td") return s + " " + v("rounds") + "x" + v("roundSec") + "s";
  if (id == "lights") {
    const std::string grid = v("gridMax");
    return s + " " + grid + "\u00d7" + grid + "/" + v("minLevelSec") + "s/+" + v("killBonusSec") + "s";
  }
  if (id == "hardpoint") return s + " " + v("target") + "pt/" + v("warnSec") + "+" + v("activeSec") + "s";
  if (id == "domination") {
    return s + " " + v("target") + "pt/" + v("captureSec") + "+" + v("neutralizeSec") + "s/\u00d7" +
           v("lockMul");
  }
  return s + " " + v("killTarget") + "k/" + v("durationSec") + "s";
}

}  // namespace

const std::vector<StampGroup>& stampGroups() {
  static const std::vector<StampGroup> groups = {
      {"mode", "mode table, objectives of the team and co-op modes, and the retired modes' rows"},
      {"wpn", "weapon rows: damage x pellets, headshot factor, seconds between shots, magazine, reserve"},
      {"match", "match envelope: health, respawn and deploy timing, results delay, bots"},
      {"bot", "bot difficulties: reaction, health and gunnery"},
      {"move", "body movement: walk and sprint speed, jump velocity"},
      {"streak", "killstreak tiers and reward timings"},
      {"strike", "air strike flight lines"},
      {"blast", "blast rows: crater, splash, peak damage"},
      {"map", "per theme: structures, kinds, upper ends of lava, ponds and chests, wall block id"},
      {"hazard", "lava, supply chests, lava glow and waterfalls"},
      {"clock", "match clock warning marks"},
      {"ore", "ore veins"},
      {"craft", "crafting families and tool heads"},
      {"skin", "character sheet fields and options"},
      {"field",
       "charges, fire, portals, vehicles, weather, falls, trapdoors, torches, sky castle, villagers"},
      {"special", "switched-on specials"},
      {"limb", "limb hit zones"},
      {"ammo", "crafted rounds and the throw path"},
      {"tool", "tool ladder: uses and damage factor per material"},
      {"net", "shot rays on the wire"},
      {"security", "inbound limits, rooms, keys, names and chat"},
      {"editor", "level editor and build-room transfer"},
      {"agent", "builder agent limits"},
      {"crew", "builder crew"},
      {"attach", "attachment rails, parts and models"},
  };
  return groups;
}

const StampEntries& balanceEntries() {
  static const StampEntries entries = buildBalanceEntries();
  return entries;
}

std::string formatStampValue(const StampValue& v) {
  if (v.isBool) return v.flag ? "true" : "false";
  return jsNumberText(v.number);
}

std::string formatStamp(const StampEntries& entries) {
  std::string out;
  for (const StampEntry& e : entries) {
    if (!out.empty()) out += "; ";
    out += e.key;
    out += '=';
    out += formatStampValue(e.value);
  }
  return out;
}

const std::string& balanceStamp() {
  static const std::string text = formatStamp(balanceEntries());
  return text;
}

StampEntries parseStamp(std::string_view text) {
  StampEntries out;
  std::unordered_map<std::string, std::size_t> index;  // key → its place in out
  while (true) {
    const std::size_t semi = text.find(';');
    const std::string_view piece = trim(text.substr(0, semi));
    const std::size_t eq = piece.find('=');
    if (eq != std::string_view::npos) {
      const std::string_view key = trim(piece.substr(0, eq));
      const std::string_view raw = trim(piece.substr(eq + 1));
      if (!raw.empty()) {
        const StampValue value = raw == "true"    ? StampValue::ofBool(true)
                                 : raw == "false" ? StampValue::ofBool(false)
                                                  : StampValue::ofNumber(parseJsNumber(raw));
        std::string name(key);
        const auto [at, fresh] = index.try_emplace(name, out.size());
        if (fresh)
          out.push_back({std::move(name), value});
        else
          out[at->second].value = value;
      }
    }
    if (semi == std::string_view::npos) break;
    text.remove_prefix(semi + 1);
  }
  return out;
}

const StampValue* findStampValue(const StampEntries& entries, std::string_view key) {
  for (const StampEntry& e : entries) {
    if (e.key == key) return &e.value;
  }
  return nullptr;
}

std::string stampHash(std::string_view text) { return hexWord(hashString(text)); }

const StampEntries& flagEntries() {
  static const StampEntries entries = {
      {"CTF.requireOwnFlagHome", StampValue::ofBool(kCtf.requireOwnFlagHome)},
  };
  return entries;
}

std::string flagStamp() { return formatStamp(flagEntries()); }

std::string_view flagNote(std::string_view key) {
  if (key == "CTF.requireOwnFlagHome") {
    return "a carried flag scores only while the carrier's own flag is home on its stand";
  }
  return "";
}

std::string rulesetLine(const StampEntries& parsed) {
  std::string line = "RULESET ";
  for (std::size_t i = 0; i < kLiveModes.size(); ++i) {
    if (i > 0) line += " \u00b7 ";
    line += rulesetPiece(parsed, kLiveModes[i]);
  }
  line += " \u00b7 hp" + valueText(parsed, "match.maxHealth");
  line += " \u00b7 tool " + valueText(parsed, "tool.wood.uses") + "\u2192" +
          valueText(parsed, "tool.obsidian.uses") + "u";
  line += " \u00b7 bal " + stampHash(formatStamp(parsed));
  return line;
}

std::string rulesetLine() { return rulesetLine(parseStamp(balanceStamp())); }

}  // namespace cf
