/*
 * Drives the late joiner's deploy panel: a countdown from kDeployWaitSec, then a wait while the
 * room is full, then deploy requests repeated every kDeployRetrySec until answered() clears
 * asking_.
 */
#include "game/deploy.hpp"

#include <cmath>

namespace cf {

std::string watchingBanner() {
  return "WATCHING \u2014 YOU DEPLOY IN " + std::to_string(static_cast<int>(kDeployWaitSec)) + "s";
}

DeployState::Tick DeployState::tick(double dt, const RoomSeats& seats) {
  Tick t;
  const std::string count = std::to_string(seats.players) + "/" + std::to_string(seats.max) + " PLAYERS";
  if (std::isfinite(dt) && dt > 0) seconds_ -= dt;
  if (seconds_ > 0) {
    t.panel = {"DEPLOYING IN " + std::to_string(static_cast<int>(std::ceil(seconds_))), "joining the fight \u00b7 " + count};
    return t;
  }
  if (seats.free <= 0) {
    asking_ = false;  // a pending ask is dropped while the room is full
    retry_ = 0;
    t.panel = {"MATCH FULL \u2014 WAITING FOR A SLOT", count + " \u00b7 you deploy the moment one opens"};
    return t;
  }
  // The tick that ends the countdown falls straight through to here, so the first request goes out
  // in that same tick.
  t.panel = {"DEPLOYING\u2026", count};
  if (!asking_) {
    asking_ = true;
    retry_ = kDeployRetrySec;
    t.ask = true;
  } else {
    retry_ -= (std::isfinite(dt) && dt > 0) ? dt : 0;
    if (retry_ <= 0) {
      retry_ = kDeployRetrySec;
      t.ask = true;
    }
  }
  return t;
}

}  // namespace cf
