/*
 * Converts body states between RemoteState and JSON, and keeps the merged latest state of each
 * other member. Outgoing states are rounded inside toWire. Incoming frames go through
 * RemoteStates::receive, which checks each state's id and sender, merges it over the kept JSON and
 * stamps a version from one shared counter. A shot is reported only when the merged sk tag carries
 * a sequence above the last one fired for that id.
 */
#include "net/remote_state.hpp"

#include <charconv>
#include <cmath>

#include "core/js_number.hpp"
#include "core/json_fields.hpp"
#include "net/inbound_limits.hpp"

namespace cf {
namespace {

using Json = nlohmann::json;

constexpr std::size_t kStatesLookedAt = 32;
constexpr int kMaxWireId = 4095;

// Scales, rounds and scales back: 1.234 becomes jsRound(123.4) / 100 = 1.23; round3 does the same
// with 1000.
double round2(double v) { return jsRound(v * 100) / 100; }
double round3(double v) { return jsRound(v * 1000) / 1000; }

double numberOr(const Json& j, const char* key, double fallback) {
  const auto it = j.find(key);
  return it != j.end() && it->is_number() && std::isfinite(it->get<double>()) ? it->get<double>() : fallback;
}

std::optional<std::string> optionalString(const Json& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

RemoteState roundedForWire(const RemoteState& s) {
  RemoteState r = s;
  r.x = round2(s.x);
  r.y = round2(s.y);
  r.z = round2(s.z);
  r.vx = round2(s.vx);
  r.vy = round2(s.vy);
  r.vz = round2(s.vz);
  r.yaw = round3(s.yaw);
  r.pitch = round3(s.pitch);
  // Only the low two bits survive: a team of 5 goes out as 1.
  r.tm = s.tm & 3;
  return r;
}

Json toWire(const RemoteState& state) {
  const RemoteState s = roundedForWire(state);
  Json j = {{"id", s.id},       {"name", s.name},     {"x", s.x},         {"y", s.y},           {"z", s.z},
            {"vx", s.vx},       {"vy", s.vy},         {"vz", s.vz},       {"yaw", s.yaw},       {"pitch", s.pitch},
            {"alive", s.alive}, {"health", s.health}, {"kills", s.kills}, {"deaths", s.deaths}, {"slot", s.slot},
            {"st", s.st},       {"gear", s.gear},     {"rocketAmmo", s.rocketAmmo},               {"tm", s.tm}};
  // mt is always sent, null when none, so a receiver's merge overwrites a held material; the other
  // optional members are left out when empty, and the receiver's merge keeps their previous
  // values.
  j["mt"] = s.mt ? Json(*s.mt) : Json(nullptr);
  if (s.ek) j["ek"] = *s.ek;
  if (s.sp) j["sp"] = *s.sp;
  if (s.sk) j["sk"] = *s.sk;
  if (s.shr) j["shr"] = *s.shr;
  if (s.em) j["em"] = *s.em;
  return j;
}

RemoteState fromWire(const Json& j) {
  RemoteState s;
  if (!j.is_object()) return s;
  s.id = intField(j, "id").value_or(0);
  s.name = stringField(j, "name");
  s.x = numberOr(j, "x", 0);
  s.y = numberOr(j, "y", 0);
  s.z = numberOr(j, "z", 0);
  s.vx = numberOr(j, "vx", 0);
  s.vy = numberOr(j, "vy", 0);
  s.vz = numberOr(j, "vz", 0);
  s.yaw = numberOr(j, "yaw", 0);
  s.pitch = numberOr(j, "pitch", 0);
  if (const auto it = j.find("alive"); it != j.end() && it->is_boolean()) s.alive = it->get<bool>();
  s.health = intField(j, "health").value_or(0);
  s.kills = intField(j, "kills").value_or(0);
  s.deaths = intField(j, "deaths").value_or(0);
  s.slot = intField(j, "slot").value_or(0);
  s.mt = optionalString(j, "mt");
  s.st = intField(j, "st").value_or(kStanceOnGround);
  s.gear = intField(j, "gear").value_or(0);
  s.rocketAmmo = intField(j, "rocketAmmo").value_or(0);
  s.tm = intField(j, "tm").value_or(0) & 3;
  s.ek = optionalString(j, "ek");
  s.sp = optionalString(j, "sp");
  s.sk = optionalString(j, "sk");
  if (const auto it = j.find("shr"); it != j.end()) s.shr = readShotRay(*it);
  s.em = optionalString(j, "em");
  return s;
}

std::optional<std::array<double, 6>> readShotRay(const Json& value) {
  if (!value.is_array() || value.size() != 6) return std::nullopt;
  std::array<double, 6> r{};
  for (std::size_t i = 0; i < 6; ++i) {
    if (!value[i].is_number()) return std::nullopt;
    r[i] = value[i].get<double>();
    if (!std::isfinite(r[i])) return std::nullopt;
  }
  // Direction (0, 0, 2) has length 2 and becomes (0, 0, 1); a length of 0.5 or less returns
  // nothing.
  const double length = std::sqrt(r[3] * r[3] + r[4] * r[4] + r[5] * r[5]);
  if (!(length > 0.5)) return std::nullopt;
  for (std::size_t i = 3; i < 6; ++i) r[i] /= length;
  return r;
}

std::optional<long long> sequenceOf(const std::string& tagged) {
  const auto colon = tagged.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  const char* first = tagged.data() + colon + 1;
  const char* last = tagged.data() + tagged.size();
  long long n = 0;
  const auto [end, ec] = std::from_chars(first, last, n);
  // Digits must run to the end: "rocket:12" gives 12, while "rocket:12x", "rocket:", "rocket:0"
  // and negative numbers give nothing.
  if (ec != std::errc() || end != last || first == last || n <= 0) return std::nullopt;
  return n;
}

std::vector<RemoteStates::Shot> RemoteStates::receive(const Json& frame, std::optional<int> sender) {
  std::vector<Shot> shots;
  if (!frame.is_object()) return shots;
  const std::string t = stringField(frame, "t");
  const auto s = frame.find("s");
  if (s == frame.end()) return shots;
  if (t == "states") {
    // Only the first 32 entries of a "states" list are looked at; a frame with any other t yields
    // nothing.
    for (const Json& one : capList(*s, kStatesLookedAt)) {
      if (auto shot = store(one, sender)) shots.push_back(std::move(*shot));
    }
  } else if (t == "state") {
    if (auto shot = store(*s, sender)) shots.push_back(std::move(*shot));
  }
  return shots;
}

std::optional<RemoteStates::Shot> RemoteStates::store(const Json& s, std::optional<int> sender) {
  if (!s.is_object()) return std::nullopt;
  const auto idIt = s.find("id");
  if (idIt == s.end() || !idIt->is_number_integer()) return std::nullopt;
  const long long id = idIt->get<long long>();
  if (id < 1 || id > kMaxWireId || id == ownId_) return std::nullopt;
  // A member speaks for its own body; the host also for the bodies it runs.
  if (sender && id != *sender && !(*sender == 1 && id > 100)) return std::nullopt;
  if (validateBody(s)) return std::nullopt;
  // The version moves on every stored state, whether or not a shot results.
  versions_[static_cast<int>(id)] = ++stamp_;
  Json& kept = states_[static_cast<int>(id)];
  if (kept.is_object()) {
    // update replaces only the top-level keys the new state carries, so a frame with just x keeps
    // everything else.
    kept.update(s);
  } else {
    kept = s;
  }
  const auto sk = kept.find("sk");
  if (sk == kept.end() || !sk->is_string()) return std::nullopt;
  const std::string tag = sk->get<std::string>();
  const auto seq = sequenceOf(tag);
  long long& last = lastShot_[static_cast<int>(id)];
  // lastShot_ starts at 0, so the first shot needs sequence 1 or more; a later frame without sk
  // keeps the merged tag, whose sequence is not above last, so it does not fire twice.
  if (!seq || *seq <= last) return std::nullopt;
  last = *seq;
  Shot shot;
  shot.id = static_cast<int>(id);
  shot.weapon = tag.substr(0, tag.rfind(':'));
  if (const auto ray = kept.find("shr"); ray != kept.end()) shot.ray = readShotRay(*ray);
  return shot;
}

const Json* RemoteStates::wire(int id) const {
  const auto it = states_.find(id);
  return it == states_.end() ? nullptr : &it->second;
}

std::optional<RemoteState> RemoteStates::state(int id) const {
  const Json* w = wire(id);
  if (!w) return std::nullopt;
  return fromWire(*w);
}

std::vector<int> RemoteStates::ids() const {
  std::vector<int> out;
  for (const auto& [id, s] : states_) out.push_back(id);
  return out;
}

std::uint64_t RemoteStates::version(int id) const {
  const auto it = versions_.find(id);
  return it == versions_.end() ? 0 : it->second;
}

// Dropping lastShot_ as well lets a returning id fire its next tagged shot even with a low
// sequence.
void RemoteStates::forget(int id) {
  states_.erase(id);
  lastShot_.erase(id);
  versions_.erase(id);
}

void RemoteStates::clear() {
  states_.clear();
  lastShot_.clear();
  versions_.clear();
}

}  // namespace cf
