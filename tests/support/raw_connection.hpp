// RawConnection: one loopback TCP connection driven by hand, so a test can leave a request half sent
// or a response unread, and then see whether the server ends the connection.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace cf::test {

struct ConnectOptions {
  const char* from = nullptr;  // a loopback address to connect from (127.0.0.1 when not set)
  int receiveBuffer = 0;       // SO_RCVBUF in bytes; 0 leaves the system's own, which grows
};

class RawConnection {
 public:
  enum class Read { Data, Closed, TimedOut };

  explicit RawConnection(std::uint16_t port, const ConnectOptions& options = {}) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return;
    bool ready = true;
    if (options.receiveBuffer > 0) {
      ready = setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &options.receiveBuffer, sizeof options.receiveBuffer) == 0;
    }
    if (ready && options.from) {
      sockaddr_in local{};
      local.sin_family = AF_INET;
      ready = inet_pton(AF_INET, options.from, &local.sin_addr) == 1 &&
              bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
    }
    if (!ready) {
      close(fd_);
      fd_ = -1;
      return;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~RawConnection() {
    if (fd_ >= 0) close(fd_);
  }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return fd_ >= 0; }

  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // Everything received so far, in arrival order.
  const std::string& received() const { return received_; }

  // Reads until the received bytes contain `marker`; false when the connection ends or time runs out
  // first.
  bool readUntil(std::string_view marker, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (received_.find(marker) == std::string::npos) {
      if (readSome(deadline) != Read::Data) return false;
    }
    return true;
  }

  // Reads once, at most `maxBytes`; TimedOut when nothing came before the timeout.
  Read readAtMost(std::size_t maxBytes, std::chrono::milliseconds timeout) {
    return readSome(std::chrono::steady_clock::now() + timeout, maxBytes);
  }

  // Reads until the peer closes the connection (an orderly end or a reset); false when it is still
  // open after the timeout.
  bool readUntilClosed(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
      const Read r = readSome(deadline);
      if (r == Read::Closed) return true;
      if (r == Read::TimedOut) return false;
    }
  }

 private:
  Read readSome(std::chrono::steady_clock::time_point deadline, std::size_t maxBytes = 65536) {
    using std::chrono::milliseconds;
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Read::TimedOut;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return Read::TimedOut;
    char buf[65536];
    const ssize_t n = recv(fd_, buf, std::min(maxBytes, sizeof buf), 0);
    if (n <= 0) return Read::Closed;
    received_.append(buf, static_cast<std::size_t>(n));
    return Read::Data;
  }

  int fd_ = -1;
  std::string received_;
};

// True when `bytes` begin with a whole response: a head with Content-Length and that many body bytes.
inline bool holdsCompleteResponse(std::string_view bytes) {
  const auto headEnd = bytes.find("\r\n\r\n");
  if (headEnd == std::string_view::npos) return false;
  std::string head(bytes.substr(0, headEnd));
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto field = head.find("\r\ncontent-length:");
  if (field == std::string::npos) return false;
  const std::size_t length = std::stoull(head.substr(field + 17));
  return bytes.size() - (headEnd + 4) >= length;
}

}  // namespace cf::test
