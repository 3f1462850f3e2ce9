// The relay we ship: the message types it forwards, and how long a frame's text may be.
#pragma once

#include <array>
#include <string_view>

namespace cf {

// Every message type of the room, match and build traffic; a frame of any other type is refused.
inline constexpr std::array<std::string_view, 40> kRelayMessageTypes = {
    "hello", "welcome", "roster",   "rosterReq", "bye",    "rename", "spec",     "deployReq", "deploy", "matchInfo",
    "start", "lobby",   "rematch",  "lock",      "locked", "rtc",    "states",   "state",     "blocks", "bdmg",
    "claim", "death",   "flags",    "flagReq",   "bank",   "bankReq", "bases",   "obj",       "streak", "drop",
    "take",  "loot",    "lootTake", "chest",     "chestPut", "chat", "dm",       "build",     "presence", "ping",
};

// Types only the relay itself sends; a member that sends one is refused.
inline constexpr std::array<std::string_view, 2> kRelayOwnTypes = {"welcome", "locked"};

// The most members a room gives ids to (higher ids name the host's bots and creatures).
inline constexpr int kRelayMaxMemberId = 100;

}  // namespace cf
