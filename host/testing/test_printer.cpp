/*
 * Supplies loopback endpoints with fixed behaviour for network tests. TestPrinter runs one thread
 * that polls a wake pipe, the listener and the open connections; bytes gather in a map private to
 * that thread and move to jobs_ under mutex_ when a connection ends, which wakes waiting callers.
 * BlackholePort and closedPort need no thread, as the state of their sockets alone gives the
 * effect.
 */
#include "host/testing/test_printer.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>

namespace quorvel::testing {

namespace {

int loopbackListener(int backlog, int* port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::system_error(errno, std::system_category(), "socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname reads back below.
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(fd, backlog) != 0) {
    // Saved first because close may overwrite errno.
    int error = errno;
    ::close(fd);
    throw std::system_error(error, std::system_category(), "bind/listen");
  }
  socklen_t length = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
  *port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

TestPrinter::TestPrinter(Mode mode) : mode_(mode) {
  listener_ = loopbackListener(16, &port_);
  if (::pipe2(wake_, O_CLOEXEC) != 0)
    throw std::system_error(errno, std::system_category(), "pipe");
  // Started last, since run() uses the listener and the pipe at once.
  thread_ = std::thread([this] { run(); });
}

TestPrinter::~TestPrinter() {
  char c = 'x';
  // The poll in run() has no time limit, so this byte is what ends it. Joining before the closes
  // keeps the thread from using closed descriptors.
  [[maybe_unused]] auto n = ::write(wake_[1], &c, 1);
  thread_.join();
  for (int fd : stalled_) ::close(fd);
  ::close(listener_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

void TestPrinter::run() {
  std::map<int, std::vector<std::uint8_t>> open;
  for (;;) {
    // Rebuilt on each round: slot 0 is the wake pipe, slot 1 the listener, and connections start
    // at slot 2.
    std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const auto& [fd, bytes] : open) fds.push_back({fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Connections still open at this point are closed without being recorded as jobs.
    if (fds[0].revents) break;
    if (fds[1].revents & POLLIN) {
      int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        ++connections_;
        if (mode_ == Mode::Stall) {
          // A small receive buffer, never read: the sender's buffers fill quickly.
          int size = 4096;
          ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
          std::lock_guard lock(mutex_);
          stalled_.push_back(fd);
        } else {
          // Creates an empty entry, so a connection that sends nothing still counts as an empty
          // job.
          open[fd];
        }
      }
    }
    for (std::size_t i = 2; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      std::uint8_t buffer[65536];
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        auto& job = open[fds[i].fd];
        job.insert(job.end(), buffer, buffer + n);
        continue;
      }
      // Past this line, end of stream or a read error completes the job with the bytes received so
      // far.
      if (n < 0 && errno == EINTR) continue;
      {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(open[fds[i].fd]));
      }
      changed_.notify_all();
      ::close(fds[i].fd);
      open.erase(fds[i].fd);
    }
  }
  for (const auto& [fd, bytes] : open) ::close(fd);
}

std::vector<std::vector<std::uint8_t>> TestPrinter::jobs() {
  std::lock_guard lock(mutex_);
  return jobs_;
}

bool TestPrinter::waitForJobs(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The condition is tested before waiting, so jobs that finished earlier count.
  return changed_.wait_for(lock, timeout, [&] { return jobs_.size() >= count; });
}

BlackholePort::BlackholePort() {
  listener_ = loopbackListener(0, &port_);
  // Fill the accept queue (never accepted); later handshakes are dropped and retried until
  // the caller gives up.
  for (int i = 0; i < 4; ++i) {
    // Non-blocking, so connects that find the queue full do not hang the constructor.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port_));
    ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    fillers_.push_back(fd);
  }
  ::usleep(50000);
}

BlackholePort::~BlackholePort() {
  for (int fd : fillers_) ::close(fd);
  ::close(listener_);
}

int closedPort() {
  int port = 0;
  // Binding and then closing yields a port number that was free a moment ago.
  int fd = loopbackListener(1, &port);
  ::close(fd);
  return port;
}

}  // namespace quorvel::testing
