// The relay we ship: how many members a room gives ids to.
#pragma once

#include <array>
#include <string_view>

namespace cf {

// The message types the relay forwards are the rows of the message table (wire_messages.hpp);
// the ones whose sender is the relay it only ever sends itself.

// The most members a room gives ids to (higher ids name the host's bots and creatures).
inline constexpr int kRelayMaxMemberId = 100;

}  // namespace cf
