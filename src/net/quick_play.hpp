// QuickPlay: "play online" in one step. It measures the first four relays and keeps the fastest
// (which becomes the chosen relay), then asks that relay for its public rooms up to three times
// and picks the best to join; with none to join, the player hosts a new room. Its status line is
// for the player.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/relay_prefs.hpp"
#include "net/relay_requests.hpp"

namespace cf {

struct QuickPlayOutcome {
  std::string relay;                // where to play
  std::optional<ListedRoom> join;   // the room to join; nothing: host a new room
};

class QuickPlay {
 public:
  QuickPlay(RoomNetwork& net, RelayPrefs& prefs, const std::vector<std::string>& candidates, std::string rules);
  // The outcome once decided.
  std::optional<QuickPlayOutcome> tick();
  const std::string& status() const { return status_; }

 private:
  void chooseRelay();
  void listRooms();

  RoomNetwork& net_;
  RelayPrefs& prefs_;
  std::vector<std::string> candidates_;
  std::string rules_;
  std::string status_;
  std::vector<std::unique_ptr<RelayProbe>> probes_;
  std::vector<std::optional<ProbeResult>> results_;
  std::string relay_;
  std::unique_ptr<RoomListRequest> listing_;
  int tries_ = 0;
  std::optional<double> nextTryAt_;
  std::optional<QuickPlayOutcome> outcome_;
};

}  // namespace cf
