// The statements a pull runs are answered from an index in change order, on both engines,
// whether or not PostgreSQL has gathered statistics yet: a pull then costs the same however long
// the business's history grows (the benchmark measures it at a million rows).
#include <gtest/gtest.h>

#include <string>

#include "cloud/cloud_row_queries.hpp"
#include "cloud/testing/running_cloud.hpp"

namespace quorvel::cloud {
namespace {

using namespace testing;

template <typename Engine>
class CloudPullPlans : public ::testing::Test {
 protected:
  CloudPullPlans() {
    store.createSchema();
    // One long history and a short one beside it, as a business among others.
    for (const auto& [org, rows] : {std::pair{"big", 20000}, std::pair{"small", 500}}) {
      auto tx = engine->begin(Access::Write);
      tx->query(
          "WITH RECURSIVE g (n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
          "INSERT INTO cloud_rows (organization_id, tbl, pk, tx, seq, created_tx, created_seq, "
          "deleted, updated_at, origin, content) SELECT ?, 'products', 'p-' || n, n, 1, n, 1, 0, "
          "1, 'till', '{}' FROM g",
          {std::int64_t{rows}, std::string(org)});
      tx->commit();
    }
  }

  // The plan of a statement with these values, one line per step.
  std::string plan(const char* sql, const std::vector<SqlValue>& values) {
    const bool postgres = engine->name() == "postgresql";
    auto tx = engine->begin(Access::Read);
    std::string text;
    for (const SqlRow& row :
         tx->query(std::string(postgres ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + sql, values)) {
      text += textAt(row, postgres ? 0 : 3) + "\n";
    }
    return text;
  }

  void expectIndexInOrder(const std::string& plan, const char* index) {
    EXPECT_NE(plan.find(index), std::string::npos) << plan;
    for (const char* slow : {"Seq Scan", "Sort", "Bitmap", "SCAN cloud_rows", "TEMP B-TREE"}) {
      EXPECT_EQ(plan.find(slow), std::string::npos) << plan;
    }
  }

  void expectPullsUseTheirIndexes() {
    expectIndexInOrder(plan(queries::kChangesAfter,
                            {std::string("big"), std::int64_t{10000}, std::int64_t{1},
                             std::int64_t{30000}, std::string("reader"), std::int64_t{1001}}),
                       "cloud_rows_change_uq");
    expectIndexInOrder(
        plan(queries::kWalkTable,
             {std::string("big"), std::string("products"), std::int64_t{10000}, std::int64_t{1},
              std::int64_t{30000}, std::string("reader"), std::int64_t{1001}}),
        "cloud_rows_walk_idx");
    expectIndexInOrder(plan(queries::kChangesFrom,
                            {std::string("big"), std::int64_t{19000}, std::string("reader")}),
                       "cloud_rows_change_uq");
  }

  Engine factory;
  std::unique_ptr<SqlEngine> engine = factory.make();
  CloudStore store{*engine};
};
TYPED_TEST_SUITE(CloudPullPlans, CloudEngines, EngineNames);

TYPED_TEST(CloudPullPlans, FollowTheChangeOrderIndexesBeforeAndAfterStatistics) {
  this->expectPullsUseTheirIndexes();
  auto tx = this->engine->begin(Access::Write);
  tx->query("ANALYZE");
  tx->commit();
  this->expectPullsUseTheirIndexes();
}

}  // namespace
}  // namespace quorvel::cloud
