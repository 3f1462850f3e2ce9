/*
 * Turns relay GET answers into results for the client. Each request type starts its HTTP call in
 * its constructor, is then polled, keeps the first result it gets and drops the request once it
 * has one. A call that cannot be started stores the failure result at once, so the first poll
 * already answers. Only RelayProbe may start a second call. readRoomInfo and readRoomList fall
 * back to defaults for anything missing or malformed.
 */
#include "net/relay_requests.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/json_fields.hpp"
#include "core/json_read.hpp"

namespace cf {
namespace {

using Json = nlohmann::json;

// Excludes "LOBBY" and any code that is not 4 to 8 of A–Z and 0–9, so "ab12" or "ROOM-1" never
// reaches the list.
bool listableCode(const std::string& code) {
  return code != "LOBBY" && upperAlnum(code, 4, 8);
}

}  // namespace

RelayProbe::RelayProbe(RoomNetwork& net, std::string relay)
    : net_(net), relay_(std::move(relay)), request_(net_.get(relayHttpUrl(relay_, "/healthz"), kRelayRequestMs, true)) {
  // No request could be made: classifyProbe with status 0 and no opaque retry reads as
  // unreachable.
  if (!request_) result_ = classifyProbe(0, "", false, 0);
}

std::optional<ProbeResult> RelayProbe::poll() {
  if (result_ || !request_) return result_;
  const auto answer = request_->poll();
  if (!answer) return std::nullopt;
  if (!retried_ && answer->status == 0) {
    // Nothing readable: once more without cross-origin rights, to tell a reachable relay that
    // does not share its answer from one that is not there.
    retried_ = true;
    request_ = net_.get(relayHttpUrl(relay_, "/healthz"), kRelayRequestMs, false);
    if (!request_) result_ = classifyProbe(0, "", false, answer->ms);
    return result_;
  }
  // The second try's text cannot be read, so only whether it came back opaque decides between
  // opaque and unreachable.
  if (retried_) {
    result_ = classifyProbe(0, "", answer->opaque, answer->ms);
  } else {
    result_ = classifyProbe(answer->status, answer->text, false, answer->ms);
  }
  request_.reset();
  return result_;
}

RoomInfo readRoomInfo(const HttpAnswer& answer) {
  RoomInfo info;
  if (answer.status < 200 || answer.status >= 300) return info;
  const Json j = parseJsonForgiving(answer.text);
  if (!j.is_object() || !boolField(j, "ok")) return info;
  info.ok = true;
  info.locked = boolField(j, "locked");
  // Negative counts read as 0 and a max below 1 as 1; a missing max keeps the default 16, so
  // {"ok":true,"members":-2} gives 0 of 16.
  info.members = std::max(0, intField(j, "members").value_or(0));
  info.max = std::max(1, intField(j, "max").value_or(info.max));
  return info;
}

RoomInfoRequest::RoomInfoRequest(RoomNetwork& net, const std::string& relay, const std::string& code)
    : request_(net.get(relayHttpUrl(relay, "/roominfo?room=" + queryEncode(code)), kRelayRequestMs, true)) {
  if (!request_) result_ = RoomInfo{};
}

std::optional<RoomInfo> RoomInfoRequest::poll() {
  if (result_ || !request_) return result_;
  if (const auto answer = request_->poll()) {
    result_ = readRoomInfo(*answer);
    request_.reset();
  }
  return result_;
}

RoomList readRoomList(const HttpAnswer& answer) {
  RoomList list;
  if (answer.status == 0) {
    list.message = "relay unreachable — a room code still works";
    return list;
  }
  // Any answer with a status counts as answered, even an error page; only status 0 leaves it
  // false.
  list.answered = true;
  const Json j = parseJsonForgiving(answer.text);
  if (!j.is_object() || !boolField(j, "ok")) {
    const std::string detail = j.is_object() ? stringField(j, "detail") : "";
    list.message = detail.empty() ? "this relay has no room browser" : detail;
    return list;
  }
  if (const auto rooms = j.find("rooms"); rooms != j.end() && rooms->is_array()) {
    for (const Json& r : *rooms) {
      if (!r.is_object()) continue;
      ListedRoom room;
      room.code = stringField(r, "code");
      if (!listableCode(room.code)) continue;
      room.mode = stringField(r, "mode", "lobby");
      room.members = std::max(0, intField(r, "members").value_or(0));
      // The max is taken as sent, 8 when missing, with no lower bound.
      room.max = intField(r, "max").value_or(8);
      room.playing = boolField(r, "playing");
      list.rooms.push_back(std::move(room));
    }
  }
  if (list.rooms.empty()) list.message = "no public rooms right now";
  return list;
}

RoomListRequest::RoomListRequest(RoomNetwork& net, const std::string& relay)
    : request_(net.get(relayHttpUrl(relay, "/rooms"), kRelayRequestMs, true)) {
  if (!request_) result_ = readRoomList(HttpAnswer{});
}

std::optional<RoomList> RoomListRequest::poll() {
  if (result_ || !request_) return result_;
  if (const auto answer = request_->poll()) {
    result_ = readRoomList(*answer);
    request_.reset();
  }
  return result_;
}

}  // namespace cf
