// FrozenInput: a source with nothing down, nothing pressed and no look, for a player held still.
#pragma once

#include "game/input/input_source.hpp"

namespace cf {

// Handed to the local player while a panel or chat has the keys, during the spawn hold and while
// a gunship is aimed from above, so the body ignores the live devices without touching them.
class FrozenInput final : public InputSource {
 public:
  bool down(ActionName) const override { return false; }
  bool pressed(ActionName) const override { return false; }
  LookDelta consumeLook() override { return {}; }
};

}  // namespace cf
