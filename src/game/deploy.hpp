// Deploying into a running online match: the countdown a late joiner watches, the texts of the
// deploy panel, and when to ask the room for a slot.
#pragma once

#include <optional>
#include <string>

namespace cf {

inline constexpr double kDeployWaitSec = 7;
inline constexpr double kDeployRetrySec = 1.5;

// What the room says about its seats (the relay client fills it; offline it is empty).
struct RoomSeats {
  int players = 0;
  int max = 0;
  int free = 0;
};

struct DeployPanel {
  std::string title;
  std::string detail;

  friend bool operator==(const DeployPanel&, const DeployPanel&) = default;
};

class DeployState {
 public:
  // One step while spectating: the panel to show and whether a deploy request goes out now.
  struct Tick {
    DeployPanel panel;
    bool ask = false;
  };
  Tick tick(double dt, const RoomSeats& seats);
  // The room answered: the asking ends.
  void answered() { asking_ = false; }
  double seconds() const { return seconds_; }
  bool asking() const { return asking_; }

 private:
  double seconds_ = kDeployWaitSec;
  bool asking_ = false;
  double retry_ = 0;
};

// "WATCHING — YOU DEPLOY IN 7s"
std::string watchingBanner();

}  // namespace cf
