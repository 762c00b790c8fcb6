// The synchronized tables against the migrated schema: exactly the tables that carry change
// capture triggers, in sending order, with every column of each and the key the triggers write.
#include "store/synced_tables.hpp"
#include "store/read_records.hpp"

#include <gtest/gtest.h>

#include <set>

#include "host/testing/temp_database.hpp"
#include "store/migration_runner.hpp"
#include "store/value_codec.hpp"

namespace quorvel {
namespace {

// GoogleTest creates a new fixture object for each test, so each one migrates and reads its own
// temporary database.
class SyncedTables : public ::testing::Test {
 protected:
  testing::TempDatabase temp;
  void SetUp() override { migrate(*temp.db); }

  std::vector<std::string> strings(const std::string& sql, std::vector<Value> params = {}) {
    return readScalars<std::string>(temp.db->execute({sql, std::move(params), Method::All}));
  }
};

TEST_F(SyncedTables, AreTheTablesWithCaptureTriggersWithTheirColumns) {
  // A set, because a table with several capture triggers comes back once per trigger.
  std::set<std::string> triggered;
  for (const std::string& table :
       strings("SELECT tbl_name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'sync\\_%' "
               "ESCAPE '\\'")) {
    triggered.insert(table);
  }
  std::set<std::string> listed;
  for (const SyncedTable& table : syncedTables()) {
    SCOPED_TRACE(std::string(table.name));
    listed.insert(std::string(table.name));
    std::vector<std::string> columns =
        strings("SELECT name FROM pragma_table_info(?) ORDER BY cid", {std::string(table.name)});
    // Comparing vectors checks the order of the columns as well as their names. The views are
    // copied into strings first so that both sides have the same type.
    EXPECT_EQ(columns, std::vector<std::string>(table.columns.begin(), table.columns.end()));
    EXPECT_EQ(table.hasUpdatedAt, table.hasColumn("updated_at"));
    // Catches a misspelled key column in the list, which the compiler cannot see because keys are
    // given as plain text.
    for (std::string_view key : table.keyColumns) EXPECT_TRUE(table.hasColumn(key));
  }
  EXPECT_EQ(syncedTables().size(), 36u);
  // Fails both for a listed table without a capture trigger and for a table with such a trigger
  // that is missing from the list.
  EXPECT_EQ(listed, triggered);
}

// Spot checks of the order: the first and last entries and two parent and child pairs, not every
// reference between tables.
TEST_F(SyncedTables, ComeParentsFirstAndNameTheirRowKeys) {
  EXPECT_EQ(syncedTables().front().name, "organizations");
  EXPECT_LT(syncedTableRank("sales"), syncedTableRank("sale_lines"));
  EXPECT_LT(syncedTableRank("products"), syncedTableRank("stock_movements"));
  EXPECT_EQ(syncedTables().back().name, "audit_logs");
  // The lookup answers nullptr for a name outside the list, and text that merely begins with a
  // listed name does not match either.
  EXPECT_EQ(findSyncedTable("sync_queue"), nullptr);
  EXPECT_EQ(findSyncedTable("sales; DROP TABLE sales"), nullptr);
  EXPECT_THROW(syncedTableRank("device_counters"), std::invalid_argument);

  // Composite keys follow keyColumns: the store comes first for stock_levels but second for
  // user_stores.
  EXPECT_EQ(syncedRowKey(*findSyncedTable("stock_levels"), {"st-1", "p-9"}), "st-1|p-9");
  EXPECT_EQ(syncedRowKey(*findSyncedTable("user_stores"), {"u-1", "st-1"}), "u-1|st-1");
  EXPECT_EQ(syncedRowKey(*findSyncedTable("sales"), {"s-1"}), "s-1");
  // sales has one key column, so two values are refused instead of being joined into "s-1|x".
  EXPECT_THROW(syncedRowKey(*findSyncedTable("sales"), {"s-1", "x"}), std::invalid_argument);
}

}  // namespace
}  // namespace quorvel
