// MapGenerator: map after map in one workspace, each the same as a map made on its own, and never
// in cells that someone still holds.
#include "world/generator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "world/map_record.hpp"
#include "world/world.hpp"

namespace cf {
namespace {

bool sameCells(const std::uint8_t* a, const std::uint8_t* b, std::size_t count) {
  return a && b && std::equal(a, a + count, b);
}

// Every part of the record a match, the view or the editor reads.
void expectSameRecord(const MapRecord& got, const MapRecord& want) {
  EXPECT_EQ(got.sx, want.sx);
  EXPECT_EQ(got.sy, want.sy);
  EXPECT_EQ(got.sz, want.sz);
  ASSERT_EQ(got.blocks.size(), want.blocks.size());
  EXPECT_TRUE(sameCells(got.blocks.data(), want.blocks.data(), want.blocks.size()))
      << "cell digest " << cellDigest(got) << ", alone " << cellDigest(want);
  EXPECT_EQ(got.spawns, want.spawns);
  EXPECT_EQ(got.gems, want.gems);
  EXPECT_EQ(got.chests, want.chests);
  EXPECT_EQ(got.tracks, want.tracks);
  EXPECT_EQ(got.portals, want.portals);
  EXPECT_EQ(got.boats, want.boats);
  EXPECT_EQ(got.crystals, want.crystals);
  EXPECT_EQ(got.glow, want.glow);
  EXPECT_EQ(got.trapdoors, want.trapdoors);
  EXPECT_EQ(got.torches, want.torches);
  EXPECT_EQ(got.theme, want.theme);
  EXPECT_EQ(got.themeRow.id, want.themeRow.id);
  EXPECT_EQ(got.village, want.village);
  EXPECT_EQ(got.lights, want.lights);
  EXPECT_EQ(got.arenaFloorY, want.arenaFloorY);
  EXPECT_EQ(got.arenaUndersideY, want.arenaUndersideY);
  EXPECT_EQ(got.seaLevel, want.seaLevel);
  EXPECT_EQ(got.counts, want.counts);
}

constexpr MapOptions kLights{.lights = true, .size = kLightsMapSize};

// One generator through maps of every kind and size, each let go before the next: whatever one
// map leaves in the cells, the reserved mask or the column arrays must not reach the next.
TEST(MapGenerator, EachMapOfASequenceEqualsTheMapMadeAlone) {
  const struct {
    const char* seed;
    const char* theme;
    MapOptions options;
    bool terrainOnly;
    bool inLastCells;  // the step before made a map of the same size, so its cells are built in
  } steps[] = {
      {"v0", "village", {}, false, false},
      {"d0", "stone", MapOptions{.diamonds = 60}, false, true},  // ore settling in the town's columns
      {"s2", "grass", kLights, false, false},
      {"s3", "end", MapOptions{.size = 200}, false, false},
      {"s4", "rust", {}, false, false},
      {"s5", "qubed", {}, false, true},  // after the oil works reserved their compound
      {"s6", "village", MapOptions{.size = 64}, false, false},
      {"s7", "nether", {}, false, false},
      {"s8", "stone", {}, true, true},   // bare terrain after a dressed map
      {"s9", "shipment", {}, false, true},
      {"s10", "snow", kLights, false, false},
      {"s11", "lights", kLights, false, true},
  };
  MapGenerator generator;
  std::uintptr_t lastCells = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.seed) + " " + s.theme + " size " + std::to_string(s.options.size) +
                 (s.options.lights ? " lights" : "") + (s.terrainOnly ? " terrain" : ""));
    const MapRecord got = s.terrainOnly ? generator.generateTerrain(s.seed, s.theme, s.options)
                                        : generator.generate(s.seed, s.theme, s.options);
    const MapRecord alone = s.terrainOnly ? generateTerrain(s.seed, s.theme, s.options)
                                          : generateMap(s.seed, s.theme, s.options);
    expectSameRecord(got, alone);
    const auto cells = reinterpret_cast<std::uintptr_t>(got.blocks.data());
    EXPECT_EQ(cells == lastCells, s.inLastCells);
    lastCells = cells;
  }
}

// A map still held keeps its cells as they are; the next map gets cells of its own.
TEST(MapGenerator, CellsStillHeldAreNeverBuiltIn) {
  const struct {
    const char* holder;
    bool world;  // else the record itself is kept
  } cases[] = {
      {"a World opened on the map", true},
      {"the record", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holder);
    MapGenerator generator;
    std::optional<World> world;
    std::optional<MapRecord> kept;
    {
      MapRecord first = generator.generate("held", "village");
      if (c.world) world = openWorld(first);
      else kept = std::move(first);
    }
    ASSERT_TRUE(world || kept);
    // A plain pointer: a handle here would be one more holder.
    const std::uint8_t* held = world ? world->blocks().data() : kept->blocks.data();
    const MapRecord next = generator.generate("next", "grass");
    EXPECT_NE(next.blocks.data(), held);
    const MapRecord heldAlone = generateMap("held", "village");
    EXPECT_TRUE(sameCells(held, heldAlone.blocks.data(), heldAlone.blocks.size()));
    expectSameRecord(next, generateMap("next", "grass"));
  }
}

}  // namespace
}  // namespace cf
