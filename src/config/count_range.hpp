// CountRange: an inclusive range of counts or sizes that a table row allows (lo to hi).
#pragma once

namespace cf {

struct CountRange {
  int lo;
  int hi;
};

}  // namespace cf
