// CancellableReads: what a statement driver offers when it can stop a read half-way, for reads
// whose answer nobody may want by the time they end (a search overtaken by the next keystroke).
#pragma once

#include <functional>

#include "store/statement.hpp"

namespace quorvel {

class CancellableReads {
 public:
  using Cancelled = std::function<bool()>;
  virtual ~CancellableReads() = default;
  // Runs the read, stopping it with the driver's error once cancelled() turns true.
  virtual Rows executeCancellable(const Stmt& stmt, const Cancelled& cancelled) = 0;
};

// The read through driver, cancellable where the driver can stop it, else run to its end.
inline Rows executeCancellable(StatementDriver& driver, const Stmt& stmt,
                               const CancellableReads::Cancelled& cancelled) {
  if (auto* reads = dynamic_cast<CancellableReads*>(&driver)) {
    return reads->executeCancellable(stmt, cancelled);
  }
  return driver.execute(stmt);
}

}  // namespace quorvel
