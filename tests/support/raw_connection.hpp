// RawConnection: one loopback TCP connection driven by hand, so a test can leave a request half sent
// or a response unread, and then see whether the server ends the connection.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace cf::test {

class RawConnection {
 public:
  explicit RawConnection(std::uint16_t port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return;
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
  enum class Read { Data, Closed, TimedOut };

  Read readSome(std::chrono::steady_clock::time_point deadline) {
    using std::chrono::milliseconds;
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Read::TimedOut;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return Read::TimedOut;
    char buf[65536];
    const ssize_t n = recv(fd_, buf, sizeof buf, 0);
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
