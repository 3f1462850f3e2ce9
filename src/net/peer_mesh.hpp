// PeerMesh: the optional direct path between the members of a room, one data channel per pair,
// for the bulky, loss-tolerant per-tick state frames. Its signalling travels as "rtc" room
// messages over the room's other carriers. The member with the lower id dials; an offer not
// answered with an open channel in time fails, is retried once, and then the peer is given up
// (listed as relay-only for a while). Every WebRTC failure stays with its peer.
//
// Nothing runs by itself: the owner ticks the mesh, which takes what each session reported and
// fires its timers. Hooks run at the end of the mesh call that caused them, so a hook may call
// back into the mesh (a ready hook re-syncing the roster, say), but must not destroy it.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/peer_connection.hpp"

namespace cf {

// Local storage: "on" turns the mesh on; a TURN server address to relay it through.
inline constexpr std::string_view kP2pKey = "cairnfall.p2p";
inline constexpr std::string_view kTurnKey = "cairnfall.turn";

// Longest TURN address taken from storage; longer is not an address the player typed.
inline constexpr std::size_t kTurnAddressMax = 512;

// Whether a room client opens the mesh: WebRTC must exist; the page's query decides when it holds
// "p2p=off" or "p2p=on"; otherwise the stored value must be "on".
bool meshWanted(bool webrtcExists, std::string_view pageQuery, std::optional<std::string> stored);

// The mesh's ICE servers: the player's TURN server alone (stored "turn:…" or "turns:…"), or none.
std::vector<IceServer> meshIceServers(std::optional<std::string> turn);

struct PeerMeshHooks {
  // A room message {"t": "rtc", "kind", "to", "from", "data"} to post to the room.
  std::function<void(const nlohmann::json& message)> signal;
  // A text that arrived on the channel of peer `id` (it speaks for that member only).
  std::function<void(int id, const std::string& text)> frame;
  // A peer's channel opened or closed.
  std::function<void(int id, bool open)> ready;
};

struct PeerMeshOptions {
  bool enabled = false;  // meshWanted(); a mesh that is off never makes a peer connection
  std::vector<IceServer> iceServers;
};

struct PeerState {
  bool open = false;
  int attempts = 0;  // connection attempts since the channel was last open
  bool hasSession = false;
  friend bool operator==(const PeerState&, const PeerState&) = default;
};

class PeerMesh {
 public:
  // `clock` gives milliseconds for the calls between ticks; without one the last tick's time counts.
  PeerMesh(PeerFactory& factory, PeerMeshOptions options, PeerMeshHooks hooks, std::function<double()> clock = {});
  ~PeerMesh();
  PeerMesh(const PeerMesh&) = delete;
  PeerMesh& operator=(const PeerMesh&) = delete;

  bool enabled() const { return enabled_; }

  // Reconciles the peers with the roster: peers no longer in it are dropped; a member with a
  // higher id than mine is dialled, one with a lower id is waited for. A change of my id drops
  // every peer first (their pairs were made for the old id).
  void sync(const std::vector<int>& memberIds, int myId);
  // An "rtc" room message. Ignored unless addressed to me by another positive member id.
  void handleSignal(const nlohmann::json& message);
  // Takes what every session reported, then fires the offer and retry timers that are due.
  void tick(double nowMs);
  // Hands the text to every open channel when the mesh is ready; how many accepted it (0 when
  // not ready, so the caller posts it through the relay instead).
  int send(std::string_view text);

  int openCount() const;
  // At least one peer, and every peer open.
  bool ready() const;
  // Ids of given-up peers whose cool-down has not run out, ascending.
  std::vector<int> relayOnly() const;
  std::optional<PeerState> stateOf(int id) const;

  // Closes every peer without calling any hook; the mesh does nothing afterwards.
  void dispose();

 private:
  struct Peer {
    std::unique_ptr<PeerSession> session;
    bool initiator = false;
    bool open = false;
    bool wasOpen = false;      // this session's channel has been open
    std::string offerTaken;    // the offer this waiting session answered
    bool answerTaken = false;  // the answer to this session's offer is set
    int attempts = 0;
    double giveUpUntil = 0;
    std::optional<double> retryAt;
    std::optional<double> offerDeadline;
  };

  double now() const;
  bool build(int id, Peer& peer, bool initiator);
  void fail(int id, Peer& peer);
  void giveUp(Peer& peer);
  void closeSession(int id, Peer& peer);
  void dropAll();
  void handle(int id, Peer& peer, const PeerEvent& event);
  void acceptOffer(int from, const nlohmann::json& data);
  void acceptAnswer(int from, const nlohmann::json& data);
  void addCandidate(int from, const nlohmann::json& data);
  void queueSignal(const char* kind, int to, nlohmann::json data);
  void flush();

  PeerFactory& factory_;
  bool enabled_;
  std::vector<IceServer> iceServers_;
  PeerMeshHooks hooks_;
  std::function<double()> clock_;
  std::map<int, Peer> peers_;
  int myId_ = 0;
  bool disposed_ = false;
  double lastTick_ = 0;
  std::optional<double> tickNow_;  // the time of the tick in progress
  std::deque<std::function<void()>> pending_;  // hook calls not yet made
  bool flushing_ = false;
};

}  // namespace cf
