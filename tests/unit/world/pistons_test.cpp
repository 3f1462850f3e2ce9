/*
 * Checks the mapping between the twelve shaped piston ids and their facing and part, in both
 * directions. It also checks how pistonIdForFacing picks an id for an arbitrary direction vector.
 */
#include "world/pistons.hpp"

#include <gtest/gtest.h>

namespace cf {
namespace {

// East is +x and south is +z, matching the POS_X and POS_Z ids below.
constexpr HorizontalDir kEast{1, 0}, kWest{-1, 0}, kSouth{0, 1}, kNorth{0, -1};

TEST(Pistons, FacingAndPartOfEveryShapedId) {
  const struct {
    BlockId id;
    HorizontalDir facing;
    PistonPart part;
  } cases[] = {
      {PISTON_POS_X, kEast, PistonPart::Retracted},     {PISTON_NEG_X, kWest, PistonPart::Retracted},
      {PISTON_POS_Z, kSouth, PistonPart::Retracted},    {PISTON_NEG_Z, kNorth, PistonPart::Retracted},
      {PISTON_EXT_POS_X, kEast, PistonPart::Extended},  {PISTON_EXT_NEG_X, kWest, PistonPart::Extended},
      {PISTON_EXT_POS_Z, kSouth, PistonPart::Extended}, {PISTON_EXT_NEG_Z, kNorth, PistonPart::Extended},
      {PISTON_HEAD_POS_X, kEast, PistonPart::Head},     {PISTON_HEAD_NEG_X, kWest, PistonPart::Head},
      {PISTON_HEAD_POS_Z, kSouth, PistonPart::Head},    {PISTON_HEAD_NEG_Z, kNorth, PistonPart::Head},
  };
  for (const auto& c : cases) {
    const auto name = kBlockTable[c.id].identifier;
    EXPECT_EQ(pistonFacing(c.id), c.facing) << name;
    EXPECT_EQ(pistonPart(c.id), c.part) << name;
    EXPECT_EQ(isPistonExtended(c.id), c.part != PistonPart::Retracted) << name;  // heads count as extended
    EXPECT_EQ(isPistonHead(c.id), c.part == PistonPart::Head) << name;
    // Round trip: the facing and part read back from an id must rebuild that same id.
    EXPECT_EQ(pistonIdForFacing(c.facing.dx, c.facing.dz, c.part), c.id) << name;
  }
  // The unshaped piston, non-piston blocks and a raw numeric id carry no facing and are never
  // reported as extended.
  for (const BlockId id : {PISTON, CUT_DIAMOND, STONE, static_cast<BlockId>(80)}) {
    EXPECT_EQ(pistonFacing(id), std::nullopt) << int(id);
    EXPECT_FALSE(isPistonExtended(id)) << int(id);
  }
}

// A nonzero dx decides the id by its sign alone, whatever dz is; dz only matters when dx is 0, and
// here a positive dz gives south while -1 or 0 gives north.
TEST(Pistons, IdForAnyFacing) {
  const struct {
    int dx, dz;
    BlockId expected;
  } cases[] = {
      {5, -3, PISTON_POS_X},   // x decides first
      {-2, 9, PISTON_NEG_X},
      {0, 4, PISTON_POS_Z},
      {0, -1, PISTON_NEG_Z},
      {0, 0, PISTON_NEG_Z},    // no facing at all falls through to north
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pistonIdForFacing(c.dx, c.dz, PistonPart::Retracted), c.expected) << c.dx << "," << c.dz;
  }
  // The same north fallback for a zero vector holds for the head part.
  EXPECT_EQ(pistonIdForFacing(0, 0, PistonPart::Head), PISTON_HEAD_NEG_Z);
}

}  // namespace
}  // namespace cf
