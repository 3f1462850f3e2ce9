// RelayHub: the rooms of the relay we ship, apart from any socket. The server hands it joins,
// leaves and text frames; it answers with the frames to send and to whom.
//
// It is sounder than a blind forwarder: every forwarded frame is a JSON object with a string `t`
// of a known type, stamped with `rf`, the sender's member id (whatever the sender wrote there);
// frames the relay itself sends carry no `rf`. A hello's host key `hk` is kept by the relay, and no
// frame is forwarded with an `hk`; "lock" and "rosterReq" are answered by the relay, not forwarded.
// A frame with an integer `to` goes only to that member. Text lengths count UTF-16 code units.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cf {

using RelaySocket = std::uint64_t;

struct RelayDelivery {
  RelaySocket to = 0;
  std::string text;
};

struct RelayJoinCheck {
  bool ok = false;
  int status = 200;    // the HTTP status a refused handshake gets
  std::string reason;  // for the log; never names a key
};

struct RelayFrameResult {
  std::vector<RelayDelivery> out;
  bool refused = false;     // this frame counted as a strike
  bool disconnect = false;  // the sender flooded: close it
};

class RelayHub {
 public:
  explicit RelayHub(std::string name);

  // Whether a socket may join `room` with the lock key `rk` now: a valid room code, fewer than
  // 16 sockets, and no lock with another key.
  RelayJoinCheck canJoin(std::string_view room, std::string_view rk, double nowMs);
  // A socket joined (after canJoin said yes): its "welcome". The first socket of an empty room is
  // its host, id 1.
  std::vector<RelayDelivery> join(RelaySocket socket, std::string_view room, double nowMs);
  // A socket left; when it was the host, the longest-present member becomes the host (id 1).
  std::vector<RelayDelivery> leave(RelaySocket socket);
  // One text frame from a socket.
  RelayFrameResult onFrame(RelaySocket socket, std::string_view text, double nowMs);

  // The GET answers (JSON).
  std::string healthz() const;
  std::string roomInfo(std::string_view room, double nowMs);
  std::string rooms(double nowMs);

  // Whether the room code is one the relay takes (1 to 32 letters, digits, '-' or '_').
  static bool validRoomCode(std::string_view room);
  std::size_t roomCount() const { return rooms_.size(); }

 private:
  struct Member {
    RelaySocket socket = 0;
    int id = 0;
    std::string name;
    bool spec = false;
    double tokens = 0;
    double lastMs = 0;
    int strikes = 0;
  };
  struct Room {
    std::string code;
    std::vector<Member> members;  // in the order they joined
    std::string lockKey;          // empty: unlocked
    double lockUntilMs = 0;
    std::string hostKey;
    std::string mode = "ffa";
    bool playing = false;
  };

  Room* roomOf(RelaySocket socket, Member** member = nullptr);
  bool locked(Room& room, double nowMs) const;
  void purge(double nowMs);
  static std::string welcome(int id, bool host);
  std::vector<RelayDelivery> toAll(const Room& room, const std::string& text, RelaySocket except = 0) const;

  std::string name_;
  std::map<std::string, Room, std::less<>> rooms_;
  std::map<RelaySocket, std::string> socketRoom_;
};

}  // namespace cf
