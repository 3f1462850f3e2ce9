/*
 * Runs a room of relay clients in memory over a loopback, and each peer gets its own Match and
 * MatchNet. The host must be added first, and startMatch must be called before any guest can build
 * a match. The host's start broadcast travels over the loopback, is stored by each guest's hooks,
 * and becomes that guest's match on the next build attempt. step advances the shared clock by one
 * fixed step, pumps the loopback before and after the updates, polls on a timer and updates every
 * match, so all peers share one time.
 */
#include "app/cli/online_sim.hpp"

#include "ai/bot_crew.hpp"
#include "core/rng.hpp"
#include "game/match_setup.hpp"
#include "world/map_record.hpp"

namespace cf {
namespace {

// Each client gets its own Rng, seeded from the room code and a running counter. The Rng is held
// by shared pointer inside the returned function, so it outlives this call.
std::function<double()> seeded(const std::string& seed) {
  auto rng = std::make_shared<Rng>(seed);
  return [rng] { return rng->next(); };
}

}  // namespace

void driveByBrains(Match& match, std::unique_ptr<BorrowedInput>& input) {
  // With stillBots the match's bots are given no brains.
  if (!match.opts().stillBots) manBots(match);
  // The local body fights as a bot would.
  auto brain = std::make_unique<Bot>(0, match.opts().botDifficulty);
  // The BorrowedInput is owned by the caller, so it stays alive while the match points at it.
  input = std::make_unique<BorrowedInput>(brain->input());
  match.setInput(input.get());
  match.addBrain(std::move(brain));
}

void OnlineSim::drive(OnlinePeer& peer) {
  if (peer.driven) {
    driveByBrains(*peer.match, peer.input);
  } else if (!peer.match->opts().stillBots) {
    manBots(*peer.match);
  }
}

OnlinePeer& OnlineSim::addHost(MatchOptions opts, bool driven) {
  auto peer = std::make_unique<OnlinePeer>();
  peer->name = opts.localName;
  peer->driven = driven;
  peer->client = std::make_unique<RelayClient>(seeded(code_ + ":peer:" + std::to_string(seeds_++)));
  peer->client->setName(opts.localName);
  peer->client->host(code_, nowMs_);
  loopback_.connect(*peer->client, nowMs_);
  opts.mode = "host";
  hostOpts_ = std::move(opts);
  peers_.push_back(std::move(peer));
  loopback_.pump(nowMs_);
  return *peers_.back();
}

void OnlineSim::startMatch() {
  // Does nothing without a host, or once the host already has a match, so a second call changes
  // nothing.
  if (peers_.empty() || peers_.front()->match) return;
  OnlinePeer& host = *peers_.front();
  host.match = makeMatch(hostOpts_);
  drive(host);
  host.net = std::make_unique<MatchNet>(*host.match, *host.client);
  host.client->broadcastStart(hostOpts_.seed, hostOpts_.botDifficulty, hostOpts_.botCount, nowMs_, hostOpts_.rules,
                              hostOpts_.theme);
  loopback_.pump(nowMs_);
}

OnlinePeer& OnlineSim::addGuest(std::string name, bool driven) {
  auto peer = std::make_unique<OnlinePeer>();
  peer->name = name;
  peer->driven = driven;
  OnlinePeer* p = peer.get();
  RelayClientHooks hooks;
  hooks.onStart = [p](const nlohmann::json& f) { p->startInfo = f; };
  hooks.onMatchInfo = [p](const nlohmann::json& f) {
    // Match info becomes start info only for a live match, and only while this peer has no match
    // yet.
    if (f.value("live", false) && !p->match) p->startInfo = f;
  };
  peer->client = std::make_unique<RelayClient>(seeded(code_ + ":peer:" + std::to_string(seeds_++)), std::move(hooks));
  peer->client->setName(name);
  peer->client->join(code_, nowMs_);
  peers_.push_back(std::move(peer));
  loopback_.connect(*p->client, nowMs_);
  // The guest's match is built only once start info has arrived and the client is identified.
  // Until then step retries the build on every frame.
  buildGuestMatch(*p);
  return *p;
}

void OnlineSim::buildGuestMatch(OnlinePeer& peer) {
  if (peer.match || !peer.startInfo || !peer.client->identified()) return;
  MatchOptions opts = clientOptionsFrom(*peer.startInfo, peer.name);
  // A live match's info reaches members who came late: they watch until they deploy.
  opts.spectate = peer.startInfo->value("t", "") == "matchInfo";
  // Start info is cleared before building. With a match in place, later info messages are ignored
  // by the hook.
  peer.startInfo.reset();
  peer.match = makeMatch(opts);
  drive(peer);
  peer.net = std::make_unique<MatchNet>(*peer.match, *peer.client);
}

void OnlineSim::step() {
  nowMs_ += kStepMs;
  loopback_.pump(nowMs_);
  if (nowMs_ >= nextPollMs_) {
    // Clients are polled every 1200 ms of simulated time.
    nextPollMs_ = nowMs_ + 1200;
    for (auto& p : peers_) p->client->poll(nowMs_);
  }
  for (auto& p : peers_) {
    buildGuestMatch(*p);
    if (p->match) p->match->fixedUpdate(kStepMs / 1000);
  }
  // The second pump delivers what this step's updates sent, within the same step.
  loopback_.pump(nowMs_);
}

void OnlineSim::run(double seconds) {
  // This casts toward zero, whereas cmdSim uses floor; the two agree for the non-negative seconds
  // it accepts.
  const auto steps = static_cast<long long>(seconds * 60 + 1e-9);
  for (long long i = 0; i < steps; ++i) step();
}

bool OnlineSim::worldsAgree() const {
  std::optional<std::uint32_t> first;
  for (const auto& p : peers_) {
    if (!p->match) continue;
    const std::uint32_t d = cellDigest(p->match->world().blocks());
    // Peers without a match are ignored. With no match or only one, the result is true.
    if (first && *first != d) return false;
    first = d;
  }
  return true;
}

}  // namespace cf
