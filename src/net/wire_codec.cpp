/*
 * Validates and builds room frames, which are JSON objects whose "t" names a row of kWireKinds
 * listing each field's type, whether it is required, and its limits. checkWire checks a received
 * frame and cuts over-long lists in place. encodeWire builds an outgoing frame and refuses
 * over-long lists. senderMay runs on a checked frame to decide whether the given member may send
 * that kind. The nonce "n" is checked apart from the table, on any frame that has one.
 */
#include "net/wire_codec.hpp"

#include <cmath>

#include "core/utf16.hpp"

namespace cf {
namespace {

using Json = nlohmann::json;

constexpr double kNonceMax = 2147483646;

// Integral means no fractional part: 3.0 passes, 3.5 fails; NaN and infinities always fail.
bool inRange(const Json& v, const WireField& f, bool integral) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!std::isfinite(d) || d < f.lo || d > f.hi) return false;
  return !integral || d == std::trunc(d);
}

// Whether one field's value is of its kind and within its limits; a list over its cap is cut when
// `cutLists`, refused otherwise.
bool fieldOk(Json& v, const WireField& f, bool cutLists) {
  switch (f.type) {
    case WireType::integer: return inRange(v, f, true);
    case WireType::number: return inRange(v, f, false);
    case WireType::boolean: return v.is_boolean();
    // A cap of 0 means no limit; length is counted in UTF-16 units, so a character outside the
    // basic plane counts as 2.
    case WireType::string: return v.is_string() && (f.most == 0 || utf16Length(v.get_ref<const std::string&>()) <= f.most);
    case WireType::object: return v.is_object();
    case WireType::any: return true;
    case WireType::list:
      if (!v.is_array()) return false;
      if (f.most > 0 && v.size() > f.most) {
        if (!cutLists) return false;
        // Keeps the first `most` entries and changes the frame in place.
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(f.most), v.end());
      }
      return true;
  }
  return false;
}

WireVerdict check(Json& frame, const WireKind& kind, bool cutLists) {
  for (const WireField& f : kind.fields) {
    // An entry with an empty name ends the row; entries after it are not checked.
    if (f.name.empty()) break;
    const auto it = frame.find(f.name);
    if (it == frame.end()) {
      if (f.required) return {false, std::string(f.name)};
      continue;
    }
    if (!fieldOk(*it, f, cutLists)) return {false, std::string(f.name)};
  }
  // Checked on every kind, including kinds whose row carries no nonce.
  if (const auto n = frame.find("n"); n != frame.end()) {
    WireField nonce{"n", WireType::integer, false, 0, kNonceMax};
    if (!inRange(*n, nonce, true)) return {false, "n"};
  }
  return {};
}

}  // namespace

const WireKind* wireKind(std::string_view t) {
  for (const WireKind& k : kWireKinds) {
    if (k.t == t) return &k;
  }
  return nullptr;
}

WireVerdict checkWire(Json& frame) {
  // Every failure to find a known type is reported as "t".
  if (!frame.is_object()) return {false, "t"};
  const auto t = frame.find("t");
  if (t == frame.end() || !t->is_string()) return {false, "t"};
  const WireKind* kind = wireKind(t->get_ref<const std::string&>());
  if (!kind) return {false, "t"};
  return check(frame, *kind, true);
}

bool senderMay(const Json& frame, int sender) {
  const auto t = frame.find("t");
  if (t == frame.end() || !t->is_string()) return false;
  const WireKind* kind = wireKind(t->get_ref<const std::string&>());
  if (!kind) return false;
  if (kind->sender == WireSender::host && sender != 1) return false;
  if (kind->sender == WireSender::relay) return false;  // the relay's own frames carry no mark
  if (kind->speaker.empty()) return true;
  const auto named = frame.find(kind->speaker);
  // A speaker field that is missing or not a number places no limit on the sender.
  if (named == frame.end() || !named->is_number()) return true;
  const double id = named->get<double>();
  // Sender 3 naming 3 passes, the host (1) naming 105 passes, and member 2 naming 1 is refused.
  return id == sender || (sender == 1 && id > 100);
}

std::optional<Json> encodeWire(std::string_view t, Json fields, int nonce) {
  const WireKind* kind = wireKind(t);
  if (!kind || !fields.is_object()) return std::nullopt;
  fields["t"] = std::string(t);
  if (kind->nonce) {
    fields["n"] = nonce;
  } else {
    // Removes any "n" the caller put in, so a kind without a nonce never carries one.
    fields.erase("n");
  }
  // Lists are refused rather than cut, so an over-long list makes the whole frame fail to encode.
  if (!check(fields, *kind, false).ok) return std::nullopt;
  return fields;
}

}  // namespace cf
