// The HUD's numbers and word tables: thresholds of its tones, the crosshair, the minimap window,
// marks and colours, and the environmental words of the kill feed.
#pragma once

#include <array>
#include <string_view>

namespace cf {

struct HudConstants {
  double lowHealthFrac;  // the health bar turns red below this share
  double armorBarMax;    // armour points that fill the armour bar
  double wornToolFrac;   // a crafted tool at or below this durability shows worn
  double baseHurtFrac;   // td: the weakest base below this warns
  double baseSafeFrac;   // td: above this on the weakest base the line reads good
  int hostileRowsShown;  // scoreboard rows of hostiles at most
};

inline constexpr HudConstants kHud = {
    .lowHealthFrac = 0.3,
    .armorBarMax = 100,
    .wornToolFrac = 0.25,
    .baseHurtFrac = 0.34,
    .baseSafeFrac = 0.8,
    .hostileRowsShown = 8,
};

struct CrosshairConstants {
  double spreadBase;  // px added to every spread
  double spreadMin;   // px of spread at least
  double minGap;      // px from the centre to a line at least
  double baseLength;  // px of a line
  double minLength;
  double thickLengthMul;  // lines of thick crosshairs are longer
  int thickFrom;          // thickness above which they count as thick
  int maxThickness;       // a guard on stored settings, far above any offered
};

inline constexpr CrosshairConstants kCrosshair = {
    .spreadBase = 4,
    .spreadMin = 2,
    .minGap = 4,
    .baseLength = 8,
    .minLength = 5,
    .thickLengthMul = 1.2,
    .thickFrom = 2,
    .maxThickness = 64,
};

struct MinimapConstants {
  double canvasPx;         // the square canvas side
  double rangeM;           // m shown each way from the player
  double edgeInsetM;       // bodies outside the window sit this far inside its edge
  double offWindowOpacity;  // of bodies pinned to the edge
  int maxHeldPings;
  double deathMarkSec;
  int maxDeathMarks;
  int terrainShades;       // steps of the terrain palette
  double shadeHeightBase;  // m of surface height at the palette's floor
  double shadeHeightSpan;  // m over which the palette runs
  double shadeFloor;       // share of the span that still draws the first step
  double shadeBrightBase;  // channel factor of the darkest step
  double shadeBrightMul;
};

inline constexpr MinimapConstants kMinimap = {
    .canvasPx = 296,
    .rangeM = 48,
    .edgeInsetM = 6,
    .offWindowOpacity = 0.55,
    .maxHeldPings = 128,
    .deathMarkSec = 3,
    .maxDeathMarks = 24,
    .terrainShades = 32,
    .shadeHeightBase = 4,
    .shadeHeightSpan = 22,
    .shadeFloor = 0.12,
    .shadeBrightBase = 0.45,
    .shadeBrightMul = 0.75,
};

// Icon scale of a ping kind on the minimap; kinds not listed draw at 1.
struct PingScale {
  std::string_view kind;
  double scale;
};

inline constexpr std::array<PingScale, 5> kPingScales = {{
    {"home", 1.8},
    {"flag", 1.8},
    {"point", 1.5},
    {"gem", 1.2},
    {"chest", 1.2},
}};

// Colours of bodies on the minimap and name tags, and of death marks.
struct HudColours {
  std::string_view enemy;
  std::string_view ally;
  std::string_view humanAlly;  // allies that are people, on the minimap; co-op allies everywhere
  std::string_view resident;
  std::string_view self;
  std::string_view ownDeath;
  std::string_view otherDeath;
  std::string_view carrierRing;
  std::string_view radarRing;
};

inline constexpr HudColours kHudColours = {
    .enemy = "#e5484d",
    .ally = "#4aa8ff",
    .humanAlly = "#4ade6a",
    .resident = "#f0b429",
    .self = "#f2c14e",
    .ownDeath = "#f2c14e",
    .otherDeath = "#d8d2c4",
    .carrierRing = "#f2c14e",
    .radarRing = "#ffffff",
};

// What killed a body when the map did it, as the feed shows it.
enum class Environment { none, lava, fire, drown, fall, voidOut };

struct EnvironmentWord {
  std::string_view word;  // a whole word (or words) of the weapon text, any case
  Environment env;
};

inline constexpr std::array<EnvironmentWord, 12> kEnvironmentWords = {{
    {"lava", Environment::lava},
    {"molten", Environment::lava},
    {"burned", Environment::fire},
    {"burning", Environment::fire},
    {"fire", Environment::fire},
    {"drown", Environment::drown},
    {"drowned", Environment::drown},
    {"drowning", Environment::drown},
    {"fall", Environment::fall},
    {"fell", Environment::fall},
    {"void", Environment::voidOut},
    {"the void", Environment::voidOut},
}};

struct EnvironmentMark {
  Environment env;
  std::string_view icon;
};

inline constexpr std::array<EnvironmentMark, 5> kEnvironmentMarks = {{
    {Environment::lava, "🌋"},
    {Environment::fire, "🔥"},
    {Environment::drown, "💧"},
    {Environment::fall, "⬇"},
    {Environment::voidOut, "🕳"},
}};

// Feed marks for kills that name no environment.
inline constexpr std::string_view kFeedWeaponMark = "✕";
inline constexpr std::string_view kFeedOtherMark = "☠";

// Sizes of the HUD from the viewport's smaller side s and its width w and height h.
struct HudLayoutConstants {
  double padShare;  // of s
  int padMin;
  int padMax;
  double miniWidthShare;   // of w
  double miniHeightShare;  // of h
  int miniMin;
  int miniMax;
  double timerShare;  // of w
  int timerMin;
  int timerMax;
  double timerFontShare;  // of s
  int timerFontMin;
  int timerFontMax;
  double sideStripShare;  // of w, each side of the hotbar (health, ammunition)
  int hotbarCellMin;
  int hotbarCellMax;
  double invMaxW;   // px
  double wideFrom;  // px of width from which the inventory is "wide"
  int compactBelow;  // px of timer box under which the HUD is compact
  double fpsRoom;    // px needed left of the timer box for the FPS readout
};

inline constexpr HudLayoutConstants kHudLayout = {
    .padShare = 0.012,
    .padMin = 6,
    .padMax = 16,
    .miniWidthShare = 0.175,
    .miniHeightShare = 0.26,
    .miniMin = 40,
    .miniMax = 148,
    .timerShare = 0.3,
    .timerMin = 180,
    .timerMax = 360,
    .timerFontShare = 0.045,
    .timerFontMin = 16,
    .timerFontMax = 28,
    .sideStripShare = 0.2,
    .hotbarCellMin = 12,
    .hotbarCellMax = 56,
    .invMaxW = 720,
    .wideFrom = 900,
    .compactBelow = 300,
    .fpsRoom = 70,
};

}  // namespace cf
