// Test support: a driver that runs a hook once just before the next batch, to stage a write
// (another till's, a closing) that lands between an operation's reads and its batch.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "store/statement.hpp"

namespace quorvel::testing {

class InterposingDriver : public StatementDriver {
 public:
  explicit InterposingDriver(StatementDriver& inner) : inner_(inner) {}
  std::function<void()> beforeNextBatch;
  Rows execute(const Stmt& stmt) override { return inner_.execute(stmt); }
  Rows readForWrite(const Stmt& stmt) override { return inner_.readForWrite(stmt); }
  std::vector<Rows> executeBatch(const std::vector<Stmt>& stmts) override {
    if (auto hook = std::exchange(beforeNextBatch, nullptr)) hook();
    return inner_.executeBatch(stmts);
  }

 private:
  StatementDriver& inner_;
};

}  // namespace quorvel::testing
