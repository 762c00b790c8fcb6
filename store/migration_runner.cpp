// Applying pending migrations, each with its bookkeeping row in the same batch.
#include "store/migration_runner.hpp"

#include <chrono>
#include <set>

#include "store/read_records.hpp"

namespace quorvel {
namespace {

// Compares the listed migrations with the tags stored in __migrations and applies those that are
// absent, in list order. The short overload passes the compiled-in list and this clock to the full
// one, which does the work. Each pending migration is sent as one batch that ends with its own
// bookkeeping row.
std::int64_t systemNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

MigrateResult migrate(StatementDriver& driver, const BeforeMigrate& beforeMigrate) {
  return migrate(driver, schemaMigrations(), beforeMigrate, systemNowMs);
}

MigrateResult migrate(StatementDriver& driver, const std::vector<Migration>& migrations,
                      const BeforeMigrate& beforeMigrate,
                      const std::function<std::int64_t()>& nowMs) {
  driver.execute(
      {"CREATE TABLE IF NOT EXISTS __migrations (tag TEXT PRIMARY KEY, applied_at INTEGER NOT "
       "NULL)",
       {},
       Method::Run});
  std::set<std::string> applied;
  for (std::string& tag : readScalars<std::string>(
           driver.execute({"SELECT tag FROM __migrations", {}, Method::All}))) {
    applied.insert(std::move(tag));
  }

  std::vector<const Migration*> pending;
  std::vector<std::string> pendingTags;
  for (const auto& migration : migrations) {
    // Only the tag is compared, so changed statements under a recorded tag do not run again.
    if (applied.count(migration.tag)) continue;
    pending.push_back(&migration);
    pendingTags.push_back(migration.tag);
  }
  if (!pending.empty() && beforeMigrate) beforeMigrate(pendingTags);

  for (const Migration* migration : pending) {
    std::vector<Stmt> batch;
    batch.reserve(migration->statements.size() + 1);
    for (const auto& sql : migration->statements) batch.push_back({sql, {}, Method::Run});
    // Going last in the batch, the row is written only with the statements it vouches for.
    batch.push_back({"INSERT INTO __migrations (tag, applied_at) VALUES (?, ?)",
                     {migration->tag, nowMs()},
                     Method::Run});
    driver.executeBatch(batch);
  }

  MigrateResult result;
  // A throwing batch skips this line, so the moved tags are exactly those applied.
  result.applied = std::move(pendingTags);
  if (!migrations.empty()) result.current = migrations.back().tag;
  return result;
}

}  // namespace quorvel
