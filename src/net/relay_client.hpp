// RelayClient: one member's side of a room. It keeps the roster (the host's job), tells duplicates
// apart by their nonce, answers deploy requests, cleans chat, and says what to send on the room's
// carriers. Connected to a RoomNetwork it moves the frames itself: the same-device channel and a
// relay socket dialled (and failed over) by its RelayDialer, with keys and relays kept in
// RelayPrefs. Without one, the caller takes the frames and delivers what arrives.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "net/inbound_limits.hpp"
#include "net/peer_mesh.hpp"
#include "net/relay_dialer.hpp"
#include "net/relay_prefs.hpp"
#include "net/remote_state.hpp"
#include "platform/room_network.hpp"

namespace cf {

struct RoomMember {
  int id = 0;
  std::string name;
  bool spec = false;
  friend bool operator==(const RoomMember&, const RoomMember&) = default;
};

enum class RoomSource : std::uint8_t { relay, channel, mesh };

// One edited cell as it travels: the cell and its new block id.
struct WireEdit {
  int x = 0, y = 0, z = 0, b = 0;
  friend bool operator==(const WireEdit&, const WireEdit&) = default;
};

// What the host's lobby shows: bots, rules, the map pick, the chosen level and its picture.
struct LobbyInfo {
  int bots = 0;
  std::string rules = "ffa";
  std::string pick = "random";
  std::string levelName;
  std::string levelAuthor;
  std::string thumbnail;  // the lobby picture as text, "" when none or too long
};

struct RelayClientHooks {
  std::function<void(const std::vector<RoomMember>&)> onRoster;
  std::function<void(int from, const std::string& name, const std::string& text)> onChat;
  std::function<void(int from, const std::string& name, const std::string& text)> onDm;
  std::function<void(bool ok)> onDeployResult;
  std::function<void(const nlohmann::json& frame)> onStart;
  std::function<void(const nlohmann::json& frame)> onMatchInfo;
  std::function<void(RelayState, const std::string& relay)> onStatus;
  std::function<void(const LobbyInfo&)> onLobby;
  std::function<void(int from, const std::string& name)> onRematchRequest;
  // A remote body's new shot, to be drawn (and, for bots of the host, resolved) by the match.
  std::function<void(const RemoteStates::Shot&)> onRemoteShot;
  // Cells another member edited (`full`: the host's replay of its whole terrain log).
  std::function<void(int from, const std::string& name, const std::vector<WireEdit>& edits, bool full)> onBlocks;
  // Every other match message (claims, deaths, block damage, flags, bank, loot, objectives …),
  // checked against the message table and its sender: `sender` is the relay's mark, or the member
  // the frame names when it came over the same-device channel.
  std::function<void(const nlohmann::json& frame, int sender)> onMatchFrame;
};


// Where the relays come from: the default (the origin that served the page), the page's `relay`
// parameter, and whether the page itself came over https.
struct RelayRoute {
  std::string defaultRelay;
  std::optional<std::string> queryRelay;
  bool pageHttps = false;
  std::string pageHost;  // host[:port] of the page, for the link-relay caution
};

// The room's relay as panels show it.
struct RelayInfo {
  std::string current;       // the relay in use or being dialled ("" without carriers)
  std::string label;         // its relay label
  std::string host;          // its host[:port]
  std::vector<std::string> spent;  // labels of relays that ran out of quota in this room
  std::string notice;        // the last fail-over notice, kept until a newer one
  bool fromLink = false;     // it came with an invite link and the player has not kept it
  std::optional<std::string> linkWarning;
  RelayState status = RelayState::off;
};

class RelayClient {
 public:
  // random: numbers in [0, 1) for nonces, keys, codes and provisional ids.
  RelayClient(std::function<double()> random, RelayClientHooks hooks = {});

  // Carriers for the room (before host() or join()); the client then sends and receives by itself
  // in tick().
  void connect(RoomNetwork& network, RelayPrefs& prefs, RelayRoute route);
  // With carriers: what arrived, the relay's dialling, the 1200 ms poll and what to send.
  void tick();
  // The direct path between members for state frames (off unless `options.enabled`): signalled
  // over the room, synced with the roster, ticked with the client.
  void enableMesh(PeerFactory& factory, PeerMeshOptions options);
  const PeerMesh* mesh() const { return mesh_.get(); }
  // What the mesh's sessions reported and its timers; tick() calls it.
  void tickMesh(double nowMs);
  // The most channels the mesh had open at once.
  int meshPeak() const { return meshPeak_; }
  // Leaves the room: a goodbye, carriers closed, the state "off". Late results are ignored.
  void dispose();

  // Hosting: the given code trimmed and upper-cased, or a fresh one. Returns the code.
  std::string host(std::optional<std::string_view> code, double nowMs);
  // Joining: a provisional id until the relay's welcome; a hello to the room.
  void join(std::string_view code, double nowMs);
  // The relay socket opened: hello (with the host key when one is known), a roster request and
  // the host's lock.
  void relayOpened(double nowMs);
  // A frame from a carrier; relay frames pass the inbound limits first.
  void receive(std::string_view text, RoomSource source, double nowMs);
  // A frame from member `peer`'s direct channel: within the mesh's inbound limits, state frames
  // only, and only for the bodies that member may speak for.
  void receiveFromPeer(int peer, std::string_view text, double nowMs);
  // Every 1200 ms: the host's roster (on the relay every 6th time), a guest's hello; the host
  // also prunes members it has not heard from.
  void poll(double nowMs);

  void setName(std::string_view name);
  void setSpectating(bool on);
  void requestDeploy();
  // Chat and direct messages: cleaned, sent, and what was sent returned ("" for a bad `to`).
  std::string sendChat(std::string_view text);
  std::string sendDm(double to, std::string_view text);
  // Match control (host).
  void matchStarted(const nlohmann::json& info);
  void sendMatchInfo(const nlohmann::json& info) { matchStarted(info); }
  // The host starts a match for the room: its epoch is kept and {"t":"start", …} posted.
  void broadcastStart(const nlohmann::json& seed, std::string_view difficulty, int bots, double startedAt,
                      std::string_view rules = "ffa", std::string_view theme = "random");
  double matchEpoch() const { return matchEpoch_; }
  // This member's bodies (its own, and on the host its bots), as the packer chose them.
  void sendStates(const std::vector<RemoteState>& states);
  const RemoteStates& remoteStates() const { return remoteStates_; }
  // Cells this member edited; `full` for the host's replay to a newcomer. At most 2048 a frame and
  // within the frame cap: a longer list goes in several frames, a replay's paced so that it stays
  // well under the relay's inbound rate beside the states.
  void sendBlocks(const std::vector<WireEdit>& edits, bool full = false);
  // Any message of the table with its fields (the nonce is added): false, nothing sent, when the
  // fields do not fit the message's row.
  bool sendMatch(std::string_view t, nlohmann::json fields);
  // Releases paced frames (a terrain replay) at most one per kPacedFrameMs; tick() calls it.
  void pace(double nowMs);
  // Hands over the blocks frames that arrived before anyone listened (a replay that outran the
  // match it is for), then delivers blocks as they come.
  void setBlocksHandler(std::function<void(int, const std::string&, const std::vector<WireEdit>&, bool)> handler);
  RelayClientHooks& hooks() { return hooks_; }
  // Frame text this member handed to the relay, and took from it, since it began.
  std::uint64_t bytesSent() const { return bytesSent_; }
  std::uint64_t bytesReceived() const { return bytesReceived_; }
  // The host shows its lobby to the room.
  void broadcastLobby(const LobbyInfo& lobby);
  // Anyone, after a match: asks the room for another.
  void requestRematch();
  void matchEnded();
  void setHostKey(std::string key) { hostKey_ = std::move(key); }
  void setLockKey(std::string key) { lockKey_ = std::move(key); }
  // The host locks the room with its stored key (or a fresh one) and returns it; unlocking
  // returns nothing. Either way the relay is told.
  std::optional<std::string> setRoomLock(bool on);
  // A key from an invite link, kept for this room and presented when dialling.
  void acceptInviteKey(std::string_view key);
  // Forgets the stored host key of a room (this one by default).
  void forgetHostKey(std::optional<std::string_view> code = std::nullopt);
  // An invite to this room: the relay named unless it is the default, the key when locked.
  std::string inviteLink(std::string_view origin) const;

  // What to send since the last call: on the same-device channel, on the relay socket.
  std::vector<std::string> takeChannelFrames() { return std::exchange(channelOut_, {}); }
  std::vector<std::string> takeRelayFrames() { return std::exchange(relayOut_, {}); }

  int localId() const { return meId_; }
  bool hosting() const { return isHost_; }
  bool identified() const { return identified_; }
  const std::string& roomCode() const { return code_; }
  const std::vector<RoomMember>& members() const { return members_; }
  int playerCount() const;
  int freeSlots() const;
  // Players a room seats (spectators aside).
  static int roomMax();
  bool lockedByRelay() const { return relayLocked_; }
  const std::string& clientKey() const { return clientKey_; }
  const InboundLimits& inbound() const { return inbound_; }
  bool roomLocked() const { return !lockKey_.empty(); }
  const std::string& lockKey() const { return lockKey_; }
  const std::string& hostKey() const { return hostKey_; }
  RelayState status() const { return dialer_ ? dialer_->state() : RelayState::off; }
  RelayInfo relayInfo() const;
  const RelayDialer* dialer() const { return dialer_.get(); }
  // Pending texts for the interface, each once.
  std::optional<std::string> takeRelayNotice();
  std::optional<std::string> takeLockRefusal() { return dialer_ ? dialer_->takeLockRefusal() : std::nullopt; }

 private:
  using Json = nlohmann::json;
  int nonce();
  bool seenNonce(const nlohmann::json& frame);
  void post(const nlohmann::json& frame);
  void relayOnly(const nlohmann::json& frame);
  void channelOnly(const nlohmann::json& frame);
  nlohmann::json hello(bool withKey) const;
  nlohmann::json roster() const;
  void postRoster();
  void applyMember(int id, std::string_view name, std::optional<std::string> key, bool spec, bool noBody, double nowMs);
  void removeMember(int id);
  void prune(double nowMs);
  void handle(const nlohmann::json& frame, RoomSource source, double nowMs);
  void loadKeys();
  void open(double nowMs);
  void flush();
  void syncMesh();

  std::function<double()> random_;
  RelayClientHooks hooks_;
  std::string code_;
  bool isHost_ = false;
  int meId_ = 0;
  bool identified_ = false;
  std::string clientKey_;
  std::string hostKey_;
  std::string lockKey_;
  std::string myName_ = "PLAYER";
  bool spectating_ = false;
  std::vector<RoomMember> members_;
  std::map<std::string, int> keyToId_;
  std::map<int, double> memberSeen_;
  std::set<int> relayIds_;
  bool liveMatch_ = false;
  double matchEpoch_ = 0;
  nlohmann::json liveInfo_;
  std::set<int> seen_;
  std::deque<int> seenQueue_;
  bool relayLocked_ = false;
  int polls_ = 0;
  double lastPrune_ = 0;
  InboundLimits inbound_;
  std::vector<std::string> channelOut_;
  std::vector<std::string> relayOut_;
  RoomNetwork* network_ = nullptr;
  RelayPrefs* prefs_ = nullptr;
  RelayRoute route_;
  std::unique_ptr<RoomChannel> channel_;
  std::unique_ptr<RelayDialer> dialer_;
  double nextPoll_ = 0;
  std::string lastNotice_;
  RemoteStates remoteStates_;
  std::deque<Json> paced_;
  double pacedNextMs_ = 0;
  struct HeldBlocks {
    int from = 0;
    std::string name;
    std::vector<WireEdit> edits;
    bool full = false;
  };
  std::vector<HeldBlocks> heldBlocks_;
  std::map<int, std::pair<double, int>> bankAsks_;  // by sender: window start (ms), requests in it
  std::unique_ptr<PeerMesh> mesh_;
  int meshPeak_ = 0;
  double lastNowMs_ = 0;
  std::uint64_t bytesSent_ = 0;
  std::uint64_t bytesReceived_ = 0;
};

}  // namespace cf
