// The relay over real sockets under load: rooms of members on loopback, each sending at its own
// steady pace within the relay's per-socket bucket, through cairnfall-server itself, started as a
// process of its own so the CPU time and memory measured are the relay's alone. The members are
// asynchronous clients on one io_context in this process; their cost is reported apart.
//
// Every frame carries its sender's sequence number and the time it was handed to the socket, so
// each member counts what it got, notices a frame missing from any sender, and times the trip.
#include <utility>  // before asio: Boost 1.74 under C++20 needs std::exchange declared first

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

double cpuSeconds(clockid_t clock) {
  timespec ts{};
  if (clock_gettime(clock, &ts) != 0) return 0;
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// cairnfall-server itself (relay only, a free port) as a child process, its output in a scratch
// file; the port is read from its banner.
class RelayProcess {
 public:
  RelayProcess() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cairnfall-relay-bench-XXXXXX").string();
    const int out = mkstemp(pattern.data());
    if (out < 0) return;
    output_ = pattern;
    // Every member comes from the one loopback address.
    const std::string cap = "4096";
    std::vector<std::string> args = {CAIRNFALL_SERVER_BIN, "--port", "0", "--relay-only", "--max-connections", cap,
                                     "--max-connections-per-address", cap};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(1);
      dup2(out, STDOUT_FILENO);
      close(out);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out);
    if (pid_ < 0) return;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (port_ == 0 && Clock::now() < deadline && waitpid(pid_, nullptr, WNOHANG) == 0) {
      std::ifstream in(output_);
      std::string line;
      while (std::getline(in, line)) {
        const auto at = line.find("listening on http://127.0.0.1:");
        if (at != std::string::npos) port_ = static_cast<std::uint16_t>(std::atoi(line.c_str() + at + 30));
      }
      if (port_ == 0) usleep(10000);
    }
    if (port_ == 0) stop();
  }
  ~RelayProcess() {
    stop();
    if (!output_.empty()) std::filesystem::remove(output_);
  }
  RelayProcess(const RelayProcess&) = delete;
  RelayProcess& operator=(const RelayProcess&) = delete;

  bool ok() const { return pid_ > 0 && port_ != 0; }
  std::uint16_t port() const { return port_; }

  // User and system time of the whole server process so far.
  double cpuSeconds() const {
    clockid_t clock{};
    if (pid_ <= 0 || clock_getcpuclockid(pid_, &clock) != 0) return 0;
    return ::cpuSeconds(clock);
  }

  // A "kB" line of the server's /proc status ("VmRSS", "VmHWM"); -1 when unreadable.
  long statusKb(std::string_view field) const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(in, line)) {
      if (line.size() > field.size() && line.compare(0, field.size(), field) == 0 && line[field.size()] == ':')
        return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
    return -1;
  }

  // Stops the server as a signal does; kills it if it has not ended within a few seconds.
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      usleep(10000);
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
  std::filesystem::path output_;
};

// Trip times in microseconds, one bucket a microsecond up to a second.
class LatencyHistogram {
 public:
  void add(std::int64_t us) {
    counts_[static_cast<std::size_t>(std::clamp<std::int64_t>(us, 0, kBuckets - 1))] += 1;
    total_ += 1;
    max_ = std::max(max_, us);
  }
  double quantile(double q) const {
    if (total_ == 0) return 0;
    const auto rank = static_cast<std::uint64_t>(q * static_cast<double>(total_ - 1));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < counts_.size(); ++i) {
      seen += counts_[i];
      if (seen > rank) return static_cast<double>(i);
    }
    return static_cast<double>(kBuckets);
  }
  double max() const { return static_cast<double>(max_); }

 private:
  static constexpr std::int64_t kBuckets = 1000000;
  std::vector<std::uint64_t> counts_ = std::vector<std::uint64_t>(kBuckets);
  std::uint64_t total_ = 0;
  std::int64_t max_ = 0;
};

// The unsigned number after `key` (a quoted name and its colon), or nothing.
std::optional<std::uint64_t> numberAfter(std::string_view text, std::string_view key) {
  const auto at = text.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  std::uint64_t value = 0;
  const char* first = text.data() + at + key.size();
  const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
  if (ec != std::errc() || end == first) return std::nullopt;
  return value;
}

struct LoadPlan {
  int rooms = 1;
  int membersPerRoom = 16;
  double hz = 50;     // frames a second from each member
  int chatEvery = 0;  // every n-th frame of a member is a chat line instead (0: never)
  double seconds = 5;
};

struct LoadReport {
  std::uint64_t sent = 0;       // frames handed to the relay
  std::uint64_t expected = 0;   // deliveries those frames owe the other members
  std::uint64_t delivered = 0;  // deliveries that arrived
  std::uint64_t gaps = 0;       // frames missing or out of order in a sender's sequence
  std::uint64_t dropped = 0;    // sockets the relay closed
  LatencyHistogram latency;
  double wallS = 0;       // from the first frame to the last delivery
  double serverCpuS = 0;  // the relay's CPU time over that span
  double clientCpuS = 0;  // the members' CPU time (this thread) over that span
  long rssBeforeKb = 0;   // server, before any member joined
  long rssJoinedKb = 0;   // every member joined, nothing sent yet
  long rssEndKb = 0;      // after the run, every member still in
  long rssLeftKb = 0;     // after every member left
  long hwmKb = 0;         // the server's high-water mark
};

// Rooms of members on one io_context, each member joining, then sending at its own pace and
// reading everything its room forwards.
class RoomLoad {
 public:
  RoomLoad(const LoadPlan& plan, std::uint16_t port) : plan_(plan), port_(port) {
    period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / plan.hz));
    for (int r = 0; r < plan.rooms; ++r) {
      for (int i = 0; i < plan.membersPerRoom; ++i) {
        auto m = std::make_unique<Member>(ioc_);
        m->index = static_cast<int>(members_.size());
        m->room = "LOAD" + std::to_string(r);
        m->lastSeq.assign(plan.membersPerRoom + 1, 0);
        members_.push_back(std::move(m));
      }
    }
  }

  // Connects every member and waits for each welcome; false when one did not get in in time.
  bool join() {
    const tcp::endpoint to(net::ip::make_address("127.0.0.1"), port_);
    for (auto& owned : members_) {
      Member& m = *owned;
      m.ws.next_layer().async_connect(to, [this, &m](beast::error_code ec) {
        if (ec) return fail();
        m.ws.next_layer().set_option(tcp::no_delay(true), ec);
        m.ws.async_handshake("127.0.0.1", "/join?room=" + m.room, [this, &m](beast::error_code ec) {
          if (ec) return fail();
          m.ws.text(true);
          read(m);
        });
      });
    }
    return runUntil([&] { return welcomed_ + failed_ == members_.size(); }, std::chrono::seconds(30)) &&
           failed_ == 0;
  }

  // Sends for the plan's seconds, then waits (ten seconds at most) for every delivery owed.
  void run(const RelayProcess& relay, LoadReport& report) {
    const auto start = Clock::now();
    base_ = start;
    const double serverCpu0 = relay.cpuSeconds();
    const double clientCpu0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    latency_ = &report.latency;
    sending_ = true;
    for (auto& owned : members_) {
      // Phases spread evenly over one period (golden-ratio steps), as independent players would
      // be, rather than every member sending in step.
      Member& m = *owned;
      const double phase = std::fmod(static_cast<double>(m.index) * 0.6180339887498949, 1.0);
      m.next = start + std::chrono::duration_cast<Clock::duration>(period_ * phase);
      scheduleSend(m);
    }
    const auto stopAt = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(plan_.seconds));
    runUntil([&] { return Clock::now() >= stopAt; }, std::chrono::duration<double>(plan_.seconds + 1));
    sending_ = false;
    runUntil([&] { return writing_ == 0 && delivered_ >= expected(); }, std::chrono::seconds(10));
    report.wallS = std::chrono::duration<double>(Clock::now() - start).count();
    report.serverCpuS = relay.cpuSeconds() - serverCpu0;
    report.clientCpuS = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - clientCpu0;
    report.sent = sent_;
    report.expected = expected();
    report.delivered = delivered_;
    report.gaps = gaps_;
    report.dropped = dropped_;
    latency_ = nullptr;
  }

  // Every member says goodbye and closes.
  void leave() {
    for (auto& owned : members_) {
      Member& m = *owned;
      m.leaving = true;
      m.timer.cancel();
      if (m.open) {
        m.ws.async_close(websocket::close_code::normal, [this, &m](beast::error_code) {
          m.open = false;
          ++closed_;
        });
      } else {
        ++closed_;
      }
    }
    runUntil([&] { return closed_ == members_.size(); }, std::chrono::seconds(10));
    // Let the relay read the last closes.
    ioc_.run_for(std::chrono::milliseconds(200));
  }

 private:
  struct Member {
    explicit Member(net::io_context& ioc) : ws(ioc), timer(ioc) {}
    websocket::stream<tcp::socket> ws;
    net::steady_timer timer;
    beast::flat_buffer in;
    std::string out;
    std::string room;
    int index = 0;
    std::uint64_t id = 0;
    std::uint64_t seq = 0;
    std::vector<std::uint64_t> lastSeq;  // by sender's member id
    Clock::time_point next;
    bool open = false;
    bool leaving = false;
  };

  std::uint64_t expected() const { return sent_ * static_cast<std::uint64_t>(plan_.membersPerRoom - 1); }

  template <class Done, class Rep, class Period>
  bool runUntil(Done done, std::chrono::duration<Rep, Period> timeout) {
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
    while (!done()) {
      if (Clock::now() >= deadline) return false;
      ioc_.run_for(std::chrono::milliseconds(1));
      if (ioc_.stopped()) ioc_.restart();
    }
    return true;
  }

  void fail() { ++failed_; }

  void read(Member& m) {
    m.ws.async_read(m.in, [this, &m](beast::error_code ec, std::size_t) {
      if (ec) {
        if (!m.leaving && m.open) ++dropped_;
        if (!m.open && !m.leaving) fail();
        m.open = false;
        return;
      }
      const std::string_view text(static_cast<const char*>(m.in.data().data()), m.in.size());
      got(m, text);
      m.in.consume(m.in.size());
      read(m);
    });
  }

  void got(Member& m, std::string_view text) {
    if (!m.open) {
      // The first frame is the relay's welcome.
      m.id = numberAfter(text, "\"id\":").value_or(0);
      m.open = true;
      ++welcomed_;
      return;
    }
    const auto rf = numberAfter(text, "\"rf\":");
    const auto seq = numberAfter(text, "\"seq\":");
    const auto ts = numberAfter(text, "\"ts\":");
    if (!rf || !seq || !ts) return;
    ++delivered_;
    if (latency_) {
      const auto now = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - base_).count();
      latency_->add(now - static_cast<std::int64_t>(*ts));
    }
    if (*rf < m.lastSeq.size()) {
      if (*seq != m.lastSeq[*rf] + 1) ++gaps_;
      m.lastSeq[*rf] = *seq;
    }
  }

  void scheduleSend(Member& m) {
    m.timer.expires_at(m.next);
    m.timer.async_wait([this, &m](beast::error_code ec) {
      if (ec || !sending_ || !m.open) return;
      send(m);
    });
  }

  void send(Member& m) {
    const auto now = Clock::now();
    const auto ts = std::chrono::duration_cast<std::chrono::microseconds>(now - base_).count();
    m.seq += 1;
    char text[256];
    int n = 0;
    if (plan_.chatEvery > 0 && (m.seq + static_cast<std::uint64_t>(m.index)) % plan_.chatEvery == 0) {
      n = std::snprintf(text, sizeof text,
                        R"({"t":"chat","name":"member%d","text":"nice one, hold the ridge","seq":%llu,"ts":%lld})",
                        m.index % 1000, static_cast<unsigned long long>(m.seq), static_cast<long long>(ts));
    } else {
      // A state-like frame: position, aim, health and what is in hand.
      n = std::snprintf(text, sizeof text,
                        R"({"t":"state","id":%llu,"seq":%llu,"ts":%lld,"x":12.25,"y":8,"z":-3.5,"yaw":1.57,)"
                        R"("pitch":-0.1,"hp":87,"st":1,"w":"pistol","sk":"pistol:12"})",
                        static_cast<unsigned long long>(m.id), static_cast<unsigned long long>(m.seq),
                        static_cast<long long>(ts));
    }
    m.out.assign(text, static_cast<std::size_t>(n));
    sent_ += 1;
    writing_ += 1;
    m.ws.async_write(net::buffer(m.out), [this, &m](beast::error_code ec, std::size_t) {
      writing_ -= 1;
      if (ec) return;
      // The next frame a period after this one was due; a member that fell far behind (the
      // machine was busy) starts afresh rather than bursting past its bucket.
      m.next += period_;
      if (m.next < Clock::now() - std::chrono::seconds(1)) m.next = Clock::now();
      if (sending_ && !m.leaving) scheduleSend(m);
    });
  }

  LoadPlan plan_;
  std::uint16_t port_;
  net::io_context ioc_{1};
  std::vector<std::unique_ptr<Member>> members_;
  Clock::duration period_{};
  Clock::time_point base_;
  LatencyHistogram* latency_ = nullptr;
  bool sending_ = false;
  std::size_t welcomed_ = 0;
  std::size_t failed_ = 0;
  std::size_t closed_ = 0;
  std::uint64_t sent_ = 0;
  std::uint64_t delivered_ = 0;
  std::uint64_t gaps_ = 0;
  std::uint64_t dropped_ = 0;
  std::uint64_t writing_ = 0;
};

// Runs one plan against a fresh relay; false (and the benchmark skipped) when it could not start.
bool runLoad(benchmark::State& state, const LoadPlan& plan, LoadReport& report) {
  RelayProcess relay;
  if (!relay.ok()) {
    state.SkipWithError("the relay did not start");
    return false;
  }
  report.rssBeforeKb = relay.statusKb("VmRSS");
  RoomLoad load(plan, relay.port());
  if (!load.join()) {
    state.SkipWithError("not every member got into its room");
    return false;
  }
  report.rssJoinedKb = relay.statusKb("VmRSS");
  load.run(relay, report);
  report.rssEndKb = relay.statusKb("VmRSS");
  load.leave();
  report.rssLeftKb = relay.statusKb("VmRSS");
  report.hwmKb = relay.statusKb("VmHWM");
  return true;
}

void countLoad(benchmark::State& state, const LoadReport& r) {
  const auto serverCpu = std::max(r.serverCpuS, 1e-9);
  state.SetIterationTime(r.wallS);
  state.counters["framesIn"] = static_cast<double>(r.sent);
  state.counters["delivered"] = static_cast<double>(r.delivered);
  state.counters["in_per_core_s"] = static_cast<double>(r.sent) / serverCpu;
  state.counters["out_per_core_s"] = static_cast<double>(r.delivered) / serverCpu;
  state.counters["server_core"] = r.serverCpuS / r.wallS;
  state.counters["client_core"] = r.clientCpuS / r.wallS;
  state.counters["client_us_per_out"] = r.delivered ? r.clientCpuS * 1e6 / static_cast<double>(r.delivered) : 0;
  state.counters["p50_us"] = r.latency.quantile(0.50);
  state.counters["p99_us"] = r.latency.quantile(0.99);
  state.counters["max_us"] = r.latency.max();
  // Deliveries owed and still missing ten seconds after the last frame was sent.
  state.counters["lost"] = static_cast<double>(r.expected - std::min(r.expected, r.delivered));
  state.counters["gaps"] = static_cast<double>(r.gaps);
  state.counters["dropped"] = static_cast<double>(r.dropped);
}

// Fan-out over real sockets: rooms of 16, every member sending a state frame at 50 a second (the
// relay's bucket allows 60, 120 in a burst, and no setting changes it), so the load grows with the
// number of rooms. "in_per_core_s" is frames taken in per second of the relay's CPU time and
// "out_per_core_s" deliveries written per second of it; "server_core" and "client_core" are the
// cores the relay and the members kept busy. On two cores, 16 rooms saturate the machine with the
// relay and its members together: frames then queue and the trip times grow to seconds.
void BM_RelaySocketFanOut16(benchmark::State& state) {
  LoadPlan plan;
  plan.rooms = static_cast<int>(state.range(0));
  plan.membersPerRoom = 16;
  plan.hz = 50;
  plan.seconds = 5;
  LoadReport report;
  for (auto _ : state) {
    if (!runLoad(state, plan, report)) break;
    countLoad(state, report);
  }
}
BENCHMARK(BM_RelaySocketFanOut16)
    ->ArgName("rooms")
    ->Arg(2)
    ->Arg(8)
    ->Arg(16)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A busy relay for a while: 64 rooms of 8, every member sending a state frame ten times a second
// and now and then a chat line, with the relay's memory before and after (kB) and every frame
// accounted for. A minute when the filter names it (./cf bench Relay64); ten seconds in the
// default pass.
void BM_Relay64Rooms8Members(benchmark::State& state) {
  LoadPlan plan;
  plan.rooms = 64;
  plan.membersPerRoom = 8;
  plan.hz = 10;
  plan.chatEvery = 50;  // one line in fifty frames: a chat line every five seconds from each member
  plan.seconds = benchmark::GetBenchmarkFilter().find("Relay64") != std::string::npos ? 60 : 10;
  LoadReport report;
  for (auto _ : state) {
    if (!runLoad(state, plan, report)) break;
    countLoad(state, report);
  }
  if (state.error_occurred()) return;
  state.counters["seconds"] = plan.seconds;
  state.counters["rss_before_kB"] = static_cast<double>(report.rssBeforeKb);
  state.counters["rss_joined_kB"] = static_cast<double>(report.rssJoinedKb);
  state.counters["rss_end_kB"] = static_cast<double>(report.rssEndKb);
  state.counters["rss_left_kB"] = static_cast<double>(report.rssLeftKb);
  state.counters["hwm_kB"] = static_cast<double>(report.hwmKb);
}
BENCHMARK(BM_Relay64Rooms8Members)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
