/*
 * Opens a TCP connection to a printer under a time limit, then either streams a job through it or
 * reports how long the connect took. Both public functions go through connectWithTimeout, which
 * checks its arguments, resolves the name, connects in non-blocking mode and hands back a blocking
 * socket inside an owning Socket. Failures travel as std::runtime_error; printRawTcp lets them
 * out, while tcpProbe turns them into a result.
 */
#include "host/printing/tcp_printing.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <stdexcept>
#include <system_error>

namespace quorvel {

namespace {

std::string errnoText(int error) {
  return std::system_category().message(error);
}

// Owns a socket descriptor.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    // A failed ::socket() leaves -1 here, which must not reach close.
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

std::string endpoint(const std::string& host, std::int64_t port) {
  return host + ":" + std::to_string(port);
}

// A connected blocking socket to the first address of host:port, or the failure texts.
std::unique_ptr<Socket> connectWithTimeout(const std::string& host, std::int64_t port,
                                           std::int64_t timeoutMs) {
  if (port < 1 || port > 65535) {
    throw std::runtime_error("invalid address " + endpoint(host, port) + ": port out of range");
  }
  // A NUL inside the name would end c_str() early, and the resolver would look up a shorter name.
  if (host.empty() || host.find('\0') != std::string::npos) {
    throw std::runtime_error("invalid address " + endpoint(host, port) + ": empty host name");
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
    // EAI_SYSTEM means the real cause is in errno; other codes have their own texts.
    std::string reason = rc == EAI_SYSTEM ? errnoText(errno) : ::gai_strerror(rc);
    throw std::runtime_error("invalid address " + endpoint(host, port) + ": " + reason);
  }
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);
  if (!found) throw std::runtime_error("cannot resolve " + host);

  const auto unreachable = [&](const std::string& reason) {
    return std::runtime_error(endpoint(host, port) + " unreachable: " + reason);
  };
  if (timeoutMs <= 0) throw unreachable("cannot set a 0 duration timeout");

  auto sock = std::make_unique<Socket>(::socket(
      found->ai_family, found->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, found->ai_protocol));
  if (sock->fd() < 0) throw unreachable(errnoText(errno));
  if (::connect(sock->fd(), found->ai_addr, found->ai_addrlen) != 0) {
    // A non-blocking connect normally reports EINPROGRESS; anything else is a final failure.
    if (errno != EINPROGRESS) throw unreachable(errnoText(errno));
    // Beyond about 24 days a wait is as good as endless; the cap keeps the clock arithmetic
    // in range.
    const std::int64_t waitMs = std::min<std::int64_t>(timeoutMs, INT_MAX);
    // The deadline covers the connect only, as the name lookup has already run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
      // The cast drops partial milliseconds, so 0.6 ms left counts as 0 and ends the wait.
      if (left <= 0) throw unreachable("connection timed out");
      pollfd p{sock->fd(), POLLOUT, 0};
      int ready = ::poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left, INT_MAX)));
      // The remaining time is worked out again on each round, so repeated signals cannot stretch
      // the wait.
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) throw unreachable(errnoText(errno));
      if (ready == 0) throw unreachable("connection timed out");
      break;
    }
    int error = 0;
    socklen_t length = sizeof error;
    // Writable only means the attempt has ended; SO_ERROR holds its outcome, 0 for a connection.
    if (::getsockopt(sock->fd(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error != 0) {
      // The kernel's own time-out gets the same text as the deadline above.
      throw unreachable(error == ETIMEDOUT ? "connection timed out" : errnoText(error));
    }
  }
  // Back to blocking mode: sends then wait under SO_SNDTIMEO.
  int flags = ::fcntl(sock->fd(), F_GETFL);
  ::fcntl(sock->fd(), F_SETFL, flags & ~O_NONBLOCK);
  return sock;
}

}  // namespace

void printRawTcp(const std::string& host, std::int64_t port, const Bytes& data,
                 std::int64_t timeoutMs) {
  auto sock = connectWithTimeout(host, port, timeoutMs);

  // The limit is positive here, since connectWithTimeout throws for 0 or less. For example, 1500
  // ms becomes 1 s and 500000 us.
  const std::int64_t capped = std::min<std::int64_t>(timeoutMs, 0xFFFFFFFFLL);
  timeval tv{static_cast<time_t>(capped / 1000), static_cast<suseconds_t>((capped % 1000) * 1000)};
  if (::setsockopt(sock->fd(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0) {
    throw std::runtime_error(errnoText(errno));
  }

  std::size_t sent = 0;
  while (sent < data.size()) {
    // send may take only part of the data, so each round continues at sent. MSG_NOSIGNAL turns a
    // broken connection into an errno instead of a SIGPIPE that could end the process.
    ssize_t n = ::send(sock->fd(), data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    // On a blocking socket this errno means SO_SNDTIMEO ran out before any byte was taken.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      throw std::runtime_error("write failed: send timed out (the printer stopped reading)");
    }
    if (n < 0) throw std::runtime_error("write failed: " + errnoText(errno));
    if (n == 0) throw std::runtime_error("write failed: failed to write whole buffer");
    sent += static_cast<std::size_t>(n);
  }
  ::shutdown(sock->fd(), SHUT_WR);
}

ProbeResult tcpProbe(const std::string& host, std::int64_t port, std::int64_t timeoutMs) {
  const auto start = std::chrono::steady_clock::now();
  try {
    auto sock = connectWithTimeout(host, port, timeoutMs);
    // Measured from before the name lookup, so the latency includes it.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return {true, std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(),
            std::nullopt};
  } catch (const std::exception& e) {
    return {false, std::nullopt, e.what()};
  }
}

}  // namespace quorvel
