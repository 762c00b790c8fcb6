// A fixed set of database connections shared by request threads: a caller waits for an idle one
// and gives it back when its transaction ends. A connection found unusable is made again.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace quorvel::cloud {

template <typename Connection>
class ConnectionPool {
 public:
  using Make = std::function<std::unique_ptr<Connection>()>;
  using Usable = std::function<bool(const Connection&)>;

  // Opens `size` connections (at least one) at once; what `make` throws passes on.
  ConnectionPool(std::size_t size, Make make, Usable usable = {})
      : make_(std::move(make)), usable_(std::move(usable)) {
    for (std::size_t i = 0; i < std::max<std::size_t>(size, 1); ++i) {
      owned_.push_back(make_());
      idle_.push_back(owned_.back().get());
    }
  }

  // Waits for an idle connection. One that is no longer usable (a server restarted) is made
  // again first; when that fails, the connection goes back to the pool and the failure passes on.
  Connection* acquire() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return !idle_.empty(); });
    Connection* connection = idle_.back();
    idle_.pop_back();
    if (!usable_ || usable_(*connection)) return connection;
    lock.unlock();
    std::unique_ptr<Connection> fresh;
    try {
      fresh = make_();
    } catch (...) {
      release(connection);
      throw;
    }
    lock.lock();
    for (auto& owned : owned_) {
      if (owned.get() == connection) {
        owned = std::move(fresh);
        return owned.get();
      }
    }
    throw std::logic_error("a connection that is not the pool's");
  }

  void release(Connection* connection) {
    {
      std::lock_guard lock(mutex_);
      idle_.push_back(connection);
    }
    freed_.notify_one();
  }

 private:
  Make make_;
  Usable usable_;
  std::vector<std::unique_ptr<Connection>> owned_;
  std::vector<Connection*> idle_;
  std::mutex mutex_;
  std::condition_variable freed_;
};

}  // namespace quorvel::cloud
