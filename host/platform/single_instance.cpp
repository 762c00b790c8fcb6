// Lock file plus abstract Unix socket.
#include "host/platform/single_instance.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace fs = std::filesystem;

namespace quorvel {
namespace {

sockaddr_un addressOf(const std::string& name, socklen_t& len) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  addr.sun_path[0] = '\0';  // abstract namespace
  std::size_t n = std::min(name.size(), sizeof(addr.sun_path) - 1);
  std::memcpy(addr.sun_path + 1, name.data(), n);
  len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
  return addr;
}

std::string readLine(int fd) {
  std::string line;
  char c;
  while (line.size() < 4096 && read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
  return line;
}

}  // namespace

SingleInstance::SingleInstance(const fs::path& dataDir) {
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(dataDir, ec);
  if (ec) canonical = dataDir;
  socketName_ = "quorvel-" + std::to_string(getuid()) + "-" +
                std::to_string(std::hash<std::string>{}(canonical.string()));
  fs::path lockPath = dataDir / "quorvel.lock";
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    throw std::runtime_error("cannot open " + lockPath.string() + ": " + std::strerror(errno));
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    lockFd_ = fd;
  } else {
    ::close(fd);
  }
}

SingleInstance::~SingleInstance() {
  if (listenFd_ >= 0) {
    shutdown(listenFd_, SHUT_RDWR);
    ::close(listenFd_);
  }
  if (thread_.joinable()) thread_.join();
  if (lockFd_ >= 0) ::close(lockFd_);
}

void SingleInstance::listen(Handler handler) {
  listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  socklen_t len;
  sockaddr_un addr = addressOf(socketName_, len);
  if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
      ::listen(listenFd_, 4) != 0) {
    throw std::runtime_error(std::string("cannot open the instance socket: ") +
                             std::strerror(errno));
  }
  thread_ = std::thread([this, handler = std::move(handler)] {
    for (;;) {
      int client = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) {
        if (errno == EINTR) continue;
        return;  // socket shut down
      }
      // Only the same user may signal us: the peer's uid must be ours.
      ucred cred{};
      socklen_t credLen = sizeof cred;
      if (getsockopt(client, SOL_SOCKET, SO_PEERCRED, &cred, &credLen) == 0 &&
          cred.uid == getuid()) {
        timeval tv{2, 0};
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        std::string reply = handler(readLine(client)) + "\n";
        (void)!write(client, reply.data(), reply.size());
      }
      ::close(client);
    }
  });
}

std::optional<std::string> SingleInstance::ask(const std::string& request) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    socklen_t len;
    sockaddr_un addr = addressOf(socketName_, len);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0) {
      std::string line = request + "\n";
      (void)!write(fd, line.data(), line.size());
      timeval tv{5, 0};
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      std::string reply = readLine(fd);
      ::close(fd);
      return reply;
    }
    if (fd >= 0) ::close(fd);
    // The running instance may still be starting: its socket opens once start-up is done.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return std::nullopt;
}

}  // namespace quorvel
