#include "net/peer_mesh.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "config/network_limits.hpp"
#include "config/peer_mesh.hpp"
#include "core/json_fields.hpp"
#include "core/json_read.hpp"

namespace cf {
namespace {

// A member id as the other side wrote it: a positive whole number within int's range.
std::optional<int> memberIdField(const nlohmann::json& message, const char* key) {
  const auto it = message.find(key);
  if (it == message.end() || !it->is_number()) return std::nullopt;
  const double v = it->get<double>();
  if (!(v >= 1 && v <= 2147483647.0) || v != std::floor(v)) return std::nullopt;
  return static_cast<int>(v);
}

// The SDP of an offer or answer: sent as {"type", "sdp"}, read from a bare text as well.
std::optional<std::string> sdpOf(const nlohmann::json& data) {
  if (data.is_string()) return data.get<std::string>();
  if (data.is_object()) {
    const auto it = data.find("sdp");
    if (it != data.end() && it->is_string()) return it->get<std::string>();
  }
  return std::nullopt;
}

}  // namespace

bool meshWanted(bool webrtcExists, std::string_view pageQuery, std::optional<std::string> stored) {
  if (!webrtcExists) return false;
  if (pageQuery.find("p2p=off") != std::string_view::npos) return false;
  if (pageQuery.find("p2p=on") != std::string_view::npos) return true;
  return stored ? *stored == "on" : kSecurity.p2pDefault;
}

std::vector<IceServer> meshIceServers(std::optional<std::string> turn) {
  // The mesh ships no servers of its own: the list is the player's TURN server or nothing.
  std::vector<IceServer> servers;
  if (!turn) return servers;
  std::string_view address = *turn;
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!address.empty() && blank(address.front())) address.remove_prefix(1);
  while (!address.empty() && blank(address.back())) address.remove_suffix(1);
  if (address.size() > kTurnAddressMax) return servers;
  // Browsers take the scheme in lower case only.
  const std::size_t scheme = address.starts_with("turn:") ? 5 : address.starts_with("turns:") ? 6 : 0;
  if (scheme == 0 || address.size() == scheme) return servers;
  for (const char c : address) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return servers;
  }
  servers.push_back(IceServer{.urls = {std::string(address)}});
  return servers;
}

PeerMesh::PeerMesh(PeerFactory& factory, PeerMeshOptions options, PeerMeshHooks hooks, std::function<double()> clock)
    : factory_(factory),
      enabled_(options.enabled && factory.available()),
      iceServers_(std::move(options.iceServers)),
      hooks_(std::move(hooks)),
      clock_(std::move(clock)) {}

PeerMesh::~PeerMesh() { dispose(); }

double PeerMesh::now() const {
  if (tickNow_) return *tickNow_;
  return clock_ ? clock_() : lastTick_;
}

void PeerMesh::sync(const std::vector<int>& memberIds, int myId) {
  if (disposed_) return;
  if (myId != myId_) dropAll();
  myId_ = myId;
  if (enabled_) {
    std::vector<int> wanted;
    for (const int id : memberIds) {
      if (id > 0 && id != myId) wanted.push_back(id);
    }
    const auto isWanted = [&](int id) { return std::find(wanted.begin(), wanted.end(), id) != wanted.end(); };
    for (auto it = peers_.begin(); it != peers_.end();) {
      if (isWanted(it->first)) {
        ++it;
        continue;
      }
      closeSession(it->first, it->second);
      it = peers_.erase(it);
    }
    for (const int id : wanted) {
      if (myId > 0 && myId < id && !peers_.contains(id)) build(id, peers_[id], true);
    }
  }
  flush();
}

void PeerMesh::handleSignal(const nlohmann::json& message) {
  if (disposed_ || !enabled_ || myId_ <= 0 || !message.is_object()) return;
  const auto to = memberIdField(message, "to");
  const auto from = memberIdField(message, "from");
  if (!to || !from || *to != myId_ || *from == myId_) return;
  const std::string kind = stringField(message, "kind");
  const auto dataIt = message.find("data");
  const nlohmann::json data = dataIt == message.end() ? nlohmann::json() : *dataIt;
  if (kind == "offer") {
    acceptOffer(*from, data);
  } else if (kind == "answer") {
    acceptAnswer(*from, data);
  } else if (kind == "ice") {
    addCandidate(*from, data);
  }
  flush();
}

void PeerMesh::acceptOffer(int from, const nlohmann::json& data) {
  const auto sdp = sdpOf(data);
  // The lower id dials: an offer from a higher one breaks that rule and would collide with ours.
  if (!sdp || from > myId_) return;
  Peer& peer = peers_[from];
  if (peer.session && !peer.initiator) {
    if (peer.offerTaken == *sdp) return;  // the same offer by a second carrier
    if (!peer.offerTaken.empty()) {
      // A different offer: the other side gave up on the session this one answered and began
      // again, so this side begins again too, with a fresh session.
      closeSession(from, peer);
    }
  }
  if (!peer.session && !build(from, peer, false)) return;
  peer.offerTaken = *sdp;
  try {
    peer.session->acceptOffer(*sdp);
  } catch (...) {
    fail(from, peer);
  }
}

void PeerMesh::acceptAnswer(int from, const nlohmann::json& data) {
  const auto it = peers_.find(from);
  if (it == peers_.end()) return;
  Peer& peer = it->second;
  const auto sdp = sdpOf(data);
  if (!peer.session || !peer.initiator || peer.answerTaken || !sdp) return;
  peer.answerTaken = true;
  try {
    peer.session->acceptAnswer(*sdp);
  } catch (...) {
    fail(from, peer);
  }
}

void PeerMesh::addCandidate(int from, const nlohmann::json& data) {
  const auto it = peers_.find(from);
  if (it == peers_.end() || !it->second.session || !data.is_object()) return;
  try {
    it->second.session->addCandidate(dumpJson(data));
  } catch (...) {
    // A candidate that cannot be added only costs that route.
  }
}

void PeerMesh::tick(double nowMs) {
  if (disposed_) return;
  lastTick_ = nowMs;
  tickNow_ = nowMs;
  std::vector<int> ids;
  for (const auto& [id, peer] : peers_) ids.push_back(id);
  for (const int id : ids) {
    const auto it = peers_.find(id);
    if (it == peers_.end() || !it->second.session) continue;
    Peer& peer = it->second;
    const PeerSession* session = peer.session.get();
    std::vector<PeerEvent> events;
    try {
      events = peer.session->take();
    } catch (...) {
      fail(id, peer);
      continue;
    }
    for (const auto& event : events) {
      if (peer.session.get() != session) break;  // the session failed: the rest is its past
      handle(id, peer, event);
    }
  }
  for (const int id : ids) {
    const auto it = peers_.find(id);
    if (it == peers_.end()) continue;
    Peer& peer = it->second;
    if (peer.offerDeadline && nowMs >= *peer.offerDeadline) {
      peer.offerDeadline.reset();
      if (!peer.open && peer.session) fail(id, peer);
    }
    if (peer.retryAt && nowMs >= *peer.retryAt) {
      peer.retryAt.reset();
      if (!peer.session) build(id, peer, myId_ > 0 && myId_ < id);
    }
  }
  tickNow_.reset();
  flush();
}

void PeerMesh::handle(int id, Peer& peer, const PeerEvent& event) {
  switch (event.kind) {
    case PeerEventKind::description: {
      const char* kind = peer.initiator ? "offer" : "answer";
      queueSignal(kind, id, {{"type", kind}, {"sdp", event.text}});
      break;
    }
    case PeerEventKind::candidate: {
      nlohmann::json candidate = parseJsonForgiving(event.text);
      if (candidate.is_object()) queueSignal("ice", id, std::move(candidate));
      break;
    }
    case PeerEventKind::state:
      // "disconnected" after the channel was open may still recover; the channel's own close
      // says when the pair is down.
      if (event.text == "failed" || event.text == "closed" || (event.text == "disconnected" && !peer.wasOpen)) {
        fail(id, peer);
      }
      break;
    case PeerEventKind::channelOpen:
      if (peer.open) break;
      peer.open = true;
      peer.wasOpen = true;
      peer.attempts = 0;
      peer.giveUpUntil = 0;
      peer.offerDeadline.reset();
      pending_.push_back([this, id] {
        if (hooks_.ready) hooks_.ready(id, true);
      });
      break;
    case PeerEventKind::channelClose:
      if (!peer.open) break;
      peer.open = false;
      pending_.push_back([this, id] {
        if (hooks_.ready) hooks_.ready(id, false);
      });
      break;
    case PeerEventKind::message:
      pending_.push_back([this, id, text = event.text] {
        if (hooks_.frame) hooks_.frame(id, text);
      });
      break;
    case PeerEventKind::error:
      fail(id, peer);
      break;
  }
}

bool PeerMesh::build(int id, Peer& peer, bool initiator) {
  peer.retryAt.reset();
  peer.offerDeadline.reset();
  peer.initiator = initiator;
  peer.open = false;
  peer.wasOpen = false;
  peer.offerTaken.clear();
  peer.answerTaken = false;
  std::unique_ptr<PeerSession> session;
  try {
    session = factory_.create(iceServers_);
  } catch (...) {
    session = nullptr;
  }
  if (!session) {
    giveUp(peer);
    return false;
  }
  peer.session = std::move(session);
  ++peer.attempts;
  if (!initiator) return true;
  try {
    peer.session->openChannel(ChannelOptions{.label = kPeerMesh.channelLabel,
                                             .ordered = kPeerMesh.channelOrdered,
                                             .maxRetransmits = kPeerMesh.channelMaxRetransmits});
    peer.session->createOffer();
  } catch (...) {
    fail(id, peer);
    return false;
  }
  // Armed as the offer is asked for, so an offer that is never even made fails in time as well.
  peer.offerDeadline = now() + kPeerMesh.offerTimeLimitMs;
  return true;
}

void PeerMesh::fail(int id, Peer& peer) {
  closeSession(id, peer);
  if (peer.attempts >= kPeerMesh.attemptsBeforeGivingUp) {
    giveUp(peer);
  } else {
    peer.retryAt = now() + kPeerMesh.retryDelayMs;
  }
}

void PeerMesh::giveUp(Peer& peer) {
  // The peer keeps its record without a session, so the roster does not dial it again.
  peer.giveUpUntil = now() + kPeerMesh.giveUpCooldownMs;
  peer.offerDeadline.reset();
  peer.retryAt.reset();
}

void PeerMesh::closeSession(int id, Peer& peer) {
  if (peer.session) {
    try {
      peer.session->close();
    } catch (...) {
      // Closing is best effort: the session is forgotten either way.
    }
    peer.session.reset();
  }
  peer.offerDeadline.reset();
  if (peer.open) {
    peer.open = false;
    pending_.push_back([this, id] {
      if (hooks_.ready) hooks_.ready(id, false);
    });
  }
}

void PeerMesh::dropAll() {
  for (auto& [id, peer] : peers_) closeSession(id, peer);
  peers_.clear();
}

void PeerMesh::queueSignal(const char* kind, int to, nlohmann::json data) {
  nlohmann::json message = {{"t", "rtc"}, {"kind", kind}, {"to", to}, {"from", myId_}, {"data", std::move(data)}};
  pending_.push_back([this, message = std::move(message)] {
    if (hooks_.signal) hooks_.signal(message);
  });
}

// Hook calls wait until the mesh is done with its own state; one made from inside a hook runs in
// the same loop, after those already waiting.
void PeerMesh::flush() {
  if (flushing_) return;
  flushing_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{flushing_};
  while (!pending_.empty() && !disposed_) {
    auto call = std::move(pending_.front());
    pending_.pop_front();
    call();
  }
}

int PeerMesh::send(std::string_view text) {
  if (!ready()) return 0;
  int accepted = 0;
  for (auto& [id, peer] : peers_) {
    if (!peer.open || !peer.session) continue;
    try {
      if (peer.session->send(text)) ++accepted;
    } catch (...) {
      // A failed write loses one frame, which state frames allow.
    }
  }
  return accepted;
}

int PeerMesh::openCount() const {
  int n = 0;
  for (const auto& [id, peer] : peers_) n += peer.open ? 1 : 0;
  return n;
}

bool PeerMesh::ready() const {
  if (peers_.empty()) return false;
  for (const auto& [id, peer] : peers_) {
    if (!peer.open) return false;
  }
  return true;
}

std::vector<int> PeerMesh::relayOnly() const {
  std::vector<int> ids;
  const double t = now();
  for (const auto& [id, peer] : peers_) {
    if (peer.giveUpUntil > t) ids.push_back(id);
  }
  return ids;
}

std::optional<PeerState> PeerMesh::stateOf(int id) const {
  const auto it = peers_.find(id);
  if (it == peers_.end()) return std::nullopt;
  return PeerState{.open = it->second.open, .attempts = it->second.attempts, .hasSession = it->second.session != nullptr};
}

void PeerMesh::dispose() {
  disposed_ = true;
  pending_.clear();
  for (auto& [id, peer] : peers_) {
    if (peer.session) {
      try {
        peer.session->close();
      } catch (...) {
        // Going away regardless.
      }
    }
  }
  peers_.clear();
}

}  // namespace cf
