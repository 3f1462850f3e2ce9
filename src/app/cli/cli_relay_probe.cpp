/*
 * Checks one relay address and, in native builds, probes it over a real network. It prints a JSON
 * line with the normalised address, the probe's kind, whether the relay is self-hosted, and the
 * time rounded to whole milliseconds. The probe is polled while the network pumps, for at most
 * three request timeouts.
 */
#include "app/cli/cli_relay_probe.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/json_fields.hpp"
#include "net/relay_requests.hpp"
#include "net/room_rules.hpp"
#ifndef __EMSCRIPTEN__
#include "platform/native/beast_room_network.hpp"
#endif

namespace cf {
namespace {

// Gives each probe kind its printed name. unreachable, and any value outside the listed cases,
// fall through to "unreachable".
const char* kindName(ProbeKind k) {
  switch (k) {
    case ProbeKind::online: return "online";
    case ProbeKind::outOfQuota: return "out-of-quota";
    case ProbeKind::notRelay: return "not-a-relay";
    case ProbeKind::opaque: return "opaque";
    case ProbeKind::unreachable: break;
  }
  return "unreachable";
}

}  // namespace

CliResult cmdRelayProbe(const std::vector<std::string>& args) {
  if (args.size() != 1) return cliRefusal("relay-probe takes one URL (try: cairnfall help)");
  const auto relay = normalizeRelayAddress(args[0]);
  if (!relay) return cliRefusal("relay-probe: not a relay address (http, https, ws or wss with a host)");
#ifdef __EMSCRIPTEN__
  return cliRefusal("relay-probe needs the native tool: this build has no sockets");
#else
  BeastRoomNetwork net;
  RelayProbe probe(net, *relay);
  std::optional<ProbeResult> result;
  net.pumpUntil([&] { return (result = probe.poll()).has_value(); }, 3 * kRelayRequestMs);
  // If the pump runs out of time with no result, the probe is classified as if nothing came back,
  // with the full wait as its time.
  if (!result) result = classifyProbe(0, "", false, 3 * kRelayRequestMs);
  const nlohmann::json out = {{"relay", *relay},
                              {"kind", kindName(result->kind)},
                              {"selfHosted", result->selfHosted},
                              {"ms", std::round(result->ms)}};
  return {0, dumpJson(out) + "\n", ""};
#endif
}

}  // namespace cf
