// The background sync cycle of the running program: every 20 seconds while the device is
// linked, one cycle at a time, beside selling (the cycle's network waits hold no database lock).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "services/sync/sync_engine.hpp"

namespace quorvel {

class SyncCycle {
 public:
  explicit SyncCycle(SyncEngine& engine,
                     std::chrono::milliseconds period = std::chrono::seconds(20));
  // Stops the timer; a cycle under way is waited for.
  ~SyncCycle();
  SyncCycle(const SyncCycle&) = delete;
  SyncCycle& operator=(const SyncCycle&) = delete;

  // Cycles run by the timer so far.
  int cycles() const;

 private:
  void run(std::stop_token stop);

  SyncEngine& engine_;
  std::chrono::milliseconds period_;
  mutable std::mutex mutex_;
  std::condition_variable_any wake_;
  int cycles_ = 0;
  std::jthread thread_;
};

}  // namespace quorvel
