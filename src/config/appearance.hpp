// The character sheet's cosmetic fields: their keys, labels, options and defaults.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace cf {

// Fifteen skin options of the colour kind, so the sheet labels them "TONE n" rather than by their
// text.
inline constexpr std::string_view kSkinOptions[] = {"#fbe3cf", "#f5d6b8", "#eec49b", "#e3b083", "#d49b6d",
                                                    "#c58a5c", "#b3764c", "#a16640", "#8d5736", "#7a4a2d",
                                                    "#6a3f26", "#5a3420", "#4b2a1a", "#3d2114", "#2e1810"};
// Named options show their text, and headwear's default index 0 selects "cap", not "none".
inline constexpr std::string_view kHeadwearOptions[] = {"cap", "none", "helmet"};
inline constexpr std::string_view kHairOptions[] = {"bald",     "buzz",   "short", "flat",
                                                    "ponytail", "mohawk", "long"};
inline constexpr std::string_view kHairColorOptions[] = {
    "#1b1712", "#2b2119", "#4a3524", "#6b4a2a", "#8a6a3a", "#b08a4a", "#d9c07a", "#e8e2d4",
    "#8a2b1c", "#3a4a6a", "#6a2b6a", "#a8a8b0", "#c85a2a", "#2f4a3a", "#5a2a4a", "#1f3a8a"};
inline constexpr std::string_view kFacialOptions[] = {"none", "stubble", "moustache", "goatee", "beard"};
inline constexpr std::string_view kTopOptions[] = {"#3d5a3a", "#4a4a52", "#5a4632", "#2f4858", "#6d2f2f",
                                                   "#c8a03a", "#2f6a5a", "#6a3f7a", "#d9d4c4", "#191c20",
                                                   "#7a2f4a", "#2a5a8a", "#8a5a2a", "#2f7a4a", "#d97a3a",
                                                   "#6a8a3a", "#3a3a2a", "#b0b6bd", "#46265c", "#1f6a7a"};
// Bottoms hold 16 colour options and boots 14. Each field's span takes its length from the array,
// so an added entry needs no count changed elsewhere.
inline constexpr std::string_view kBottomOptions[] = {
    "#31482f", "#3a3a42", "#463526", "#263a47", "#4a2b2b", "#2a2a4a", "#5a5a3a", "#2a2a2e",
    "#1f3a56", "#5a4a2a", "#7a6a4a", "#6a2f3a", "#8a8a7a", "#1c3a3a", "#4a3a5a", "#5c5c5c"};
inline constexpr std::string_view kShoesOptions[] = {"#191c20", "#2b2119", "#3a2a1c", "#553a24", "#8a8a92",
                                                     "#d4d4dc", "#5a1c1c", "#1c3a5a", "#2f4a2f", "#b08a4a",
                                                     "#6a5a8a", "#d9a03a", "#3a3a3a", "#4a6a2a"};

// Colour options are named "TONE n" (skin) or "COLOR n" (the others); named options show their name.
enum class CosmeticKind { named, colour };

// One sheet field: key and label are its identifier and shown title, defaultIndex selects an entry
// of options, and kind picks how the options are labelled.
struct CosmeticField {
  std::string_view key;
  std::string_view label;
  std::span<const std::string_view> options;
  int defaultIndex;
  CosmeticKind kind;
};

// Each default index lies inside its list: skin 2 of 15, hair 2 ("short") of 7, and hair colour 1
// of 16. The remaining fields use index 0, and their lists hold 3, 5, 20, 16 and 14 entries.
inline constexpr std::array<CosmeticField, 8> kCosmeticFields = {{
    {"skin", "SKIN", kSkinOptions, 2, CosmeticKind::colour},
    {"headwear", "HEADWEAR", kHeadwearOptions, 0, CosmeticKind::named},
    {"hair", "HAIR", kHairOptions, 2, CosmeticKind::named},
    {"hairColor", "HAIR COLOUR", kHairColorOptions, 1, CosmeticKind::colour},
    {"facial", "FACIAL HAIR", kFacialOptions, 0, CosmeticKind::named},
    {"top", "TOP", kTopOptions, 0, CosmeticKind::colour},
    {"bottom", "BOTTOMS", kBottomOptions, 0, CosmeticKind::colour},
    {"shoes", "BOOTS", kShoesOptions, 0, CosmeticKind::colour},
}};

// The sheet is kept on the device alone; no account is ever needed for it.
inline constexpr bool kAppearanceLocal = true;

}  // namespace cf
