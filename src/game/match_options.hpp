// MatchOptions: what the interface layer asks of one match; read once when the match is built.
#pragma once

#include <string>

namespace cf {

struct MatchOptions {
  std::string mode = "solo";  // "host", "client", or anything else for a solo match
  std::string rules = "ffa";  // the mode id
  bool spectate = false;
  std::string seed{};         // the match seed text
  std::string theme = "random";
  std::string world{};        // "test" for the test arena; empty for a generated map
  std::string localName = "PLAYER";
  std::string botDifficulty = "regular";
  int botCount = 0;
  bool stillBots = false;  // bots stand where they spawn (target practice)
  bool bareTerrain = false;  // the generated terrain alone, nothing built or dug (a test's baseline)
  std::string quality = "auto";
  bool terrainDamage = false;
};

}  // namespace cf
