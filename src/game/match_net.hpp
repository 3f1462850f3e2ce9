// MatchNet: one match attached to its room. Each peer simulates its own body and the host
// (member 1) everything that must have one truth; this glue sends the bodies this peer simulates
// ten times a second, replays the others' from their states, carries edits, claims and deaths
// both ways and replays the host's terrain log to members who join mid-match.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/match.hpp"
#include "game/snapshot_buffer.hpp"
#include "net/relay_client.hpp"
#include "net/state_packer.hpp"

namespace cf {

// What the glue did, for the tool's summary and the tests.
struct MatchNetTally {
  std::uint64_t statesSent = 0;     // states handed to the room
  std::uint64_t replaysSent = 0;    // terrain replays (host)
  std::uint64_t replaysTaken = 0;   // replay frames received
  std::uint64_t claimKills = 0;     // received claims that killed a body here
  std::uint64_t replayEdits = 0;    // edits in the replays received
  std::uint64_t editsApplied = 0;   // received edits that changed a cell here
  std::uint64_t deathsTaken = 0;    // received deaths booked here
};

class MatchNet final : public MatchNetwork {
 public:
  // Attaches: the room's handlers installed, the roster synced, sides assigned.
  MatchNet(Match& match, RelayClient& client);
  ~MatchNet() override;
  MatchNet(const MatchNet&) = delete;
  MatchNet& operator=(const MatchNet&) = delete;

  void networkTick(double dt) override;
  void movePuppets() override;

  const MatchNetTally& tally() const { return tally_; }
  // The replication clock: 0.1 s more for every send.
  double replClock() const { return replClock_; }
  const std::set<int>& knownMembers() const { return knownMembers_; }

 private:
  struct Track {
    SnapshotBuffer snaps;
    double netSeen = 0;  // clockT of the last state
    std::optional<std::string> toolMaterial;
    std::optional<std::string> emote;
    std::optional<std::string> special;
  };

  void syncRoster(const std::vector<RoomMember>& members);
  void sendOwn();
  void sendStates();
  RemoteState stateOf(const Player& p) const;
  void applyStates();
  void applyState(Player& body, const RemoteState& s);
  Player* creaturePuppet(int id, const RemoteState& s);
  void onBlocks(const std::vector<WireEdit>& edits, bool full);
  void onMatchFrame(const nlohmann::json& frame, int sender);

  Match& match_;
  RelayClient& client_;
  StatePacker packer_;
  std::map<int, Track> tracks_;
  std::map<int, std::uint64_t> applied_;  // by wire id: the state stamp applied
  std::vector<RemoteStates::Shot> shots_;
  std::set<int> knownMembers_;
  std::size_t memberCount_ = 0;
  bool replayPending_ = false;
  double sinceSend_ = 0;
  double replClock_ = 0;
  MatchNetTally tally_;
};

}  // namespace cf
