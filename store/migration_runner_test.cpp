// The migration runner: the schema a fresh database gets, re-runs, the before-migrate hook,
// failed migrations and upgrading a database that holds rows.
#include "store/migration_runner.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "host/testing/temp_database.hpp"
#include "store/read_records.hpp"

namespace quorvel {
namespace {

using testing::TempDatabase;

// Runs the migration runner against temporary databases and checks what it leaves behind, reading
// sqlite_master for the schema and __migrations for the bookkeeping. The helpers below turn both
// into text or a single number that a test can compare. Tests that look at applied_at pass a fixed
// clock, and tests of partial or failing upgrades pass their own migration list instead of the
// compiled-in one. This list of tags is the expected application order, so a new migration has to
// be added here as well.
const std::vector<std::string> kAllTags = {
    "0000_init",        "0001_store_management", "0002_sync",          "0003_variants",
    "0004_promotions",  "0005_loyalty",          "0006_stock",         "0007_catalog_indexes",
    "0007_sync_stamps", "0008_partners",         "0009_report_figures"};

// One row of sqlite_master, with its fields in the order of the SELECT in schemaDump. The sql
// field is optional because SQLite stores NULL there for indexes it makes itself, such as the one
// behind the TEXT PRIMARY KEY of __migrations.
struct SchemaObject {
  static constexpr std::string_view kName = "SchemaObject";
  std::string type;
  std::string name;
  std::string tblName;
  std::optional<std::string> sql;
  static constexpr auto fields() {
    return std::tuple{field("type", &SchemaObject::type), field("name", &SchemaObject::name),
                      field("tblName", &SchemaObject::tblName), field("sql", &SchemaObject::sql)};
  }
};

// The whole schema as text: every object of sqlite_master with its stored SQL.
std::string schemaDump(StatementDriver& db) {
  std::ostringstream out;
  // The ORDER BY makes the text independent of creation order; without it, reordering statements
  // would change the dump even when the schema stayed the same.
  for (const SchemaObject& o :
       readRecords<SchemaObject>(db.execute({"SELECT type, name, tbl_name, sql FROM sqlite_master "
                                             "ORDER BY tbl_name, type, name",
                                             {},
                                             Method::All}))) {
    out << "-- " << o.type << ' ' << o.name << " ON " << o.tblName << '\n'
        << o.sql.value_or("(no sql)") << "\n\n";
  }
  return out.str();
}

// Meant for count(*) queries, which give one row even when nothing matches; value() throws if
// there is no scalar to read.
std::int64_t countOf(StatementDriver& db, const std::string& sql) {
  return readScalar<std::int64_t>(db.execute({sql, {}, Method::Get})).value();
}

void run(StatementDriver& db, const std::string& sql, std::vector<Value> params = {}) {
  db.execute({sql, std::move(params), Method::Run});
}

// The value is recognisable in applied_at, so a count filtered on it shows which rows this clock
// stamped.
std::int64_t fixedClock() {
  return 1700000000000;
}

TEST(Migrations, EachTagHasItsStatementCountInOrder) {
  const std::vector<std::pair<std::string, std::size_t>> expected = {
      {"0000_init", 53},     {"0001_store_management", 20}, {"0002_sync", 86},
      {"0003_variants", 9},  {"0004_promotions", 8},        {"0005_loyalty", 6},
      {"0006_stock", 24},    {"0007_catalog_indexes", 12},  {"0007_sync_stamps", 15},
      {"0008_partners", 19}, {"0009_report_figures", 20}};
  const auto& migrations = schemaMigrations();
  // An assertion rather than an expectation, because the loop indexes migrations by the positions
  // of expected and would read past the end of a shorter list.
  ASSERT_EQ(migrations.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    EXPECT_EQ(migrations[i].tag, expected[i].first);
    EXPECT_EQ(migrations[i].statements.size(), expected[i].second);
    for (const auto& sql : migrations[i].statements) EXPECT_EQ(sql.back(), ';') << sql;
  }
  // The stored trigger text drops IF NOT EXISTS, so the statement itself is checked here.
  const auto& sync = migrations[2].statements;
  // Index 2 is 0002_sync. The search is for an exact string, so a change of spacing in the
  // migration text also fails here.
  EXPECT_NE(std::find(sync.begin(), sync.end(),
                      "CREATE TRIGGER IF NOT EXISTS sync_sales_ins AFTER INSERT ON sales WHEN "
                      "EXISTS (SELECT 1 FROM sync_state WHERE key = 'cloud.config') AND NOT "
                      "EXISTS (SELECT 1 FROM sync_state WHERE key = 'sync.applying') BEGIN INSERT "
                      "INTO sync_changes (tbl, pk, op) VALUES ('sales', NEW.id, 'U'); END;"),
            sync.end());
}

TEST(Migrations, SplitStatementsCutsOnlyAtBreakLines) {
  // The trigger body holds semicolons of its own yet stays one statement, since only break lines
  // cut. The blank lines and indent around it are trimmed, and the empty piece after the last
  // break is dropped.
  EXPECT_EQ(splitStatements("CREATE TABLE a (x);\n-- statement-break\n\n  CREATE TRIGGER t "
                            "AFTER INSERT ON a BEGIN SELECT 1; END;\n-- statement-break\n"),
            (std::vector<std::string>{"CREATE TABLE a (x);",
                                      "CREATE TRIGGER t AFTER INSERT ON a BEGIN SELECT 1; END;"}));
  EXPECT_TRUE(splitStatements(" \n-- statement-break\n").empty());
}

// The golden file was checked by reading it against the table, index and trigger
// definitions; a change to the schema must show up as a reviewed change of that file.
TEST(MigrationRunner, FreshDatabaseGetsExactlyTheGoldenSchema) {
  TempDatabase temp;
  auto result = migrate(*temp.db, schemaMigrations(), {}, fixedClock);
  EXPECT_EQ(result.applied, kAllTags);
  EXPECT_EQ(result.current, "0009_report_figures");

  // The dump filters nothing out, so the golden text also covers the runner's own __migrations
  // table.
  std::string actual = schemaDump(*temp.db);
  std::ifstream in(QUORVEL_STORE_TESTDATA "/schema.golden");
  ASSERT_TRUE(in) << "missing store/testdata/schema.golden";
  std::stringstream golden;
  golden << in.rdbuf();
  if (actual != golden.str()) {
    // The full dump goes to a file so that it can be compared with the golden one, or replace it
    // after an intended schema change.
    const char* path = QUORVEL_STORE_TEST_OUTPUT "/schema.golden.actual";
    std::ofstream(path) << actual;
    FAIL() << "schema differs from store/testdata/schema.golden; the actual schema is in " << path;
  }

  EXPECT_EQ(countOf(*temp.db, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"), 139);
  // One row for each of the 11 tags, all stamped by the injected clock.
  EXPECT_EQ(countOf(*temp.db, "SELECT count(*) FROM __migrations WHERE applied_at = 1700000000000"),
            11);
}

TEST(MigrationRunner, SecondRunChangesNothingAndCallsNoHook) {
  TempDatabase temp;
  migrate(*temp.db, schemaMigrations(), {}, fixedClock);
  std::string before = schemaDump(*temp.db);
  int hookCalls = 0;
  // This run's clock returns 1, so a bookkeeping row written again would carry applied_at 1 and
  // the count at the end would fall below 11.
  auto again = migrate(
      *temp.db, schemaMigrations(), [&](const auto&) { ++hookCalls; }, [] { return 1; });
  EXPECT_TRUE(again.applied.empty());
  EXPECT_EQ(again.current, "0009_report_figures");
  EXPECT_EQ(hookCalls, 0);
  EXPECT_EQ(schemaDump(*temp.db), before);
  EXPECT_EQ(countOf(*temp.db, "SELECT count(*) FROM __migrations WHERE applied_at = 1700000000000"),
            11);
}

TEST(MigrationRunner, HookGetsThePendingTagsOnceBeforeTheFirstMigration) {
  TempDatabase temp;
  std::vector<std::vector<std::string>> calls;
  // Starts at -1, a number no count can give, so a hook that never ran cannot pass for one that
  // saw an empty database.
  std::int64_t tablesAtHook = -1;
  migrate(*temp.db, [&](const std::vector<std::string>& pending) {
    calls.push_back(pending);
    tablesAtHook = countOf(*temp.db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'");
  });
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], kAllTags);
  // The runner creates its table before it calls the hook, which is why the count is 1 and not 0.
  EXPECT_EQ(tablesAtHook, 1);  // only __migrations

  // A database at 0000_init: the hook sees the later tags, in order.
  TempDatabase partial;
  const auto& all = schemaMigrations();
  // A list holding only the first migration leaves the database as an early install would have it,
  // with ten tags still pending.
  migrate(*partial.db, {all[0]}, {}, fixedClock);
  calls.clear();
  auto result = migrate(*partial.db, [&](const auto& pending) { calls.push_back(pending); });
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::vector<std::string>(kAllTags.begin() + 1, kAllTags.end()));
  EXPECT_EQ(result.applied, calls[0]);
}

TEST(MigrationRunner, FailingHookStopsBeforeAnyMigration) {
  TempDatabase temp;
  EXPECT_THROW(migrate(*temp.db, [](const auto&) { throw std::runtime_error("backup failed"); }),
               std::runtime_error);
  // Filters on tbl_name and not name, because the automatic index of __migrations has a name of
  // its own but the same tbl_name.
  EXPECT_EQ(
      countOf(*temp.db, "SELECT count(*) FROM sqlite_master WHERE tbl_name <> '__migrations'"), 0);
  EXPECT_EQ(countOf(*temp.db, "SELECT count(*) FROM __migrations"), 0);
}

TEST(MigrationRunner, FailedMigrationLeavesNoTraceAndIsRetriedNextTime) {
  TempDatabase temp;
  // The second migration fails at its third statement, after b and b_x have been created in the
  // same batch, so the test can tell a rollback from a batch that never started.
  std::vector<Migration> list = {{"0000_a", {"CREATE TABLE a (x integer);"}},
                                 {"0001_b",
                                  {"CREATE TABLE b (x integer);", "CREATE INDEX b_x ON b (x);",
                                   "CREATE INDEX broken ON missing_table (x);"}},
                                 {"0002_c", {"CREATE TABLE c (x integer);"}}};
  EXPECT_THROW(migrate(*temp.db, list, {}, fixedClock), std::exception);
  EXPECT_EQ(countOf(*temp.db, "SELECT count(*) FROM sqlite_master WHERE name = 'a'"), 1);
  // b and b_x are gone through the rollback; c is absent because the runner stops at the first
  // failing batch.
  EXPECT_EQ(countOf(*temp.db,
                    "SELECT count(*) FROM sqlite_master WHERE name IN ('b', 'b_x', "
                    "'c')"),
            0);
  EXPECT_EQ(temp.db->execute({"SELECT tag FROM __migrations", {}, Method::All}),
            (Rows{{Value(std::string("0000_a"))}}));

  // Table a exists from the first run, so this index can be made. The retry also repeats CREATE
  // TABLE b, which would fail if the earlier attempt had left b behind.
  list[1].statements.back() = "CREATE INDEX fixed ON a (x);";
  std::vector<std::string> pending;
  auto result = migrate(
      *temp.db, list, [&](const auto& tags) { pending = tags; }, fixedClock);
  EXPECT_EQ(pending, (std::vector<std::string>{"0001_b", "0002_c"}));
  EXPECT_EQ(result.applied, pending);
  EXPECT_EQ(countOf(*temp.db, "SELECT count(*) FROM __migrations"), 3);
}

TEST(MigrationRunner, UnknownTagsAreIgnoredAndAnEmptyListHasNoCurrent) {
  TempDatabase temp;
  // Even an empty list creates __migrations, and the insert below relies on that.
  auto empty = migrate(*temp.db, {}, {}, fixedClock);
  EXPECT_TRUE(empty.applied.empty());
  EXPECT_FALSE(empty.current);
  run(*temp.db, "INSERT INTO __migrations (tag, applied_at) VALUES ('9999_future', 1)");
  auto result = migrate(*temp.db, schemaMigrations(), {}, fixedClock);
  // The stored 9999_future matches no listed tag, so it neither hides a pending migration nor
  // stops the run.
  EXPECT_EQ(result.applied, kAllTags);
}

TEST(MigrationRunner, UpgradeKeepsRowsAndFillsAddedColumnsFromDefaults) {
  TempDatabase temp;
  const auto& all = schemaMigrations();
  // Only the first migration is applied, so the rows below are written under the oldest schema and
  // then live through all the later ones.
  migrate(*temp.db, {all[0]}, {}, fixedClock);
  run(*temp.db,
      "INSERT INTO customers (id, organization_id, name, phone, created_at, updated_at) "
      "VALUES ('c1', 'o1', 'Amine', '0550', 1, 2)");
  run(*temp.db,
      "INSERT INTO stock_levels (organization_id, store_id, product_id, quantity, updated_at) "
      "VALUES ('o1', 's1', 'p1', 5000, 3)");
  migrate(*temp.db, {});

  // The insert named none of tax_id, credit_limit, active and note, so their values come from
  // column defaults: null, 0, 1 and null. The name and phone must come back as written.
  EXPECT_EQ(temp.db->execute({"SELECT name, phone, tax_id, credit_limit, active, note FROM "
                              "customers WHERE id = 'c1'",
                              {},
                              Method::Get}),
            (Rows{{Value(std::string("Amine")), Value(std::string("0550")), Value(),
                   Value(std::int64_t{0}), Value(std::int64_t{1}), Value()}}));
  // The quantity of 5000 survives, while average_cost, which the insert did not give, reads 0 and
  // not null.
  EXPECT_EQ(temp.db->execute({"SELECT quantity, average_cost FROM stock_levels", {}, Method::Get}),
            (Rows{{Value(std::int64_t{5000}), Value(std::int64_t{0})}}));
}

}  // namespace
}  // namespace quorvel
