// A switchboard of fake peer connections for tests. Each member gets a PeerFactory of its own;
// sessions made by different members pair up through the offers and answers their owners pass
// along ("fake-offer N" / "fake-answer N", N naming the session), and a pair whose offer carried
// a channel connects as soon as the answer is set: both sides then report "connected" and the
// channel open on their next take(). Texts sent on one side arrive on the other's take().
// Knobs: a pair of members that never connects, a factory that cannot create or has no WebRTC,
// and raise() to report any event on a session. The network must outlive the sessions it made.
#pragma once

#include <charconv>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/peer_connection.hpp"

namespace cf::testing {

struct FakePeerSessionState {
  int owner = 0;   // the member whose factory made it
  int serial = 0;  // its number on the switchboard, from 1
  int remote = 0;  // the serial of the session it is paired with, 0 before
  std::vector<IceServer> iceServers;
  std::optional<std::string> channelLabel;  // this side opened a channel with this label
  bool channelOrdered = true;
  int channelMaxRetransmits = -1;
  bool offered = false;      // made an offer
  bool answered = false;     // took an offer and answered it
  bool gotAnswer = false;    // took the answer to its offer
  bool connected = false;
  bool closed = false;
  std::vector<std::string> sent;        // texts written on the channel
  std::vector<std::string> candidates;  // candidates the other side sent
  std::deque<PeerEvent> events;

  void raise(PeerEventKind kind, std::string text = {}) { events.push_back({kind, std::move(text)}); }
};

class FakePeerNetwork;

class FakePeerFactory final : public PeerFactory {
 public:
  bool webrtc = true;          // what available() says
  bool refuseCreate = false;   // create() gives nothing
  bool throwOnCreate = false;  // create() throws, as a browser's constructor can
  int created = 0;             // sessions made

  FakePeerFactory(FakePeerNetwork& net, int member) : net_(net), member_(member) {}
  bool available() const override { return webrtc; }
  std::unique_ptr<PeerSession> create(const std::vector<IceServer>& iceServers) override;

 private:
  FakePeerNetwork& net_;
  int member_;
};

class FakePeerNetwork {
 public:
  std::vector<std::shared_ptr<FakePeerSessionState>> sessions;  // every session made, in order

  FakePeerFactory& factory(int member) {
    auto& slot = factories_[member];
    if (!slot) slot = std::make_unique<FakePeerFactory>(*this, member);
    return *slot;
  }

  // Sessions between these two members never connect (their offers and answers still pass).
  void neverConnect(int a, int b) { blocked_.insert(std::minmax(a, b)); }

  std::vector<std::shared_ptr<FakePeerSessionState>> sessionsOf(int owner) const {
    std::vector<std::shared_ptr<FakePeerSessionState>> out;
    for (const auto& s : sessions) {
      if (s->owner == owner) out.push_back(s);
    }
    return out;
  }

  // The open (not closed) session `owner` has paired with one of `other`'s, if any.
  std::shared_ptr<FakePeerSessionState> between(int owner, int other) const {
    for (const auto& s : sessions) {
      if (s->owner != owner || s->closed || s->remote == 0) continue;
      if (const auto r = find(s->remote); r && r->owner == other) return s;
    }
    return nullptr;
  }

  std::shared_ptr<FakePeerSessionState> find(int serial) const {
    return serial >= 1 && serial <= static_cast<int>(sessions.size()) ? sessions[serial - 1] : nullptr;
  }

 private:
  friend class FakePeerSession;

  static std::optional<int> serialIn(std::string_view sdp, std::string_view prefix) {
    if (sdp.substr(0, prefix.size()) != prefix) return std::nullopt;
    int n = 0;
    const auto rest = sdp.substr(prefix.size());
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    if (ec != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
    return n;
  }

  static std::string candidateOf(const FakePeerSessionState& s) {
    return R"({"candidate":"candidate:)" + std::to_string(s.serial) + " 1 udp 2122260223 192.0.2." +
           std::to_string(s.owner) + R"( 50000 typ host","sdpMid":"0","sdpMLineIndex":0})";
  }

  void offer(FakePeerSessionState& s) {
    s.offered = true;
    s.raise(PeerEventKind::description, "fake-offer " + std::to_string(s.serial));
    s.raise(PeerEventKind::candidate, candidateOf(s));
  }

  void acceptOffer(FakePeerSessionState& s, const std::string& sdp) {
    const auto n = serialIn(sdp, "fake-offer ");
    const auto from = n ? find(*n) : nullptr;
    if (!from || from->closed || !from->offered || s.remote != 0 || s.offered) {
      s.raise(PeerEventKind::error, "cannot set the remote offer");
      return;
    }
    s.remote = from->serial;
    s.answered = true;
    s.raise(PeerEventKind::description, "fake-answer " + std::to_string(s.serial));
    s.raise(PeerEventKind::candidate, candidateOf(s));
  }

  void acceptAnswer(FakePeerSessionState& s, const std::string& sdp) {
    const auto n = serialIn(sdp, "fake-answer ");
    const auto from = n ? find(*n) : nullptr;
    if (!from || from->closed || from->remote != s.serial || !s.offered || s.gotAnswer) {
      s.raise(PeerEventKind::error, "cannot set the remote answer");
      return;
    }
    s.remote = from->serial;
    s.gotAnswer = true;
    if (!s.channelLabel || blocked_.contains(std::minmax(s.owner, from->owner))) {
      s.raise(PeerEventKind::state, "connecting");
      from->raise(PeerEventKind::state, "connecting");
      return;
    }
    for (FakePeerSessionState* side : {&s, from.get()}) {
      side->connected = true;
      side->raise(PeerEventKind::state, "connected");
      side->raise(PeerEventKind::channelOpen);
    }
  }

  bool send(FakePeerSessionState& s, std::string_view text) {
    const auto other = find(s.remote);
    if (s.closed || !s.connected || !other || other->closed) return false;
    s.sent.emplace_back(text);
    other->raise(PeerEventKind::message, std::string(text));
    return true;
  }

  // The other side of a connected pair sees the channel close and then the connection fail, as a
  // browser reports it once the peer is gone for good; an unconnected one hears nothing.
  void close(FakePeerSessionState& s) {
    if (s.closed) return;
    s.closed = true;
    s.events.clear();
    const auto other = find(s.remote);
    if (s.connected && other && !other->closed) {
      other->connected = false;
      other->raise(PeerEventKind::channelClose);
      other->raise(PeerEventKind::state, "disconnected");
      other->raise(PeerEventKind::state, "failed");
    }
    s.connected = false;
  }

  std::map<int, std::unique_ptr<FakePeerFactory>> factories_;
  std::set<std::pair<int, int>> blocked_;
};

class FakePeerSession final : public PeerSession {
 public:
  FakePeerSession(FakePeerNetwork& net, std::shared_ptr<FakePeerSessionState> state)
      : net_(net), state_(std::move(state)) {}
  ~FakePeerSession() override { net_.close(*state_); }

  void openChannel(const ChannelOptions& options) override {
    state_->channelLabel = std::string(options.label);
    state_->channelOrdered = options.ordered;
    state_->channelMaxRetransmits = options.maxRetransmits;
  }
  void createOffer() override { net_.offer(*state_); }
  void acceptOffer(const std::string& sdp) override { net_.acceptOffer(*state_, sdp); }
  void acceptAnswer(const std::string& sdp) override { net_.acceptAnswer(*state_, sdp); }
  void addCandidate(const std::string& candidateJson) override { state_->candidates.push_back(candidateJson); }
  bool send(std::string_view text) override { return net_.send(*state_, text); }
  void close() override { net_.close(*state_); }
  std::vector<PeerEvent> take() override {
    if (state_->closed) return {};
    std::vector<PeerEvent> out(state_->events.begin(), state_->events.end());
    state_->events.clear();
    return out;
  }

 private:
  FakePeerNetwork& net_;
  std::shared_ptr<FakePeerSessionState> state_;
};

inline std::unique_ptr<PeerSession> FakePeerFactory::create(const std::vector<IceServer>& iceServers) {
  if (throwOnCreate) throw std::runtime_error("RTCPeerConnection could not be created");
  if (refuseCreate) return nullptr;
  auto state = std::make_shared<FakePeerSessionState>();
  state->owner = member_;
  state->serial = static_cast<int>(net_.sessions.size()) + 1;
  state->iceServers = iceServers;
  net_.sessions.push_back(state);
  ++created;
  return std::make_unique<FakePeerSession>(net_, std::move(state));
}

}  // namespace cf::testing
