// Which search of each caller is the latest: a new search takes a turn, and any earlier search
// of the same caller still scanning learns it is superseded and stops, so typing never queues.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace quorvel {

class SearchTurns {
 public:
  class Turn {
   public:
    Turn(std::shared_ptr<const std::atomic<std::uint64_t>> latest, std::uint64_t mine)
        : latest_(std::move(latest)), mine_(mine) {}
    // True once the same caller has started another search.
    bool superseded() const { return latest_->load(std::memory_order_relaxed) != mine_; }

   private:
    std::shared_ptr<const std::atomic<std::uint64_t>> latest_;
    std::uint64_t mine_;
  };

  // A turn for caller's new search (caller: whatever names one screen's typing, e.g. the
  // device and user).
  Turn take(const std::string& caller) {
    std::lock_guard lock(mutex_);
    auto& latest = latest_[caller];
    if (!latest) latest = std::make_shared<std::atomic<std::uint64_t>>(0);
    return Turn(latest, latest->fetch_add(1) + 1);
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<std::atomic<std::uint64_t>>> latest_;
};

}  // namespace quorvel
