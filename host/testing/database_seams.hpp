// Test support: the seams of HostDatabase (a fault inside the lock, a hook as a read starts
// on its connection) and HeldReads, which stands long scans in on the read connections.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "host/database/host_database.hpp"

namespace quorvel {

struct HostDatabaseTestAccess {
  static void setFault(HostDatabase& db, std::function<void()> hook) {
    db.faultHook_ = std::move(hook);
  }
  static void setReadHook(HostDatabase& db, std::function<void(const Stmt&)> hook) {
    db.readHook_ = std::move(hook);
  }
};

namespace testing {

// Reads held on their connections, as long scans hold them: each read whose SQL holds one of
// the markers waits there until released (install with holdReads).
struct HeldReads {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> markers;
  int held = 0;
  bool released = false;

  explicit HeldReads(std::vector<std::string> m) : markers(std::move(m)) {}
  void hold(const Stmt& stmt) {
    bool marked = false;
    for (const auto& marker : markers)
      marked = marked || stmt.sql.find(marker) != std::string::npos;
    if (!marked) return;
    std::unique_lock lock(mutex);
    ++held;
    changed.notify_all();
    changed.wait(lock, [&] { return released; });
  }
  // False when fewer than n reads were held within 20 seconds (the test is broken).
  bool waitUntilHeld(int n) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), [&] { return held >= n; });
  }
  void release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
};

// Holds db's marked reads from now on.
inline void holdReads(HostDatabase& db, HeldReads& reads) {
  HostDatabaseTestAccess::setReadHook(db, [&reads](const Stmt& stmt) { reads.hold(stmt); });
}

}  // namespace testing
}  // namespace quorvel
