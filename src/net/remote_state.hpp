// RemoteState: one body's state as it travels between the members of a room, ten times a second.
// Numbers are rounded before they are sent (positions and speeds to 2 decimals, angles to 3,
// health up to a whole number) so frames stay short and noise below the packer's thresholds does
// not count as change. A receiver merges each state over the last one it kept for that id,
// member by member: what a frame leaves out stays as it was.
#pragma once

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace cf {

// Stance bits.
inline constexpr int kStanceOnGround = 1;
inline constexpr int kStanceCrouching = 2;
inline constexpr int kStanceSliding = 4;
inline constexpr int kStanceSprinting = 8;

struct RemoteState {
  int id = 0;  // wire id
  std::string name;
  double x = 0, y = 0, z = 0;
  double vx = 0, vy = 0, vz = 0;
  double yaw = 0, pitch = 0;
  bool alive = true;
  int health = 0;
  int kills = 0, deaths = 0;
  int slot = 0;
  std::optional<std::string> mt;  // held crafted tool's material; none is sent as null
  int st = kStanceOnGround;
  int gear = 0;
  int rocketAmmo = 0;
  int tm = 0;  // low 2 bits of the team
  std::optional<std::string> ek;  // "resident", or a hostile's kind
  std::optional<std::string> sp;  // active special
  std::optional<std::string> sk;  // pending shot: weapon kind + ":" + sequence
  std::optional<std::array<double, 6>> shr;  // pending shot ray: muzzle, direction
  std::optional<std::string> em;  // emote id + ":" + sequence

  friend bool operator==(const RemoteState&, const RemoteState&) = default;
};

// The state as it is sent: numbers rounded, optional members left out when they have none.
RemoteState roundedForWire(const RemoteState& s);
nlohmann::json toWire(const RemoteState& s);
// A received (merged) wire state read with its defaults: a missing or non-number `st` reads as on
// the ground; anything unreadable keeps the default.
RemoteState fromWire(const nlohmann::json& wire);

// A shot ray as received: six finite numbers whose direction is longer than 0.5, the direction
// then normalised; nothing otherwise (the shot is then drawn from the body's pose).
std::optional<std::array<double, 6>> readShotRay(const nlohmann::json& value);

// The sequence number after the last ":" of `sk` (or `em`), when it is a positive integer.
std::optional<long long> sequenceOf(const std::string& tagged);

// What a member keeps of the others' states: merged per id, the shots fired once each.
class RemoteStates {
 public:
  struct Shot {
    int id = 0;
    std::string weapon;                         // the part before the last ":"
    std::optional<std::array<double, 6>> ray;   // when valid; else the body's pose
  };

  explicit RemoteStates(int ownId = 0) : ownId_(ownId) {}
  void setOwnId(int id) { ownId_ = id; }

  // A "states" frame (its first 32 states) or a "state" frame; returns the shots to fire. States
  // for the receiver's own id, ids outside 1..4095 and states that fail the body check are left
  // out.
  // With a sender (the relay's mark, or the peer of a direct channel), only states of its own id
  // are kept, and from the host (member 1) those of its bots and creatures (ids above 100).
  std::vector<Shot> receive(const nlohmann::json& frame, std::optional<int> sender = std::nullopt);

  // The merged wire state of an id, if any.
  const nlohmann::json* wire(int id) const;
  std::optional<RemoteState> state(int id) const;
  std::vector<int> ids() const;
  // Stamps the last state stored for an id (0 for none), from one counter for all ids: a reader
  // applies an id again when its stamp moved.
  std::uint64_t version(int id) const;
  void forget(int id);
  void clear();

 private:
  std::optional<Shot> store(const nlohmann::json& s, std::optional<int> sender);

  int ownId_;
  std::map<int, nlohmann::json> states_;
  std::map<int, long long> lastShot_;
  std::map<int, std::uint64_t> versions_;
  std::uint64_t stamp_ = 0;
};

}  // namespace cf
