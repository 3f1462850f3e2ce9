// Squad names: the pool each match draws its two team names from (shown upper-case).
#pragma once

#include <array>
#include <string_view>

namespace cf {

inline constexpr std::array<std::string_view, 26> kSquadNames = {
    "Alpha",       "Bravo",   "Charlie",    "Delta",      "Eagle",     "Falcon",   "Ghost",   "Hounds",  "Insurgents",
    "Juggernauts", "Killers", "LandRovers", "Maurauders", "Nordics",   "Opulence", "Pirates", "Q-Balls", "Resurgents",
    "Snipers",     "Tango",   "UnderDogs",  "VainGlory",  "Wranglers", "Xero",     "Yankees", "Z-Shot",
};

// Names of the sides that are not squads.
inline constexpr std::string_view kHostilesName = "HOSTILES";
// Residents read "RESIDENTS" in rosters and team labels, "CIVILIANS" on the HUD score line.
inline constexpr std::string_view kResidentsName = "RESIDENTS";
inline constexpr std::string_view kCiviliansName = "CIVILIANS";

}  // namespace cf
