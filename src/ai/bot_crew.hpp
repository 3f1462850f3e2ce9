// Gives every bot body a match simulates here its brain, of the match's difficulty.
#pragma once

namespace cf {

class Match;

// One brain per bot body that this peer owns and that has none yet; mine carriers get their
// land mine. Safe to call again after bodies join.
void manBots(Match& match);

}  // namespace cf
