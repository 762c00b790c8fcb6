// The timer thread of cloud sync. A failed cycle is already the status's last error; the next
// tick simply tries again (there is no further back-off).
#include "host/app/sync_cycle.hpp"

#include <iostream>

#include "services/sync/cloud_error.hpp"

namespace quorvel {

SyncCycle::SyncCycle(SyncEngine& engine, std::chrono::milliseconds period)
    : engine_(engine), period_(period), thread_([this](std::stop_token stop) { run(stop); }) {}

SyncCycle::~SyncCycle() {
  thread_.request_stop();
  wake_.notify_all();
}

int SyncCycle::cycles() const {
  std::lock_guard lock(mutex_);
  return cycles_;
}

void SyncCycle::run(std::stop_token stop) {
  // The first tick waits a period: the boot migrates the database meanwhile, and a screen
  // that wants a cycle at once asks for one.
  while (true) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, stop, period_, [] { return false; });
    }
    if (stop.stop_requested()) return;
    try {
      if (engine_.status().linked) {
        {
          std::lock_guard lock(mutex_);
          ++cycles_;
        }
        engine_.sync();
      }
    } catch (const CloudError&) {
      // Kept by the engine as the status's last error, which the screens show.
    } catch (const std::exception& e) {
      std::cerr << "sync: " << e.what() << "\n";
    }
  }
}

}  // namespace quorvel
