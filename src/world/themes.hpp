// MapTheme: one row of the map generator's theme table (look, terrain, features, water, building
// palette, structures), with the theme pick, the lights-mode variant and the weighted kind draw.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "config/count_range.hpp"
#include "config/themes.hpp"
#include "config/block_id.hpp"

namespace cf {

struct MapTint {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
};

struct StructureWeight {
  std::string_view kind;  // "house", "mineshaft", ...
  int weight = 0;
};

// The blocks structures and hand-built maps are made of.
struct BuildPalette {
  BlockId wall = AIR;
  BlockId wallAlt = AIR;
  BlockId floor = AIR;
  BlockId trim = AIR;
  BlockId roof = AIR;
};

struct ThemeWater {
  CountRange pondSites{0, 0};
  CountRange pondRadius{0, 0};
  int pondLift = 0;
  bool falls = false;
  int pondMinDist = 10;
  bool pondOuter = false;  // ponds on a grid over the whole map
};

struct RealRange {
  double lo = 0;
  double hi = 0;
};

// A theme's own storm timing (seconds) and strength.
struct StormTiming {
  RealRange calmLength;
  RealRange spellLength;
  RealRange intensity;
};

enum class Precip : std::uint8_t { Rain, Snow, Ember, Sand, None };

struct MapTheme {
  // identity and look
  std::string_view id;
  std::string_view name;
  std::string_view blurb;
  std::uint32_t sky = 0;  // sky and fog colour, 0xRRGGBB
  MapTint mapTint;        // minimap ground
  // terrain
  double baseAmp = 0;
  double hillAmp = 0;
  double hillFreq = 0;
  BlockId surface = AIR;
  BlockId sub = AIR;
  BlockId deep = AIR;
  BlockId shore = AIR;
  std::optional<double> waterFrac;  // none: no sea
  int waterLift = 0;
  // features
  CountRange lavaSites{0, 0};
  CountRange lavaRadius{0, 0};
  int lavaMinDist = 0;
  CountRange slimeSites{0, 0};
  double slimeSurface = 0;  // density of the slime grid; 0 = none
  int treeAttempts = 0;
  double treeChance = 1;  // chance that an attempt is dropped
  BlockId treeBlock = AIR;
  BlockId leafBlock = AIR;
  bool vines = false;
  int structCount = 0;
  int structMinDist = 0;
  std::span<const StructureWeight> structures;
  BuildPalette build;
  ThemeWater water;
  CountRange chests{0, 0};
  std::optional<CountRange> railTracks;
  CountRange caves{2, 3};
  std::optional<CountRange> portals;
  int boats = 0;
  bool portalsLit = false;
  // sky
  Precip precip = Precip::Rain;
  std::optional<StormTiming> weather;
  bool indoor = false;  // no sky and no weather
  // plans
  bool uniformGround = false;  // one surface block everywhere
  bool handBuilt = false;
  const SkyPlate* plate = nullptr;   // the sky castle
  const TownLayout* town = nullptr;  // the village
};

inline constexpr std::size_t kMapThemeCount = 17;

// Every theme: the picker's 16 in their order, then "lights".
std::span<const MapTheme> mapThemes();
// The themes the map picker offers and a random pick draws from.
std::span<const MapTheme> pickerThemes();
const MapTheme* findMapTheme(std::string_view id);

// A named theme that exists (and is not "random") as is; otherwise the picker theme at
// floor(fraction × 16) of the first draw of Rng("theme:" + seed).
std::string_view pickTheme(std::string_view seed, std::string_view theme);

// The theme as the lights mode plays it: flat hand-built ground with every feature pass empty;
// its palette, sky and surface blocks stay.
MapTheme lightsVariant(const MapTheme& theme);

// The structure kind a fraction selects by weight (the last kind for fractions at the top end,
// "crateWall" when the theme has none).
std::string_view weightedKind(const MapTheme& theme, double fraction);

// "rain", "snow", "ember", "sand" or "none".
std::string_view precipId(Precip precip);

}  // namespace cf
