// ActionName: the fixed vocabulary every input device is read as, and a set of action flags.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace cf {

// The order is fixed: per-action tables and flag bits follow it.
enum class ActionName : std::uint8_t {
  forward,
  back,
  left,
  right,
  jump,
  crouch,
  sprint,
  fire,
  ads,
  aimToggle,
  reload,
  grenade,
  melee,
  slot1,
  slot2,
  slot3,
  slot4,
  slot5,
  slot6,
  slot7,
  slot8,
  slot9,
  slotCycle,
  cameraToggle,
  scoreboard,
  pause,
  inventory,
  interact,
  reward1,
  reward2,
  reward3,
  reward4,
  reward5,
  reward6,
  heliSeat,
  emote,
};

inline constexpr std::size_t kActionCount = 36;

inline constexpr std::array<std::string_view, kActionCount> kActionNames = {
    "forward",  "back",     "left",      "right",        "jump",       "crouch",  "sprint",
    "fire",     "ads",      "aimToggle", "reload",       "grenade",    "melee",   "slot1",
    "slot2",    "slot3",    "slot4",     "slot5",        "slot6",      "slot7",   "slot8",
    "slot9",    "slotCycle", "cameraToggle", "scoreboard", "pause",    "inventory", "interact",
    "reward1",  "reward2",  "reward3",   "reward4",      "reward5",    "reward6", "heliSeat",
    "emote",
};
static_assert(static_cast<std::size_t>(ActionName::emote) + 1 == kActionCount);

constexpr std::size_t actionIndex(ActionName a) { return static_cast<std::size_t>(a); }

constexpr std::string_view actionName(ActionName a) { return kActionNames[actionIndex(a)]; }

// The action a text names exactly (case matters), or nothing: outside texts never index the table.
std::optional<ActionName> actionFromName(std::string_view name);

// One bit per action: the up/down state of every action at one step.
class ActionFlags {
 public:
  constexpr bool has(ActionName a) const { return (bits_ >> actionIndex(a)) & 1u; }
  constexpr void set(ActionName a, bool on) {
    const std::uint64_t bit = std::uint64_t{1} << actionIndex(a);
    bits_ = on ? (bits_ | bit) : (bits_ & ~bit);
  }
  constexpr void clear() { bits_ = 0; }
  constexpr bool any() const { return bits_ != 0; }
  constexpr ActionFlags operator|(ActionFlags o) const {
    ActionFlags both;
    both.bits_ = bits_ | o.bits_;
    return both;
  }
  constexpr bool operator==(const ActionFlags&) const = default;

 private:
  std::uint64_t bits_ = 0;
};

}  // namespace cf
