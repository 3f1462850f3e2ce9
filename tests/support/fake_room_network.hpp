// A RoomNetwork for tests: a clock moved by hand, sockets whose events the test raises, channels
// shared by name within one FakeRoomNetwork, and GET answers from a table (an address missing
// from it is not answered at all, as an unreachable host).
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/room_network.hpp"

namespace cf::testing {

struct FakeSocketState {
  std::string url;
  bool open = false;
  bool closedByClient = false;
  std::vector<std::string> sent;
  std::deque<SocketEvent> events;

  void raise(SocketEventKind kind, std::string text = {}) {
    if (kind == SocketEventKind::opened) open = true;
    if (kind == SocketEventKind::closed || kind == SocketEventKind::error) open = false;
    events.push_back({kind, std::move(text)});
  }
};

class FakeRoomNetwork final : public RoomNetwork {
 public:
  double clock = 1000;
  std::vector<std::shared_ptr<FakeSocketState>> dials;  // every socket made, in order
  std::set<std::string> refuseDial;                      // addresses whose socket cannot be made
  std::map<std::string, HttpAnswer> answers;             // url → answer (cross-origin requests)
  std::map<std::string, HttpAnswer> opaqueAnswers;       // url → answer without cross-origin rights
  std::vector<std::string> requests;                     // every GET, "cors " or "no-cors " + url

  std::unique_ptr<RoomSocket> dial(const std::string& url) override {
    if (refuseDial.contains(url)) return nullptr;
    auto state = std::make_shared<FakeSocketState>();
    state->url = url;
    dials.push_back(state);
    return std::make_unique<Socket>(state);
  }

  std::unique_ptr<RoomChannel> channel(const std::string& name) override {
    return std::make_unique<Channel>(buses_[name]);
  }

  std::unique_ptr<HttpRequest> get(const std::string& url, double timeoutMs, bool crossOrigin) override {
    requests.push_back((crossOrigin ? "cors " : "no-cors ") + url);
    const auto& table = crossOrigin ? answers : opaqueAnswers;
    const auto it = table.find(url);
    HttpAnswer a = it == table.end() ? HttpAnswer{} : it->second;
    const double due = clock + (it == table.end() ? timeoutMs : a.ms);
    return std::make_unique<Request>(*this, a, due);
  }

  double now() const override { return clock; }

  std::shared_ptr<FakeSocketState> last() const { return dials.empty() ? nullptr : dials.back(); }

 private:
  struct Socket final : RoomSocket {
    explicit Socket(std::shared_ptr<FakeSocketState> s) : state(std::move(s)) {}
    ~Socket() override { state->closedByClient = true; }
    void send(std::string_view text) override {
      if (state->open) state->sent.emplace_back(text);
    }
    std::vector<SocketEvent> take() override {
      std::vector<SocketEvent> out(state->events.begin(), state->events.end());
      state->events.clear();
      return out;
    }
    std::shared_ptr<FakeSocketState> state;
  };

  struct Bus {
    std::vector<std::deque<std::string>*> inboxes;
  };
  struct Channel final : RoomChannel {
    explicit Channel(Bus& b) : bus(b) { bus.inboxes.push_back(&inbox); }
    ~Channel() override { std::erase(bus.inboxes, &inbox); }
    void send(std::string_view text) override {
      for (auto* other : bus.inboxes) {
        if (other != &inbox) other->emplace_back(text);  // a channel does not hear itself
      }
    }
    std::vector<std::string> take() override {
      std::vector<std::string> out(inbox.begin(), inbox.end());
      inbox.clear();
      return out;
    }
    Bus& bus;
    std::deque<std::string> inbox;
  };

  struct Request final : HttpRequest {
    Request(FakeRoomNetwork& n, HttpAnswer a, double d) : net(n), answer(std::move(a)), due(d) {}
    std::optional<HttpAnswer> poll() override {
      if (net.clock < due) return std::nullopt;
      return answer;
    }
    FakeRoomNetwork& net;
    HttpAnswer answer;
    double due;
  };

  std::map<std::string, Bus> buses_;
};

}  // namespace cf::testing
