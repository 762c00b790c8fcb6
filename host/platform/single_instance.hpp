// One running program per data directory: an flock on a lock file decides who runs, and a Unix
// socket in the user's private runtime folder lets a second start reach the running one (bring
// the window forward, or ask its URL). Both ends check that the other is the same user.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace quorvel {

// The user's private runtime folder for our sockets: $XDG_RUNTIME_DIR/quorvel, or
// /tmp/quorvel-<uid> without one; created with mode 0700. A folder found there that is not a
// real directory owned by this user with mode 0700 is never used (someone else could place or
// replace our socket): the program falls back to "run" inside the data folder, made 0700 too,
// so another user who made /tmp/quorvel-<uid> first cannot stop it from starting. Every start
// for the same data folder chooses the same way. Throws std::runtime_error when even that
// folder is not private.
std::filesystem::path privateRuntimeDir(const std::filesystem::path& dataDir);

class SingleInstance {
 public:
  // Answers the reply for one request line from a later start ("activate" or "url").
  using Handler = std::function<std::string(const std::string& request)>;

  // Takes the lock for dataDir; primary() tells whether this process is the one that runs.
  // runtimeDir holds the socket (privateRuntimeDir(dataDir) by default).
  explicit SingleInstance(const std::filesystem::path& dataDir);
  SingleInstance(const std::filesystem::path& dataDir, std::filesystem::path runtimeDir);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  bool primary() const { return lockFd_ >= 0; }

  // Primary only: starts answering later starts on a background thread.
  void listen(Handler handler);

  // Secondary only: sends request to the running instance and answers its reply (waits a few
  // seconds for a primary still starting up); nullopt when none answers, or when the socket's
  // owner is another user.
  std::optional<std::string> ask(const std::string& request) const;

 private:
  std::filesystem::path socketPath_;
  int lockFd_ = -1;
  int listenFd_ = -1;
  std::thread thread_;
};

}  // namespace quorvel
