// Pushes at the same time, on both engines: a push committed late is never passed by a pulling
// till, and does not hold up the business's other pushes where the engine lets writers run side
// by side; pushes of the same rows at once are decided against each other's versions, keep the
// newest one and one stock movement.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <set>
#include <thread>

#include "cloud/testing/held_commit_engine.hpp"
#include "cloud/testing/protocol_fixture.hpp"

namespace quorvel::cloud {
namespace {

using nlohmann::json;
using namespace testing;
using namespace std::chrono_literals;

ServiceLimits shortPullWait() {
  ServiceLimits limits;
  limits.pullWaitForRunningPushes = 50ms;
  return limits;
}

template <typename Engine>
class CloudConcurrency : public CloudTest<Engine> {
 protected:
  CloudConcurrency() : CloudTest<Engine>(shortPullWait()) {}

  bool writersRunSideBySide() const {
    return !this->cloud.engine->transactionNumberQuery().empty();
  }

  // Waits until a statement of another transaction waits for a row lock (where writers run
  // side by side; elsewhere the other writer waits for the whole transaction anyway).
  void waitUntilAWriterWaitsForARow() {
    if (!writersRunSideBySide()) return;
    for (int i = 0; i < 2000; ++i) {
      auto tx = this->cloud.engine->begin(Access::Read);
      if (!tx->query("SELECT 1 FROM pg_stat_activity WHERE wait_event_type = 'Lock'").empty()) {
        return;
      }
      std::this_thread::sleep_for(5ms);
    }
    ADD_FAILURE() << "the second push never waited for the first";
  }
};
TYPED_TEST_SUITE(CloudConcurrency, CloudEngines, EngineNames);

json products(const std::string& prefix, int n) {
  json rows = json::array();
  for (int i = 0; i < n; ++i) {
    rows.push_back(wireRow(product("org-1", prefix + std::to_string(i), 1)));
  }
  return rows;
}

std::set<std::string> keysIn(const std::vector<json>& rows) {
  std::set<std::string> keys;
  for (const json& row : rows) keys.insert(row["pk"].get<std::string>());
  return keys;
}

TYPED_TEST(CloudConcurrency, APushCommittedLateIsNeverPassedByAPullingTill) {
  this->linkedBusiness("org-1");
  const std::string other = this->registerTill("org-1", "org-1-till-2");
  const std::string reader = this->registerTill("org-1", "org-1-reader");
  const Pulled before = this->pullAll(reader);

  // Till 1's push is written and stops at its commit.
  HeldCommitEngine held(*this->cloud.engine);
  CloudStore heldStore(held);
  const std::vector<WireRow> late = readPushRows({{"rows", products("late-", 20)}}, "org-1", 100);
  held.holdNextCommit();
  auto latePush =
      std::async(std::launch::async, [&] { return heldStore.push("org-1", "org-1-till-1", late); });
  held.waitUntilHeld();

  // Till 2 pushes meanwhile, and the reader pulls while till 1's push is still open.
  auto otherPush = std::async(std::launch::async,
                              [&] { return this->client().push(other, products("on-", 20)); });
  if (this->writersRunSideBySide()) {
    EXPECT_EQ(otherPush.wait_for(30s), std::future_status::ready)
        << "a push waited for another push of its business";
  }
  const Pulled during = this->pullAll(reader, before.cursor);
  EXPECT_FALSE(keysIn(during.rows).contains("late-0"));
  held.release();
  EXPECT_EQ(latePush.get().accepted, 20);
  EXPECT_EQ(otherPush.get().status, 200);

  // Whatever the reader saw before, its cursor never moved past till 1's rows.
  std::set<std::string> seen = keysIn(during.rows);
  seen.merge(keysIn(this->pullAll(reader, during.cursor).rows));
  std::set<std::string> expected = keysIn(products("late-", 20));
  expected.merge(keysIn(products("on-", 20)));
  EXPECT_EQ(seen, expected);
}

TYPED_TEST(CloudConcurrency, RowsCommittedLateByManyPushesAtOnceAreNeverSkipped) {
  const std::string writer = this->linkedBusiness("org-1");
  const std::string reader = this->registerTill("org-1", "org-1-reader");
  constexpr int kWriters = 6, kPushes = 15, kRows = 10;

  std::set<std::string> seen;
  std::string cursor = "0";
  auto pullOnce = [&] {
    Answer a = this->client().pull(reader, cursor, 7);
    EXPECT_EQ(a.status, 200);
    if (a.status != 200) return false;
    for (const auto& row : a.body["rows"]) seen.insert(row["pk"].get<std::string>());
    cursor = a.body["cursor"].get<std::string>();
    return a.body["more"].get<bool>();
  };

  std::atomic<int> running = kWriters;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      for (int p = 0; p < kPushes; ++p) {
        std::string prefix = "p-" + std::to_string(w) + "-" + std::to_string(p) + "-";
        EXPECT_EQ(this->client().push(writer, products(prefix, kRows)).status, 200);
      }
      --running;
    });
  }
  while (running > 0) pullOnce();
  for (std::thread& t : writers) t.join();
  while (pullOnce()) {
  }

  std::size_t pushed = 0;
  for (const std::string& pk : seen) pushed += pk.starts_with("p-") ? 1 : 0;
  EXPECT_EQ(pushed, static_cast<std::size_t>(kWriters * kPushes * kRows));
}

TYPED_TEST(CloudConcurrency, AnOlderVersionPushedWhileANewerOneCommitsIsRefused) {
  const std::string till1 = this->linkedBusiness("org-1");
  const std::string till2 = this->registerTill("org-1", "org-1-till-2");
  ASSERT_EQ(this->client().push(till1, {wireRow(product("org-1", "p-old", 10))}).status, 200);

  // Till 1's rows are written and wait at their commit while till 2 pushes the same rows.
  auto race = [&](const json& newer, const json& older) {
    HeldCommitEngine held(*this->cloud.engine);
    CloudStore heldStore(held);
    const std::vector<WireRow> rows = readPushRows({{"rows", newer}}, "org-1", 10);
    held.holdNextCommit();
    auto first = std::async(std::launch::async,
                            [&] { return heldStore.push("org-1", "org-1-till-1", rows); });
    held.waitUntilHeld();
    auto second = std::async(std::launch::async, [&] { return this->client().push(till2, older); });
    this->waitUntilAWriterWaitsForARow();
    held.release();
    EXPECT_EQ(first.get().accepted, static_cast<std::int64_t>(newer.size()));
    return second.get();
  };
  // The second push is decided against the first one's versions, not the ones before it: for a
  // row stored before, and for rows that neither push found stored.
  const json newerStored = json::array({wireRow(product("org-1", "p-old", 50, "Newer"))});
  Answer stored = race(newerStored, json::array({wireRow(product("org-1", "p-old", 40, "Older"))}));
  EXPECT_EQ(stored.body["accepted"], 0);
  EXPECT_EQ(stored.body["rejected"], newerStored);
  const json newerNew = {wireRow(product("org-1", "p-new", 50, "Newer")),
                         wireRow(movement("org-1", "st-1", "m-1", -1000))};
  Answer fresh = race(newerNew, {wireRow(product("org-1", "p-new", 40, "Older")),
                                 wireRow(movement("org-1", "st-1", "m-1", -7000))});
  EXPECT_EQ(fresh.body["accepted"], 1);  // the movement, already stored: taken without a change
  EXPECT_EQ(fresh.body["rejected"], json::array({newerNew[0]}));

  const std::string reader = this->registerTill("org-1", "org-1-reader");
  std::map<std::string, json> pulled;
  for (const json& row : this->pullAll(reader).rows) pulled[row["pk"]] = row;
  EXPECT_EQ(pulled["p-old"], newerStored[0]);
  EXPECT_EQ(pulled["p-new"], newerNew[0]);
  EXPECT_EQ(pulled["m-1"], newerNew[1]);
}

TYPED_TEST(CloudConcurrency, PushesOfTheSameRowsAtOnceKeepTheNewestVersionAndOneMovement) {
  this->linkedBusiness("org-1");
  constexpr int kTills = 5, kRounds = 3, kProducts = 30;
  std::vector<std::string> tokens;
  for (int t = 0; t < kTills; ++t) {
    tokens.push_back(this->registerTill("org-1", "org-1-pusher-" + std::to_string(t)));
  }
  // Every till sends every product in every round, each with an updated_at of its own.
  auto stamp = [](int till, int round, int i) { return 1 + (till * 7 + round * 13 + i * 5) % 40; };
  std::map<std::string, std::int64_t> newest;
  for (int t = 0; t < kTills; ++t) {
    for (int r = 0; r < kRounds; ++r) {
      for (int i = 0; i < kProducts; ++i) {
        auto& n = newest["p-" + std::to_string(i)];
        n = std::max<std::int64_t>(n, stamp(t, r, i));
      }
    }
  }

  std::vector<std::thread> tills;
  for (int t = 0; t < kTills; ++t) {
    tills.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r) {
        json rows = json::array();
        for (int i = 0; i < kProducts; ++i) {
          rows.push_back(wireRow(product("org-1", "p-" + std::to_string(i), stamp(t, r, i),
                                         "till " + std::to_string(t))));
        }
        rows.push_back(wireRow(movement("org-1", "st-1", "m-1", -1000 * (t + 1))));
        Answer a = this->client().push(tokens[t], rows);
        EXPECT_EQ(a.status, 200) << a.body.dump();
        if (a.status == 200) {
          EXPECT_EQ(a.body["accepted"].get<std::size_t>() + a.body["rejected"].size(), rows.size());
        }
      }
    });
  }
  for (std::thread& t : tills) t.join();

  const std::string reader = this->registerTill("org-1", "org-1-reader");
  std::map<std::string, std::int64_t> stored;
  int movements = 0;
  for (const json& row : this->pullAll(reader).rows) {
    if (row["t"] == "products") stored[row["pk"]] = row["d"]["updated_at"];
    if (row["t"] == "stock_movements") ++movements;
  }
  EXPECT_EQ(stored, newest);
  EXPECT_EQ(movements, 1);
}

TYPED_TEST(CloudConcurrency, ChangesAfterARestoreIntoANewClusterComeAfterTheRestoredOnes) {
  if (!this->writersRunSideBySide()) {
    GTEST_SKIP() << "transactions are numbered by a counter restored with the data";
  }
  this->linkedBusiness("org-1");
  // The database as restored from a cluster whose transaction ids had gone far beyond this
  // one's: its rows and its last start carry numbers this cluster has not reached.
  constexpr std::int64_t kFar = 1'000'000'000;
  {
    auto tx = this->cloud.engine->begin(Access::Write);
    tx->query(
        "INSERT INTO cloud_rows (organization_id, tbl, pk, tx, seq, created_tx, created_seq, "
        "deleted, updated_at, origin, content) VALUES ('org-1', 'products', 'p-restored', ?, 1, "
        "?, 1, 0, 1, 'till', ?)",
        {kFar + 5, kFar + 5, wireRow(product("org-1", "p-restored", 1))["d"].dump()});
    tx->query("UPDATE cloud_numbering SET started_at = ?", {kFar});
    tx->commit();
  }
  // A till that had received everything up to the restored row keeps its cursor.
  const PullCursor cursor = PullCursor::changes({kFar + 5, 1});

  CloudStore restarted(*this->cloud.engine);
  restarted.createSchema();
  ASSERT_EQ(restarted
                .push("org-1", "org-1-till-1",
                      readPushRows({{"rows", products("after-", 2)}}, "org-1", 10))
                .accepted,
            2);
  PullPage page = restarted.pull("org-1", "org-1-reader", cursor, 100, 1u << 20);
  std::vector<json> rows;
  for (const std::string& text : page.rows) rows.push_back(json::parse(text));
  EXPECT_EQ(keysIn(rows), (std::set<std::string>{"after-0", "after-1"}));
}

}  // namespace
}  // namespace quorvel::cloud
