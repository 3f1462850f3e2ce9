/*
 * Runs quick play as a state machine that is only ever polled. The constructor starts up to four
 * relay probes, and tick polls them until every one has a result. chooseRelay then takes the
 * online relay with the lowest ms, or the first candidate when none answered, and starts a room
 * listing that later ticks poll. A listing with a room to join ends the search. An empty listing
 * schedules another one after a pause, and after three empty listings the outcome is to host on
 * the chosen relay. Once outcome_ is set, each later tick returns it unchanged.
 */
#include "net/quick_play.hpp"

#include <cmath>

namespace cf {
namespace {

constexpr std::size_t kRelaysMeasured = 4;
constexpr int kListTries = 3;
// Indexed by tries_ - 1: 1400 ms after the first empty listing, 2300 ms after the second. The
// third one ends the search, so it needs no pause.
constexpr double kListPausesMs[] = {1400, 2300};

}  // namespace

QuickPlay::QuickPlay(RoomNetwork& net, RelayPrefs& prefs, const std::vector<std::string>& candidates, std::string rules)
    : net_(net), prefs_(prefs), candidates_(candidates), rules_(std::move(rules)) {
  status_ = "PLAY ONLINE — measuring relays for the lowest ping…";
  for (std::size_t i = 0; i < candidates_.size() && i < kRelaysMeasured; ++i)
    probes_.push_back(std::make_unique<RelayProbe>(net_, candidates_[i]));
  results_.resize(probes_.size());
  // With no candidates there is nothing to measure, so the outcome is decided at once: an empty
  // relay and no room.
  if (probes_.empty()) outcome_ = QuickPlayOutcome{};
}

void QuickPlay::chooseRelay() {
  std::optional<std::size_t> best;
  for (std::size_t i = 0; i < results_.size(); ++i) {
    if (results_[i]->kind != ProbeKind::online) continue;
    // The strict < keeps the earlier candidate when two relays tie.
    if (!best || results_[i]->ms < results_[*best]->ms) best = i;
  }
  if (!best) {
    relay_ = candidates_.front();
    status_ = "PLAY ONLINE — no relay answered; trying " + relayLabel(relay_) + " anyway…";
  } else {
    relay_ = candidates_[*best];
    // Only a winner that is not already first is promoted in the stored preferences.
    if (*best != 0) prefs_.preferFirst(relay_);
    status_ = "PLAY ONLINE — " + relayLabel(relay_) + " at " + std::to_string(std::lround(results_[*best]->ms)) +
              " ms · looking for a lobby…";
  }
  listRooms();
}

void QuickPlay::listRooms() {
  ++tries_;
  nextTryAt_.reset();
  listing_ = std::make_unique<RoomListRequest>(net_, relay_);
}

std::optional<QuickPlayOutcome> QuickPlay::tick() {
  if (outcome_) return outcome_;
  // An empty relay_ means measuring is still under way.
  if (relay_.empty()) {
    bool all = true;
    for (std::size_t i = 0; i < probes_.size(); ++i) {
      // Each probe is polled only until it gives a result, which is then kept.
      if (!results_[i]) results_[i] = probes_[i]->poll();
      all = all && results_[i].has_value();
    }
    if (!all) return std::nullopt;
    probes_.clear();
    chooseRelay();
  }
  if (listing_) {
    const auto list = listing_->poll();
    if (!list) return std::nullopt;
    listing_.reset();
    if (const auto room = pickRoom(list->rooms, rules_)) {
      status_ = "PLAY ONLINE — joining room " + room->code + " (" + std::to_string(room->members) + "/" +
                std::to_string(room->max) + ")…";
      outcome_ = QuickPlayOutcome{relay_, *room};
      return outcome_;
    }
    if (tries_ >= kListTries) {
      outcome_ = QuickPlayOutcome{relay_, std::nullopt};
      return outcome_;
    }
    // tries_ is 1 or 2 here, because 3 returned above.
    nextTryAt_ = net_.now() + kListPausesMs[tries_ - 1];
  }
  if (nextTryAt_ && net_.now() >= *nextTryAt_) listRooms();
  return std::nullopt;
}

}  // namespace cf
