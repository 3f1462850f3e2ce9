// LookDelta: a turn of the view in radians (dx turns yaw, dy turns pitch).
#pragma once

namespace cf {

struct LookDelta {
  double dx = 0;
  double dy = 0;
  bool operator==(const LookDelta&) const = default;
};

}  // namespace cf
