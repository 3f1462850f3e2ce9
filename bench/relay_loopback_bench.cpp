// The relay over real sockets on loopback: how long a frame takes from one member of a full room
// to another, through cairnfall-server's listener. Senders take turns so none outruns its bucket.
#include <utility>  // before asio: Boost 1.74 under C++20 needs std::exchange declared first

#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "http_server.hpp"

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

void BM_RelayLoopbackLatency16(benchmark::State& state) {
  cf::server::ServerOptions options;
  options.port = 0;
  options.relayOnly = true;
  cf::server::HttpServer server(options, [](const std::string&) {});
  if (!server.ok()) {
    state.SkipWithError("the relay did not start");
    return;
  }
  std::thread serving([&] { server.run(); });

  net::io_context ioc;
  std::vector<std::unique_ptr<websocket::stream<tcp::socket>>> members;
  for (int i = 0; i < 16; ++i) {
    auto ws = std::make_unique<websocket::stream<tcp::socket>>(ioc);
    ws->next_layer().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), server.port()));
    ws->handshake("127.0.0.1", "/join?room=BENCH");
    ws->text(true);
    beast::flat_buffer welcome;
    ws->read(welcome);
    members.push_back(std::move(ws));
  }
  // Every member but the sender gets each frame; member 0 only listens and is timed.
  const std::string frame = R"({"t":"states","s":[{"id":2,"x":12.25,"y":8,"z":-3.5,"yaw":1.57,"pitch":-0.1}]})";
  std::vector<double> micros;
  std::size_t turn = 0;
  const auto pace = std::chrono::microseconds(1200);  // 15 senders × 1 / 1.2 ms ≈ 56 frames/s each
  for (auto _ : state) {
    const auto& sender = members[1 + turn++ % 15];
    const auto start = std::chrono::steady_clock::now();
    sender->write(net::buffer(frame));
    beast::flat_buffer got;
    members[0]->read(got);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    micros.push_back(std::chrono::duration<double, std::micro>(elapsed).count());
    state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    // The other 14 members read theirs too, outside the timing.
    state.PauseTiming();
    for (std::size_t m = 1; m < members.size(); ++m) {
      if (members[m] == sender) continue;
      beast::flat_buffer other;
      members[m]->read(other);
    }
    std::this_thread::sleep_until(start + pace);
    state.ResumeTiming();
  }
  std::sort(micros.begin(), micros.end());
  if (!micros.empty()) {
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  }
  for (auto& m : members) {
    beast::error_code ec;
    m->close(websocket::close_code::normal, ec);
  }
  server.stop();
  serving.join();
}
BENCHMARK(BM_RelayLoopbackLatency16)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
