/*
 * Carries the PeerSession interface over to the browser's RTCPeerConnection through EM_JS glue.
 * Each connection is an entry in one page table, keyed by a positive number. Each browser callback
 * (local description, ICE candidate, connection state, channel open or close, message, error)
 * pushes a {k, t} pair onto that entry's queue. WebPeerSession keeps only the number: its commands
 * call the glue at once, and take() drains the queue one event at a time on the game's tick.
 * Closing removes the entry, so later calls with that number find nothing and return.
 */
#include "platform/web/web_peer_connection.hpp"

#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>

namespace cf {
namespace {

// The event numbers the glue queues ({k, t}) are the values of PeerEventKind.
static_assert(static_cast<int>(PeerEventKind::description) == 0 && static_cast<int>(PeerEventKind::candidate) == 1 &&
              static_cast<int>(PeerEventKind::state) == 2 && static_cast<int>(PeerEventKind::channelOpen) == 3 &&
              static_cast<int>(PeerEventKind::channelClose) == 4 && static_cast<int>(PeerEventKind::message) == 5 &&
              static_cast<int>(PeerEventKind::error) == 6);

// Gives 1 only when the page has an RTCPeerConnection constructor; WebPeerFactory::available rests
// on this.
EM_JS(int, cf_peer_available, (), {
  return typeof RTCPeerConnection === 'function' ? 1 : 0;
});
// Every connection lives in one table of the page, by a number, with its queue of events (`q`).
// Messages beyond 4096 waiting ones are dropped: state frames may be lost, memory may not grow.
EM_JS(int, cf_peer_create, (const char* iceJson), {
  const reg = (Module.__cfPeer = Module.__cfPeer || { next: 1, items: {} });
  if (!reg.attach) {
    // Wires a data channel into its entry. Each entry holds at most one channel, because
    // ondatachannel and cf_peer_channel both refuse a second. A channel that is already open when
    // attached has had its open event already, so kind 3 is queued here by hand.
    reg.attach = (item, dc) => {
      item.dc = dc;
      dc.onopen = () => item.q.push({ k: 3, t: "" });
      dc.onclose = () => item.q.push({ k: 4, t: "" });
      dc.onmessage = (e) => {
        if (typeof e.data === 'string' && item.q.length < 4096) item.q.push({ k: 5, t: e.data });
      };
      if (dc.readyState === 'open') item.q.push({ k: 3, t: "" });
    };
    // Builds the error handler for one entry: it queues kind 6 with the error's message, or with
    // the value itself as text when there is no message.
    reg.fail = (item) => (e) => item.q.push({ k: 6, t: String((e && e.message) || e) });
  }
  const item = { q: [], dc: null, pc: null };
  try {
    // Bad ICE JSON or a configuration the browser refuses throws here. Ids start at 1, so the 0
    // returned below never names an entry and tells create() that nothing was made.
    item.pc = new RTCPeerConnection({ iceServers: JSON.parse(UTF8ToString(iceJson)) });
  } catch (e) {
    return 0;
  }
  const pc = item.pc;
  pc.onicecandidate = (e) => {
    if (e.candidate) item.q.push({ k: 1, t: JSON.stringify(e.candidate) });
  };
  pc.onconnectionstatechange = () => item.q.push({ k: 2, t: String(pc.connectionState) });
  pc.ondatachannel = (e) => {
    if (item.dc) {
      try {
        // A second channel offered by the remote side is closed at once, which keeps one channel
        // per connection.
        e.channel.close();
      } catch (x) {
      }
      return;
    }
    reg.attach(item, e.channel);
  };
  const id = reg.next++;
  reg.items[id] = item;
  return id;
});
// Does nothing once the entry has a channel. A negative maxRetransmits leaves that option unset;
// for example ordered 0 with maxRetransmits 0 gives unordered messages that are sent only once.
EM_JS(void, cf_peer_channel, (int id, const char* label, int ordered, int maxRetransmits), {
  const reg = Module.__cfPeer;
  const item = reg && reg.items[id];
  if (!item || item.dc) return;
  const options = { ordered: ordered !== 0 };
  if (maxRetransmits >= 0) options.maxRetransmits = maxRetransmits;
  try {
    reg.attach(item, item.pc.createDataChannel(UTF8ToString(label), options));
  } catch (e) {
    reg.fail(item)(e);
  }
});
EM_JS(void, cf_peer_offer, (int id), {
  const reg = Module.__cfPeer;
  const item = reg && reg.items[id];
  if (!item) return;
  const pc = item.pc;
  try {
    // The offer SDP reaches the game only after it has become the local description, as kind 0. A
    // failure at any step is queued as kind 6.
    pc.createOffer()
      .then((d) => pc.setLocalDescription(d))
      .then(() => item.q.push({ k: 0, t: pc.localDescription.sdp }), reg.fail(item));
  } catch (e) {
    reg.fail(item)(e);
  }
});
EM_JS(void, cf_peer_accept_offer, (int id, const char* sdp), {
  const reg = Module.__cfPeer;
  const item = reg && reg.items[id];
  if (!item) return;
  const pc = item.pc;
  try {
    // The answering side applies the remote offer, makes and sets an answer, then queues that
    // answer's SDP as kind 0 so it can be sent back.
    pc.setRemoteDescription({ type: 'offer', sdp: UTF8ToString(sdp) })
      .then(() => pc.createAnswer())
      .then((d) => pc.setLocalDescription(d))
      .then(() => item.q.push({ k: 0, t: pc.localDescription.sdp }), reg.fail(item));
  } catch (e) {
    reg.fail(item)(e);
  }
});
EM_JS(void, cf_peer_accept_answer, (int id, const char* sdp), {
  const reg = Module.__cfPeer;
  const item = reg && reg.items[id];
  if (!item) return;
  try {
    // Finishes the offerer's handshake. Success queues nothing; progress shows in the later state
    // events.
    item.pc.setRemoteDescription({ type: 'answer', sdp: UTF8ToString(sdp) }).then(null, reg.fail(item));
  } catch (e) {
    reg.fail(item)(e);
  }
});
EM_JS(void, cf_peer_candidate, (int id, const char* json), {
  const item = Module.__cfPeer && Module.__cfPeer.items[id];
  if (!item) return;
  try {
    // Both a rejected promise and unparsable JSON are swallowed, so a stray or late candidate
    // never raises an error event.
    item.pc.addIceCandidate(JSON.parse(UTF8ToString(json))).then(null, () => {});
  } catch (e) {
  }
});
// Returns 0 unless an open channel exists. Text sent before channelOpen is not held back; it is
// lost.
EM_JS(int, cf_peer_send, (int id, const char* text), {
  const item = Module.__cfPeer && Module.__cfPeer.items[id];
  if (!item || !item.dc || item.dc.readyState !== 'open') return 0;
  try {
    item.dc.send(UTF8ToString(text));
    return 1;
  } catch (e) {
    return 0;
  }
});
// Removes the entry and clears the handlers before closing, so late browser events can't fill a
// queue nobody reads. A second call finds no entry, which is why the destructor may run after
// close().
EM_JS(void, cf_peer_close, (int id), {
  const reg = Module.__cfPeer;
  const item = reg && reg.items[id];
  if (!item) return;
  delete reg.items[id];
  item.q = [];
  const pc = item.pc;
  const dc = item.dc;
  pc.onicecandidate = pc.onconnectionstatechange = pc.ondatachannel = null;
  try {
    if (dc) {
      dc.onopen = dc.onclose = dc.onmessage = null;
      dc.close();
    }
  } catch (e) {
  }
  try {
    pc.close();
  } catch (e) {
  }
});
// One event at a time: its kind (-1 when none waits), then its text's length and the text.
EM_JS(int, cf_peer_next, (int id), {
  const reg = Module.__cfPeer;
  const item = reg && reg.items[id];
  if (!item || item.q.length === 0) return -1;
  const e = item.q.shift();
  reg.text = e.t;
  return e.k;
});
// Measures the text of the event cf_peer_next returned last. That text is shared by all
// connections, so the length and read calls must follow that call directly.
EM_JS(int, cf_peer_text_length, (), {
  return lengthBytesUTF8(Module.__cfPeer.text || "");
});
// cap counts the terminating zero. Clearing the text afterwards stops a stale text from being read
// twice.
EM_JS(void, cf_peer_text_read, (char* buf, int cap), {
  stringToUTF8(Module.__cfPeer.text || "", buf, cap);
  Module.__cfPeer.text = null;
});

class WebPeerSession final : public PeerSession {
 public:
  explicit WebPeerSession(int id) : id_(id) {}
  ~WebPeerSession() override { cf_peer_close(id_); }

  void openChannel(const ChannelOptions& options) override {
    cf_peer_channel(id_, std::string(options.label).c_str(), options.ordered ? 1 : 0, options.maxRetransmits);
  }
  void createOffer() override { cf_peer_offer(id_); }
  void acceptOffer(const std::string& sdp) override { cf_peer_accept_offer(id_, sdp.c_str()); }
  void acceptAnswer(const std::string& sdp) override { cf_peer_accept_answer(id_, sdp.c_str()); }
  void addCandidate(const std::string& candidateJson) override { cf_peer_candidate(id_, candidateJson.c_str()); }
  bool send(std::string_view text) override { return cf_peer_send(id_, std::string(text).c_str()) != 0; }
  void close() override { cf_peer_close(id_); }

  std::vector<PeerEvent> take() override {
    std::vector<PeerEvent> out;
    // Drains until cf_peer_next gives -1. Each event's text is read before the next call replaces
    // it.
    for (int kind = cf_peer_next(id_); kind >= 0; kind = cf_peer_next(id_)) {
      const int length = cf_peer_text_length();
      // One extra byte for the zero that stringToUTF8 writes: length 5 gives a 6-byte buffer,
      // which is then cut back to 5.
      std::string text(static_cast<std::size_t>(length) + 1, '\0');
      cf_peer_text_read(text.data(), length + 1);
      text.resize(static_cast<std::size_t>(length));
      // Kinds above error are still read, which takes them out of the queue, but are dropped.
      if (kind > static_cast<int>(PeerEventKind::error)) continue;
      out.push_back({static_cast<PeerEventKind>(kind), std::move(text)});
    }
    return out;
  }

 private:
  int id_;
};

}  // namespace

bool WebPeerFactory::available() const { return cf_peer_available() != 0; }

std::unique_ptr<PeerSession> WebPeerFactory::create(const std::vector<IceServer>& iceServers) {
  nlohmann::json list = nlohmann::json::array();
  // Only each server's urls go into the browser configuration.
  for (const auto& server : iceServers) list.push_back({{"urls", server.urls}});
  // The replace handler puts replacement characters in place of invalid UTF-8 instead of throwing
  // during dump.
  const int id = cf_peer_create(list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
  if (id == 0) return nullptr;
  return std::make_unique<WebPeerSession>(id);
}

}  // namespace cf
