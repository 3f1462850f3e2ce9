/*
 * Drives WeaponState through single calls and stepped loops to pin down how a body picks its
 * weapon, fires, reloads, bursts, recoils and is given ammo, along with the recoil noise hash.
 * Time moves only through tickTimers at a fixed 60 steps a second. Each tryFire either returns a
 * request describing the shot or refuses, and the tests interleave the two in the order a game
 * step would. States are built by setting public fields directly, and expected magazine sizes,
 * delays and spreads follow the rows that findWeapon returns.
 */
#include "combat/weapon_state.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "combat/recoil_noise.hpp"
#include "core/look.hpp"

namespace cf {
namespace {

constexpr double kDt = 1.0 / 60;

// Dereferences the lookup without a check, so it is only called with kinds the table holds.
const WeaponRow& row(std::string_view kind) { return *findWeapon(kind); }

// A body holding `kind` in its own cell (as a looted weapon when the base kit has another there).
WeaponState holding(std::string_view kind) {
  WeaponState w;
  // Selects the cell that cellFor assigns the kind and loots the kind into it, so currentKind
  // resolves it through slotOverride.
  w.slotIndex = *cellFor(kind);
  w.slotOverride[w.slotIndex] = std::string(kind);
  return w;
}

// A body holding an active special.
WeaponState withSpecial(std::string_view kind) {
  // Marks the special as running and already spent, and makes it the override, so it is the weapon
  // in hand whatever the cell.
  WeaponState w = holding(kind);
  w.specialKind = std::string(kind);
  w.weaponOverride = std::string(kind);
  w.specialUsed = true;
  return w;
}

FireContext standing() { return FireContext{.eye = {4, 1.62, 4}, .yaw = 0.3, .pitch = 0.1}; }

// Steps for `seconds`, pulling the trigger every step when `held`; returns the shots fired.
int run(WeaponState& w, const FireContext& ctx, double seconds, bool held = false) {
  int shots = 0;
  // Seconds are rounded to whole steps, so 0.3 s is 18 steps; each step ticks the timers before
  // the trigger is pulled, as a game step does.
  for (int i = 0; i < static_cast<int>(std::lround(seconds / kDt)); ++i) {
    w.tickTimers(kDt, ctx);
    if (held && w.tryFire(ctx)) ++shots;
  }
  return shots;
}

double recoilLength(const WeaponState& w) { return std::hypot(w.recoilPitch, w.recoilYaw); }

// The hash written out again with 64-bit products reduced modulo 2^32 by hand.
double referenceNoise(long long n) {
  // Rebuilds recoilNoise independently. It shifts n by one into [0, 2^32), even for negative n,
  // then applies two multiply rounds that keep only the low 32 bits of each product, then a final
  // xor-shift. The 32-bit result is mapped onto [−1, 1] by dividing by 2^32 − 1.
  constexpr long long m = 1LL << 32;
  const auto low = [](unsigned long long x) { return x % (1ULL << 32); };
  unsigned long long t = static_cast<unsigned long long>(((n + 1) % m + m) % m);
  t = low(t * 668265261ULL) ^ 374761393ULL;
  t = low((t ^ (t >> 15)) * 625341585ULL);
  t = t ^ (t >> 13);
  return static_cast<double>(t) / 4294967295.0 * 2 - 1;
}

TEST(RecoilNoise, IsTheFixedHashOfTheShotNumber) {
  // The ends of the int range are included so the shift by one is checked where it wraps.
  for (int n : {-1, 0, 1, 2, 7, 1000, 123456789, INT_MAX, INT_MIN}) {
    EXPECT_EQ(recoilNoise(n), referenceNoise(n)) << n;
  }
}

TEST(RecoilNoise, StaysWithinMinusOneToOne) {
  // lo and hi start at opposite ends, so the first value replaces both.
  double lo = 1;
  double hi = -1;
  for (int n = -50000; n <= 50000; ++n) {
    lo = std::min(lo, recoilNoise(n));
    hi = std::max(hi, recoilNoise(n));
  }
  EXPECT_GE(lo, -1);
  EXPECT_LE(hi, 1);
  // Spread over the whole range, not bunched on one side.
  EXPECT_LT(lo, -0.999);
  EXPECT_GT(hi, 0.999);
}

TEST(WeaponState, TheWeaponInHandFollowsOverridesThenTheCell) {
  // The cases show the order currentKind follows. weaponOverride beats a looted kind. A ready
  // special shows in cell 5 only while alive, unspent and with no special running. A known looted
  // kind beats the loadout, and loadoutCells count only when loadoutHand is set. Last comes the
  // base kit: pistol in 1, shotgun in 2, sniper in 3, grenade in 4, rocket in 5.
  const struct {
    const char* what;
    void (*setUp)(WeaponState&);
    bool alive;
    std::string_view kind;
  } cases[] = {
      {"a fresh body holds the pistol", [](WeaponState&) {}, true, "pistol"},
      {"base kit per cell", [](WeaponState& w) { w.slotIndex = 3; }, true, "sniper"},
      {"loadout cells ignored without loadoutHand",
       [](WeaponState& w) {
         w.slotIndex = 2;
         w.loadoutCells[2] = "rifle";
       },
       true, "shotgun"},
      {"loadout cell with loadoutHand",
       [](WeaponState& w) {
         w.slotIndex = 2;
         w.loadoutCells[2] = "rifle";
         w.loadoutHand = true;
       },
       true, "rifle"},
      {"a looted weapon beats the loadout",
       [](WeaponState& w) {
         w.slotIndex = 2;
         w.loadoutCells[2] = "rifle";
         w.loadoutHand = true;
         w.slotOverride[2] = "burst";
       },
       true, "burst"},
      {"an unknown looted kind falls through", [](WeaponState& w) { w.slotOverride[1] = "banana"; }, true, "pistol"},
      {"the override beats everything",
       [](WeaponState& w) {
         w.slotOverride[1] = "smg";
         w.weaponOverride = "minigun";
       },
       true, "minigun"},
      {"a ready special in cell 5",
       [](WeaponState& w) {
         w.slotIndex = 5;
         w.specialCharge = "laser";
       },
       true, "laser"},
      {"not while dead",
       [](WeaponState& w) {
         w.slotIndex = 5;
         w.specialCharge = "laser";
       },
       false, "rocket"},
      {"not once used",
       [](WeaponState& w) {
         w.slotIndex = 5;
         w.specialCharge = "laser";
         w.specialUsed = true;
       },
       true, "rocket"},
      {"not while another special runs",
       [](WeaponState& w) {
         w.slotIndex = 5;
         w.specialCharge = "laser";
         w.specialKind = "gatling";
       },
       true, "rocket"},
      {"only in cell 5",
       [](WeaponState& w) {
         w.slotIndex = 4;
         w.specialCharge = "laser";
       },
       true, "grenade"},
  };
  for (const auto& c : cases) {
    WeaponState w;
    c.setUp(w);
    EXPECT_EQ(w.currentKind(c.alive), c.kind) << c.what;
    EXPECT_EQ(w.currentDef(c.alive).kind, c.kind) << c.what;
  }
}

// weaponInCell reports what a cell shows, not what is in hand: in cell 5 a running special
// outranks a charged one, which outranks the rocket, and the override changes no cell.
TEST(WeaponState, CellFiveShowsAnActiveOrReadySpecial) {
  WeaponState w;
  EXPECT_EQ(w.weaponInCell(5), "rocket");
  w.specialCharge = "missiles";
  EXPECT_EQ(w.weaponInCell(5), "missiles");
  w.specialKind = "wolfpack";
  EXPECT_EQ(w.weaponInCell(5), "wolfpack");
  EXPECT_EQ(w.weaponInCell(1), "pistol");
  w.weaponOverride = "minigun";
  EXPECT_EQ(w.weaponInCell(6), "blocks") << "the override is the hand, not the cell";
}

TEST(WeaponState, SwitchingTakesTheCellUnlessRefused) {
  // A switch is refused for the cell already held (1 on a fresh state), for indexes outside 0 to
  // 6, and while the override is the minigun; a special override still allows it. A switch that is
  // taken sets a 0.25 s fire delay and ends the melee swing, while a refused one leaves both
  // timers alone.
  const struct {
    const char* what;
    std::string override;
    int cell;
    bool taken;
  } cases[] = {
      {"another cell", "", 3, true},
      {"the cell in hand", "", 1, false},
      {"below the cells", "", -1, false},
      {"past the cells", "", 7, false},
      {"holding the minigun", "minigun", 3, false},
      {"holding a special", "laser", 3, true},
  };
  for (const auto& c : cases) {
    WeaponState w;
    w.weaponOverride = c.override;
    w.meleeTimer = 0.2;
    EXPECT_EQ(w.switchSlot(c.cell), c.taken) << c.what;
    EXPECT_EQ(w.slotIndex, c.taken ? c.cell : 1) << c.what;
    EXPECT_EQ(w.fireTimer, c.taken ? 0.25 : 0) << c.what;
    EXPECT_EQ(w.meleeTimer, c.taken ? 0 : 0.2) << c.what;
  }
}

TEST(WeaponState, ReloadStartsOnlyWithRoomAndReserve) {
  // Pistol: a magazine of 8 and a reserve of 16. From 3 rounds, five move and leave 11, while a
  // reserve of 2 only brings the magazine to 5. Gauntlets divide the 1.1 s reload by 1.4.
  const struct {
    const char* what;
    std::string_view kind;
    Ammo before;
    bool gauntlets;
    bool starts;
    double duration;
    Ammo after;
  } cases[] = {
      {"part-empty magazine", "pistol", {3, 16}, false, true, 1.1, {8, 11}},
      {"gauntlets reload faster", "pistol", {3, 16}, true, true, 1.1 / 1.4, {8, 11}},
      {"the reserve is short", "pistol", {3, 2}, false, true, 1.1, {5, 0}},
      {"no reserve", "pistol", {3, 0}, false, false, 0, {3, 0}},
      {"a full magazine", "pistol", {8, 16}, false, false, 0, {8, 16}},
      {"no magazine to change", "knife", {kUnlimited, kUnlimited}, false, false, 0, {kUnlimited, kUnlimited}},
      {"a charge with reserve has no reload", "grenade", {0, 3}, false, false, 0, {0, 3}},
  };
  for (const auto& c : cases) {
    WeaponState w = holding(c.kind);
    *w.ammoFor(c.kind) = c.before;
    w.burstLeft = 2;
    EXPECT_EQ(w.startReload(c.gauntlets), c.starts) << c.what;
    EXPECT_EQ(w.reloading(), c.starts) << c.what;
    EXPECT_DOUBLE_EQ(w.reloadTotal, c.duration) << c.what;
    if (c.kind == "pistol") {
      EXPECT_EQ(w.burstLeft, 0) << c.what << ": a reload attempt ends a burst";
    }
    // Three seconds outlast every reload here, so the ammo is read after it finishes; the
    // gauntlets flag is passed again so the shorter timer applies.
    run(w, FireContext{.gauntlets = c.gauntlets}, 3);
    EXPECT_FALSE(w.reloading()) << c.what;
    EXPECT_EQ(w.mag(), c.after.mag) << c.what;
    EXPECT_EQ(w.reserve(), c.after.reserve) << c.what;
  }
}

TEST(WeaponState, ReloadRunsItsTimeThenFillsTheMagazine) {
  WeaponState w = holding("sniper");
  w.ammoFor("sniper")->mag = 1;
  // At 1.4 s progress reads about 0.5, so the sniper reload lasts about 2.8 s and the next 1.45 s
  // finish it. Rounds move only at the end: four of them, taking the reserve from 10 to 6.
  ASSERT_TRUE(w.startReload(false));
  run(w, {}, 1.4);
  EXPECT_TRUE(w.reloading());
  EXPECT_NEAR(w.reloadProgress(), 0.5, 0.01);
  EXPECT_EQ(w.mag(), 1) << "no rounds move before the end";
  EXPECT_FALSE(w.startReload(false)) << "already reloading";
  EXPECT_FALSE(w.tryFire(standing())) << "no shot while reloading";
  run(w, {}, 1.45);
  EXPECT_FALSE(w.reloading());
  EXPECT_EQ(w.reloadProgress(), 0);
  EXPECT_EQ(w.mag(), 5);
  EXPECT_EQ(w.reserve(), 6);
}

TEST(WeaponState, SwitchingDuringAReloadCancelsItAndDelaysTheNextShot) {
  WeaponState w;  // pistol in cell 1
  w.ammoFor("pistol")->mag = 2;
  ASSERT_TRUE(w.startReload(false));
  run(w, {}, 0.5);
  ASSERT_TRUE(w.switchSlot(2));
  EXPECT_FALSE(w.reloading());
  EXPECT_EQ(w.reloadProgress(), 0);

  EXPECT_EQ(w.fireTimer, 0.25);
  const FireContext ctx = standing();
  // The 0.25 s delay counts down step by step: 14 steps are 0.233 s and still refused, while 16
  // are 0.267 s and fire.
  run(w, ctx, 14 * kDt);
  EXPECT_FALSE(w.tryFire(ctx)) << "0.23 s after the switch";
  run(w, ctx, 2 * kDt);
  EXPECT_TRUE(w.tryFire(ctx)) << "0.27 s after the switch";

  // The timer is cleared so the switch back is not held up; the pistol keeps its 2 rounds because
  // the cancelled reload moved none.
  w.fireTimer = 0;
  ASSERT_TRUE(w.switchSlot(1));
  EXPECT_EQ(w.mag(), 2) << "the dropped reload moved no rounds";
  EXPECT_EQ(w.reserve(), 16);
}

TEST(WeaponState, ABurstFiresItsShotsAtTheGapThenWaitsTheFireDelay) {
  const WeaponRow& m16 = row("burst");
  WeaponState w = holding("burst");
  const FireContext ctx = standing();
  for (int burst = 0; burst < 2; ++burst) {
    for (int shot = 1; shot <= m16.burst; ++shot) {
      // The timer is zeroed by hand before each shot, so only the timer that shot sets is checked:
      // the burst gap inside a burst, the full fire delay after its last shot.
      w.fireTimer = 0;
      ASSERT_TRUE(w.tryFire(ctx)) << burst << " " << shot;
      const bool last = shot == m16.burst;
      EXPECT_EQ(w.burstLeft, m16.burst - shot) << burst << " " << shot;
      EXPECT_EQ(w.fireTimer, last ? m16.fireDelay : m16.burstGap) << burst << " " << shot;
    }
  }
  EXPECT_EQ(w.mag(), m16.magSize - 2 * m16.burst);

  // Held at 60 steps a second, the three shots come 0.075 s apart and the next three 0.42 s later.
  WeaponState held = holding("burst");
  int step = 0;
  std::vector<int> shotSteps;
  // A fresh state has no fire delay, so the first pull in the loop fires on step 0.
  for (; step < 60; ++step) {
    held.tickTimers(kDt, ctx);
    if (held.tryFire(ctx)) shotSteps.push_back(step);
  }
  ASSERT_GE(shotSteps.size(), 4u);
  EXPECT_EQ(shotSteps[1] - shotSteps[0],
            5);  // 0.075 s at 60 steps a second: the fifth step
  EXPECT_EQ(shotSteps[2] - shotSteps[1], 5);
  EXPECT_EQ(shotSteps[3] - shotSteps[2], 26);  // 0.42 s: the 26th step
}

TEST(WeaponState, ARunningBurstEndsWhenTheMagazineRunsDry) {
  WeaponState w = holding("burst");
  // With one round the burst starts and two shots remain. With autoReload off, the next pull finds
  // an empty magazine, refuses, and clears burstLeft instead of leaving the burst pending.
  w.ammoFor("burst")->mag = 1;
  const FireContext ctx{.autoReload = false};
  ASSERT_TRUE(w.tryFire(ctx));
  EXPECT_EQ(w.burstLeft, 2);
  w.fireTimer = 0;
  EXPECT_FALSE(w.tryFire(ctx));
  EXPECT_EQ(w.burstLeft, 0);
}

TEST(WeaponState, AnEmptyMagazineDryClicks) {
  const struct {
    const char* what;
    bool autoReload;
    double reserve;
    bool reloads;
  } cases[] = {
      {"setting on", true, 16, true},
      {"setting off", false, 16, false},
      {"setting on, no reserve", true, 0, false},
  };
  for (const auto& c : cases) {
    WeaponState w;
    *w.ammoFor("pistol") = {0, c.reserve};
    FireContext ctx = standing();
    ctx.autoReload = c.autoReload;
    // A pull on an empty magazine counts a dry click, and it starts a reload only when autoReload
    // is set and the reserve has rounds.
    EXPECT_FALSE(w.tryFire(ctx)) << c.what;
    EXPECT_EQ(w.dryClick, 1) << c.what;
    EXPECT_EQ(w.reloading(), c.reloads) << c.what;

    // The step starts the same reload by itself.
    WeaponState idle;
    *idle.ammoFor("pistol") = {0, c.reserve};
    // One step without a pull starts the same reload but counts no click.
    run(idle, ctx, kDt);
    EXPECT_EQ(idle.reloading(), c.reloads) << c.what << ": in the step";
    EXPECT_EQ(idle.dryClick, 0) << c.what << ": no click without a pull";
  }
}

TEST(WeaponState, EachKindFiresItsOwnWay) {
  struct Outcome {
    bool fires;
    FireMode mode;
    double speed;
    std::string_view payload;
    double meleeTimer;
  };
  // For refused cases the loop checks that the fire timer stays at zero.
  constexpr Outcome refused = {false, FireMode::hitscan, 0, "", 0};
  // Rockets spend rocketAmmo, not the magazine, and a running rocketTimer fires them without
  // spending any. Melee kinds spend nothing and set meleeTimer: 0.28 s for the knife, 0.36 s for
  // the sword. A charged but inactive special and the block tool in cell 6 refuse.
  const struct {
    const char* what;
    void (*setUp)(WeaponState&);
    Outcome out;
  } cases[] = {
      {"pistol", [](WeaponState&) {}, {true, FireMode::hitscan, 0, "", 0}},
      {"rocket without rockets", [](WeaponState& w) { w.slotIndex = 5; }, refused},
      {"rocket with rockets",
       [](WeaponState& w) {
         w.slotIndex = 5;
         w.rocketAmmo = 2;
       },
       {true, FireMode::projectile, 34, "", 0}},
      {"free rockets",
       [](WeaponState& w) {
         w.slotIndex = 5;
         w.rocketTimer = 3;
       },
       {true, FireMode::projectile, 34, "", 0}},
      {"grenade", [](WeaponState& w) { w.slotIndex = 4; }, {true, FireMode::thrown, 26, "frag", 0}},
      {"grenades spent",
       [](WeaponState& w) {
         w.slotIndex = 4;
         w.ammoFor("grenade")->mag = 0;
       },
       refused},
      {"land mine", [](WeaponState& w) { w = holding("landmine"); }, {true, FireMode::thrown, 12, "mine", 0}},
      {"knife", [](WeaponState& w) { w.slotIndex = 0; }, {true, FireMode::melee, 0, "", 0.28}},
      {"sword", [](WeaponState& w) { w = holding("sword"); }, {true, FireMode::melee, 0, "", 0.36}},
      {"a ready special is not active",
       [](WeaponState& w) {
         w.slotIndex = 5;
         w.specialCharge = "gatling";
       },
       refused},
      {"active gatling", [](WeaponState& w) { w = withSpecial("gatling"); }, {true, FireMode::hitscan, 0, "", 0}},
      {"active seekers", [](WeaponState& w) { w = withSpecial("missiles"); }, {true, FireMode::projectile, 26, "", 0}},
      {"the block tool never shoots", [](WeaponState& w) { w.slotIndex = 6; }, refused},
  };
  const FireContext ctx = standing();
  for (const auto& c : cases) {
    WeaponState w;
    c.setUp(w);
    const std::string_view kind = w.currentKind();
    const int rockets = w.rocketAmmo;
    const Ammo before = w.ammoOf(kind);
    const auto request = w.tryFire(ctx);
    ASSERT_EQ(request.has_value(), c.out.fires) << c.what;
    if (!request) {
      EXPECT_EQ(w.fireTimer, 0) << c.what;
      continue;
    }
    EXPECT_EQ(request->kind, kind) << c.what;
    EXPECT_EQ(request->def, findWeapon(kind)) << c.what;
    EXPECT_EQ(request->mode, c.out.mode) << c.what;
    EXPECT_EQ(request->speed, c.out.speed) << c.what;
    EXPECT_EQ(request->payload, c.out.payload) << c.what;
    EXPECT_EQ(w.meleeTimer, c.out.meleeTimer) << c.what;
    EXPECT_EQ(w.fireTimer, request->def->fireDelay) << c.what;
    const glm::dvec3 look = lookDirection(ctx.yaw, ctx.pitch);
    // Only rockets start 0.5 along the look direction from the eye; every other kind starts at the
    // eye itself.
    if (kind == "rocket") {
      EXPECT_EQ(w.rocketAmmo, w.rocketTimer > 0 ? rockets : rockets - 1) << c.what;
      EXPECT_EQ(request->origin, ctx.eye + 0.5 * look) << c.what;
    } else {
      EXPECT_EQ(request->origin, ctx.eye) << c.what;
    }
    // A round leaves the magazine for every kind that is neither a swing nor a rocket, grenades
    // and mines included.
    const bool usesRound = c.out.mode != FireMode::melee && kind != "rocket";
    EXPECT_EQ(w.ammoOf(kind).mag, usesRound ? before.mag - 1 : before.mag) << c.what;
    // Swings kick nothing; everything launched climbs the view.
    EXPECT_EQ(w.recoilShots, c.out.mode == FireMode::melee ? 0 : 1) << c.what;
  }
}

TEST(WeaponState, ShotsAimAlongTheLookPlusRecoil) {
  WeaponState w = holding("rifle");
  FireContext ctx = standing();
  ctx.pitch = 1.5;
  const auto first = w.tryFire(ctx);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->dir, lookDirection(0.3, 1.5)) << "the first shot goes where the body looks";
  ASSERT_GT(w.recoilPitch, 0);
  // Recoil is set by hand so the second aim can be worked out: 1.5 + 0.1 would be 1.6, which is
  // clamped to 1.55, and the yaw becomes 0.3 − 0.05.
  w.recoilPitch = 0.1;
  w.recoilYaw = -0.05;
  EXPECT_EQ(w.aimPitch(ctx.pitch), 1.55) << "the climb stops at the pitch limit";
  const glm::dvec3 aimed = lookDirection(ctx.yaw + w.recoilYaw, 1.55);
  w.fireTimer = 0;
  const auto second = w.tryFire(ctx);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->dir, aimed);
}

TEST(WeaponState, QuickMeleeSwingsTheMeleeCellWithoutTouchingTheGun) {
  const struct {
    const char* what;
    std::string meleeLoot;
    std::string_view swung;
    double swing;
  } cases[] = {
      {"the knife", "", "knife", 0.28},
      {"a looted machete", "machete", "machete", 0.36},
  };
  for (const auto& c : cases) {
    // Quick melee always swings cell 0, the knife or whatever was looted into it, with no spread
    // and without touching the gun's fire timer. It refuses while the swing timer runs and when
    // the body is dead.
    WeaponState w;
    w.slotOverride[0] = c.meleeLoot;
    w.fireTimer = 0.1;
    const auto swing = w.quickMelee(standing());
    ASSERT_TRUE(swing) << c.what;
    EXPECT_EQ(swing->kind, c.swung) << c.what;
    EXPECT_EQ(swing->mode, FireMode::melee) << c.what;
    EXPECT_EQ(swing->spread, 0) << c.what;
    EXPECT_EQ(w.meleeTimer, c.swing) << c.what;
    EXPECT_EQ(w.fireTimer, 0.1) << c.what;
    EXPECT_FALSE(w.quickMelee(standing())) << c.what << ": mid-swing";
    FireContext dead = standing();
    dead.alive = false;
    w.meleeTimer = 0;
    EXPECT_FALSE(w.quickMelee(dead)) << c.what << ": dead";
  }
}

TEST(WeaponState, TheFirstShotAfterAPauseIsTighterAndTheNextBlooms) {
  for (std::string_view kind : {"smg", "carbine", "minigun"}) {
    const WeaponRow& gun = row(kind);
    WeaponState w = holding(kind);
    const FireContext ctx = standing();
    // This shot opens a string. After 0.3 s idle the next shot gets 0.28 of the row's spread; a
    // shot 0.1 s after that gets the full spread plus 0.0045 times the row's recoil.
    ASSERT_TRUE(w.tryFire(ctx)) << kind;
    run(w, ctx, 0.3);
    const auto first = w.tryFire(ctx);
    ASSERT_TRUE(first) << kind;
    EXPECT_DOUBLE_EQ(first->spread, 0.28 * gun.spread) << kind;
    run(w, ctx, 0.1);
    const auto second = w.tryFire(ctx);
    ASSERT_TRUE(second) << kind;
    EXPECT_DOUBLE_EQ(second->spread, gun.spread + 0.0045 * gun.recoil) << kind;
  }
}

TEST(WeaponState, StanceAndSpeedScaleTheCone) {
  const WeaponRow& pistol = row("pistol");
  // Movement adds moveSpread in proportion to horizontal speed, half of it at 3.5, up to the full
  // amount, so 20 adds no more than that. Sights, air, crouch and slide scale the base spread.
  const struct {
    const char* what;
    FireContext ctx;
    double spread;
  } cases[] = {
      {"standing", {}, pistol.spread},
      {"half sprint", {.horizontalSpeed = 3.5}, pistol.spread + 0.5 * pistol.moveSpread},
      {"past a sprint", {.horizontalSpeed = 20}, pistol.spread + pistol.moveSpread},
      {"full sights", {.adsBlend = 1}, pistol.spread * pistol.adsSpreadMul},
      {"airborne", {.airborne = true}, pistol.spread * 3.2},
      {"crouching", {.crouching = true}, pistol.spread * 0.75},
      {"sliding", {.sliding = true}, pistol.spread * 1.5},
  };
  for (const auto& c : cases) {
    WeaponState w;
    w.sinceShot = 0;  // mid-string: no first-shot factor
    EXPECT_DOUBLE_EQ(w.currentSpread(c.ctx), c.spread) << c.what;
  }
}

TEST(WeaponState, RecoilNeverPassesItsCap) {
  const struct {
    const char* what;
    std::string_view kind;
    bool special;
    bool airborne;
  } cases[] = {
      {"rifle", "rifle", false, false},
      {"rifle airborne", "rifle", false, true},
      {"minigun airborne", "minigun", false, true},
      {"gatling", "gatling", true, false},
  };
  for (const auto& c : cases) {
    WeaponState w = c.special ? withSpecial(c.kind) : holding(c.kind);
    FireContext ctx = standing();
    ctx.airborne = c.airborne;
    // 600 steps are ten seconds of held fire. The length of the recoil vector must stay at or
    // under 0.16 yet pass 0.159, so the cap is both applied and reached, airborne and for a
    // special alike.
    double longest = 0;
    for (int i = 0; i < 600; ++i) {
      w.tickTimers(kDt, ctx);
      w.tryFire(ctx);
      longest = std::max(longest, recoilLength(w));
    }
    EXPECT_LE(longest, 0.16 + 1e-15) << c.what;
    EXPECT_GT(longest, 0.159) << c.what << ": the climb reached the cap";
  }

  // An oversized view punch is clamped to the same 0.16 on every stamp, and it resets sinceShot to
  // 0 as a shot does.
  WeaponState punched;
  for (std::uint32_t stamp = 1; stamp <= 10; ++stamp) {
    punched.punchView(1000, stamp);
    EXPECT_LE(recoilLength(punched), 0.16 + 1e-15) << stamp;
  }
  EXPECT_GT(recoilLength(punched), 0.159);
  EXPECT_EQ(punched.sinceShot, 0);
}

TEST(WeaponState, TheViewSettlesOnlyAfterTheRecoveryDelay) {
  WeaponState w = holding("rifle");
  const FireContext ctx = standing();
  ASSERT_TRUE(w.tryFire(ctx));
  // For the first 0.1 s after a shot nothing recovers; by 0.3 s the pitch has begun to return,
  // bloom is gone and the shot count is reset.
  const double climbed = w.recoilPitch;
  const double bloom = w.bloom;
  run(w, ctx, 0.1);
  EXPECT_EQ(w.recoilPitch, climbed);
  EXPECT_EQ(w.bloom, bloom);
  EXPECT_EQ(w.recoilShots, 1);
  run(w, ctx, 0.2);
  EXPECT_LT(w.recoilPitch, climbed);
  EXPECT_EQ(w.bloom, 0);
  EXPECT_EQ(w.recoilShots, 0) << "0.3 s after the shot the string is over";
  w.clearRecoil();
  EXPECT_EQ(w.recoilPitch, 0);
  EXPECT_EQ(w.sinceShot, 10);
}

TEST(WeaponState, JamHoldsTheTrigger) {
  WeaponState w;
  // jam keeps the larger of the current fire timer and the jam time, so a 0.2 jam after 0.55
  // leaves 0.55 and the trigger stays blocked.
  w.jam(0.55);
  EXPECT_EQ(w.fireTimer, 0.55);
  w.jam(0.2);
  EXPECT_EQ(w.fireTimer, 0.55) << "a shorter jam does not shorten a longer one";
  EXPECT_FALSE(w.tryFire(standing()));
}

TEST(WeaponState, GrantedAmmoFillsTheReserveUpToFourMagazines) {
  // The reserve is capped at four magazines, and a request rounds up to whole rounds. For the
  // pistol the cap is 32, so a reserve of 30 takes 2. Two shotgun magazines add 12, and half of
  // the sniper's 5 is 2.5, given as 3. Zero, negative and NaN requests add nothing, and an unknown
  // kind or an unlimited reserve is left alone.
  const struct {
    const char* what;
    std::string_view kind;
    double reserve;
    double mags;
    int added;
  } cases[] = {
      {"one pistol magazine", "pistol", 16, 1, 8},
      {"capped at 32", "pistol", 30, 1, 2},
      {"already full", "pistol", 32, 1, 0},
      {"two shotgun magazines", "shotgun", 12, 2, 12},
      {"half a sniper magazine rounds up", "sniper", 0, 0.5, 3},
      {"no magazine", "knife", kUnlimited, 1, 0},
      {"no magazines asked", "pistol", 0, 0, 0},
      {"negative", "pistol", 0, -2, 0},
      {"not a number", "pistol", 0, std::nan(""), 0},
      {"unknown kind", "banana", 0, 1, 0},
  };
  for (const auto& c : cases) {
    WeaponState w;
    // ammoFor gives null for a kind with no ammo entry, such as the unknown one, and ammoOf then
    // reads its reserve as 0.
    if (Ammo* a = w.ammoFor(c.kind)) a->reserve = c.reserve;
    EXPECT_EQ(w.grantAmmo(c.kind, c.mags), c.added) << c.what;
    EXPECT_EQ(w.ammoOf(c.kind).reserve, c.reserve + c.added) << c.what;
  }
}

TEST(WeaponState, FillAmmoRefillsEveryKindMet) {
  WeaponState w = holding("smg");
  *w.ammoFor("smg") = {3, 0};
  *w.ammoFor("pistol") = {1, 2};
  // fillAmmo brings magazine and reserve to the row's full amounts: 30 and 60 for the smg, 8 and
  // 16 for the pistol; the knife stays unlimited.
  w.fillAmmo();
  EXPECT_EQ(w.ammoOf("smg").mag, 30);
  EXPECT_EQ(w.ammoOf("smg").reserve, 60);
  EXPECT_EQ(w.ammoOf("pistol").mag, 8);
  EXPECT_EQ(w.ammoOf("pistol").reserve, 16);
  EXPECT_EQ(w.ammoOf("knife").mag, kUnlimited);
}

TEST(WeaponState, NoteShotKeepsTheKeyAndTheRoundedRay) {
  WeaponState w;
  // The key is the kind plus a count that rises with every noteShot, whatever the kind. The ray
  // keeps the origin to hundredths and the direction to thousandths: 12.345 becomes 12.35, −0.125
  // becomes −0.12, −0.0015 becomes −0.001 and −0.0005 becomes 0.
  w.noteShot("pistol", {12.345, -0.005, -0.125}, {-0.0015, 0.7071067811865476, -0.0005});
  EXPECT_EQ(w.pendingShot, "pistol:1");
  ASSERT_TRUE(w.pendingShotRay);
  // Halves round toward +infinity as JavaScript's Math.round does.
  const ShotRay expected = {12.35, 0, -0.12, -0.001, 0.707, 0};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ((*w.pendingShotRay)[i], expected[i]) << i;

  // Without a ray the count still rises, and the ray kept from the previous shot is dropped.
  w.noteShot("knife");
  EXPECT_EQ(w.pendingShot, "knife:2");
  EXPECT_FALSE(w.pendingShotRay) << "a shot without a ray";
}

}  // namespace
}  // namespace cf
