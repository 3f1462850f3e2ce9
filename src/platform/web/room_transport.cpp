/*
 * Keeps one room's connections in a JavaScript object on Module: a BroadcastChannel named after
 * the room code and a WebSocket to the relay. Text from either is queued in a JavaScript inbox,
 * tagged 0 for the channel and 1 for the relay. take() drains the inbox as one JSON text and
 * parses it back into arrivals. Connection progress is polled: takeOpened reports the open once,
 * and state() names the socket's state.
 */
#include "platform/web/room_transport.hpp"

#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>

namespace cf {
namespace {

EM_JS(void, cf_room_open, (const char* code, const char* url), {
  const room = (Module.__cfRoom = { inbox: [], opened: false, state: 'connecting', ws: null, bc: null });
  try {
    // Where BroadcastChannel is unavailable, bc stays null and the relay still works.
    room.bc = new BroadcastChannel('cf-room-' + UTF8ToString(code));
    room.bc.onmessage = (e) => { if (typeof e.data === 'string') room.inbox.push([0, e.data]); };
  } catch (e) {
  }
  try {
    room.ws = new WebSocket(UTF8ToString(url));
    // opened is a one-shot flag consumed by cf_room_take_opened, while state stays online.
    room.ws.onopen = () => { room.state = 'online'; room.opened = true; };
    room.ws.onmessage = (e) => { if (typeof e.data === 'string') room.inbox.push([1, e.data]); };
    room.ws.onerror = () => { room.state = 'failed'; };
    // Both an error and a close end in failed; nothing sets the state back to connecting.
    room.ws.onclose = () => { room.state = 'failed'; };
  } catch (e) {
    room.state = 'failed';
  }
});
EM_JS(void, cf_room_close, (), {
  const room = Module.__cfRoom;
  if (!room) return;
  try { room.ws && room.ws.close(); } catch (e) {}
  try { room.bc && room.bc.close(); } catch (e) {}
  Module.__cfRoom = null;
});
EM_JS(void, cf_room_send, (int relay, const char* text), {
  const room = Module.__cfRoom;
  if (!room) return;
  const t = UTF8ToString(text);
  try {
    if (relay) {
      // readyState 1 is OPEN; frames sent while connecting or after a close are dropped.
      if (room.ws && room.ws.readyState === 1) room.ws.send(t);
    } else if (room.bc) {
      room.bc.postMessage(t);
    }
  } catch (e) {
  }
});
// The waiting frames as one JSON text: its length first, then the text itself.
EM_JS(int, cf_room_inbox_length, (), {
  const room = Module.__cfRoom;
  if (!room || room.inbox.length === 0) return 0;
  room.pending = JSON.stringify(room.inbox);
  room.inbox = [];
  return lengthBytesUTF8(room.pending);
});
// Copies the text stashed in room.pending by cf_room_inbox_length, then clears it, so each length
// is read only once.
EM_JS(void, cf_room_inbox_read, (char* buf, int cap), {
  const room = Module.__cfRoom;
  if (!room || !room.pending) return;
  stringToUTF8(room.pending, buf, cap);
  room.pending = null;
});
EM_JS(int, cf_room_take_opened, (), {
  const room = Module.__cfRoom;
  if (!room || !room.opened) return 0;
  room.opened = false;
  return 1;
});
// Returns 0 with no room, 1 connecting, 2 online and 3 for anything else; state() maps 0 to "off".
EM_JS(int, cf_room_state, (), {
  const room = Module.__cfRoom;
  if (!room) return 0;
  return room.state === 'online' ? 2 : room.state === 'connecting' ? 1 : 3;
});

}  // namespace

RoomTransport::RoomTransport(const std::string& code, const std::string& relayUrl) {
  cf_room_open(code.c_str(), relayUrl.c_str());
}

// Clearing Module.__cfRoom leaves every helper with no room, so they do nothing afterwards.
RoomTransport::~RoomTransport() { cf_room_close(); }

void RoomTransport::sendRelay(const std::string& text) { cf_room_send(1, text.c_str()); }
void RoomTransport::sendChannel(const std::string& text) { cf_room_send(0, text.c_str()); }

std::vector<RoomArrival> RoomTransport::take() {
  const int length = cf_room_inbox_length();
  if (length <= 0) return {};
  std::string buf(static_cast<std::size_t>(length) + 1, '\0');
  // The buffer has one byte for the terminator, which the resize then drops.
  cf_room_inbox_read(buf.data(), length + 1);
  buf.resize(static_cast<std::size_t>(length));
  std::vector<RoomArrival> out;
  // With exceptions off, bad text parses to a discarded value, which is not an array, so nothing
  // is returned.
  const nlohmann::json list = nlohmann::json::parse(buf, nullptr, false);
  if (!list.is_array()) return out;
  for (const auto& item : list) {
    // Each entry must be [tag, string]; any tag other than 1 counts as the channel.
    if (!item.is_array() || item.size() != 2 || !item[1].is_string()) continue;
    // For [[1,"hi"],[0,"yo"]] this yields {true, "hi"} and then {false, "yo"}.
    out.push_back({item[0] == 1, item[1].get<std::string>()});
  }
  return out;
}

bool RoomTransport::takeOpened() { return cf_room_take_opened() != 0; }

std::string RoomTransport::state() const {
  switch (cf_room_state()) {
    case 1: return "connecting";
    case 2: return "online";
    case 3: return "failed";
    default: return "off";
  }
}

}  // namespace cf
