// The migration runner: brings a database's schema up to date at start-up, one atomic batch
// per pending migration, recording each applied tag in __migrations.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/migrations.hpp"
#include "store/statement.hpp"

namespace quorvel {

// Called with the pending tags (in order) before the first of them runs, and only when some
// are pending; the program takes its "pre-migrate-" backup here. Throwing stops the runner
// before any migration runs.
using BeforeMigrate = std::function<void(const std::vector<std::string>& pendingTags)>;

struct MigrateResult {
  std::vector<std::string> applied;    // tags applied by this call, in order
  std::optional<std::string> current;  // tag of the last migration of the list
};

// Applies the program's migrations that the database does not hold yet. A migration whose
// batch fails leaves no trace (not even its __migrations row); the error propagates and the
// migrations applied before it stay applied.
MigrateResult migrate(StatementDriver& driver, const BeforeMigrate& beforeMigrate = {});

// The same over a given migration list and clock (epoch milliseconds for applied_at).
MigrateResult migrate(StatementDriver& driver, const std::vector<Migration>& migrations,
                      const BeforeMigrate& beforeMigrate,
                      const std::function<std::int64_t()>& nowMs);

}  // namespace quorvel
