// Lock file plus a Unix socket in the private runtime folder.
#include "host/platform/single_instance.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace fs = std::filesystem;

namespace quorvel {
namespace {

sockaddr_un addressOf(const fs::path& path, socklen_t& len) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string& name = path.native();
  if (name.size() >= sizeof(addr.sun_path)) {
    throw std::runtime_error("the instance socket path is too long: " + name);
  }
  std::memcpy(addr.sun_path, name.data(), name.size());
  len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() + 1);
  return addr;
}

bool peerIsSameUser(int fd) {
  ucred cred{};
  socklen_t credLen = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &credLen) == 0 && cred.uid == getuid();
}

// Why a directory we created or found is not ours alone; empty when it is.
std::string whyNotPrivate(const fs::path& dir) {
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0)
    return "cannot read " + dir.string() + ": " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 0777) != 0700) {
    return dir.string() + " is not a private folder of this user (mode 0700); remove it";
  }
  return {};
}

void assertPrivateDir(const fs::path& dir) {
  if (auto why = whyNotPrivate(dir); !why.empty()) throw std::runtime_error(why);
}

// Creates dir (0700) when missing; answers why it cannot serve, empty when it can.
std::string makePrivateDir(const fs::path& dir) {
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return "cannot create " + dir.string() + ": " + std::strerror(errno);
  }
  return whyNotPrivate(dir);
}

std::string readLine(int fd) {
  std::string line;
  char c;
  while (line.size() < 4096 && read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
  return line;
}

}  // namespace

fs::path privateRuntimeDir(const fs::path& dataDir) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  fs::path shared = runtime && *runtime
                        ? fs::path(runtime) / "quorvel"
                        : fs::path("/tmp") / ("quorvel-" + std::to_string(getuid()));
  if (makePrivateDir(shared).empty()) return shared;
  fs::path own = dataDir / "run";
  if (auto why = makePrivateDir(own); !why.empty()) throw std::runtime_error(why);
  return own;
}

SingleInstance::SingleInstance(const fs::path& dataDir)
    : SingleInstance(dataDir, privateRuntimeDir(dataDir)) {}

SingleInstance::SingleInstance(const fs::path& dataDir, fs::path runtimeDir) {
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(dataDir, ec);
  if (ec) canonical = dataDir;
  assertPrivateDir(runtimeDir);
  // One socket per data directory; the hash keeps the name short whatever the directory.
  char name[32];
  std::snprintf(name, sizeof name, "instance-%016zx.sock",
                std::hash<std::string>{}(canonical.string()));
  socketPath_ = runtimeDir / name;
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
    unlink(socketPath_.c_str());
  }
  if (thread_.joinable()) thread_.join();
  if (lockFd_ >= 0) ::close(lockFd_);
}

void SingleInstance::listen(Handler handler) {
  listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  socklen_t len;
  sockaddr_un addr = addressOf(socketPath_, len);
  // We hold the lock, so a socket file left here is a crashed run's: replace it.
  unlink(socketPath_.c_str());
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
      if (peerIsSameUser(client)) {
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
    sockaddr_un addr = addressOf(socketPath_, len);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0) {
      // The folder is ours alone, but the answer (a URL with the secret) goes only to a
      // listener of our own user all the same.
      if (!peerIsSameUser(fd)) {
        ::close(fd);
        return std::nullopt;
      }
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
