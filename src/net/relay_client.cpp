/*
 * Runs one member's side of a room over two carriers: a local channel named after the room code,
 * and a relay reached through RelayDialer. An optional PeerMesh carries state frames directly
 * between members. Outgoing frames are queued by post (both carriers), relayOnly or channelOnly,
 * and leave only in flush at the end of tick. Incoming frames pass the inbound limits (relay
 * only), the wire check, the relay's sender mark and a nonce filter before handle dispatches on
 * "t". A host keeps the room's roster and its member keys and broadcasts them; a guest adopts the
 * roster it receives.
 */
#include "net/relay_client.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "config/network_limits.hpp"
#include "core/json_fields.hpp"
#include "core/json_read.hpp"
#include "core/utf16.hpp"
#include "net/room_rules.hpp"
#include "net/text_filter.hpp"
#include "net/wire_codec.hpp"

namespace cf {
namespace {

using Json = nlohmann::json;

// Players, not spectators, a room holds. A spectator may deploy only while fewer are playing.
constexpr int kRoomPlayers = 8;
// How many recent nonces seenNonce remembers, forgotten oldest first. A repeat arriving after 96
// newer nonces passes again.
constexpr std::size_t kNoncesKept = 96;
// The poll whose count is a multiple of 6 also goes to the relay; the others go over the channel
// only.
constexpr int kRelayRosterEvery = 6;  // polls
// prune runs at most once per 4000 ms, and removes a member silent for more than 6000 ms that the
// relay's roster does not list.
constexpr double kPruneEveryMs = 4000;
constexpr double kSilentMs = 6000;
constexpr int kProvisionalFrom = 1000;
// join draws provisional ids as 1000 + floor(random * 8000), so from 1000 to 8999. memberId
// therefore accepts, in effect, any id from 1 to 8999.
constexpr int kProvisionalSpan = 8000;
constexpr std::size_t kCodeLength = 6;
// With random_ below 1, nonces run from 0 to 2147483645.
constexpr int kNonceMax = 2147483646;
constexpr int kMaxBodyId = 4095;
constexpr double kPollMs = 1200;

// A body id, or the provisional id a member keeps while the relay has not welcomed it (the room on
// one device with the relay unreachable).
bool memberId(int id) { return id >= 1 && (id <= kMaxBodyId || id < kProvisionalFrom + kProvisionalSpan); }

// Floors v, treating negatives as 0, and writes it in base 36 at exactly `digits` characters.
// Extra high digits are dropped and short results are zero-padded. Example: v = 35.7 with 3 digits
// gives n = 35, then "z", then "00z".
std::string base36(double v, std::size_t digits) {
  static const char* kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
  auto n = static_cast<unsigned long long>(std::max(0.0, std::floor(v)));
  std::string out;
  do {
    out.insert(out.begin(), kDigits[n % 36]);
    n /= 36;
  } while (n > 0);
  if (out.size() > digits) out = out.substr(out.size() - digits);
  while (out.size() < digits) out.insert(out.begin(), '0');
  return out;
}

}  // namespace

namespace {

// Caps in UTF-16 units for lobby texts. A thumbnail over its cap is emptied whole rather than cut.
constexpr std::size_t kPickMax = 32;
constexpr std::size_t kLevelTextMax = 24;
constexpr std::size_t kThumbnailMax = 16384;

// Control characters stripped, then cut to `max` UTF-16 units.
std::string lobbyText(std::string_view text, std::size_t max) {
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7f) out += c;
  }
  return truncateUtf16(out, max);
}

// Missing fields fall back to 0 bots (clamped to 0..64), rules "ffa" and pick "random". Text
// fields lose control characters and are cut to their caps.
LobbyInfo readLobby(const Json& frame) {
  LobbyInfo lobby;
  lobby.bots = std::clamp(intField(frame, "bots").value_or(0), 0, 64);
  lobby.rules = lobbyText(stringField(frame, "rules", "ffa"), kPickMax);
  lobby.pick = lobbyText(stringField(frame, "pick", "random"), kPickMax);
  lobby.levelName = lobbyText(stringField(frame, "name"), kLevelTextMax);
  lobby.levelAuthor = lobbyText(stringField(frame, "author"), kLevelTextMax);
  lobby.thumbnail = stringField(frame, "thumb");
  if (utf16Length(lobby.thumbnail) > kThumbnailMax) lobby.thumbnail.clear();
  return lobby;
}

}  // namespace

RelayClient::RelayClient(std::function<double()> random, RelayClientHooks hooks)
    : random_(std::move(random)), hooks_(std::move(hooks)) {
  // "k" + 8 base-36 characters of a random number (+ the time's last four when known).
  clientKey_ = "k" + base36(random_() * 2821109907456.0, 8);
}

int RelayClient::nonce() { return static_cast<int>(std::floor(random_() * kNonceMax)); }

// A frame without an integer "n" is never a repeat. Otherwise the first sighting is recorded and
// returns false, and later sightings inside the window return true.
bool RelayClient::seenNonce(const Json& frame) {
  const auto n = intField(frame, "n");
  if (!n) return false;
  if (seen_.contains(*n)) return true;
  seen_.insert(*n);
  seenQueue_.push_back(*n);
  while (seenQueue_.size() > kNoncesKept) {
    seen_.erase(seenQueue_.front());
    seenQueue_.pop_front();
  }
  return false;
}

// The same text is queued for both carriers, but only relay bytes count toward bytesSent_.
void RelayClient::post(const Json& frame) {
  channelOut_.push_back(dumpJson(frame));
  relayOut_.push_back(channelOut_.back());
  bytesSent_ += relayOut_.back().size();
}
void RelayClient::relayOnly(const Json& frame) {
  relayOut_.push_back(dumpJson(frame));
  bytesSent_ += relayOut_.back().size();
}
void RelayClient::channelOnly(const Json& frame) { channelOut_.push_back(dumpJson(frame)); }

// The key is added only on request, so the periodic hello from poll carries none. "spec" appears
// only while spectating.
Json RelayClient::hello(bool withKey) const {
  Json h = {{"t", "hello"}, {"id", meId_}, {"name", myName_}};
  if (withKey) h["key"] = clientKey_;
  if (spectating_) h["spec"] = true;
  return h;
}

// The host always names member 1 as hostId.
Json RelayClient::roster() const {
  Json list = Json::array();
  for (const RoomMember& m : members_) {
    Json e = {{"id", m.id}, {"name", m.name}};
    if (m.spec) e["spec"] = true;
    list.push_back(e);
  }
  return Json{{"t", "roster"}, {"members", list}, {"hostId", 1}};
}

void RelayClient::postRoster() {
  post(roster());
  syncMesh();
  if (hooks_.onRoster) hooks_.onRoster(members_);
}

// The mesh's hooks lead back into this client. Signals are posted over both carriers, channel
// texts go through receiveFromPeer stamped with lastNowMs_, and each open or close re-syncs the
// roster and records the peak open count. The mesh's clock is lastNowMs_ as well.
void RelayClient::enableMesh(PeerFactory& factory, PeerMeshOptions options) {
  PeerMeshHooks hooks;
  hooks.signal = [this](const Json& message) { post(message); };
  hooks.frame = [this](int peer, const std::string& text) { receiveFromPeer(peer, text, lastNowMs_); };
  hooks.ready = [this](int, bool) {
    syncMesh();
    if (mesh_) meshPeak_ = std::max(meshPeak_, mesh_->openCount());
  };
  mesh_ = std::make_unique<PeerMesh>(factory, std::move(options), std::move(hooks), [this] { return lastNowMs_; });
  syncMesh();
}

void RelayClient::tickMesh(double nowMs) {
  lastNowMs_ = nowMs;
  if (mesh_) mesh_->tick(nowMs);
}

// Until the relay or hosting identifies this member, the mesh is given id 0, so it dials no one
// and ignores signals.
void RelayClient::syncMesh() {
  if (!mesh_) return;
  std::vector<int> ids;
  for (const RoomMember& m : members_) ids.push_back(m.id);
  mesh_->sync(ids, identified_ ? meId_ : 0);
}

// Mesh texts draw on the mesh's own bucket and skip the nonce filter. Only state frames pass, with
// the peer's id as their sender mark.
void RelayClient::receiveFromPeer(int peer, std::string_view text, double nowMs) {
  if (!inbound_.accept(text, Carrier::mesh, nowMs)) return;
  Json frame = parseJsonForgiving(text);
  if (frame.is_discarded() || !checkWire(frame).ok) return;
  const std::string t = frame["t"];
  if (t != "states" && t != "state") return;  // a channel carries state frames, nothing else
  for (const RemoteStates::Shot& shot : remoteStates_.receive(frame, peer)) {
    if (hooks_.onRemoteShot) hooks_.onRemoteShot(shot);
  }
}

// Both network and prefs are kept as pointers, so they must stay alive while the client uses them.
void RelayClient::connect(RoomNetwork& network, RelayPrefs& prefs, RelayRoute route) {
  network_ = &network;
  prefs_ = &prefs;
  route_ = std::move(route);
}

// Without prefs nothing is loaded. A host that has no stored host key draws a 16-character one and
// stores it.
void RelayClient::loadKeys() {
  if (!prefs_) return;
  // A key handed over before the room was named came with its invite link: fresher than any
  // stored one.
  if (!lockKey_.empty()) {
    prefs_->setRoomKey(code_, lockKey_);
  } else {
    lockKey_ = prefs_->roomKey(code_).value_or(std::string());
  }
  hostKey_ = prefs_->hostKey(code_).value_or(std::string());
  if (isHost_ && hostKey_.empty()) {
    hostKey_ = drawRoomCode(16, random_);
    prefs_->setHostKey(code_, hostKey_);
  }
}

// The first poll comes 1200 ms after opening. The dialer is started with the lock key only when
// one is set.
void RelayClient::open(double nowMs) {
  if (!network_) return;
  prefs_->setLastRoom(code_);
  channel_ = network_->channel("cf-room-" + code_);
  dialer_ = std::make_unique<RelayDialer>(*network_);
  dialer_->onStatus = [this](RelayState state, const std::string& relay) {
    if (hooks_.onStatus) hooks_.onStatus(state, relay);
  };
  dialer_->setRelays(prefs_->candidates(route_.queryRelay, route_.defaultRelay, route_.pageHttps));
  dialer_->start(code_, lockKey_.empty() ? std::nullopt : std::optional(lockKey_));
  nextPoll_ = nowMs + kPollMs;
}

// std::exchange empties both queues even when a carrier is absent, so frames queued without a
// channel or dialer are lost.
void RelayClient::flush() {
  for (const std::string& f : std::exchange(channelOut_, {})) {
    if (channel_) channel_->send(f);
  }
  for (const std::string& f : std::exchange(relayOut_, {})) {
    if (dialer_) dialer_->send(f);
  }
}

// Order in a tick: channel frames first, then paced frames, mesh events and relay arrivals, where
// an opened relay queues its hello before that tick's frames are handled. Then the poll when due,
// and finally one flush of everything queued.
void RelayClient::tick() {
  if (!network_ || !dialer_) return;
  network_->pump();
  const double now = network_->now();
  if (channel_) {
    for (const std::string& text : channel_->take()) receive(text, RoomSource::channel, now);
  }
  pace(now);
  tickMesh(now);
  RelayDialer::Arrivals arrivals = dialer_->tick();
  if (arrivals.opened) relayOpened(now);
  for (const std::string& text : arrivals.frames) receive(text, RoomSource::relay, now);
  if (now >= nextPoll_) {
    nextPoll_ = now + kPollMs;
    poll(now);
  }
  flush();
}

// The bye is flushed before the dialer stops, so it still leaves on both carriers. Clearing
// network_ makes later ticks do nothing.
void RelayClient::dispose() {
  if (mesh_) mesh_->dispose();
  matchEpoch_ = 0;
  liveMatch_ = false;
  if (!dialer_) return;
  post(Json{{"t", "bye"}, {"id", meId_}});
  flush();
  dialer_->stop();
  if (hooks_.onStatus) hooks_.onStatus(RelayState::off, dialer_->relay());
  dialer_.reset();
  channel_.reset();
  network_ = nullptr;
}

std::optional<std::string> RelayClient::takeRelayNotice() {
  auto notice = dialer_ ? dialer_->takeNotice() : std::nullopt;
  if (notice) lastNotice_ = *notice;
  return notice;
}

RelayInfo RelayClient::relayInfo() const {
  RelayInfo info;
  if (!dialer_) return info;
  info.current = dialer_->relay();
  info.label = relayLabel(info.current);
  info.host = relayHost(info.current);
  for (const std::string& r : dialer_->spentRelays()) info.spent.push_back(relayLabel(r));
  info.notice = lastNotice_;
  if (prefs_) {
    // fromLink is set if any saved entry for the current relay came from a link.
    for (const SavedRelay& r : prefs_->saved()) info.fromLink |= r.url == info.current && r.fromLink;
    info.linkWarning = linkRelayCaution(info.current, route_.defaultRelay, route_.pageHost, *prefs_);
  }
  info.status = dialer_->state();
  return info;
}

// Turning the lock on keeps an existing valid key or draws a new 16-character one; turning it off
// clears the key. Returns the key when on, nothing when off.
std::optional<std::string> RelayClient::setRoomLock(bool on) {
  if (on) {
    if (lockKey_.empty() || !validRoomKey(lockKey_)) lockKey_ = drawRoomCode(16, random_);
  } else {
    lockKey_.clear();
  }
  if (prefs_) prefs_->setRoomKey(code_, on ? std::optional<std::string_view>(lockKey_) : std::nullopt);
  if (dialer_) dialer_->setLockKey(on ? std::optional(lockKey_) : std::nullopt);
  // When turned off, this frame carries an empty key.
  if (isHost_) relayOnly(Json{{"t", "lock"}, {"key", lockKey_}});
  if (!on) return std::nullopt;
  return lockKey_;
}

// The key is upper-cased, and an invalid one is ignored. Before a room code is known it is not
// stored here; loadKeys stores it later.
void RelayClient::acceptInviteKey(std::string_view key) {
  const std::string k = upperAscii(key);
  if (!validRoomKey(k)) return;
  lockKey_ = k;
  if (prefs_ && !code_.empty()) prefs_->setRoomKey(code_, k);
  if (dialer_) dialer_->setLockKey(k);
}

void RelayClient::forgetHostKey(std::optional<std::string_view> code) {
  const std::string room = code ? std::string(*code) : code_;
  if (prefs_) prefs_->setHostKey(room, std::nullopt);
  if (room == code_) hostKey_.clear();
}

std::string RelayClient::inviteLink(std::string_view origin) const {
  std::optional<std::string> relay;
  if (dialer_) {
    const auto current = normalizeRelayAddress(dialer_->relay());
    if (current && current != normalizeRelayAddress(route_.defaultRelay)) relay = current;
  }
  return cf::inviteLink(origin, code_, relay, lockKey_.empty() ? std::nullopt : std::optional<std::string_view>(lockKey_));
}

// Whitespace is removed and letters upper-cased, so " ab c" becomes "ABC". An empty code draws a
// random 6-character one. The host is always member 1, and its own key maps to 1.
std::string RelayClient::host(std::optional<std::string_view> code, double nowMs) {
  std::string c;
  if (code) {
    for (char ch : *code) {
      if (!std::isspace(static_cast<unsigned char>(ch))) c += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
  }
  if (c.empty()) c = drawRoomCode(kCodeLength, random_);
  code_ = c;
  isHost_ = true;
  meId_ = 1;
  remoteStates_.setOwnId(meId_);
  identified_ = true;
  members_ = {{1, myName_, spectating_}};
  keyToId_[clientKey_] = 1;
  memberSeen_[1] = nowMs;
  loadKeys();
  // Without prefs, loadKeys returns early, so the host key is drawn here.
  if (hostKey_.empty()) hostKey_ = drawRoomCode(16, random_);
  lastPrune_ = nowMs;
  open(nowMs);
  return code_;
}

// The member keeps a provisional id until the relay's welcome, and its roster stays empty until a
// roster arrives.
void RelayClient::join(std::string_view code, double nowMs) {
  code_ = upperAscii(code);
  isHost_ = false;
  identified_ = false;
  meId_ = kProvisionalFrom + static_cast<int>(std::floor(random_() * kProvisionalSpan));
  remoteStates_.setOwnId(meId_);
  members_.clear();
  lastPrune_ = nowMs;
  loadKeys();
  open(nowMs);
  Json h = hello(true);
  h["noBody"] = true;
  post(h);
}

// A host announces id 1, a guest 0 so the relay assigns one. Then it asks for the roster and, if
// locked, repeats its lock.
void RelayClient::relayOpened(double) {
  Json h = {{"t", "hello"}, {"id", isHost_ ? 1 : 0}, {"name", myName_}, {"key", clientKey_}};
  if (!hostKey_.empty()) h["hk"] = hostKey_;
  relayOnly(h);
  relayOnly(Json{{"t", "rosterReq"}, {"n", nonce()}});
  if (isHost_ && !lockKey_.empty()) relayOnly(Json{{"t", "lock"}, {"key", lockKey_}});
}

// Only relay frames are counted and rate-limited; channel frames skip the inbound limits.
void RelayClient::receive(std::string_view text, RoomSource source, double nowMs) {
  lastNowMs_ = nowMs;
  if (source == RoomSource::relay) {
    bytesReceived_ += text.size();
    if (!inbound_.accept(text, Carrier::relay, nowMs)) return;
  }
  Json frame = parseJsonForgiving(text);
  // A frame of no known type, or with a field of the wrong kind or out of its limits, is dropped
  // whole (its lists are cut to their caps).
  if (frame.is_discarded() || !checkWire(frame).ok) return;
  // Through the relay the sender is whom the relay marks, never what the frame claims.
  if (const auto mark = intField(frame, "rf"); source == RoomSource::relay && mark && !senderMay(frame, *mark)) return;
  // post sends a frame over both carriers, so the copy arriving second is dropped here.
  if (seenNonce(frame)) return;
  handle(frame, source, nowMs);
}

void RelayClient::handle(const Json& frame, RoomSource source, double nowMs) {
  const std::string t = frame["t"];
  // Frames the relay itself sends carry no rf; forwarded ones always do.
  const bool fromRelay = source == RoomSource::relay && !frame.contains("rf");
  // The relay's mark, else the claimed id, refreshes that member's last-seen time used by prune.
  const std::optional<int> from = intField(frame, "rf") ? intField(frame, "rf") : intField(frame, "id");
  if (from) memberSeen_[*from] = nowMs;

  // Only the relay may assign an id. The welcome is followed by a fresh keyed hello, so the host
  // can map this member's key to its new id.
  if (t == "welcome") {
    if (!fromRelay) return;
    const auto id = intField(frame, "id");
    if (!id || *id < 1) return;
    const int old = meId_;
    meId_ = *id;
    remoteStates_.setOwnId(meId_);
    identified_ = true;
    if (boolField(frame, "host")) {
      isHost_ = true;
      keyToId_[clientKey_] = 1;
      memberSeen_[meId_] = nowMs;
      // The roster may still list us under the id we had as a guest.
      if (old != meId_) removeMember(old);
      if (std::none_of(members_.begin(), members_.end(), [&](const RoomMember& m) { return m.id == meId_; }))
        members_.insert(members_.begin(), {meId_, myName_, spectating_});
    }
    // Example: a guest at provisional 4321 welcomed as 3 posts a bye for 4321, so the host drops
    // that entry.
    if (old >= kProvisionalFrom && old != meId_) post(Json{{"t", "bye"}, {"id", old}});
    Json h = hello(true);
    h["noBody"] = true;
    post(h);
    syncMesh();
    return;
  }
  if (t == "locked") {
    if (fromRelay) relayLocked_ = boolField(frame, "on");
    return;
  }
  // At most 64 entries are read. Ids outside memberId are skipped, and a duplicate keeps its first
  // entry.
  if (t == "roster") {
    std::vector<RoomMember> list;
    if (const auto it = frame.find("members"); it != frame.end() && it->is_array()) {
      for (const Json& m : capList(*it, 64)) {
        const auto id = intField(m, "id");
        if (!id || !memberId(*id)) continue;
        // An id listed twice is one member: the first entry stands.
        if (std::any_of(list.begin(), list.end(), [&](const RoomMember& e) { return e.id == *id; })) continue;
        list.push_back({*id, cleanName(stringField(m, "name")), boolField(m, "spec")});
      }
    }
    // A host ignores rosters it receives, except that the relay's own roster tells it who the
    // relay still holds.
    if (isHost_) {
      if (fromRelay) {
        relayIds_.clear();
        for (const RoomMember& m : list) relayIds_.insert(m.id);
        // Stamping nowMs + 4000 passes the interval check. It also counts members unseen for over
        // 2000 ms as silent, and the next regular prune then waits about 8000 ms.
        prune(nowMs + kPruneEveryMs);  // at once
      }
      return;
    }
    members_ = std::move(list);
    syncMesh();
    if (hooks_.onRoster) hooks_.onRoster(members_);
    return;
  }
  if (t == "hello" || t == "rename") {
    if (!isHost_) return;
    // Through the relay the sender is whoever the relay says it is.
    const auto id = source == RoomSource::relay && intField(frame, "rf") ? intField(frame, "rf") : intField(frame, "id");
    if (!id || !memberId(*id)) return;
    std::optional<std::string> key;
    if (frame.contains("key") && frame["key"].is_string()) key = frame["key"].get<std::string>();
    applyMember(*id, stringField(frame, "name"), key, boolField(frame, "spec"), boolField(frame, "noBody"), nowMs);
    return;
  }
  if (t == "bye") {
    // A member says goodbye for itself, or for the provisional id it had before its welcome.
    const auto id = intField(frame, "id");
    const auto sender = intField(frame, "rf");
    // A host removes a member for its own bye, for one without a relay mark, or for a provisional
    // id from any sender. Example: id 1500 sent with rf 3 is removed. The host's own id is never
    // removed.
    if (id && isHost_ && *id != meId_ && (!sender || *sender == *id || *id >= kProvisionalFrom)) {
      removeMember(*id);
      postRoster();
    }
    syncMesh();
    return;
  }
  // The roster is reposted even when no member matched.
  if (t == "spec") {
    if (!isHost_) return;
    const auto id = intField(frame, "id");
    for (RoomMember& m : members_) {
      if (id && m.id == *id) m.spec = boolField(frame, "on");
    }
    postRoster();
    return;
  }
  // A known key outranks the claimed id. A player is always granted, a spectator only while fewer
  // than 8 play, and an unknown id is refused.
  if (t == "deployReq") {
    if (!isHost_) return;
    int id = intField(frame, "id").value_or(0);
    if (const auto key = stringField(frame, "key"); keyToId_.contains(key)) id = keyToId_[key];
    const int players = playerCount();
    bool ok = false;
    for (RoomMember& m : members_) {
      if (m.id != id) continue;
      // A matched spectator who is granted becomes a player, and the roster is reposted.
      ok = !m.spec || players < kRoomPlayers;
      if (ok && m.spec) {
        m.spec = false;
        postRoster();
      }
    }
    post(Json{{"t", "deploy"}, {"to", id}, {"ok", ok}, {"n", nonce()}});
    return;
  }
  if (t == "deploy") {
    if (intField(frame, "to") == meId_ && hooks_.onDeployResult) hooks_.onDeployResult(boolField(frame, "ok"));
    return;
  }
  // A missing sender reads as 0; the name and text are cleaned before the hook sees them.
  if (t == "chat") {
    if (hooks_.onChat)
      hooks_.onChat(intField(frame, "from").value_or(0), cleanName(stringField(frame, "name")),
                    cleanText(stringField(frame, "text")).text);
    return;
  }
  if (t == "dm") {
    const int sender = intField(frame, "from").value_or(0);
    // Ignored unless addressed to this member, and never taken from itself.
    if (intField(frame, "to") != meId_ || sender == meId_) return;
    if (hooks_.onDm) hooks_.onDm(sender, cleanName(stringField(frame, "name")), cleanText(stringField(frame, "text")).text);
    return;
  }
  if (t == "lock") {
    // The relay asks the host to say its lock again.
    if (isHost_ && fromRelay) relayOnly(Json{{"t", "lock"}, {"key", lockKey_}});
    return;
  }
  if (t == "matchInfo") {
    if (hooks_.onMatchInfo) hooks_.onMatchInfo(frame);
    return;
  }
  if (t == "start") {
    if (hooks_.onStart) hooks_.onStart(frame);
    return;
  }
  // Frames from the channel carry no mark.
  if (t == "states" || t == "state") {
    const std::optional<int> mark = source == RoomSource::relay ? intField(frame, "rf") : std::nullopt;
    for (const RemoteStates::Shot& shot : remoteStates_.receive(frame, mark)) {
      if (hooks_.onRemoteShot) hooks_.onRemoteShot(shot);
    }
    return;
  }
  if (t == "blocks") {
    // `from` truncated to an integer (0 when not a number); through the relay its mark decides.
    int from = 0;
    if (const auto f = frame.find("from"); f != frame.end() && f->is_number()) from = static_cast<int>(std::trunc(f->get<double>()));
    if (source == RoomSource::relay && intField(frame, "rf")) from = *intField(frame, "rf");
    if (from == meId_) return;  // our own edits, come back
    std::vector<WireEdit> edits;
    // An edit is kept only with four integer fields and a non-negative b. Example: "from" 2.9
    // reads as 2.
    for (const Json& e : frame["edits"]) {
      const auto x = intField(e, "x"), y = intField(e, "y"), z = intField(e, "z"), b = intField(e, "b");
      if (x && y && z && b && *b >= 0) edits.push_back({*x, *y, *z, *b});
    }
    const std::string name = cleanName(stringField(frame, "name"));
    if (hooks_.onBlocks) {
      hooks_.onBlocks(from, name, edits, boolField(frame, "full"));
    } else if (heldBlocks_.size() < static_cast<std::size_t>(kMatchTraffic.heldBlockFrames)) {
      heldBlocks_.push_back({from, name, std::move(edits), boolField(frame, "full")});
    }
    return;
  }
  if (t == "lobby") {
    // The host's alone: through the relay it is whoever the relay marks as member 1.
    if (isHost_ || (source == RoomSource::relay && intField(frame, "rf") != 1)) return;
    if (hooks_.onLobby) hooks_.onLobby(readLobby(frame));
    return;
  }
  if (t == "rematch") {
    const int sender = source == RoomSource::relay && intField(frame, "rf") ? *intField(frame, "rf")
                                                                              : intField(frame, "from").value_or(0);
    if (sender == meId_) return;
    if (hooks_.onRematchRequest) hooks_.onRematchRequest(sender, cleanName(stringField(frame, "name")));
    return;
  }
  // The mesh checks the addressing again.
  if (t == "rtc") {
    if (mesh_ && intField(frame, "to") == meId_) mesh_->handleSignal(frame);
    return;
  }
  // Handled above or of no use to the match hook.
  if (t == "hello" || t == "welcome" || t == "rosterReq" || t == "build" || t == "presence" || t == "ping") return;
  // The match's own messages. Who sent it: the relay's mark, else the member the frame names.
  int sender = intField(frame, "rf").value_or(0);
  if (sender == 0) {
    const WireKind* kind = wireKind(t);
    // A frame without a relay mark names its speaker in the field its wire kind declares.
    if (kind && !kind->speaker.empty()) sender = intField(frame, std::string(kind->speaker).c_str()).value_or(0);
  }
  if (sender == meId_) return;
  // Counting is per sender in a window that restarts once 1000 ms have passed since it began.
  // Requests beyond bankRequestsPerSec in one window are dropped.
  if (t == "bankReq") {
    // A member's bank requests are few; a flood of them is dropped.
    auto& [since, count] = bankAsks_[sender];
    if (nowMs - since >= 1000) {
      since = nowMs;
      count = 0;
    }
    if (++count > kMatchTraffic.bankRequestsPerSec) return;
  }
  if (hooks_.onMatchFrame) hooks_.onMatchFrame(frame, sender);
}

// The member is found by key first, so a member whose id changed keeps its entry, and otherwise by
// id. Its name is made unique among the other members' names. An unchanged member only refreshes
// its last-seen time; any change replaces its entry and reposts the roster.
void RelayClient::applyMember(int id, std::string_view name, std::optional<std::string> key, bool spec, bool noBody,
                              double nowMs) {
  if (id == meId_) return;
  auto existing = members_.end();
  if (key && keyToId_.contains(*key)) {
    const int known = keyToId_[*key];
    existing = std::find_if(members_.begin(), members_.end(), [&](const RoomMember& m) { return m.id == known; });
  }
  if (existing == members_.end())
    existing = std::find_if(members_.begin(), members_.end(), [&](const RoomMember& m) { return m.id == id; });
  std::vector<std::string> others;
  for (const RoomMember& m : members_) {
    if (existing == members_.end() || m.id != existing->id) others.push_back(m.name);
  }
  const std::string clean = uniqueName(cleanName(name), id, others);
  const bool wasSpec = existing != members_.end() && existing->spec;
  const bool isNew = existing == members_.end();
  // Spectating sticks: a hello without spec does not clear it. During a live match, a new member
  // or one with no body also joins as a spectator.
  const bool spectator = spec || wasSpec || (liveMatch_ && (isNew || noBody));
  if (!isNew && existing->id == id && existing->name == clean && existing->spec == spectator) {
    memberSeen_[id] = nowMs;
    return;
  }
  if (!isNew) members_.erase(existing);
  // Any other entry already holding the new id is removed as well.
  std::erase_if(members_, [&](const RoomMember& m) { return m.id == id; });
  members_.push_back({id, clean, spectator});
  if (key) keyToId_[*key] = id;
  memberSeen_[id] = nowMs;
  // A late joiner to a live match is sent the match's info.
  if (spectator && liveMatch_ && isNew) post(liveInfo_);
  postRoster();
}

void RelayClient::removeMember(int id) {
  std::erase_if(members_, [&](const RoomMember& m) { return m.id == id; });
  remoteStates_.forget(id);
  memberSeen_.erase(id);
  std::erase_if(keyToId_, [&](const auto& kv) { return kv.second == id; });
}

// Member 1 and this member are never pruned.
void RelayClient::prune(double nowMs) {
  if (!isHost_ || nowMs - lastPrune_ < kPruneEveryMs) return;
  lastPrune_ = nowMs;
  std::vector<int> gone;
  for (const RoomMember& m : members_) {
    if (m.id == 1 || m.id == meId_) continue;
    const auto seen = memberSeen_.find(m.id);
    const bool silent = seen == memberSeen_.end() || nowMs - seen->second > kSilentMs;
    if (silent && !relayIds_.contains(m.id)) gone.push_back(m.id);
  }
  for (int id : gone) removeMember(id);
  if (!gone.empty()) postRoster();
}

// A host broadcasts its roster and a guest a keyless hello.
void RelayClient::poll(double nowMs) {
  const bool toRelay = polls_ % kRelayRosterEvery == 0;
  ++polls_;
  const Json frame = isHost_ ? roster() : hello(false);
  channelOnly(frame);
  if (toRelay) relayOnly(frame);
  prune(nowMs);
  lastNowMs_ = nowMs;
  syncMesh();
}

// An empty name becomes "PLAYER". A guest sends a rename only once welcomed.
void RelayClient::setName(std::string_view name) {
  myName_ = cleanName(name);
  if (myName_.empty()) myName_ = "PLAYER";
  if (isHost_) {
    for (RoomMember& m : members_) {
      if (m.id == meId_) m.name = myName_;
    }
    postRoster();
  } else if (identified_) {
    post(Json{{"t", "rename"}, {"id", meId_}, {"name", myName_}});
  }
}

void RelayClient::setSpectating(bool on) {
  spectating_ = on;
  post(Json{{"t", "spec"}, {"on", on}, {"key", clientKey_}, {"id", meId_}});
  post(hello(true));
}

void RelayClient::requestDeploy() { post(Json{{"t", "deployReq"}, {"key", clientKey_}, {"id", meId_}, {"n", nonce()}}); }

std::string RelayClient::sendChat(std::string_view text) {
  const std::string clean = cleanText(text).text;
  post(Json{{"t", "chat"}, {"from", meId_}, {"name", myName_}, {"text", clean}, {"n", nonce()}});
  return clean;
}

// Returns "" and sends nothing for a non-finite id, one of 0 or below, or one over int's range.
// Example: 3.7 becomes 3.
std::string RelayClient::sendDm(double to, std::string_view text) {
  if (!std::isfinite(to) || to <= 0 || to > 2147483647.0) return "";
  const std::string clean = cleanText(text).text;
  post(Json{{"t", "dm"}, {"to", static_cast<int>(std::trunc(to))}, {"from", meId_}, {"name", myName_}, {"text", clean},
            {"n", nonce()}});
  return clean;
}

// liveInfo_ is kept so applyMember can send it to late joiners.
void RelayClient::matchStarted(const Json& info) {
  liveMatch_ = true;
  liveInfo_ = info;
  liveInfo_["t"] = "matchInfo";
  liveInfo_["live"] = true;
  liveInfo_["n"] = nonce();
  post(liveInfo_);
}

// Only "start" is posted here; liveInfo_ waits for late joiners.
void RelayClient::broadcastStart(const Json& seed, std::string_view difficulty, int bots, double startedAt,
                                 std::string_view rules, std::string_view theme) {
  matchEpoch_ = startedAt;
  liveMatch_ = true;
  const Json fields = {{"seed", seed}, {"difficulty", difficulty}, {"bots", bots},
                       {"startedAt", startedAt}, {"rules", rules}, {"theme", theme}};
  liveInfo_ = fields;
  liveInfo_["t"] = "matchInfo";
  liveInfo_["live"] = true;
  liveInfo_["n"] = nonce();
  Json start = fields;
  start["t"] = "start";
  start["n"] = nonce();
  post(start);
}

// Applies the same caps readLobby applies on receipt; an oversize thumbnail is sent empty.
void RelayClient::broadcastLobby(const LobbyInfo& lobby) {
  Json frame = {{"t", "lobby"},
                {"bots", std::clamp(lobby.bots, 0, 64)},
                {"rules", lobbyText(lobby.rules, kPickMax)},
                {"pick", lobbyText(lobby.pick, kPickMax)}};
  if (!lobby.levelName.empty()) frame["name"] = lobbyText(lobby.levelName, kLevelTextMax);
  if (!lobby.levelAuthor.empty()) frame["author"] = lobbyText(lobby.levelAuthor, kLevelTextMax);
  frame["thumb"] = utf16Length(lobby.thumbnail) > kThumbnailMax ? std::string() : lobby.thumbnail;
  frame["n"] = nonce();
  post(frame);
}

void RelayClient::sendStates(const std::vector<RemoteState>& states) {
  if (states.empty()) return;
  Json list = Json::array();
  for (const RemoteState& s : states) list.push_back(toWire(s));
  const Json frame = {{"t", "states"}, {"s", std::move(list)}};
  // With every peer's channel open the states ride the mesh; otherwise the room's carriers.
  if (mesh_ && mesh_->ready() && mesh_->send(dumpJson(frame)) > 0) return;
  post(frame);
}

bool RelayClient::sendMatch(std::string_view t, Json fields) {
  std::optional<Json> frame = encodeWire(t, std::move(fields), nonce());
  if (!frame) return false;
  post(*frame);
  return true;
}

// With a positive pacedFrameMs, each call posts at most one frame.
void RelayClient::pace(double nowMs) {
  while (!paced_.empty() && nowMs >= pacedNextMs_) {
    post(paced_.front());
    paced_.pop_front();
    pacedNextMs_ = nowMs + kMatchTraffic.pacedFrameMs;
  }
}

// Setting a handler replays the held frames in arrival order. Clearing it keeps later frames held.
void RelayClient::setBlocksHandler(
    std::function<void(int, const std::string&, const std::vector<WireEdit>&, bool)> handler) {
  hooks_.onBlocks = std::move(handler);
  if (!hooks_.onBlocks) return;
  for (HeldBlocks& h : std::exchange(heldBlocks_, {})) hooks_.onBlocks(h.from, h.name, h.edits, h.full);
}

void RelayClient::sendBlocks(const std::vector<WireEdit>& edits, bool full) {
  // Each frame within the edit cap and, with room to spare for the other fields, the frame cap.
  const std::size_t most = wireKind("blocks")->fields[0].most;
  // Each edit's size is its dump plus one for the comma. Example: {"b":1,"x":10,"y":20,"z":30}
  // dumps to 28 characters, so it costs 29.
  const std::size_t budget = static_cast<std::size_t>(kSecurity.frameMaxBytes) - 512;
  const auto flush = [&](Json& list) {
    Json frame = {{"t", "blocks"}, {"edits", std::move(list)}, {"from", meId_}, {"name", myName_}, {"n", nonce()}};
    if (full) frame["full"] = true;
    // Behind a replay still going out, later edits wait their turn: a cell's last word comes last.
    if (full || !paced_.empty()) {
      paced_.push_back(std::move(frame));
    } else {
      post(frame);
    }
    list = Json::array();
  };
  Json list = Json::array();
  std::size_t size = 0;
  for (const WireEdit& e : edits) {
    Json one = {{"x", e.x}, {"y", e.y}, {"z", e.z}, {"b", e.b}};
    const std::size_t length = one.dump().size() + 1;
    // An empty list always takes the next edit, even one larger than the budget.
    if (!list.empty() && (list.size() >= most || size + length > budget)) {
      flush(list);
      size = 0;
    }
    list.push_back(std::move(one));
    size += length;
  }
  if (!list.empty()) flush(list);
}

void RelayClient::requestRematch() { post(Json{{"t", "rematch"}, {"from", meId_}, {"name", myName_}, {"n", nonce()}}); }

// Ending the match turns every spectator back into a player.
void RelayClient::matchEnded() {
  liveMatch_ = false;
  post(Json{{"t", "matchInfo"}, {"live", false}, {"n", nonce()}});
  bool changed = false;
  for (RoomMember& m : members_) {
    changed |= m.spec;
    m.spec = false;
  }
  if (changed) postRoster();
}

int RelayClient::playerCount() const {
  return static_cast<int>(std::count_if(members_.begin(), members_.end(), [](const RoomMember& m) { return !m.spec; }));
}

int RelayClient::roomMax() { return kRoomPlayers; }

int RelayClient::freeSlots() const { return std::max(0, kRoomPlayers - playerCount()); }

}  // namespace cf
