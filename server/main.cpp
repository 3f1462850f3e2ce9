// cairnfall-server: serves the built page (and, later, hosts relay rooms).
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>

#include "http_server.hpp"
#include "server_options.hpp"

int main(int argc, char** argv) {
  const cf::server::ParsedOptions parsed = cf::server::parseServerOptions(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "cairnfall-server: %s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.help) {
    std::fputs(cf::server::serverUsage(), stdout);
    return 0;
  }
  cf::server::HttpServer server(parsed.options, [](const std::string& line) {
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
  });
  if (!server.ok()) {
    std::fprintf(stderr, "cairnfall-server: %s\n", server.error().c_str());
    return 1;
  }
  // Caught before the banner: whoever waits for it may signal at once.
  if (!server.stopOnSignals({SIGINT, SIGTERM})) {
    std::fprintf(stderr, "cairnfall-server: cannot catch SIGINT and SIGTERM\n");
    return 1;
  }
  std::fprintf(stdout, "cairnfall-server listening on http://%s:%u/\n", parsed.options.host.c_str(),
               static_cast<unsigned>(server.port()));
  std::fflush(stdout);
  server.run();
  return 0;
}
