// RelayDialer: one room's socket to a relay. It dials the relays in order, gives up on a dial
// still connecting after 6 s, probes a relay that failed, moves on from one out of quota (with a
// notice), checks the room's lock there, and dials again after a growing pause: without limit
// after a drop, twice after dials that never opened. Each dial is a new generation; whatever an
// older one left pending is abandoned with it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "net/relay_requests.hpp"
#include "platform/room_network.hpp"

namespace cf {

enum class RelayState : std::uint8_t { off, connecting, online, failed };

// The player's words for the states: "IDLE", "CONNECTING…", "IN USE", "NOT CONNECTED".
std::string_view relayStatusWord(RelayState state);
std::string_view relayStateName(RelayState state);  // "off", "connecting", "online", "failed"

inline constexpr double kRelayOpenTimeoutMs = 6000;
inline constexpr double kRelayRetryBaseMs = 1500;
inline constexpr int kRelayRetriesWithoutDrop = 2;

class RelayDialer {
 public:
  struct Arrivals {
    bool opened = false;               // the socket opened during this tick
    std::vector<std::string> frames;   // text frames from the relay, in order
  };

  explicit RelayDialer(RoomNetwork& net) : net_(net) {}

  // The relays to dial, best first (the first dial fills an empty list from these).
  void setRelays(std::vector<std::string> relays) { relays_ = std::move(relays); }
  // The room and its lock key (sent as `rk`); starts dialling.
  void start(std::string code, std::optional<std::string> lockKey);
  void setLockKey(std::optional<std::string> key) { lockKey_ = std::move(key); }
  // Socket events, the open timeout, probe and lock answers, and due retries.
  Arrivals tick();
  // Writes a frame while the socket is open; dropped otherwise.
  void send(std::string_view text);
  // Closes the socket, forgets everything pending; the state is "off".
  void stop();

  RelayState state() const { return state_; }
  // The relay in use (or being dialled) and the last one that opened.
  std::string relay() const;
  const std::string& liveRelay() const { return liveRelay_; }
  int dialSeq() const { return dialSeq_; }
  int retries() const { return retries_; }
  const std::set<std::string>& spentRelays() const { return spent_; }
  // What the relay last said of the room's lock ("/roominfo"), if it said anything.
  std::optional<bool> relayLockState() const { return relayLockState_; }
  // Each pending text once: the fail-over notice, the lock refusal.
  std::optional<std::string> takeNotice() { return std::exchange(notice_, std::nullopt); }
  std::optional<std::string> takeLockRefusal() { return std::exchange(lockRefused_, std::nullopt); }

  std::function<void(RelayState, const std::string& relay)> onStatus;

 private:
  void dial();
  void fail(bool drop);
  void afterProbe(const ProbeResult& probe);
  void afterLockCheck(const RoomInfo& info);
  void setState(RelayState s);

  RoomNetwork& net_;
  std::vector<std::string> relays_;
  std::size_t relayIdx_ = 0;
  std::set<std::string> spent_;
  std::string code_;
  std::optional<std::string> lockKey_;
  RelayState state_ = RelayState::off;
  std::unique_ptr<RoomSocket> socket_;
  double openDeadline_ = 0;
  int dialSeq_ = 0;
  int retries_ = 0;
  bool lastWasDrop_ = false;
  std::string liveRelay_;
  std::unique_ptr<RelayProbe> probe_;
  std::unique_ptr<RoomInfoRequest> lockCheck_;
  std::optional<double> retryAt_;
  std::optional<bool> relayLockState_;
  std::optional<std::string> notice_;
  std::optional<std::string> lockRefused_;
};

}  // namespace cf
