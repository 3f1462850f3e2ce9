#include "server_options.hpp"

#include <string_view>

#include "core/js_number.hpp"

namespace cf::server {

const char* serverUsage() {
  return "usage: cairnfall-server [--host ADDRESS] [--port N] [--root FOLDER] [--relay-only]\n"
         "  --host  address to listen on (default 127.0.0.1)\n"
         "  --port  port to listen on, 0 picks a free one (default 8080)\n"
         "  --root  folder of the built page (default .)\n"
         "  --relay-only  serve the relay alone, no page\n";
}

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
    if (arg != "--host" && arg != "--port" && arg != "--root") {
      p.error = "unknown option '" + std::string(arg) + "' (try --help)";
      return p;
    }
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
      const double n = parseJsNumber(value);
      const auto port = toIntChecked(n, 0, 65535);
      if (value.empty() || !port || static_cast<double>(*port) != n) {
        p.error = "--port must be a whole number from 0 to 65535";
        return p;
      }
      p.options.port = static_cast<std::uint16_t>(*port);
    }
  }
  return p;
}

}  // namespace cf::server
