/*
 * Runs the page's multiplayer room. startRoom builds one global RoomPage, connects a RelayClient
 * through the stored relay preferences and the invite link, hosts or joins, and starts a 16 ms
 * interval that calls tickRoom. Each tick hands a guest the host's pending match, sends chat typed
 * on the page, ticks the client, gathers relay notices and redraws the panel through cf_room_panel
 * from one JSON object. attachMatch wires the page's Match into the room through MatchNet, at most
 * once. Typed chat crosses from JS in two calls: a length call that snapshots the queue, then a
 * read into a buffer of that size.
 */
#include "app/page/web_room.hpp"
#include "core/json_fields.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>

#include "game/match_net.hpp"
#include "game/match_setup.hpp"
#include "net/relay_client.hpp"
#include "net/room_rules.hpp"
#include "platform/web/local_storage.hpp"
#include "platform/web/web_peer_connection.hpp"
#include "platform/web/web_room_network.hpp"

namespace cf::page {
namespace {

// addChat keeps only the newest twelve lines; the thirteenth line pushes out the oldest.
constexpr std::size_t kChatLinesShown = 12;

// stringToUTF8 writes at most cap bytes including the terminator, so through readString a value
// longer than 511 bytes arrives cut.
EM_JS(void, cf_room_origin, (char* buf, int cap), { stringToUTF8(location.origin || '', buf, cap); });
EM_JS(void, cf_room_host, (char* buf, int cap), { stringToUTF8(location.host || '', buf, cap); });
EM_JS(int, cf_room_page_https, (), { return location.protocol === 'https:' ? 1 : 0; });
// Open panels listen for this to show the new relay list or choice.
EM_JS(void, cf_room_prefs_changed, (), {
  try {
    window.dispatchEvent(new Event('cairnfall:relayprefs'));
  } catch (e) {
  }
});
// The room panel: code, link, state, roster and chat, every text as text.
EM_JS(void, cf_room_panel, (const char* json), {
  const r = JSON.parse(UTF8ToString(json));
  window.__cfMesh = r.mesh;
  let box = document.getElementById('room');
  if (!box) return;
  box.hidden = false;
  const set = (id, text) => {
    const el = document.getElementById(id);
    if (el && el.textContent !== text) el.textContent = text;
  };
  set('room-code', r.code);
  set('room-link', r.link);
  set('room-state', r.state);
  set('room-notice', r.notice);
  const list = (id, items) => {
    const el = document.getElementById(id);
    if (!el) return;
    const key = JSON.stringify(items);
    if (el.__cfKey === key) return;
    el.__cfKey = key;
    el.replaceChildren(...items.map((t) => {
      const d = document.createElement('div');
      d.textContent = t;
      return d;
    }));
  };
  list('room-roster', r.roster);
  list('room-chat-lines', r.chat);
  const input = document.getElementById('room-chat');
  if (input && !input.__cfBound) {
    // The flag binds the listener once, although the panel is redrawn every tick; the outgoing
    // queue is created at the same moment.
    input.__cfBound = true;
    Module.__cfChatOut = [];
    // stopPropagation keeps keys typed into chat from reaching the page's other key handlers;
    // Enter queues only text that is not blank after trimming.
    input.addEventListener('keydown', (e) => {
      e.stopPropagation();
      if (e.key === 'Enter' && input.value.trim()) {
        Module.__cfChatOut.push(input.value);
        input.value = '';
      }
    });
  }
});
// Moves the queue into __cfChatPending as one JSON array and returns its UTF-8 byte length, so the
// caller can size a buffer before cf_room_chat_read copies and clears it; the two calls must come
// in that order.
EM_JS(int, cf_room_chat_length, (), {
  const out = Module.__cfChatOut;
  if (!out || out.length === 0) return 0;
  Module.__cfChatPending = JSON.stringify(out);
  Module.__cfChatOut = [];
  return lengthBytesUTF8(Module.__cfChatPending);
});
EM_JS(void, cf_room_chat_read, (char* buf, int cap), {
  stringToUTF8(Module.__cfChatPending || '', buf, cap);
  Module.__cfChatPending = null;
});

std::string readString(void (*read)(char*, int)) {
  char buf[512] = {0};
  read(buf, sizeof buf);
  return buf;
}

struct RoomPage {
  LocalStorage storage;
  WebRoomNetwork network;
  WebPeerFactory peers;
  RelayPrefs prefs{storage, [] { cf_room_prefs_changed(); }};
  std::unique_ptr<RelayClient> client;
  std::unique_ptr<MatchNet> net;
  std::string name;
  std::function<void(const MatchOptions&)> onHostMatch;
  std::optional<nlohmann::json> hostMatch;  // the host's start or live info, until handed over
  std::deque<std::string> chat;
  std::string origin;
  std::string notice;  // the last fail-over notice, caution or lock refusal
};

RoomPage* room = nullptr;

// The buffer holds length + 1 bytes for the terminator, which the resize drops. Parsing does not
// throw, so malformed text yields no lines, and non-string entries are skipped: ["hi", 3] gives
// just "hi".
std::vector<std::string> takeTypedChat() {
  const int length = cf_room_chat_length();
  if (length <= 0) return {};
  std::string buf(static_cast<std::size_t>(length) + 1, '\0');
  cf_room_chat_read(buf.data(), length + 1);
  buf.resize(static_cast<std::size_t>(length));
  std::vector<std::string> out;
  const nlohmann::json list = nlohmann::json::parse(buf, nullptr, false);
  if (list.is_array()) {
    for (const auto& t : list) {
      if (t.is_string()) out.push_back(t.get<std::string>());
    }
  }
  return out;
}

// The mesh as tests read it: channels open, the most at once, relay-only members, each peer.
nlohmann::json meshProbe(const RelayClient& c) {
  // With no mesh the panel's mesh field, and so __cfMesh, is null.
  if (!c.mesh()) return nullptr;
  nlohmann::json peers = nlohmann::json::object();
  for (const RoomMember& m : c.members()) {
    if (const auto s = c.mesh()->stateOf(m.id))
      peers[std::to_string(m.id)] = {{"open", s->open}, {"attempts", s->attempts}, {"session", s->hasSession}};
  }
  return {{"open", c.mesh()->openCount()}, {"peak", c.meshPeak()}, {"relayOnly", c.mesh()->relayOnly()}, {"peers", peers}};
}

void addChat(std::string line) {
  room->chat.push_back(std::move(line));
  while (room->chat.size() > kChatLinesShown) room->chat.pop_front();
}

}  // namespace

void tickRoom();

void startRoom(const std::map<std::string, std::string>& query, const std::string& name,
               std::function<void(const MatchOptions&)> onHostMatch) {
  // Hosting requires host to be exactly "1"; a guest whose link carries no room code returns here,
  // leaving room null so tickRoom and attachMatch do nothing.
  const bool hosting = query.contains("host") && query.at("host") == "1";
  const InviteLink link = readInviteLink(query);
  if (!hosting && !link.room) return;
  // The room lives in this global for the rest of the page; the hook lambdas reach it through the
  // global rather than by capture.
  room = new RoomPage();
  room->origin = readString(cf_room_origin);
  room->name = name;
  room->onHostMatch = std::move(onHostMatch);
  // The shared engine is captured by value, so the random source keeps it alive after this call
  // returns.
  auto engine = std::make_shared<std::mt19937>(std::random_device{}());
  RelayClientHooks hooks;
  hooks.onChat = [](int, const std::string& who, const std::string& text) { addChat(who + ": " + text); };
  if (!hosting) {
    // A start is kept only while no match is attached; live match info is kept only when nothing
    // is pending, so a start already held is never replaced by info.
    hooks.onStart = [](const nlohmann::json& f) {
      if (!room->net) room->hostMatch = f;
    };
    hooks.onMatchInfo = [](const nlohmann::json& f) {
      if (!room->net && !room->hostMatch && f.value("live", false)) room->hostMatch = f;
    };
  }
  room->client = std::make_unique<RelayClient>(
      [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); }, std::move(hooks));
  // A relay that came with a link is saved as the link's, chosen only when none is.
  if (link.relay) room->prefs.addFromLink(*link.relay);
  room->client->connect(room->network, room->prefs,
                        {room->origin, link.relay, cf_room_page_https() != 0, readString(cf_room_host)});
  room->client->setName(name);
  if (link.key) room->client->acceptInviteKey(*link.key);
  const double now = emscripten_get_now();
  if (hosting) {
    // A host link that names a room asks for that code; otherwise no code is passed.
    room->client->host(link.room ? std::optional<std::string_view>(*link.room) : std::nullopt, now);
  } else {
    room->client->join(*link.room, now);
  }
  // The direct path for state frames, when the player turned it on ("?p2p=on", or stored).
  const std::string p2p = query.contains("p2p") ? "p2p=" + query.at("p2p") : std::string();
  // The query reaches meshWanted as "p2p=<value>", or empty when absent, alongside the stored
  // setting and whether peers are available.
  if (meshWanted(room->peers.available(), p2p, room->storage.get(kP2pKey)))
    room->client->enableMesh(room->peers, {.enabled = true, .iceServers = meshIceServers(room->storage.get(kTurnKey))});
  // The room keeps moving while no match runs (a guest waiting for the host's).
  emscripten_set_interval([](void*) { tickRoom(); }, 16, nullptr);
}

void attachMatch(Match& match) {
  // Does nothing without a room or once a MatchNet exists, so only the first match is attached.
  if (!room || room->net) return;
  RelayClient& c = *room->client;
  room->net = std::make_unique<MatchNet>(match, c);
  if (c.hosting()) {
    const MatchOptions& o = match.opts();
    // Only the host announces the start, with its match options and the current wall-clock time.
    c.broadcastStart(o.seed, o.botDifficulty, o.botCount, emscripten_date_now(), o.rules, o.theme);
  }
}

void tickRoom() {
  if (!room) return;
  RelayClient& c = *room->client;
  // A guest plays the host's match once the room knows who it is.
  if (room->hostMatch && c.identified() && room->onHostMatch) {
    MatchOptions opts = clientOptionsFrom(*room->hostMatch, room->name);
    opts.spectate = room->hostMatch->value("t", "") == "matchInfo";
    room->hostMatch.reset();
    room->onHostMatch(opts);
  }
  for (const std::string& typed : takeTypedChat()) {
    const std::string sent = c.sendChat(typed);
    addChat("YOU: " + sent);
  }
  c.tick();
  // room->notice persists until replaced, and a lock refusal overwrites a failover notice. A link
  // caution is prefixed only in the local copy, so it is rebuilt each tick and vanishes once the
  // client stops reporting it.
  if (const auto notice = c.takeRelayNotice()) {
    room->notice = "Relay failover — " + *notice +
                   ". The room keeps playing on the new relay, and the invite link now points at it.";
  }
  if (const auto refusal = c.takeLockRefusal()) room->notice = *refusal;
  std::string notice = room->notice;
  if (const auto caution = c.relayInfo().linkWarning)
    notice = "CAUTION — " + *caution + (notice.empty() ? "" : " " + notice);

  nlohmann::json roster = nlohmann::json::array();
  // Member id 1 is starred and the local member marked, e.g. "★ Rook (YOU)".
  for (const RoomMember& m : c.members()) roster.push_back((m.id == 1 ? "★ " : "") + m.name + (m.id == c.localId() ? " (YOU)" : ""));
  const nlohmann::json panel = {{"code", c.roomCode()},
                                {"link", c.inviteLink(room->origin)},
                                {"state", relayStatusWord(c.status())},
                                {"notice", notice},
                                {"roster", roster},
                                {"chat", room->chat},
                                {"mesh", meshProbe(c)}};
  cf_room_panel(dumpJson(panel).c_str());
}

}  // namespace cf::page
