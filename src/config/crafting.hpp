// Crafting materials and the tool ladder: block families, head families, tool grades and mending.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "config/block_id.hpp"

namespace cf {

// Blocks by identifier; a recipe cell that names one accepts any block of its family.
inline constexpr std::string_view kLogFamily[] = {"WOOD",       "SPRUCE_LOG",   "BIRCH_LOG",
                                                  "ACACIA_LOG", "CRIMSON_STEM", "MUSHROOM_STEM"};
inline constexpr std::string_view kWoodFamily[] = {"PLANK", "SPRUCE_PLANK", "BIRCH_PLANK", "ACACIA_PLANK"};
inline constexpr std::string_view kLeavesFamily[] = {"LEAVES", "VINE"};
inline constexpr std::string_view kSandFamily[] = {"SAND", "RED_SAND"};
inline constexpr std::string_view kStoneFamily[] = {"STONE",      "COBBLESTONE", "MOSSY_STONE", "BRICK",
                                                    "TERRACOTTA", "CONCRETE",    "GRANITE",     "DIORITE",
                                                    "ANDESITE",   "SANDSTONE",   "BASALT"};
inline constexpr std::string_view kIronFamily[] = {"IRON_ORE", "METAL"};
inline constexpr std::string_view kGoldFamily[] = {"GOLD_ORE"};
inline constexpr std::string_view kGemFamily[] = {"CUT_DIAMOND"};
inline constexpr std::string_view kNetheriteFamily[] = {"NETHERITE"};
inline constexpr std::string_view kObsidianFamily[] = {"OBSIDIAN"};

struct MaterialFamily {
  std::string_view id;
  int rank;
  std::span<const std::string_view> blocks;
  std::string_view representative;  // block used for shopping lists and laying
};

inline constexpr std::array<MaterialFamily, 10> kMaterialFamilies = {{
    {"log", 0, kLogFamily, "WOOD"},
    {"wood", 0, kWoodFamily, "PLANK"},
    {"leaves", 0, kLeavesFamily, "LEAVES"},
    {"sand", 1, kSandFamily, "SAND"},
    {"stone", 2, kStoneFamily, "STONE"},
    {"iron", 3, kIronFamily, "IRON_ORE"},
    {"gold", 4, kGoldFamily, "GOLD_ORE"},
    {"gem", 5, kGemFamily, "DIAMOND"},
    {"netherite", 6, kNetheriteFamily, "NETHERITE"},
    {"obsidian", 7, kObsidianFamily, "OBSIDIAN"},
}};

constexpr const MaterialFamily* findMaterialFamily(std::string_view id) {
  for (const MaterialFamily& f : kMaterialFamilies) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

// Families a tool head may be made of (the "H" sentinel), one rung each.
inline constexpr std::array<std::string_view, 8> kHeadFamilies = {"wood", "log", "stone",     "iron",
                                                                  "gold", "gem", "netherite", "obsidian"};

struct CraftRules {
  int headSentinel;   // "H" in a recipe pattern: any block of a head family
  int plateSentinel;  // "P": any block of a family of plateMinRank or better
  int plateMinRank;
  BlockId stickBlock;
};

inline constexpr CraftRules kCraftRules = {-1, -2, 2, STICK};

// The tool ladder, rank 0 to 6 in table order.
struct ToolGrade {
  std::string_view material;
  std::string_view name;
  int uses;
  double damageFactor;
};

inline constexpr std::array<ToolGrade, 7> kToolLadder = {{
    {"wood", "WOOD", 80, 0.85},
    {"stone", "STONE", 160, 0.95},
    {"iron", "IRON", 320, 1},
    {"gold", "GOLD", 200, 1.1},
    {"diamond", "DIAMOND", 800, 1.15},
    {"netherite", "NETHERITE", 1000, 1.22},
    {"obsidian", "OBSIDIAN", 1200, 1.3},
}};

constexpr const ToolGrade* findToolGrade(std::string_view material) {
  for (const ToolGrade& g : kToolLadder) {
    if (g.material == material) return &g;
  }
  return nullptr;
}

// Blocks of its own material that mending a whole tool costs.
inline constexpr int kRepairPerTool = 4;

}  // namespace cf
