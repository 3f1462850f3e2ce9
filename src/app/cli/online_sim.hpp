// OnlineSim: a whole room played on one machine: a host and its guests, each with its own match
// and room client, wired through the relay's room logic in memory (RoomLoopback). Every body a
// peer simulates can be driven by a bot brain, so a headless room fights, digs and dies.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ai/bot.hpp"
#include "game/match.hpp"
#include "game/match_net.hpp"
#include "net/relay_client.hpp"
#include "net/room_loopback.hpp"

namespace cf {

// An InputSource read from another (a brain's) without advancing it: the brain advances its own.
class BorrowedInput final : public InputSource {
 public:
  explicit BorrowedInput(InputSource& from) : from_(from) {}
  bool down(ActionName a) const override { return from_.down(a); }
  bool pressed(ActionName a) const override { return from_.pressed(a); }
  LookDelta consumeLook() override { return from_.consumeLook(); }

 private:
  InputSource& from_;
};

struct OnlinePeer {
  std::string name;
  std::unique_ptr<RelayClient> client;
  std::unique_ptr<Match> match;
  std::unique_ptr<MatchNet> net;
  std::unique_ptr<BorrowedInput> input;  // the local body's brain, when driven
  std::optional<nlohmann::json> startInfo;  // the host's start, until the match is built
  bool driven = true;
};

// Gives every bot body the match simulates its brain (unless its bots stand still) and drives the local body by one as well,
// reading it through `input` (kept by the caller for the match's life).
void driveByBrains(Match& match, std::unique_ptr<BorrowedInput>& input);

class OnlineSim {
 public:
  static constexpr double kStepMs = 1000.0 / 60;

  explicit OnlineSim(std::string roomCode = "SIM") : code_(std::move(roomCode)) {}

  // The host and its room; its match (with its bots) waits for startMatch().
  OnlinePeer& addHost(MatchOptions opts, bool driven = true);
  // The host starts: its match is built and the room told; members already there play from the
  // first step, later ones watch until they deploy.
  void startMatch();
  // A guest joins the room; its match is built from the host's start (or the live match's info:
  // it then watches until its deploy request is granted).
  OnlinePeer& addGuest(std::string name, bool driven = true);
  // One step of 1/60 s for the room: frames moved, every built match stepped once.
  void step();
  void run(double seconds);

  std::vector<std::unique_ptr<OnlinePeer>>& peers() { return peers_; }
  RoomLoopback& loopback() { return loopback_; }
  double nowMs() const { return nowMs_; }
  // Every peer with a match holds the same cells.
  bool worldsAgree() const;

 private:
  void buildGuestMatch(OnlinePeer& peer);
  void drive(OnlinePeer& peer);

  std::string code_;
  RoomLoopback loopback_;
  std::vector<std::unique_ptr<OnlinePeer>> peers_;
  double nowMs_ = 1000;
  double nextPollMs_ = 0;
  MatchOptions hostOpts_;
  std::uint64_t seeds_ = 0;
};

}  // namespace cf
