// Command-line options of cairnfall-server.
#pragma once

#include <string>

#include "http_server.hpp"

namespace cf::server {

struct ParsedOptions {
  ServerOptions options;
  bool help = false;
  std::string error;  // one line when the arguments are bad
};

ParsedOptions parseServerOptions(int argc, const char* const* argv);
const char* serverUsage();

}  // namespace cf::server
