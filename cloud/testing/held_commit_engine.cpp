// The held transaction forwards every statement and stops only in commit().
#include "cloud/testing/held_commit_engine.hpp"

namespace quorvel::cloud::testing {

// Stops one write transaction at its commit while a test acts from another thread. begin() wraps
// write transactions and hands out reads bare; commit() passes through atCommit() before the inner
// commit. The state goes Idle, Armed, Held, Released and back to Idle under one mutex.
class HeldTransaction : public SqlTransaction {
 public:
  HeldTransaction(HeldCommitEngine& engine, std::unique_ptr<SqlTransaction> inner)
      : engine_(engine), inner_(std::move(inner)) {}
  SqlRows query(std::string_view sql, const std::vector<SqlValue>& params) override {
    return inner_->query(sql, params);
  }
  void commit() override {
    engine_.atCommit();
    inner_->commit();
  }

 private:
  HeldCommitEngine& engine_;
  std::unique_ptr<SqlTransaction> inner_;
};

void HeldCommitEngine::holdNextCommit() {
  std::lock_guard lock(mutex_);
  state_ = State::Armed;
}

void HeldCommitEngine::waitUntilHeld() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return state_ == State::Held; });
}

void HeldCommitEngine::release() {
  {
    std::lock_guard lock(mutex_);
    // Call this after waitUntilHeld(): released while still Armed, the next commit would not stop.
    state_ = State::Released;
  }
  changed_.notify_all();
}

void HeldCommitEngine::atCommit() {
  std::unique_lock lock(mutex_);
  // Other commits pass straight through, even while one is held.
  if (state_ != State::Armed) return;
  state_ = State::Held;
  changed_.notify_all();
  changed_.wait(lock, [this] { return state_ == State::Released; });
  state_ = State::Idle;
}

std::unique_ptr<SqlTransaction> HeldCommitEngine::begin(Access access) {
  auto inner = inner_.begin(access);
  if (access == Access::Read) return inner;
  return std::make_unique<HeldTransaction>(*this, std::move(inner));
}

}  // namespace quorvel::cloud::testing
