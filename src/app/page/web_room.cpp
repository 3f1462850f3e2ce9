#include "app/page/web_room.hpp"
#include "core/json_fields.hpp"

#include <emscripten/emscripten.h>

#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>

#include "net/relay_client.hpp"
#include "net/room_rules.hpp"
#include "platform/web/room_transport.hpp"

namespace cf::page {
namespace {

constexpr double kPollMs = 1200;
constexpr std::size_t kChatLinesShown = 12;

EM_JS(void, cf_room_origin, (char* buf, int cap), { stringToUTF8(location.origin || '', buf, cap); });
EM_JS(void, cf_room_ws_base, (char* buf, int cap), {
  stringToUTF8((location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host, buf, cap);
});
// The room panel: code, link, state, roster and chat, every text as text.
EM_JS(void, cf_room_panel, (const char* json), {
  const r = JSON.parse(UTF8ToString(json));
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
    input.__cfBound = true;
    Module.__cfChatOut = [];
    input.addEventListener('keydown', (e) => {
      e.stopPropagation();
      if (e.key === 'Enter' && input.value.trim()) {
        Module.__cfChatOut.push(input.value);
        input.value = '';
      }
    });
  }
});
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
  std::unique_ptr<RelayClient> client;
  std::unique_ptr<RoomTransport> transport;
  std::deque<std::string> chat;
  double nextPoll = 0;
  std::string link;
};

RoomPage* room = nullptr;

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

void addChat(std::string line) {
  room->chat.push_back(std::move(line));
  while (room->chat.size() > kChatLinesShown) room->chat.pop_front();
}

}  // namespace

void startRoom(const std::map<std::string, std::string>& query, const std::string& name) {
  const bool hosting = query.contains("host") && query.at("host") == "1";
  const InviteLink link = readInviteLink(query);
  if (!hosting && !link.room) return;
  room = new RoomPage();
  auto engine = std::make_shared<std::mt19937>(std::random_device{}());
  RelayClientHooks hooks;
  hooks.onChat = [](int, const std::string& who, const std::string& text) { addChat(who + ": " + text); };
  room->client = std::make_unique<RelayClient>(
      [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); }, std::move(hooks));
  room->client->setName(name);
  const double now = emscripten_get_now();
  std::string code;
  if (hosting) {
    code = room->client->host(link.room ? std::optional<std::string_view>(*link.room) : std::nullopt, now);
  } else {
    code = *link.room;
    room->client->join(code, now);
  }
  room->link = inviteLink(readString(cf_room_origin), code, std::nullopt, link.key);
  std::string url = readString(cf_room_ws_base) + "/join?room=" + code;
  if (link.key) url += "&rk=" + *link.key;
  room->transport = std::make_unique<RoomTransport>(code, url);
}

void tickRoom() {
  if (!room) return;
  const double now = emscripten_get_now();
  RelayClient& c = *room->client;
  RoomTransport& t = *room->transport;
  if (t.takeOpened()) c.relayOpened(now);
  for (const RoomArrival& a : t.take()) c.receive(a.text, a.fromRelay ? RoomSource::relay : RoomSource::channel, now);
  for (const std::string& typed : takeTypedChat()) {
    const std::string sent = c.sendChat(typed);
    addChat("YOU: " + sent);
  }
  if (now >= room->nextPoll) {
    room->nextPoll = now + kPollMs;
    c.poll(now);
  }
  const bool online = t.state() == "online";
  for (const std::string& f : c.takeRelayFrames()) {
    if (online) t.sendRelay(f);
  }
  for (const std::string& f : c.takeChannelFrames()) t.sendChannel(f);

  nlohmann::json roster = nlohmann::json::array();
  for (const RoomMember& m : c.members()) roster.push_back((m.id == 1 ? "★ " : "") + m.name + (m.id == c.localId() ? " (YOU)" : ""));
  const nlohmann::json panel = {{"code", c.roomCode()},
                                {"link", room->link},
                                {"state", t.state() == "online" ? "IN USE" : t.state() == "connecting" ? "CONNECTING…" : "NOT CONNECTED"},
                                {"roster", roster},
                                {"chat", room->chat}};
  cf_room_panel(dumpJson(panel).c_str());
}

}  // namespace cf::page
