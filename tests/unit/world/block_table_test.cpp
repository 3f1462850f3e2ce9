/*
 * Unit tests for the block table kBlockTable and the lookups built on it. They check that the
 * table is indexed by BlockId and that each row's name, label, swatch colour, tiles, hit points,
 * predicates and sub-boxes match. Ids with no row must fall back to defaults drawn as grass. The
 * placeable-block list must follow a fixed order and a membership rule based on the predicates.
 * inventoryBlock and pistonFamily must fold shaped rail and piston ids onto a base block.
 */
#include "world/block_table.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "world/blocks.hpp"
#include "world/placeable_blocks.hpp"

namespace cf {
namespace {

TEST(BlockTable, EveryIdHasItsOwnRow) {
  // Exactly 80 rows, and each row's id equals its index, so a BlockId can index the table
  // directly.
  ASSERT_EQ(kBlockTable.size(), 80u);
  std::set<std::string_view> identifiers;
  for (int i = 0; i < kBlockCount; ++i) {
    const BlockDef& def = kBlockTable[static_cast<std::size_t>(i)];
    EXPECT_EQ(def.id, i) << "row " << i;
    EXPECT_FALSE(def.identifier.empty()) << "row " << i;
    EXPECT_FALSE(def.name.empty()) << "row " << i;
    EXPECT_TRUE(identifiers.insert(def.identifier).second) << "identifier twice: " << def.identifier;
    // Each identifier must map back to its own id, which relies on identifiers being unique.
    EXPECT_EQ(blockIdFromIdentifier(def.identifier), def.id) << def.identifier;
  }
  EXPECT_EQ(blockIdFromIdentifier("grass"), std::nullopt);  // identifiers are upper case
}

TEST(BlockTable, DistinctiveRows) {
  const struct {
    BlockId id;
    std::string_view name;
    std::string_view label;
    bool solid;
    TileId tileTop;
    TileId tileSide;
    int hitPoints;
    std::string_view swatch;
  } cases[] = {
      {AIR, "air", "BLOCK", false, GRASS_TOP_TILE, GRASS_TOP_TILE, 50, "#9aa0a6"},  // no label, no swatch: the defaults
      {GRASS, "grass", "GRASS", true, GRASS_TOP_TILE, GRASS_SIDE_TILE, 35, "#7ec850"},
      {LAVA, "lava", "LAVA", false, LAVA_TILE, LAVA_TILE, 50, "#f2743a"},
      {WATER, "water", "WATER", false, WATER_TILE, WATER_TILE, 50, "#3f8fd8"},
      {DIAMOND, "diamond", "DIAMOND ORE", true, DIAMOND_ORE_TILE, DIAMOND_ORE_TILE, 50, "#63d8e0"},
      {OBSIDIAN, "obsidian", "OBSIDIAN", true, OBSIDIAN_TILE, OBSIDIAN_TILE, 600, "#2b2233"},
      {TORCH, "torch", "TORCH", true, TORCH_FLAME_TILE, TORCH_SIDE_TILE, 8, "#ffb03a"},
      {VINE, "vine", "VINE", false, VINE_TILE, VINE_TILE, 8, "#4f9636"},
      {STICK, "stick", "STICK", true, STICK_END_TILE, STICK_SIDE_TILE, 12, "#9c7642"},
      {CONTAINER_TAN, "container", "CONTAINER TAN", true, CONTAINER_TAN_TILE, CONTAINER_TAN_TILE, 190, "#b9a37a"},
      {BEDROCK, "bedrock", "BEDROCK", true, BEDROCK_TILE, BEDROCK_TILE, 50, "#3a3a40"},
      {MOSS, "moss", "MOSS BLOCK", true, MOSS_TILE, MOSS_TILE, 38, "#526f3b"},
      {RAIL_CURVE_SW, "rail", "RAIL", true, RAIL_CURVE_SW_TILE, RAIL_CURVE_SW_TILE, 40, "#b08a5a"},
      {PISTON_POS_X, "piston facing east", "PISTON \xe2\x86\x92", true, PISTON_POS_X_TILE, PISTON_POS_X_TILE, 130,
       "#b68a52"},
      {PISTON_EXT_NEG_Z, "extended piston facing north", "PISTON EXTENDED \xe2\x86\x91", true, PISTON_EXT_NEG_Z_TILE,
       PISTON_EXT_NEG_Z_TILE, 130, "#d7a755"},
      {PISTON_HEAD_POS_Z, "piston head south", "PISTON HEAD \xe2\x86\x93", true, PISTON_HEAD_POS_Z_TILE,
       PISTON_HEAD_POS_Z_TILE, 80, "#8d949a"},
  };
  // Each listed block is read both through findBlockDef and through the single-field lookups, so
  // the two paths must agree.
  for (const auto& c : cases) {
    const BlockDef* def = findBlockDef(c.id);
    ASSERT_NE(def, nullptr) << c.name;
    EXPECT_EQ(blockName(c.id), c.name);
    EXPECT_EQ(blockLabel(c.id), c.label) << c.name;
    EXPECT_EQ(isSolidBlock(c.id), c.solid) << c.name;
    EXPECT_EQ(def->tileTop, c.tileTop) << c.name;
    EXPECT_EQ(def->tileSide, c.tileSide) << c.name;
    EXPECT_EQ(blockHitPoints(c.id), c.hitPoints) << c.name;
    EXPECT_EQ(blockSwatch(c.id), c.swatch) << c.name;
  }
}

TEST(BlockTable, Predicates) {
  const struct {
    BlockId id;
    bool solid, fluid, water, filled, fixture, unbreakable;
    double damage, bounce;
  } cases[] = {
      // id          solid  fluid  water  filled fixture unbreak damage bounce
      {AIR,          false, false, false, false, false,  false,  0,     0},
      {STONE,        true,  false, false, true,  false,  false,  0,     0},
      {LAVA,         false, true,  false, false, false,  false,  26,    0},
      {WATER,        false, true,  true,  false, false,  false,  0,     0},
      {FIRE,         false, true,  false, false, false,  false,  18,    0},
      {PORTAL,       false, true,  false, false, false,  false,  0,     0},
      {VINE,         false, true,  false, false, false,  false,  0,     0},
      {SLIME,        true,  false, false, true,  false,  false,  0,     11.5},
      {TORCH,        true,  false, false, true,  true,   false,  0,     0},
      {STICK,        true,  false, false, true,  true,   false,  0,     0},
      {TRAPDOOR,     true,  false, false, true,  false,  false,  0,     0},
      {GLOWSTONE,    true,  false, false, true,  false,  false,  0,     0},
      {BEDROCK,      true,  false, false, true,  false,  true,   0,     0},
      {BARRIER,      true,  false, false, true,  false,  true,   0,     0},
  };
  // The name is fetched once so that each failing predicate reports which block failed.
  for (const auto& c : cases) {
    const std::string name(blockName(c.id));
    EXPECT_EQ(isSolidBlock(c.id), c.solid) << name;
    EXPECT_EQ(isFluidBlock(c.id), c.fluid) << name;
    EXPECT_EQ(isWaterBlock(c.id), c.water) << name;
    EXPECT_EQ(isFilledBlock(c.id), c.filled) << name;
    EXPECT_EQ(isFixtureBlock(c.id), c.fixture) << name;
    EXPECT_EQ(isUnbreakable(c.id), c.unbreakable) << name;
    EXPECT_EQ(contactDamage(c.id), c.damage) << name;
    EXPECT_EQ(bounceSpeed(c.id), c.bounce) << name;
  }
  // Exactly five fluids and two unbreakable blocks in the whole table.
  int fluids = 0, unbreakable = 0;
  // Counts over the whole table prove that the fluid and unbreakable rows above are the only ones.
  for (const BlockDef& def : kBlockTable) {
    fluids += isFluidBlock(def.id);
    unbreakable += isUnbreakable(def.id);
  }
  EXPECT_EQ(fluids, 5);
  EXPECT_EQ(unbreakable, 2);
}

// A cell byte past the table (a corrupt or hand-edited level) reads as a harmless block.
TEST(BlockTable, IdsWithoutARow) {
  // Raw values from 80 to 255 have no row. Each lookup must fall back to the same defaults as the
  // test expects, and inventoryBlock and pistonFamily return the id unchanged.
  for (const int raw : {80, 81, 200, 255}) {
    const auto id = static_cast<BlockId>(raw);
    SCOPED_TRACE(raw);
    EXPECT_EQ(findBlockDef(id), nullptr);
    EXPECT_FALSE(isSolidBlock(id));
    EXPECT_FALSE(isFluidBlock(id));
    EXPECT_TRUE(isFilledBlock(id));  // drawn (as grass), so rays stop at it
    EXPECT_FALSE(isFixtureBlock(id));
    EXPECT_FALSE(isUnbreakable(id));
    EXPECT_EQ(contactDamage(id), 0);
    EXPECT_EQ(bounceSpeed(id), 0);
    EXPECT_EQ(blockHitPoints(id), 50);
    EXPECT_EQ(blockLabel(id), "BLOCK");
    EXPECT_EQ(blockSwatch(id), "#9aa0a6");
    // Drawing falls back to the GRASS row itself, compared by address.
    EXPECT_EQ(&drawDef(id), &kBlockTable[GRASS]);
    EXPECT_EQ(inventoryBlock(id), id);
    EXPECT_EQ(pistonFamily(id), id);
    EXPECT_FALSE(isPlaceableBlock(id));
    EXPECT_EQ(toBlockId(raw), std::nullopt);
  }
  // toBlockId accepts only 0 through 79, the last being PISTON_HEAD_NEG_Z.
  EXPECT_EQ(toBlockId(-1), std::nullopt);
  EXPECT_EQ(toBlockId(79), PISTON_HEAD_NEG_Z);
  EXPECT_EQ(toBlockId(0), AIR);
}

TEST(BlockTable, SwatchAsRgb) {
  // The swatch string's six hex digits become one packed integer, and AIR gets the default
  // swatch's value.
  EXPECT_EQ(blockSwatchRgb(GRASS), 0x7ec850u);
  EXPECT_EQ(blockSwatchRgb(CRYSTAL), 0xc65cffu);
  EXPECT_EQ(blockSwatchRgb(AIR), 0x9aa0a6u);
}

TEST(BlockTable, SubBoxes) {
  const struct {
    BlockId id;
    std::size_t boxes;
    std::optional<TileId> lastTile;  // tile override of the last box
  } cases[] = {
      {SLIME_TNT, 2, TNT_TILE},
      {TRAPDOOR, 1, std::nullopt},
      {TORCH, 3, TORCH_FLAME_TILE},
      {VINE, 2, std::nullopt},
      {STICK, 4, STICK_BINDING_TILE},
      {PISTON, 2, std::nullopt},
      {STONE, 0, std::nullopt},
      {PISTON_EXT_POS_X, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    // The size of the boxes range gives the number of sub-boxes. When there are any, the last
    // box's tile override is compared, and nullopt means it keeps the block's own tiles.
    const auto boxes = kBlockTable[c.id].boxes;
    ASSERT_EQ(boxes.size(), c.boxes) << blockName(c.id);
    if (!boxes.empty()) {
      EXPECT_EQ(boxes.back().tile, c.lastTile) << blockName(c.id);
    }
  }
  EXPECT_EQ(kTorchBoxes[0].tile, std::nullopt);  // the torch's stem keeps the block's tiles
  // Every box lies inside its cell and has volume.
  for (const BlockDef& def : kBlockTable) {
    for (const BlockBox& box : def.boxes) {
      // Each axis range must satisfy 0 ≤ min < max ≤ 1 for every box of every row.
      for (const BoxRange& r : {box.x, box.y, box.z}) {
        EXPECT_LE(0, r.min) << def.identifier;
        EXPECT_LT(r.min, r.max) << def.identifier;
        EXPECT_LE(r.max, 1) << def.identifier;
      }
    }
  }
}

// A tile past the painted ones still has an atlas slot, so the mesher would draw it see-through
// instead of failing.
TEST(BlockTable, EveryTileIsAPaintedOne) {
  for (const BlockDef& def : kBlockTable) {
    EXPECT_LT(def.tileTop, kTileCount) << def.identifier;
    EXPECT_LT(def.tileSide, kTileCount) << def.identifier;
    for (const BlockBox& box : def.boxes) {
      // A box without an override counts as GRASS_TOP_TILE here, so only explicit overrides are
      // checked against kTileCount.
      EXPECT_LT(box.tile.value_or(GRASS_TOP_TILE), kTileCount) << def.identifier;
    }
  }
}

TEST(PlaceableBlocks, OrderAndMembers) {
  // The list has 54 entries in a fixed order, checked at both ends and at two inner positions, and
  // no entry may repeat.
  ASSERT_EQ(kPlaceableBlocks.size(), 54u);
  EXPECT_EQ(kPlaceableBlocks.front(), GRASS);
  EXPECT_EQ(kPlaceableBlocks.back(), CUT_DIAMOND);
  EXPECT_EQ(placeableIndex(SLIME), 11u);
  EXPECT_EQ(placeableIndex(SLIME_TNT), 33u);
  std::set<BlockId> seen;
  for (const BlockId id : kPlaceableBlocks) {
    EXPECT_NE(findBlockDef(id), nullptr) << int(id);
    EXPECT_TRUE(seen.insert(id).second) << blockName(id) << " listed twice";
  }
  // Players never hold air, fluids, diamond ore, unbreakable blocks or shaped rails and pistons.
  for (const BlockDef& def : kBlockTable) {
    const BlockId id = def.id;
    // VINE counts as a fluid but may still be held, and plain RAIL is allowed while its shaped
    // variants are not.
    const bool neverHeld = id == AIR || id == DIAMOND || (isFluidBlock(id) && id != VINE) ||
                           isUnbreakable(id) || (isRailBlock(id) && id != RAIL) || isShapedPiston(id);
    EXPECT_EQ(isPlaceableBlock(id), !neverHeld) << def.identifier;
  }
}

TEST(BlockTable, InventoryAndPistonFamily) {
  const struct {
    BlockId id;
    BlockId inventory;
    BlockId family;
  } cases[] = {
      {STONE, STONE, STONE},
      {RAIL, RAIL, RAIL},
      {RAIL_NS, RAIL, RAIL_NS},
      {RAIL_CURVE_NW, RAIL, RAIL_CURVE_NW},
      {PISTON, PISTON, PISTON},
      {PISTON_POS_X, PISTON, PISTON},
      {PISTON_EXT_NEG_Z, PISTON, PISTON},
      {PISTON_HEAD_NEG_Z, PISTON, PISTON},
      {CUT_DIAMOND, CUT_DIAMOND, CUT_DIAMOND},  // id 67 sits just before the shaped pistons
      {ICE, ICE, ICE},                          // id 30 sits just after the shaped rails
  };
  // Shaped rails map to RAIL for the inventory but keep their own family. Every piston form maps
  // to PISTON for both, while CUT_DIAMOND and ICE sit just outside those id ranges and map to
  // themselves.
  for (const auto& c : cases) {
    EXPECT_EQ(inventoryBlock(c.id), c.inventory) << kBlockTable[c.id].identifier;
    EXPECT_EQ(pistonFamily(c.id), c.family) << kBlockTable[c.id].identifier;
  }
}

}  // namespace
}  // namespace cf
