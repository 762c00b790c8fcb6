// Test support: an engine over another whose next write transaction, once armed, stops at its
// commit until released, so that a test can act while a push is written but not yet committed.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "cloud/sql_engine.hpp"

namespace quorvel::cloud::testing {

class HeldCommitEngine : public SqlEngine {
 public:
  explicit HeldCommitEngine(SqlEngine& inner) : inner_(inner) {}

  // The next write transaction to commit waits there until release().
  void holdNextCommit();
  // Waits until that transaction has reached its commit.
  void waitUntilHeld();
  void release();

  std::unique_ptr<SqlTransaction> begin(Access access) override;
  std::string_view lockRowsClause() const override { return inner_.lockRowsClause(); }
  std::string_view schemaLockStatement() const override { return inner_.schemaLockStatement(); }
  std::string_view transactionNumberQuery() const override {
    return inner_.transactionNumberQuery();
  }
  std::string_view endedBelowQuery() const override { return inner_.endedBelowQuery(); }
  bool looksUpKeyListsOneByOne() const override { return inner_.looksUpKeyListsOneByOne(); }
  std::string_view name() const override { return inner_.name(); }

 private:
  friend class HeldTransaction;
  void atCommit();

  SqlEngine& inner_;
  std::mutex mutex_;
  std::condition_variable changed_;
  enum class State { Idle, Armed, Held, Released } state_ = State::Idle;
};

}  // namespace quorvel::cloud::testing
