// The Game's side of the HUD: what the match shows this frame, read off the local body, the
// match and the view, and the events that happened since the last frame.
#include <algorithm>
#include <cmath>

#include "app/game.hpp"
#include "config/match_envelope.hpp"
#include "config/loot.hpp"
#include "config/modes.hpp"
#include "config/weapons.hpp"
#include "game/spawning.hpp"
#include "game/teams.hpp"
#include "game/win_check.hpp"
#include "world/blocks.hpp"
#include "world/placeable_blocks.hpp"
#include "world/themes.hpp"

namespace cf {
namespace {


// The cases are tried in order: the launcher while it holds rockets, then blocks, then any finite
// magazine. A weapon whose row has a non-finite magSize is unlimited, and its magazine, size and
// reserve keep their defaults.
AmmoInput ammoOf(const Player& me) {
  AmmoInput a;
  const std::string_view kind = me.weapons.currentKind(me.alive);
  const WeaponRow& row = me.weapons.currentDef(me.alive);
  a.label = std::string(row.name);
  a.reloading = me.weapons.reloading();
  a.unlimited = !std::isfinite(row.magSize);
  // A rocket kind with no rockets left is not returned here; it falls through to the general case
  // below.
  if (kind == "rocket" && me.weapons.rocketAmmo > 0) {
    a.launcher = true;
    a.magazine = me.weapons.rocketAmmo;
    return a;
  }
  // Blocks count the inventory's total as the magazine and are never shown as unlimited, whatever
  // the row says.
  if (kind == "blocks") {
    a.magazine = me.inv.totalBlocks();
    a.unlimited = false;
    return a;
  }
  if (!a.unlimited) {
    a.magazine = static_cast<int>(me.weapons.mag(me.alive));
    a.magazineSize = static_cast<int>(row.magSize);
    a.reserve = static_cast<int>(me.weapons.reserve(me.alive));
  }
  return a;
}

// Returns one cell per weapon cell, then the two use-item cells. A kind with no weapon row shows
// its raw kind as the name.
std::vector<HotbarCell> hotbarOf(const Player& me) {
  std::vector<HotbarCell> cells;
  for (int c = 0; c < kWeaponCells; ++c) {
    const std::string_view kind = me.weapons.weaponInCell(c, me.alive);
    const WeaponRow* row = findWeapon(kind);
    HotbarCell cell{row ? std::string(row->name) : std::string(kind), "", false};
    // Only the blocks cell and the launcher cell get a count. The blocks cell is dimmed when
    // empty, and the launcher cell while it is not ready.
    if (kind == "blocks") {
      cell.count = std::to_string(me.inv.totalBlocks());
      cell.dim = me.inv.totalBlocks() == 0;
    } else if (c == kCellLauncher) {
      cell.count = std::to_string(me.weapons.rocketAmmo);
      cell.dim = !me.weapons.launcherReady(me.alive);
    }
    cells.push_back(cell);
  }
  for (const int c : {kCellMedkit, kCellArmor}) {
    // The item is found by the cell's offset past the weapon cells, so a cell equal to
    // kWeaponCells reads entry 0.
    const std::string_view item = kHotbarUseItems[static_cast<std::size_t>(c - kWeaponCells)];
    const int n = me.inv.itemCount(item);
    // A medkit item is labelled MEDKIT, and any other item ARMOR. The cell is dimmed when the
    // count is zero.
    cells.push_back({item == "medkit" ? "MEDKIT" : "ARMOR", std::to_string(n), n == 0});
  }
  return cells;
}

InventoryInput inventoryOf(const Player& me) {
  InventoryInput in;
  const std::string_view kind = me.weapons.currentKind(me.alive);
  // Every melee kind is reported as "knife" and every throwable kind as "grenade"; other kinds
  // pass through as they are.
  in.heldKind = isMeleeKind(kind) ? "knife" : isThrowableKind(kind) ? "grenade" : std::string(kind);
  in.heldName = std::string(me.weapons.currentDef(me.alive).name);
  // Unlimited (non-finite) magazine and reserve values show as 0, because a non-finite double
  // cannot be cast to int.
  in.magazine = static_cast<int>(std::isfinite(me.weapons.mag(me.alive)) ? me.weapons.mag(me.alive) : 0);
  in.reserve = static_cast<int>(std::isfinite(me.weapons.reserve(me.alive)) ? me.weapons.reserve(me.alive) : 0);
  in.blocks = me.inv.totalBlocks();
  const Ammo grenades = me.weapons.ammoOf(me.weapons.weaponInCell(kCellThrowable, me.alive));
  // The grenade count is the magazine plus the reserve of whatever weapon sits in the throwable
  // cell.
  in.grenades = static_cast<int>(grenades.mag + grenades.reserve);
  in.rockets = me.weapons.rocketAmmo;
  in.launcherSeconds = me.weapons.rocketTimer;
  in.launcherLocked = !me.weapons.launcherReady(me.alive);
  in.gear = {me.hasGear(GearPiece::helmet), me.hasGear(GearPiece::chest), me.hasGear(GearPiece::legs),
             me.hasGear(GearPiece::gauntlets)};
  for (const UseItem& u : kUseItems) {
    // An item is marked useless only when it is a medkit at full health or armor at full armor.
    const bool useless = (u.item == "medkit" && me.health >= me.maxHealth) || (u.item == "armor" && me.armor >= me.maxArmor());
    in.items.push_back({std::string(u.item), me.inv.itemCount(u.item), useless});
  }
  // chosenBlock and autoBlock hold indices into kPlaceableBlocks. Each is set only when a
  // placeable block matches, and otherwise keeps its default.
  const std::optional<BlockId> autoBlock = me.inv.bestBlockId();
  for (std::size_t i = 0; i < kPlaceableBlocks.size(); ++i) {
    const BlockId id = kPlaceableBlocks[i];
    in.blockCounts.emplace_back(std::string(blockName(id)), me.inv.blockCount(id));
    if (me.inv.selectedBlockId == id) in.chosenBlock = i;
    if (autoBlock == id) in.autoBlock = i;
  }
  in.diamonds = me.inv.blockCount(DIAMOND);
  const auto times = [](double n) { return "×" + std::to_string(static_cast<int>(n)); };
  // The bar's texts come in the same order as the hotbar: weapon cells first, then use items. This
  // is why slotIndex can mark the active entry directly.
  for (int c = 0; c < kWeaponCells; ++c) {
    const std::string_view k = me.weapons.weaponInCell(c, me.alive);
    const Ammo a = me.weapons.ammoOf(k);
    std::string count;
    if (c == kCellMelee) {
      count = "∞";
    } else if (k == "blocks") {
      count = in.blocks > 0 ? times(in.blocks) : "0";
    } else if (c == kCellThrowable) {
      count = times(a.mag + a.reserve);
    } else if (c == kCellLauncher) {
      // The launcher's text follows a fixed priority. A ready special shows "⚡". Rockets show
      // "×3", with " ∞" added while the timer runs. The timer alone shows "∞ 5s" for 4.2 s left,
      // since the seconds are rounded up. Otherwise the text is "5-KS".
      if (me.weapons.specialReady(me.alive)) {
        count = "⚡";
      } else if (in.rockets > 0) {
        count = times(in.rockets) + (in.launcherSeconds > 0 ? " ∞" : "");
      } else if (in.launcherSeconds > 0) {
        count = "∞ " + std::to_string(static_cast<int>(std::ceil(in.launcherSeconds))) + "s";
      } else {
        count = "5-KS";
      }
    } else {
      count = std::isfinite(a.mag) ? std::to_string(static_cast<int>(a.mag)) : "∞";
    }
    in.bar.push_back({count, false});
  }
  for (const std::string_view item : kHotbarUseItems) in.bar.push_back({times(me.inv.itemCount(item)), false});
  // A slot index outside the bar leaves every entry inactive.
  if (me.weapons.slotIndex >= 0 && me.weapons.slotIndex < static_cast<int>(in.bar.size()))
    in.bar[static_cast<std::size_t>(me.weapons.slotIndex)].active = true;
  return in;
}

}  // namespace

// Called once per frame: the HUD's timers tick first, then everything taken from the match since
// the last call is handed over, then the steady readouts are set. The take calls empty their
// queues, so each marker and banner is shown exactly once.
void Game::feedHud(double frameDt, const ViewCamera& view) {
  Match& m = *match_;
  const Player& me = m.local();
  hud_.tick(frameDt);

  // Events since the last frame: markers, new feed rows, the match's banners.
  for (const CombatEvent& e : m.takeCombatEvents()) {
    if (e.kind == CombatEvent::Kind::HitMarker) hud_.showHitmarker(e.headshot);
    if (e.kind == CombatEvent::Kind::KillMarker) hud_.showKillMarker();
  }
  const KillLog& log = m.killLog();
  const std::size_t added = log.added();
  // added() counts every record ever logged, while records() may hold fewer. The new rows are
  // capped to those present. Example: with 12 added, 9 seen and 2 held, the last 2 records are
  // shown.
  const std::size_t fresh = std::min<std::size_t>(added - feedSeen_, log.records().size());
  for (std::size_t i = log.records().size() - fresh; i < log.records().size(); ++i) hud_.killfeed(log.records()[i]);
  feedSeen_ = added;
  for (std::string& b : m.takeBanners()) hud_.banner(std::move(b));

  feedMinimap();
  hud_.setViewport(host_.viewportWidth(), host_.viewportHeight());

  // Every frame.
  hud_.setHealth(me.health, me.maxHealth, me.armor);
  hud_.setAmmo(ammoOf(me));
  hud_.setHotbar(hotbarOf(me), me.weapons.slotIndex);
  // usingItem is an optional index into kUseItems. Without it, the use bar is cleared.
  if (me.inv.usingItem) {
    hud_.setUseBar(kUseItems[*me.inv.usingItem].item, me.inv.useProgress());
  } else {
    hud_.setUseBar(std::nullopt, 0);
  }
  const AimSettings& aim = aimSettings();
  hud_.setCrosshairStyle(aim.crosshairPx, aim.crosshairGap, aim.crosshairDot);
  const double spread = me.weapons.currentSpread(m.fireContextOf(me));
  // The weapon's current spread is turned into a crosshair size in CSS pixels, using the view
  // height and the field of view.
  hud_.setCrosshairSpread(spreadPixels(spread, host_.viewportHeight(), view.fovDeg));

  const std::string_view mode = normalizeModeId(m.rules());
  // The timer runs only in timed modes, and only until the match is over.
  hud_.setTimer(m.timeLeft(), !isUntimedMode(m.rules()) && !m.isOver());
  ScoreInput score;
  score.mode = mode;
  score.ownKills = me.stats.kills;
  const WinInput state = m.winInput();
  score.topKills = state.topKills;
  score.hostilesLeft = state.liveHostiles;
  const std::array<int, 3> teams = m.teamScores();
  // Team 1 reads index 1, and any other team reads index 0. The own side always comes first in
  // score and names, the opposing side second.
  const int own = me.team == 1 ? 1 : 0;
  score.teamScore = {teams[static_cast<std::size_t>(own)], teams[static_cast<std::size_t>(1 - own)]};
  score.squads = {m.squads().names[static_cast<std::size_t>(own)], m.squads().names[static_cast<std::size_t>(1 - own)]};
  hud_.setScoreline(score);

  // The deploy panel of a late joiner, or the spawn hold's.
  if (const auto& deploy = m.deployPanel()) {
    hud_.setPanel("deploy-panel", std::vector<HudRow>{{"title", {{"title", deploy->title}}},
                                                      {"detail", {{"detail", deploy->detail}}}});
  } else {
    hud_.setPanel("deploy-panel", std::nullopt);
  }

  // The death screen while dead, counting down to the respawn.
  std::optional<std::string> killer;
  // A hit by nobody, or by oneself, names no killer. So does a killer id that no longer matches a
  // player.
  if (me.lastHitBy && *me.lastHitBy != me.id) {
    if (const Player* k = m.playerById(*me.lastHitBy)) killer = k->name;
  }
  const double total = respawnDelayFor(false);
  // The countdown is the total delay minus the time dead, floored at zero. For example, a total of
  // 5 with deathT 3.2 shows 1.8.
  hud_.setDeath(!me.alive && !me.spectator && !m.isOver(), std::max(0.0, total - me.deathT), killer,
                weaponLabel(me.lastHitWeapon), total);

  hud_.setInventory(inventoryOpen_ ? std::optional<InventoryView>(inventoryView(inventoryOf(me), inventoryTab_))
                                   : std::nullopt);

  // The scoreboard: held, and always after the end.
  const bool held = host_.input && host_.input->down(ActionName::scoreboard);
  const bool open = held || m.isOver();
  if (open) {
    std::vector<ResultRow> rows;
    for (const auto& p : m.players()) {
      // Residents are left off the scoreboard.
      if (p->team == kTeamResidents) continue;
      ResultRow r;
      r.id = p->id;
      r.name = p->name;
      r.team = p->team;
      r.isBot = p->isBot;
      r.alive = p->alive;
      r.kills = p->stats.kills;
      r.deaths = p->stats.deaths;
      r.bestStreak = p->stats.streak;
      r.casualties = p->stats.casualties;
      r.isLocal = p.get() == &me;
      rows.push_back(std::move(r));
    }
    hud_.setScoreboard(scoreboardView({.mode = mode, .over = m.isOver(), .rows = std::move(rows),
                                       .squads = m.squads().names, .localTeam = me.team}),
                       true);
  } else {
    hud_.setScoreboard({}, false);
  }
}

// Besides drawing the map, this detects deaths. It compares each player's alive flag with the one
// seen on the previous frame.
void Game::feedMinimap() {
  Match& m = *match_;
  const Player& me = m.local();
  const ModeRow* row = findMode(normalizeModeId(m.rules()));
  std::vector<MinimapBody> bodies;
  for (const auto& p : m.players()) {
    // A player seen for the first time counts as already in its current state, so no marker
    // appears for someone who was dead before being seen.
    const bool wasAlive = aliveSeen_.contains(p->id) ? aliveSeen_[p->id] : p->alive;
    if (wasAlive && !p->alive && !p->spectator) hud_.addDeathMarker(p->body.pos.x, p->body.pos.z, p.get() == &me);
    aliveSeen_[p->id] = p->alive;
    // The local player, the dead and spectators are not drawn as bodies, though deaths above still
    // leave markers.
    if (p.get() == &me || !p->alive || p->spectator) continue;
    BodyColourInput c;
    c.modeHasTeams = row && row->teams;
    c.coop = row && row->coop;
    c.sameTeam = p->team == me.team;
    c.isHostile = p->team == kTeamHostiles;
    c.isResident = p->team == kTeamResidents;
    c.isHuman = !p->isBot && !p->civilian;
    c.onMinimap = true;
    bodies.push_back({p->body.pos.x, p->body.pos.z, p->yaw, std::string(bodyColour(c)), p->carryingFlag});
  }
  // This tint is used when the match's theme id has no theme.
  std::array<std::uint8_t, 3> tint{58, 104, 52};
  if (const MapTheme* theme = findMapTheme(m.themeId())) tint = {theme->mapTint.r, theme->mapTint.g, theme->mapTint.b};
  const World& world = m.world();
  hud_.setMinimapFrame(minimapPainter_.frame(hud_.minimap(), me.body.pos.x, me.body.pos.z, me.yaw, bodies, tint,
                                             [&world](int x, int z) {
                                               // Columns outside the world report -1 as their
                                               // height. Columns inside are sampled at their
                                               // centres.
                                               if (x < 0 || z < 0 || x >= world.sx() || z >= world.sz()) return -1;
                                               return world.surfaceY(x + 0.5, z + 0.5);
                                             }));
}

}  // namespace cf
