// What a room client lets in: frames checked for length and rate before they are parsed (one
// token bucket per carrier), body states checked for impossible values, lists capped.
#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace cf {

enum class Carrier : std::uint8_t { relay, mesh };

class InboundLimits {
 public:
  // Whether to parse the frame: not longer than 32768 UTF-16 units and a token in the carrier's
  // bucket (refilled at 60 a second up to 120). Every refusal is a strike; the eighth marks the
  // room flooded for good.
  bool accept(std::string_view frame, Carrier carrier, double nowMs);

  int dropped() const { return dropped_; }
  int oversized() const { return oversized_; }
  int strikes() const { return strikes_; }
  bool flooded() const { return flooded_; }
  // "3 frames dropped · 1 oversized" (and " · a peer is flooding the room"); empty while nothing
  // was refused.
  std::string status() const;

 private:
  struct Bucket {
    double tokens;
    std::optional<double> lastMs;
  };
  void strike();

  Bucket relay_{120, std::nullopt};
  Bucket mesh_{120, std::nullopt};
  int dropped_ = 0;
  int oversized_ = 0;
  int strikes_ = 0;
  bool flooded_ = false;
};

// The first member of a received body state that is impossible ("body", "x", "y", "z", "vx",
// "vy", "vz", "yaw", "pitch", "speed", "health", "name", "mt"), or nothing when it is valid.
std::optional<std::string> validateBody(const nlohmann::json& state);

// The first n elements of a list; an empty list for anything else.
nlohmann::json capList(const nlohmann::json& value, std::size_t n);

}  // namespace cf
