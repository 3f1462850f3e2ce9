// The relay's GET answers a client asks for: the health probe (with its second try without
// cross-origin rights), a room's lock and size, and the list of public rooms. Each is started on a
// RoomNetwork and polled until it has its result.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/room_rules.hpp"
#include "platform/room_network.hpp"

namespace cf {

inline constexpr double kRelayRequestMs = 5000;

class RelayProbe {
 public:
  RelayProbe(RoomNetwork& net, std::string relay);
  // The classification once known.
  std::optional<ProbeResult> poll();
  const std::string& relay() const { return relay_; }

 private:
  RoomNetwork& net_;
  std::string relay_;
  std::unique_ptr<HttpRequest> request_;
  bool retried_ = false;
  std::optional<ProbeResult> result_;
};

struct RoomInfo {
  bool ok = false;  // the relay answered with {"ok": true, …}
  bool locked = false;
  int members = 0;
  int max = 16;
};

// What a "/roominfo" answer says.
RoomInfo readRoomInfo(const HttpAnswer& answer);

class RoomInfoRequest {
 public:
  RoomInfoRequest(RoomNetwork& net, const std::string& relay, const std::string& code);
  std::optional<RoomInfo> poll();

 private:
  std::unique_ptr<HttpRequest> request_;
  std::optional<RoomInfo> result_;
};

struct RoomList {
  std::vector<ListedRoom> rooms;
  std::string message;  // for the player when there is nothing to list ("" when rooms were listed)
  bool answered = false;
};

// What a "/rooms" answer says: rooms with a code of 4–8 of A–Z and 0–9 (not "LOBBY"), with their
// defaults; otherwise the line to show.
RoomList readRoomList(const HttpAnswer& answer);

class RoomListRequest {
 public:
  RoomListRequest(RoomNetwork& net, const std::string& relay);
  std::optional<RoomList> poll();

 private:
  std::unique_ptr<HttpRequest> request_;
  std::optional<RoomList> result_;
};

}  // namespace cf
