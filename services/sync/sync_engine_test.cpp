// The sync engine against the real cloud service: linking uploads the business, a joining
// device receives it, and the merge rules hold when versions cross on the way.
#include "services/sync/sync_engine.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "core/domain_error.hpp"
#include "services/sync/testing/sync_fixture.hpp"
#include "store/record_codec.hpp"

namespace quorvel {
namespace {

using testing::CloudProcess;
using testing::JoiningTill;
using testing::LinkedTill;

// When the query yields no value the result is an empty string, so a missing row shows up as a
// failed comparison.
std::string text(Database& db, const std::string& sql, std::vector<Value> params = {}) {
  return db.scalar<std::string>({sql, std::move(params), Method::Get}).value_or("");
}
// No value reads as -1, which can't be mistaken for a count of 0.
std::int64_t number(Database& db, const std::string& sql, std::vector<Value> params = {}) {
  return db.scalar<std::int64_t>({sql, std::move(params), Method::Get}).value_or(-1);
}
std::string nameOf(Database& db, const std::string& productId) {
  return text(db, "SELECT name FROM products WHERE id = ?", {productId});
}
// Writes straight to the table so that a test picks the updated_at that the merge compares. The
// stamp is not always stored as given: one below the row's present stamp is raised, as the last
// test here shows.
void rename(Database& db, const std::string& id, const std::string& name, std::int64_t at) {
  db.execute(
      {"UPDATE products SET name = ?, updated_at = ? WHERE id = ?", {name, at, id}, Method::Run});
}

class SyncEngineTest : public ::testing::Test {
 protected:
  // Declared before the till, so the service is already running when SetUp links and outlives the
  // till on the way down.
  CloudProcess cloud;
  LinkedTill a;
  // Linking alone completes no cycle, so lastSyncAt is still empty afterwards. Tests that need the
  // till's rows on the service call a.engine.sync() first.
  void SetUp() override { a.link(cloud.url()); }
};

// Uses no fixture, so no service process is started; the refusal has to come from the till itself.
TEST(SyncEngineUnlinked, ACycleFailsNotLinkedAndRecordsNothing) {
  LinkedTill till;
  try {
    till.engine.sync();
    FAIL() << "no error";
  } catch (const CloudError& e) {
    EXPECT_EQ(e.code(), "NOT_LINKED");
  }
  // The failed attempt may not leave even a last error behind under a cloud. key, and it must fail
  // before anything is sent.
  EXPECT_EQ(till.count("SELECT count(*) FROM sync_state WHERE key LIKE 'cloud.%'"), 0);
  EXPECT_EQ(till.wire.requests, 0);
  EXPECT_FALSE(till.engine.status().linked);
}

TEST_F(SyncEngineTest, LinkUploadsTheBusinessAndAJoiningTillReceivesAllOfIt) {
  auto milk = a.product("Lait 1L");
  a.product("Pain");
  SyncResult first = a.engine.sync();
  // A lower bound only: the first cycle sends the seeded business as well as the two products made
  // here.
  EXPECT_GT(first.pushed, 5);
  EXPECT_EQ(a.engine.status().pending, 0);
  EXPECT_TRUE(a.engine.status().lastSyncAt.has_value());
  // Every outbox event made before the cycle is delivered once the change log is empty.
  EXPECT_EQ(a.count("SELECT count(*) FROM sync_queue WHERE status <> 'SYNCED'"), 0);

  JoiningTill b;
  std::vector<std::int64_t> progress;
  // Signs in without b's engine or its wire. The token and the ids it returns are what the join
  // needs.
  CloudLoginResult login = cloudLogin({cloud.url(), testing::kOwnerEmail, testing::kCloudPassword});
  ASSERT_EQ(login.organizations.size(), 1u);
  JoinResult joined =
      b.engine.join({cloud.url(), login.loginToken, "org-1", "store-1", "Caisse 2", std::nullopt},
                    [&](std::int64_t rows) { progress.push_back(rows); });
  EXPECT_EQ(joined.identity.organizationId, "org-1");
  EXPECT_EQ(joined.identity.storeId, "store-1");
  EXPECT_FALSE(progress.empty());
  // Progress reports running totals, not page sizes, so the last one equals the rows of the whole
  // join.
  EXPECT_EQ(progress.back(), joined.rows);
  EXPECT_EQ(nameOf(b.db, milk.id), "Lait 1L");
  // Rows written by the join must not be captured as local changes, or b would send the whole
  // business back on its next cycle.
  EXPECT_EQ(b.count("SELECT count(*) FROM sync_changes"), 0);
  EXPECT_EQ(b.count("SELECT count(*) FROM sync_conflicts"), 0);
  EXPECT_EQ(b.count("SELECT quantity FROM stock_levels WHERE product_id = '" + milk.id + "'"),
            10'000);
  // The identity returned to the caller and the one stored on the device must name the same
  // device.
  EXPECT_EQ(text(b.db,
                 "SELECT json_extract(value, '$.deviceId') FROM sync_state WHERE key = "
                 "'device.identity'"),
            joined.identity.deviceId);

  // The joined device's own record travels back to the first till.
  a.engine.sync();
  // Compares the rows of all synchronized tables, leaving out only stock_levels.updated_at.
  EXPECT_EQ(testing::snapshot(a.db), testing::snapshot(b.db));
  EXPECT_THROW(b.join(cloud.url()), DomainError);  // already set up
}

TEST_F(SyncEngineTest, NoAnswerToAScreenCarriesTheDeviceToken) {
  // If cloud.config is absent, text gives an empty string and the JSON parse throws, so the test
  // can't pass without a stored token.
  auto tokenOf = [](Database& db) {
    return nlohmann::json::parse(
               text(db, "SELECT value FROM sync_state WHERE key = 'cloud.config'"))
        .at("deviceToken")
        .get<std::string>();
  };
  ASSERT_EQ(tokenOf(a.db).size(), 64u);
  LinkedTill other;
  LinkResult linked = other.link(cloud.url());
  // Searches the whole written text, so a token nested anywhere inside the service's response
  // would be found too.
  EXPECT_EQ(writeJson(linked).dump().find(tokenOf(other.db)), std::string::npos);
  EXPECT_EQ(writeJson(a.engine.status()).dump().find(tokenOf(a.db)), std::string::npos);
}

TEST_F(SyncEngineTest, LinkChecksTheOwnerBeforeAskingTheService) {
  LinkedTill other;
  struct Case {
    const char* email;
    const char* password;
    const char* reason;
  } cases[] = {{"nobody@example.dz", testing::kCloudPassword, "EMAIL"},
               {" USER-1@example.dz ", "4821", "PASSWORD"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    try {
      other.engine.link(other.owner, {cloud.url(), c.email, c.password, "É", "Caisse"});
      FAIL() << "linked";
    } catch (const DomainError& e) {
      EXPECT_EQ(e.code(), "INVALID_CREDENTIALS");
      EXPECT_EQ(e.details().at("reason"), c.reason);
    }
  }
  // Both refusals are decided on the till, before a single request goes out.
  EXPECT_EQ(other.wire.requests, 0);
  // The owner's correct email and password are not enough: the session asking to link must not be
  // a cashier's.
  EXPECT_THROW(other.engine.link(other.cashier, {cloud.url(), testing::kOwnerEmail,
                                                 testing::kCloudPassword, "É", "C"}),
               DomainError);
  EXPECT_FALSE(other.engine.status().linked);
}

TEST_F(SyncEngineTest, TheServiceRefusesAnOlderPushAndTheTillTakesItsVersion) {
  auto p = a.product("Café");
  auto q = a.product("Thé");
  a.engine.sync();
  JoiningTill b;
  b.join(cloud.url());

  rename(b.db, p.id, "Café (b)", 1'800'000'000'000);
  rename(b.db, q.id, "Thé (b)", 1'900'000'000'000);
  rename(a.db, p.id, "Café (a)", 1'850'000'000'000);
  rename(a.db, q.id, "Thé (a)", 1'850'000'000'000);
  // Puts a's two versions, both stamped 1'850'000'000'000, on the service before b pushes.
  a.engine.sync();

  // b's p is older than the service's and comes back refused; its newer q is taken.
  SyncResult r = b.engine.sync();
  // b's p at 1'800'000'000'000 loses to 1'850'000'000'000 and counts as rejected; its q at
  // 1'900'000'000'000 wins and does not.
  EXPECT_EQ(r.rejected, 1);
  EXPECT_EQ(nameOf(b.db, p.id), "Café (a)");
  EXPECT_EQ(nameOf(b.db, q.id), "Thé (b)");
  // The losing local version is not dropped silently: it leaves a conflict record that was settled
  // without a person.
  EXPECT_EQ(b.count("SELECT count(*) FROM sync_conflicts WHERE entity_id = '" + p.id +
                    "' AND resolution = 'KEEP_REMOTE' AND resolved_by = 'auto'"),
            1);
  // a last synced before b pushed q, so it needs another cycle to receive the winner.
  a.engine.sync();
  EXPECT_EQ(nameOf(a.db, q.id), "Thé (b)");
  EXPECT_EQ(testing::snapshot(a.db), testing::snapshot(b.db));
}

TEST_F(SyncEngineTest, AChangeMadeWhileAPullIsOnTheWayWinsOrLosesByUpdatedAt) {
  auto older = a.product("Sucre");
  auto newer = a.product("Sel");
  a.engine.sync();
  JoiningTill b;
  b.join(cloud.url());
  rename(a.db, older.id, "Sucre (a)", 1'850'000'000'000);
  rename(a.db, newer.id, "Sel (a)", 1'850'000'000'000);
  a.engine.sync();

  // b's cashier edits both after b pushed and before the pull arrives.
  b.wire.beforeNextPull([&] {
    rename(b.db, older.id, "Sucre (b)", 1'800'000'000'000);
    rename(b.db, newer.id, "Sel (b)", 1'900'000'000'000);
  });
  // The push is over when the hook edits the rows, so neither edit has been sent. The pull then
  // brings 1'850'000'000'000 for both, against 1'800'000'000'000 and 1'900'000'000'000 locally.
  b.engine.sync();
  EXPECT_EQ(nameOf(b.db, older.id), "Sucre (a)");  // the received one is newer
  EXPECT_EQ(nameOf(b.db, newer.id), "Sel (b)");    // the local one is newer, and still queued
  EXPECT_EQ(text(b.db, "SELECT resolution FROM sync_conflicts WHERE entity_id = ?", {older.id}),
            "KEEP_REMOTE");
  EXPECT_EQ(text(b.db, "SELECT resolution FROM sync_conflicts WHERE entity_id = ?", {newer.id}),
            "KEEP_LOCAL");
  // The losing edit must also leave the change log, or the next push would offer a version already
  // beaten. The winner stays there because the service has not seen it yet.
  EXPECT_EQ(b.count("SELECT count(*) FROM sync_changes WHERE pk = '" + older.id + "'"), 0);
  EXPECT_GT(b.count("SELECT count(*) FROM sync_changes WHERE pk = '" + newer.id + "'"), 0);

  // The order matters: b sends its winning row first, then a pulls it.
  b.engine.sync();
  a.engine.sync();
  EXPECT_EQ(nameOf(a.db, newer.id), "Sel (b)");
  EXPECT_EQ(testing::snapshot(a.db), testing::snapshot(b.db));
}

TEST_F(SyncEngineTest, ARemoteDeletionGivesWayToAnUnsentLocalChange) {
  a.db.execute(
      {"INSERT INTO brands (id, organization_id, name, created_at, updated_at) VALUES "
       "('br-1', 'org-1', 'Marque', 1, 1), ('br-2', 'org-1', 'Autre', 1, 1)",
       {},
       Method::Run});
  a.engine.sync();
  JoiningTill b;
  b.join(cloud.url());
  // Deletes both brands on a, so the only difference between them is the edit b makes to br-1
  // below.
  a.db.execute({"DELETE FROM brands", {}, Method::Run});
  a.engine.sync();
  b.wire.beforeNextPull([&] {
    b.db.execute({"UPDATE brands SET name = 'Marque (b)' WHERE id = 'br-1'", {}, Method::Run});
  });
  // The deletion of br-1 meets a change that b has not sent, and the row stays. Nothing changed
  // br-2 on b, so its deletion is applied.
  b.engine.sync();
  EXPECT_EQ(text(b.db, "SELECT name FROM brands WHERE id = 'br-1'"), "Marque (b)");
  EXPECT_EQ(b.count("SELECT count(*) FROM brands WHERE id = 'br-2'"), 0);
}

TEST_F(SyncEngineTest, StockTravelsAsMovementsCountedOnceAndLevelsBringOnlyTheirCost) {
  auto p = a.product("Huile");
  a.engine.sync();
  JoiningTill b;
  // Every page comes again inside the next one, as a pull answered twice would.
  std::string previousRows;
  b.wire.onAnswer([&](const CloudRequest& req, CloudResponse& res) {
    if (!testing::isPull(req) || res.status != 200) return;
    nlohmann::json page = nlohmann::json::parse(res.body);
    // Copied before the old rows are added, so each page repeats only the one before it: pages A,
    // B, C arrive as A, B+A, C+B.
    nlohmann::json rows = page["rows"];
    if (!previousRows.empty()) {
      for (auto& r : nlohmann::json::parse(previousRows)) page["rows"].push_back(r);
    }
    previousRows = rows.dump();
    res.body = page.dump();
  });
  b.join(cloud.url());
  // The hook still holds the last page of the join, so this cycle's pull receives those rows a
  // second time.
  b.engine.sync();
  auto stock = [&](const char* column) {
    return number(b.db, std::string("SELECT ") + column + " FROM stock_levels WHERE product_id = ?",
                  {p.id});
  };
  // A movement counted twice would have moved the quantity away from 10'000.
  EXPECT_EQ(stock("quantity"), 10'000);

  // Changes the level without recording a movement, which separates the two paths: the cost has to
  // travel with the level, the quantity must not.
  a.db.execute(
      {"UPDATE stock_levels SET quantity = 99000, average_cost = 777 WHERE "
       "product_id = ?",
       {p.id},
       Method::Run});
  a.engine.sync();
  b.engine.sync();
  EXPECT_EQ(stock("quantity"), 10'000);
  EXPECT_EQ(stock("average_cost"), 777);
  EXPECT_EQ(b.count("SELECT count(*) FROM sync_conflicts"), 0);
}

TEST_F(SyncEngineTest, TheSameSettingMadeOnTwoTillsKeepsTheNewerCopy) {
  a.engine.sync();
  JoiningTill b;
  b.join(cloud.url());
  // Both tills describe the same setting under different row ids, so the clash is not between two
  // versions of one id.
  auto setting = [](Database& db, const char* id, std::int64_t at) {
    db.execute(
        {"INSERT INTO settings (id, organization_id, scope, scope_id, key, value, "
         "updated_at) VALUES (?, 'org-1', 'ORGANIZATION', 'org-1', 'loyalty', '{}', ?)",
         {std::string(id), at},
         Method::Run});
  };
  setting(a.db, "set-a", 1'900'000'000'000);
  setting(b.db, "set-b", 1'800'000'000'000);
  // Sends set-a first, so that b meets it in the pull that follows its own push.
  a.engine.sync();
  b.engine.sync();  // pushes set-b, then takes set-a in its place
  // group_concat joins the ids of all rows, so this checks in one step that a single row is left
  // and which one.
  EXPECT_EQ(text(b.db, "SELECT group_concat(id) FROM settings"), "set-a");
  a.engine.sync();  // set-b is older and cannot stand beside set-a: set aside, not applied
  EXPECT_EQ(text(a.db, "SELECT group_concat(id) FROM settings"), "set-a");
  // Unlike the conflicts settled by updated_at above, this one stays OPEN on the till that set the
  // row aside.
  EXPECT_EQ(number(a.db,
                   "SELECT count(*) FROM sync_conflicts WHERE entity_id = 'set-b' AND "
                   "status = 'OPEN'"),
            1);
}

TEST_F(SyncEngineTest, TwoCallsAtOnceMakeOneSetOfRequests) {
  // Empties the change log first, so the cycle measured below has nothing to push and consists of
  // one pull.
  a.engine.sync();
  int before = a.wire.requests;
  std::atomic<bool> inPull{false};
  std::atomic<bool> release{false};
  // Holds the first cycle inside its pull until release is set. The flags are atomic because the
  // hook runs on another thread than the test.
  a.wire.onRequest([&](const CloudRequest& r) {
    if (!testing::isPull(r)) return;
    inPull = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  SyncResult first, second;
  std::thread one([&] { first = a.engine.sync(); });
  while (!inPull) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::thread two([&] { second = a.engine.sync(); });
  // Gives the second call time to enter sync() while the first is still held. If it arrived after
  // the release, it could start a cycle of its own and the count would be 2.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  release = true;
  one.join();
  two.join();
  EXPECT_EQ(a.wire.requests - before, 1);  // one pull, nothing to push
  // The waiting caller receives the result of the cycle it joined, not an empty one.
  EXPECT_EQ(first, second);
}

TEST_F(SyncEngineTest, FailuresBecomeTheLastErrorAndUnlinkStopsCapture) {
  cloud.stop();
  try {
    a.engine.sync();
    FAIL() << "synced";
  } catch (const CloudError& e) {
    EXPECT_EQ(e.code(), "OFFLINE");
  }
  SyncStatus status = a.engine.status();
  ASSERT_TRUE(status.lastError.has_value());
  EXPECT_EQ(status.lastError->code, "OFFLINE");
  // No cycle has succeeded yet, so only the attempt has a time.
  EXPECT_FALSE(status.lastSyncAt.has_value());
  EXPECT_TRUE(status.lastAttemptAt.has_value());
  cloud.start();
  a.engine.sync();
  // A successful cycle clears the error of the one before. The service restarts on the same port,
  // so the linked address still holds.
  EXPECT_FALSE(a.engine.status().lastError.has_value());

  a.engine.unlink(a.owner);
  // Made after unlinking, so this product must add nothing to the change log.
  a.product("Après");
  EXPECT_EQ(a.count("SELECT count(*) FROM sync_changes"), 0);
  EXPECT_FALSE(a.engine.status().linked);
}

TEST_F(SyncEngineTest, ALocalWriteNeverStampsARowOlderThanTheVersionItReplaces) {
  auto p = a.product("Farine");
  rename(a.db, p.id, "Farine (reçue)", 1'900'000'000'000);
  // A till whose clock is minutes behind edits the row after it saw that version.
  rename(a.db, p.id, "Farine (lente)", 1'899'999'000'000);
  // The slow clock's stamp is 1'000'000 ms below the stored one, so the row gets the stored stamp
  // plus 1. Without that, the later edit would lose to the version it replaced.
  EXPECT_EQ(number(a.db, "SELECT updated_at FROM products WHERE id = ?", {p.id}),
            1'900'000'000'001);
  // Rows applied from the cloud keep the stamp they came with.
  a.db.executeBatch({{"INSERT INTO sync_state (key, value, updated_at) VALUES "
                      "('sync.applying', '1', 0)",
                      {},
                      Method::Run},
                     {"UPDATE products SET updated_at = 5 WHERE id = ?", {p.id}, Method::Run},
                     {"DELETE FROM sync_state WHERE key = 'sync.applying'", {}, Method::Run}});
  // While the sync.applying row exists, even a much lower stamp such as 5 is kept. The batch
  // deletes that row last, so later local writes are raised again.
  EXPECT_EQ(number(a.db, "SELECT updated_at FROM products WHERE id = ?", {p.id}), 5);
}

}  // namespace
}  // namespace quorvel
