/*
 * Carries RoomNetwork over to the browser's WebSocket, BroadcastChannel and fetch through EM_JS
 * glue. Each socket, channel or request is an entry in one page table keyed by a positive number,
 * and browser callbacks append to that entry's queue. The C++ carriers keep only the number. Each
 * take or poll moves the whole queue out at once as one JSON text (a length call, then a read),
 * which takeQueue parses, keeping only items of the expected shape. Destroying a carrier closes
 * its entry.
 */
#include "platform/web/web_room_network.hpp"

#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>

namespace cf {
namespace {

// Every socket, channel and request lives in one table of the page, by a number; what arrives
// waits in its queue (`q`) until taken.
EM_JS(int, cf_net_dial, (const char* url), {
  const net = (Module.__cfNet = Module.__cfNet || { next: 1, items: {} });
  const id = net.next++;
  const item = { q: [] };
  try {
    // A URL the browser rejects throws here, and the 0 that follows makes dial() return null.
    // Events queue as [kind, text]: 0 open, 1 message, 2 error, 3 close. Non-string frames are
    // ignored.
    item.ws = new WebSocket(UTF8ToString(url));
  } catch (e) {
    return 0;
  }
  item.ws.onopen = () => item.q.push([0, '']);
  item.ws.onmessage = (e) => { if (typeof e.data === 'string') item.q.push([1, e.data]); };
  item.ws.onerror = () => item.q.push([2, '']);
  item.ws.onclose = () => item.q.push([3, '']);
  net.items[id] = item;
  return id;
});
// Also returns 0 when the browser has no BroadcastChannel. Messages queue as bare strings, and
// only string ones.
EM_JS(int, cf_net_channel, (const char* name), {
  const net = (Module.__cfNet = Module.__cfNet || { next: 1, items: {} });
  if (typeof BroadcastChannel === 'undefined') return 0;
  const id = net.next++;
  const item = { q: [] };
  try {
    item.bc = new BroadcastChannel(UTF8ToString(name));
  } catch (e) {
    return 0;
  }
  item.bc.onmessage = (e) => { if (typeof e.data === 'string') item.q.push(e.data); };
  net.items[id] = item;
  return id;
});
EM_JS(int, cf_net_get, (const char* url, double timeoutMs, int cors), {
  const net = (Module.__cfNet = Module.__cfNet || { next: 1, items: {} });
  const id = net.next++;
  const item = { q: [] };
  net.items[id] = item;
  const started = performance.now();
  const abort = typeof AbortController === 'undefined' ? null : new AbortController();
  const timer = setTimeout(() => { if (abort) abort.abort(); }, timeoutMs);
  const answer = (status, text, opaque) => {
    clearTimeout(timer);
    if (!item.done) item.q.push({ status: status, text: text, opaque: opaque, ms: performance.now() - started });
    item.done = true;
  };
  try {
    // A no-cors request gives an opaque response whose status and body can't be read, so it
    // reports status 0 with opaque set.
    fetch(UTF8ToString(url), { mode: cors ? 'cors' : 'no-cors', cache: 'no-store', signal: abort ? abort.signal : undefined })
      .then((r) => {
        if (r.type === 'opaque') return answer(0, '', true);
        return r.text().then((t) => answer(r.status, t.slice(0, 65536), false), () => answer(r.status, '', false));
      }, () => answer(0, '', false));
  } catch (e) {
    answer(0, '', false);
  }
  return id;
});
// A socket sends only in readyState 1 (open). Text sent while it is connecting or closing is
// dropped without an error.
EM_JS(void, cf_net_send, (int id, const char* text), {
  const item = Module.__cfNet && Module.__cfNet.items[id];
  if (!item) return;
  try {
    if (item.ws) {
      if (item.ws.readyState === 1) item.ws.send(UTF8ToString(text));
    } else if (item.bc) {
      item.bc.postMessage(UTF8ToString(text));
    }
  } catch (e) {
  }
});
// Clearing the socket handlers before close keeps late events out of queues. A fetch still running
// answers into an entry that is no longer in the table.
EM_JS(void, cf_net_close, (int id), {
  const net = Module.__cfNet;
  const item = net && net.items[id];
  if (!item) return;
  delete net.items[id];
  try {
    if (item.ws) {
      item.ws.onopen = item.ws.onmessage = item.ws.onerror = item.ws.onclose = null;
      item.ws.close();
    }
    if (item.bc) item.bc.close();
  } catch (e) {
  }
});
// What waits in the item's queue, as one JSON text: its length first, then the text.
EM_JS(int, cf_net_take_length, (int id), {
  const item = Module.__cfNet && Module.__cfNet.items[id];
  if (!item || item.q.length === 0) return 0;
  Module.__cfNet.pending = JSON.stringify(item.q);
  item.q = [];
  return lengthBytesUTF8(Module.__cfNet.pending);
});
// pending is shared by all entries, so this read must directly follow cf_net_take_length. It is
// cleared afterwards.
EM_JS(void, cf_net_take_read, (char* buf, int cap), {
  stringToUTF8(Module.__cfNet.pending || '', buf, cap);
  Module.__cfNet.pending = null;
});

// A length of 0 means an empty queue or an unknown id. Text that fails to parse, which gives a
// discarded value because exceptions are off, or that isn't an array, also yields an empty array.
nlohmann::json takeQueue(int id) {
  const int length = cf_net_take_length(id);
  if (length <= 0) return nlohmann::json::array();
  std::string buf(static_cast<std::size_t>(length) + 1, '\0');
  cf_net_take_read(buf.data(), length + 1);
  buf.resize(static_cast<std::size_t>(length));
  nlohmann::json list = nlohmann::json::parse(buf, nullptr, false);
  return list.is_array() ? list : nlohmann::json::array();
}

class WebSocketCarrier final : public RoomSocket {
 public:
  explicit WebSocketCarrier(int id) : id_(id) {}
  ~WebSocketCarrier() override { cf_net_close(id_); }
  void send(std::string_view text) override { cf_net_send(id_, std::string(text).c_str()); }
  std::vector<SocketEvent> take() override {
    std::vector<SocketEvent> out;
    for (const auto& e : takeQueue(id_)) {
      // Items that are not [integer, string], and kinds outside 0..3, are skipped, so the cast
      // meets only the glue's four socket kinds.
      if (!e.is_array() || e.size() != 2 || !e[0].is_number_integer() || !e[1].is_string()) continue;
      const int kind = e[0].get<int>();
      if (kind < 0 || kind > 3) continue;
      out.push_back({static_cast<SocketEventKind>(kind), e[1].get<std::string>()});
    }
    return out;
  }

 private:
  int id_;
};

class WebChannel final : public RoomChannel {
 public:
  explicit WebChannel(int id) : id_(id) {}
  ~WebChannel() override { cf_net_close(id_); }
  void send(std::string_view text) override { cf_net_send(id_, std::string(text).c_str()); }
  std::vector<std::string> take() override {
    std::vector<std::string> out;
    for (const auto& e : takeQueue(id_)) {
      // The channel queue holds bare strings; anything else is skipped.
      if (e.is_string()) out.push_back(e.get<std::string>());
    }
    return out;
  }

 private:
  int id_;
};

class WebRequest final : public HttpRequest {
 public:
  explicit WebRequest(int id) : id_(id) {}
  ~WebRequest() override { cf_net_close(id_); }
  // Once an answer is held, every later poll returns it without reading the queue. Missing fields
  // fall back to 0, empty text, false and 0.0, and if several objects came the last one wins.
  std::optional<HttpAnswer> poll() override {
    if (answer_) return answer_;
    for (const auto& a : takeQueue(id_)) {
      if (!a.is_object()) continue;
      HttpAnswer h;
      h.status = a.value("status", 0);
      h.text = a.value("text", "");
      h.opaque = a.value("opaque", false);
      h.ms = a.value("ms", 0.0);
      answer_ = h;
    }
    return answer_;
  }

 private:
  int id_;
  std::optional<HttpAnswer> answer_;
};

}  // namespace

std::unique_ptr<RoomSocket> WebRoomNetwork::dial(const std::string& url) {
  const int id = cf_net_dial(url.c_str());
  if (id == 0) return nullptr;
  return std::make_unique<WebSocketCarrier>(id);
}

std::unique_ptr<RoomChannel> WebRoomNetwork::channel(const std::string& name) {
  const int id = cf_net_channel(name.c_str());
  if (id == 0) return nullptr;
  return std::make_unique<WebChannel>(id);
}

std::unique_ptr<HttpRequest> WebRoomNetwork::get(const std::string& url, double timeoutMs, bool crossOrigin) {
  // No check for 0 here, because cf_net_get always stores an entry and returns its number.
  return std::make_unique<WebRequest>(cf_net_get(url.c_str(), timeoutMs, crossOrigin ? 1 : 0));
}

double WebRoomNetwork::now() const { return emscripten_get_now(); }

}  // namespace cf
