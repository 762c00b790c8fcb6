// The background cycle: nothing while the device is not linked, cycles on the timer once it
// is, a failing cycle kept as the last error and retried at the next tick.
#include "host/app/sync_cycle.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "host/testing/temp_database.hpp"
#include "store/migration_runner.hpp"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

TEST(SyncCycle, RunsOnlyWhileLinkedAndKeepsEachFailure) {
  testing::TempDatabase temp;
  migrate(*temp.db);
  Database db(*temp.db);
  SyncEngine engine(db, "0.8.2");
  {
    SyncCycle cycle(engine, 10ms);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(cycle.cycles(), 0);
  }
  // Linked to a service that is not there (port 1 on this machine refuses at once).
  db.executeBatch({{"INSERT INTO sync_state (key, value, updated_at) VALUES ('cloud.config', ?, 0)",
                    {R"({"serverUrl":"http://127.0.0.1:1","deviceToken":"t","linkedAt":1})"},
                    Method::Run},
                   {"INSERT INTO sync_state (key, value, updated_at) VALUES ('device.identity', "
                    "'{\"organizationId\":\"o\",\"storeId\":\"s\",\"deviceId\":\"d\"}', 0)",
                    {},
                    Method::Run}});
  SyncCycle cycle(engine, 10ms);
  for (int i = 0; i < 500 && cycle.cycles() < 3; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_GE(cycle.cycles(), 3);
  SyncStatus status = engine.status();
  ASSERT_TRUE(status.lastError.has_value());
  EXPECT_EQ(status.lastError->code, "OFFLINE");
}

}  // namespace
}  // namespace quorvel
