// The compiled-statement cache: bounded by the memory its statements hold, never by their count;
// every result carries the names of its columns, current after a schema change.
#include "host/database/statement_runner.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

Stmt select(std::string sql) {
  return Stmt{std::move(sql), {}, Method::All};
}

TEST(StatementRunner, CacheStaysWithinItsByteBoundAndNeverKeepsAGiantStatement) {
  Connection db(":memory:");
  StatementRunner runner(db.handle(), 64u << 10, 16u << 10);

  // A statement far over the per-statement bound runs and answers, but is not kept.
  std::string giant = "SELECT length('" + std::string(200u << 10, 'x') + "')";
  Rows rows = runner.run(select(giant));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(runner.cachedStatements(), 0u);
  EXPECT_EQ(runner.cachedBytes(), 0u);

  // Many distinct ordinary statements: the oldest are evicted so the total stays bounded.
  for (int i = 0; i < 2000; ++i) {
    Rows r = runner.run(select("SELECT " + std::to_string(i) + " AS n"));
    ASSERT_EQ(std::get<std::int64_t>(r.at(0).at(0)), i);
    ASSERT_LE(runner.cachedBytes(), 64u << 10);
  }
  EXPECT_GT(runner.cachedStatements(), 10u);
  // A recently used statement is still answered (from the cache or recompiled alike).
  EXPECT_EQ(std::get<std::int64_t>(runner.run(select("SELECT 1999 AS n")).at(0).at(0)), 1999);
}

TEST(StatementRunner, ResultsNameTheirColumnsAsTheSchemaNowHasThem) {
  Connection db(":memory:");
  StatementRunner runner(db.handle());
  runner.run({"CREATE TABLE t (a INTEGER, b TEXT)", {}, Method::Run});
  runner.run({"INSERT INTO t VALUES (1, 'x')", {}, Method::Run});

  const auto names = [&](const char* sql) {
    Rows rows = runner.run(select(sql));
    return rows.columns ? *rows.columns : ColumnNames{"(none)"};
  };
  EXPECT_EQ(names("SELECT b, a AS first, count(*) FROM t"),
            (ColumnNames{"b", "first", "count(*)"}));
  EXPECT_EQ(names("SELECT * FROM t"), (ColumnNames{"a", "b"}));
  // No rows, and a statement without result columns, still answer their names.
  EXPECT_EQ(names("SELECT a FROM t WHERE 0"), ColumnNames{"a"});
  EXPECT_EQ(*runner.run({"UPDATE t SET a = 2", {}, Method::Run}).columns, ColumnNames{});

  // A statement too large to keep names its columns all the same.
  StatementRunner small(db.handle(), 64u << 10, 64);
  EXPECT_EQ(small.run(select("SELECT b AS " + std::string(100, 'x') + " FROM t")).columns->front(),
            std::string(100, 'x'));
  EXPECT_EQ(small.cachedStatements(), 0u);

  // The cached SELECT * is compiled again by the engine once the table changes.
  runner.run({"ALTER TABLE t ADD COLUMN c INTEGER", {}, Method::Run});
  EXPECT_EQ(names("SELECT * FROM t"), (ColumnNames{"a", "b", "c"}));
  runner.run({"ALTER TABLE t RENAME COLUMN a TO z", {}, Method::Run});
  EXPECT_EQ(names("SELECT * FROM t"), (ColumnNames{"z", "b", "c"}));
}

}  // namespace
}  // namespace quorvel
