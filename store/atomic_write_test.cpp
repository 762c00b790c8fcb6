// runAtomic, the audit and outbox records, tenant filters and unique-violation recognition.
#include "store/atomic_write.hpp"

#include <gtest/gtest.h>

#include "store/audit_entry.hpp"
#include "store/device_counters.hpp"
#include "store/outbox_event.hpp"
#include "store/rows/catalog.hpp"
#include "store/rows/sync.hpp"
#include "store/tenant_filter.hpp"
#include "store/testing/seeded_database.hpp"
#include "store/unique_violation.hpp"

namespace quorvel {
namespace {

// Counts what reaches the driver, passing it on to a real database.
class CountingDriver : public StatementDriver {
 public:
  // The wrapped driver is held by reference, so it must outlive this object.
  explicit CountingDriver(StatementDriver& inner) : inner_(inner) {}
  Rows execute(const Stmt& stmt) override {
    ++executes;
    return inner_.execute(stmt);
  }
  // Adds one per call, however many statements the list holds, which lets a test tell one batch
  // from several.
  std::vector<Rows> executeBatch(const std::vector<Stmt>& stmts) override {
    ++batches;
    return inner_.executeBatch(stmts);
  }
  int executes = 0;
  int batches = 0;

 private:
  StatementDriver& inner_;
};

// A version 7 UUID starts with its 48-bit millisecond time as 12 hex digits, split 8 and 4 by the
// first hyphen, and has its version digit at index 14. For 1700000000000 the prefix is
// 018bcfe56800, so the id must begin 018bcfe5-6800-7.
bool isUuidV7At(const std::string& id, std::int64_t now) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%012llx", static_cast<unsigned long long>(now));
  std::string hex = id.substr(0, 8) + id.substr(9, 4);
  return id.size() == 36 && hex == prefix && id[14] == '7';
}

// Each test gets its own fixture object and so its own seeded database. The two references point
// into seeded, which therefore has to be declared before them.
class AtomicWrite : public ::testing::Test {
 protected:
  testing::SeededDatabase seeded;
  Database& db = seeded.db;
  const Session& session = seeded.session;
};

TEST_F(AtomicWrite, EmptyListSendsNothingAndAListIsOneBatch) {
  CountingDriver counting(*seeded.temp.db);
  // A second Database over the same storage, so that its statements pass through the counters
  // first.
  Database countedDb(counting);
  runAtomic(countedDb, {});
  // The sum covers both ways to the driver: an empty list may cause neither a batch nor a single
  // statement.
  EXPECT_EQ(counting.batches + counting.executes, 0);
  runAtomic(countedDb, {incrementCounter(session.deviceId, "receipt"),
                        incrementCounter(session.deviceId, "return")});
  EXPECT_EQ(counting.batches, 1);
  // Together with the batch count of 1 this shows that the two statements were not also sent one
  // by one.
  EXPECT_EQ(counting.executes, 0);
}

TEST_F(AtomicWrite, AuditRecordCarriesTheActorAndJsonValues) {
  const std::int64_t now = 1700000000000;
  // The first record fills each optional field, the second leaves them all out, so the two cover
  // both ends of the mapping.
  runAtomic(db,
            {auditEntry(actorOf(session), {.action = "PRODUCT_UPDATED",
                                           .entityType = "product",
                                           .entityId = "p-1",
                                           .oldValue = nlohmann::json{{"name", "Lait"}},
                                           .newValue = nlohmann::json{{"name", "Lait 1L"}},
                                           .now = now}),
             auditEntry(Actor{"org-1", std::nullopt, std::nullopt, std::nullopt},
                        {.action = "BUSINESS_CREATED", .entityType = "organization", .now = now})});
  // Both records share the same now, so time cannot order them. Sorting by action downwards puts
  // PRODUCT_UPDATED at index 0 and BUSINESS_CREATED at index 1.
  auto logs = db.all(select<rows::AuditLog>().orderBy(&rows::AuditLog::action, Order::Desc));
  ASSERT_EQ(logs.size(), 2u);
  const auto& a = logs[0];
  EXPECT_TRUE(isUuidV7At(a.id, now)) << a.id;
  EXPECT_EQ(a.organizationId, "org-1");
  EXPECT_EQ(a.storeId, "store-1");
  EXPECT_EQ(a.deviceId, "device-1");
  EXPECT_EQ(a.userId, "user-1");
  EXPECT_EQ(a.action, "PRODUCT_UPDATED");
  EXPECT_EQ(a.entityType, "product");
  EXPECT_EQ(a.entityId, "p-1");
  // Compared as parsed JSON, so the spacing of the stored text does not matter here.
  EXPECT_EQ(a.oldValue->parse(), nlohmann::json({{"name", "Lait"}}));
  EXPECT_EQ(a.newValue->parse(), nlohmann::json({{"name", "Lait 1L"}}));
  EXPECT_EQ(a.createdAt, now);
  const auto& b = logs[1];
  // Fails as soon as one of the six nullable columns holds a value, so an absent input must be
  // stored as null and not as empty text.
  EXPECT_FALSE(b.storeId || b.deviceId || b.userId || b.entityId || b.oldValue || b.newValue);
}

TEST_F(AtomicWrite, OutboxRecordIsPendingWithItsPriorityAndTwoIds) {
  const std::int64_t now = 1700000000123;
  runAtomic(db, {outboxEvent(session, {.entityType = "register_session",
                                       .entityId = "rs-1",
                                       .operation = OutboxOperation::Update,
                                       .payload = nlohmann::json{{"status", "CLOSED"}},
                                       .now = now})});
  auto item = db.get(select<rows::SyncQueueItem>());
  ASSERT_TRUE(item);
  EXPECT_TRUE(isUuidV7At(item->id, now));
  EXPECT_TRUE(isUuidV7At(item->eventId, now));
  // Both ids are made from the same now and share their time prefix, so the rest of the id has to
  // tell them apart.
  EXPECT_NE(item->id, item->eventId);
  EXPECT_EQ(item->organizationId, "org-1");
  EXPECT_EQ(item->storeId, "store-1");
  EXPECT_EQ(item->deviceId, "device-1");
  EXPECT_EQ(item->entityType, "register_session");
  EXPECT_EQ(item->entityId, "rs-1");
  EXPECT_EQ(item->operation, "UPDATE");
  // Unlike the audit test this compares the raw text, which pins the payload to compact JSON
  // without spaces.
  EXPECT_EQ(item->payload.text, R"({"status":"CLOSED"})");
  EXPECT_EQ(item->priority, 5);
  EXPECT_EQ(item->status, "PENDING");
  EXPECT_EQ(item->attempts, 0);
  // A new record has no trace of a delivery attempt: the attempt times, the error and the sync
  // time all start as null.
  EXPECT_FALSE(item->lastAttemptAt || item->nextAttemptAt || item->error || item->syncedAt);
  EXPECT_EQ(item->createdAt, now);
}

TEST(OutboxPriority, TableOfEntityTypes) {
  const std::pair<const char*, int> cases[] = {{"sale", 1},
                                               {"stock_movement", 2},
                                               {"transfer", 2},
                                               {"return", 3},
                                               {"customer_payment", 4},
                                               {"loyalty", 4},
                                               {"register_session", 5},
                                               {"cash_movement", 5},
                                               {"purchase", 6},
                                               {"supplier_payment", 6},
                                               {"stock_count", 6},
                                               {"supplier_return", 6},
                                               {"customer", 7},
                                               {"supplier", 7},
                                               {"product", 8},
                                               {"category", 8},
                                               {"user", 8},
                                               {"settings", 8},
                                               {"store", 8},
                                               {"organization", 8},
                                               {"product_family", 8},
                                               {"promotion", 8},
                                               {"device", 8}};
  for (const auto& [type, priority] : cases) {
    // Adds the entity type to a failure message, since the loop runs the same check for each row.
    SCOPED_TRACE(type);
    EXPECT_EQ(outboxPriority(type), priority);
  }
  // One letter away from "sale": the match is exact, and an unknown type throws instead of getting
  // a fallback priority.
  EXPECT_THROW(outboxPriority("sales"), std::invalid_argument);
  EXPECT_THROW(outboxPriority(""), std::invalid_argument);
}

TEST_F(AtomicWrite, TenantFiltersScopeToTheSessionsOrganizationAndStore) {
  using rows::Product;
  Sql org = inOrg<Product>(session);
  // The column is qualified with its table, and the id is bound as a parameter instead of being
  // written into the text.
  EXPECT_EQ(org.text, "\"products\".\"organization_id\" = ?");
  EXPECT_EQ(org.params, std::vector<Value>{std::string("org-1")});
  Sql store = inStore<rows::SyncQueueItem>(session);
  EXPECT_EQ(store.text,
            "(\"sync_queue\".\"organization_id\" = ?) AND (\"sync_queue\".\"store_id\" = ?)");
  // The parameters must follow the order of the placeholders, organization first and store second.
  EXPECT_EQ(store.params, (std::vector<Value>{std::string("org-1"), std::string("store-1")}));
}

TEST(UniqueViolation, RecognisesTheEngineTextInAnyCase) {
  // The positive cases vary the letter case and put the phrase behind other text. The negative
  // ones show that another kind of constraint, half of the phrase or an empty message is not
  // enough.
  const std::pair<const char*, bool> cases[] = {
      {"UNIQUE constraint failed: sales.receipt_number", true},
      {"batch failed: unique CONSTRAINT FAILED: x", true},
      {"NOT NULL constraint failed: sales.id", false},
      {"UNIQUE constraint", false},
      {"", false}};
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(isUniqueViolation(std::string_view(text)), expected);
    // The same text wrapped in an exception must give the same answer as the bare text.
    EXPECT_EQ(isUniqueViolation(std::runtime_error(text)), expected);
  }
}

}  // namespace
}  // namespace quorvel
