// The encoder and the validating decoder of room messages, both working from the message table
// (config/wire_messages.hpp).
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "config/wire_messages.hpp"

namespace cf {

// The table's row for a type, or nothing for a type no room carries.
const WireKind* wireKind(std::string_view t);

struct WireVerdict {
  bool ok = true;
  std::string field;  // the first field that failed: "t" for an unknown type, "n" for a bad nonce
};

// Checks a received frame against its row: a known type, every required field present and every
// field of the row that is present of its kind and within its limits; a list longer than its cap is
// cut (receivers look at the first ones only). Fields the row does not name (the relay's `rf`) are
// left as they are.
WireVerdict checkWire(nlohmann::json& frame);

// Whether a checked frame may come from member `sender` (the relay's mark, or the peer a direct
// channel belongs to): the host's kinds only from member 1; the kind's speaker field, when present,
// must name the sender, or, from the host, a body above 100.
bool senderMay(const nlohmann::json& frame, int sender);

// A frame of type `t` from `fields`, checked as a receiver would check it, except that a list over
// its cap is refused rather than cut; the nonce is added for the types that carry one. Nothing when
// the type is unknown or a field is missing or bad.
std::optional<nlohmann::json> encodeWire(std::string_view t, nlohmann::json fields, int nonce);

}  // namespace cf
