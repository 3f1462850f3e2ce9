/*
 * Turns the command line into ServerOptions. The standalone flags set a bool, and --host and
 * --root copy the next argument. Each numeric flag is found in a table that gives its range,
 * whether it must be whole, its error text and a setter. Parsing stops at the first bad argument
 * with a one-line error. --help only marks the result, so arguments after it are still checked.
 */
#include "server_options.hpp"

#include <cmath>
#include <string_view>

#include "core/js_number.hpp"

namespace cf::server {

namespace {

// A numeric option: its name, the range it accepts, and where its value goes.
struct NumberOption {
  std::string_view name;
  double min;
  double max;
  bool whole;        // else a number of seconds, kept to the millisecond
  const char* rule;  // what the value must be, for the error line
  // Only reached after the range and whole-number checks have passed, so the casts in the setters
  // get values that fit their types.
  void (*set)(ServerOptions& options, double value);
};

std::chrono::milliseconds toMs(double seconds) {
  return std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(seconds * 1000)));
}

// Looked up by exact name. Bounds are inclusive, and a whole option also refuses fractions: --port
// 80.5 fails, while --request-timeout 0.25 gives 250 ms.
constexpr NumberOption kNumberOptions[] = {
    {"--port", 0, 65535, true, "a whole number from 0 to 65535",
     [](ServerOptions& o, double v) { o.port = static_cast<std::uint16_t>(v); }},
    {"--max-connections", 1, 1000000, true, "a whole number from 1 to 1000000",
     [](ServerOptions& o, double v) { o.maxConnections = static_cast<std::size_t>(v); }},
    {"--max-connections-per-address", 1, 1000000, true, "a whole number from 1 to 1000000",
     [](ServerOptions& o, double v) { o.maxConnectionsPerAddress = static_cast<std::size_t>(v); }},
    {"--request-timeout", 0.001, 86400, false, "a number of seconds from 0.001 to 86400",
     [](ServerOptions& o, double v) { o.requestTimeout = toMs(v); }},
    {"--stall-timeout", 0.001, 86400, false, "a number of seconds from 0.001 to 86400",
     [](ServerOptions& o, double v) { o.stallTimeout = toMs(v); }},
};

// Linear scan of the table; nullptr means the argument is not a numeric option.
const NumberOption* numberOption(std::string_view name) {
  for (const NumberOption& option : kNumberOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

}  // namespace

const char* serverUsage() {
  return "usage: cairnfall-server [--host ADDRESS] [--port N] [--root FOLDER] [--relay-only]\n"
         "                        [--max-connections N] [--max-connections-per-address N]\n"
         "                        [--request-timeout SECONDS] [--stall-timeout SECONDS]\n"
         "  --host  address to listen on (default 127.0.0.1)\n"
         "  --port  port to listen on, 0 picks a free one (default 8080)\n"
         "  --root  folder of the built page (default .)\n"
         "  --relay-only  serve the relay alone, no page\n"
         "  --max-connections  open connections at most, room sockets included; one more is closed\n"
         "                     at once (default 512)\n"
         "  --max-connections-per-address  the same, from one client address (default 32)\n"
         "  --request-timeout  seconds a request may take to arrive, counted from when the server\n"
         "                     waits for it (default 30)\n"
         "  --stall-timeout  seconds a response may go without sending a byte (default 30)\n";
}

// Walks argv from index 1. An option that takes a value consumes the next argument whatever it
// looks like, so "--host --port" sets the host to "--port".
ParsedOptions parseServerOptions(int argc, const char* const* argv) {
  ParsedOptions p;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      p.help = true;
      continue;
    }
    if (arg == "--relay-only") {
      p.options.relayOnly = true;
      continue;
    }
    // Found once here, this serves both the unknown-option test and the conversion below.
    const NumberOption* number = numberOption(arg);
    if (arg != "--host" && arg != "--root" && !number) {
      p.error = "unknown option '" + std::string(arg) + "' (try --help)";
      return p;
    }
    // An option that needs a value but comes last is an error, not an empty value.
    if (i + 1 >= argc) {
      p.error = std::string(arg) + " needs a value";
      return p;
    }
    const std::string value = argv[++i];
    if (arg == "--host") {
      p.options.host = value;
    } else if (arg == "--root") {
      p.options.root = value;
    } else {
      // An empty value is refused outright. Otherwise the number must be finite, inside [min,
      // max], and whole when the option asks for it, so --port 70000 or --max-connections 0 fail
      // with that option's rule.
      const double n = parseJsNumber(value);
      const bool fits = !value.empty() && std::isfinite(n) && n >= number->min && n <= number->max &&
                        (!number->whole || std::floor(n) == n);
      if (!fits) {
        p.error = std::string(arg) + " must be " + number->rule;
        return p;
      }
      // A repeated option simply overwrites the value set by the earlier one.
      number->set(p.options, n);
    }
  }
  // On success error stays empty; main tests error before help.
  return p;
}

}  // namespace cf::server
