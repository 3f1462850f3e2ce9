// The results panel shown when a match ends: the winner, the banner, why it ended, and the
// scores by squad. A view model with no DOM; the page mirrors it into elements as text.
#pragma once

#include <string>
#include <vector>

#include "game/match_result.hpp"

namespace cf {

struct ResultPanelLine {
  std::string name;
  std::string score;  // "kills / deaths"
  bool isLocal = false;
};

struct ResultPanelBlock {
  std::string label;
  std::vector<ResultPanelLine> lines;
};

struct ResultPanel {
  std::string heading;  // "VICTORY", "DEFEAT" or "MATCH OVER"
  std::string title;    // the winner's name
  std::string banner;
  std::string reason;   // why it ended, in words
  std::vector<std::string> objective;
  std::vector<ResultPanelBlock> blocks;
  std::string footer;   // duration and the best player
};

// How the end is put in words: "KILL TARGET REACHED", "TIME UP" and the like.
std::string reasonText(std::string_view reason);

ResultPanel resultPanel(const MatchResult& result);

}  // namespace cf
