// One running program per data directory: an flock on a lock file decides who runs, and a Unix
// socket lets a second start reach the running one (bring the window forward, or ask its URL).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace quorvel {

class SingleInstance {
 public:
  // Answers the reply for one request line from a later start ("activate" or "url").
  using Handler = std::function<std::string(const std::string& request)>;

  // Takes the lock for dataDir; primary() tells whether this process is the one that runs.
  explicit SingleInstance(const std::filesystem::path& dataDir);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  bool primary() const { return lockFd_ >= 0; }

  // Primary only: starts answering later starts on a background thread.
  void listen(Handler handler);

  // Secondary only: sends request to the running instance and answers its reply (waits a few
  // seconds for a primary still starting up); nullopt when none answers.
  std::optional<std::string> ask(const std::string& request) const;

 private:
  std::string
      socketName_;  // abstract-namespace name: no file to go stale, no length limit on the dir
  int lockFd_ = -1;
  int listenFd_ = -1;
  std::thread thread_;
};

}  // namespace quorvel
