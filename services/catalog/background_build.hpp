// BackgroundBuild: one build of an in-memory index at a time, run on the caller's thread or on
// a thread of its own, and whether one runs (the index's watcher keeps row notices meanwhile).
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace quorvel {

class BackgroundBuild {
 public:
  BackgroundBuild() = default;
  ~BackgroundBuild() { join(); }
  BackgroundBuild(const BackgroundBuild&) = delete;
  BackgroundBuild& operator=(const BackgroundBuild&) = delete;

  bool running() const { return running_.load(); }

  // Runs build on this thread once a background build has ended; rethrows what it throws.
  void runNow(const std::function<void()>& build) {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) thread_.join();
    running_ = true;
    try {
      build();
    } catch (...) {
      running_ = false;
      throw;
    }
    running_ = false;
  }

  // Starts build on a thread of its own unless one runs or wanted (asked under the lock) says
  // no.
  void start(const std::function<bool()>& wanted, std::function<void()> build) {
    std::lock_guard lock(mutex_);
    if (running_ || !wanted()) return;
    if (thread_.joinable()) thread_.join();
    running_ = true;
    thread_ = std::thread([this, build = std::move(build)] {
      try {
        build();
      } catch (...) {
        // Not there yet (no schema) or stopped: the index's own fallback answers meanwhile and
        // a later call tries again.
      }
      running_ = false;
    });
  }

  // Waits for a background build to end (the index's stop flag makes it end soon).
  void join() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::mutex mutex_;
  std::thread thread_;
  std::atomic<bool> running_{false};
};

}  // namespace quorvel
