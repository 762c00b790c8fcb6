// A fixed set of threads running queued tasks in order of arrival. The channel runs request
// bodies on such pools, never on its event thread, so a slow task never stalls other clients.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorvel {

class WorkPool {
 public:
  explicit WorkPool(std::size_t threads);
  // Runs every task already queued, then joins the threads.
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  // Queues the task; a task must not throw (the channel catches inside it).
  void submit(std::function<void()> task);

  // Waits until no task is queued or running.
  void drain();

  // Tasks queued or running right now.
  std::size_t pending() const;

 private:
  void work();
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  std::size_t running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace quorvel
