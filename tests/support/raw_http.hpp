// rawHttpGet: one HTTP/1.1 request over a plain socket, with the target sent exactly as given.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <string>

namespace cf::test {

// status stays 0 whenever the socket, connect or send fails, or the reply has no blank line ending
// its head or does not start with "HTTP/1.1 ", so a test can check status alone.
struct RawResponse {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

// Sends a single request with Connection: close and no body, reads until the peer closes or recv
// fails, then parses the status line, the header lines and the body.
inline RawResponse rawHttpRequest(std::uint16_t port, const std::string& method, const std::string& target) {
  RawResponse r;
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return r;
  // A 10 s receive timeout makes recv return -1 if the server never closes, which ends the read
  // loop instead of blocking the test.
  timeval tv{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return r;
  }
  const std::string req = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  // A short send counts as failure; there is no retry.
  if (send(fd, req.data(), req.size(), 0) != static_cast<ssize_t>(req.size())) {
    close(fd);
    return r;
  }
  std::string raw;
  char buf[8192];
  ssize_t n;
  while ((n = recv(fd, buf, sizeof buf, 0)) > 0) raw.append(buf, static_cast<std::size_t>(n));
  close(fd);
  const auto headEnd = raw.find("\r\n\r\n");
  if (headEnd == std::string::npos || raw.compare(0, 9, "HTTP/1.1 ") != 0) return r;
  // The three characters after "HTTP/1.1 " are the code: "HTTP/1.1 404 Not Found" gives 404.
  r.status = std::stoi(raw.substr(9, 3));
  std::size_t pos = raw.find("\r\n") + 2;
  while (pos < headEnd) {
    const auto eol = raw.find("\r\n", pos);
    const std::string line = raw.substr(pos, eol - pos);
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
      std::string name = line.substr(0, colon);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::string value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
      // A header name sent twice keeps only its last value.
      r.headers[name] = value;
    }
    pos = eol + 2;
  }
  // The body is every byte after the blank line, taken as is: no Content-Length check and no chunk
  // decoding.
  r.body = raw.substr(headEnd + 4);
  return r;
}

}  // namespace cf::test
