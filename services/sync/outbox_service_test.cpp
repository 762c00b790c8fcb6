// The outbox's delivery state: counts, claims that time out, failures that back off and end
// needing attention, retries by hand.
#include "services/sync/outbox_service.hpp"

#include <gtest/gtest.h>

#include "core/domain_error.hpp"
#include "services/customers/testing/partners_fixture.hpp"
#include "store/outbox_event.hpp"

namespace quorvel {
namespace {

// Runs OutboxService on the fixture's database with a clock the tests move by hand, so time-outs
// and back-off need no sleeping. The fixed random value 0.5 makes the spread factor exactly 1,
// which gives round delays. The tests queue rows through event, drive them with the service and
// read the result back through statusOf, stats or direct SQL.
struct OutboxTest : ::testing::Test, testing::PartnersFixture {
  std::int64_t at = 1'750'000'000'000;
  OutboxService outbox{db, [this] { return at; }, [] { return 0.5; }};

  std::string event(const char* type, std::int64_t createdAt) {
    db.execute(outboxEvent(owner, {.entityType = type,
                                   .entityId = "e",
                                   .operation = OutboxOperation::Create,
                                   .payload = nlohmann::json::object(),
                                   .now = createdAt}));
    return db
        .scalar<std::string>(
            {"SELECT event_id FROM sync_queue ORDER BY rowid DESC LIMIT 1", {}, Method::Get})
        .value();
  }
  std::string statusOf(const std::string& eventId) {
    return db
        .scalar<std::string>(
            {"SELECT status FROM sync_queue WHERE event_id = ?", {eventId}, Method::Get})
        .value();
  }
};

// The product is 5 ms older, yet the sale is claimed first: priority outranks age.
TEST_F(OutboxTest, ClaimsByPriorityAndTakesOverAClaimAbandonedForFiveMinutes) {
  std::string product = event("product", at - 10);
  std::string sale = event("sale", at - 5);
  auto claimed = outbox.claimBatch(owner.organizationId, 1);
  ASSERT_EQ(claimed.size(), 1u);
  EXPECT_EQ(claimed[0].eventId, sale);  // priority 1 before 8
  EXPECT_EQ(claimed[0].attempts, 1);
  EXPECT_EQ(statusOf(sale), "PROCESSING");
  // Takes the product too, at the same clock value, so both claims go stale together.
  outbox.claimBatch(owner.organizationId);
  EXPECT_TRUE(outbox.claimBatch("org-2").empty());

  at += 4 * 60'000;
  // 240,000 ms is still under the 300,000 ms limit; the next step makes it 360,000 and both rows
  // are taken over.
  EXPECT_TRUE(outbox.claimBatch(owner.organizationId).empty());
  at += 2 * 60'000;
  EXPECT_EQ(outbox.claimBatch(owner.organizationId).size(), 2u);
  EXPECT_EQ(outbox.stats(owner.organizationId).processing, 2);
  (void)product;
}

TEST_F(OutboxTest, FailuresBackOffAndTheTenthNeedsAttention) {
  struct Case {
    std::int64_t attempts;
    double r;
    std::int64_t delay;
  } cases[] = {{1, 0.0, 4000},      {1, 0.999, 5998},     {2, 0.5, 10000},     {3, 0.5, 20000},
               {9, 0.5, 1'280'000}, {12, 0.5, 1'800'000}, {60, 0.0, 1'440'000}};
  // Worked values: 5,000 * 0.8 = 4,000; 5,000 * 1.1996 = 5,998; 5,000 * 2^8 = 1,280,000; and at 60
  // attempts the cap, 1,800,000 * 0.8 = 1,440,000.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attempts);
    EXPECT_EQ(OutboxService::retryDelayMs(c.attempts, c.r), c.delay);
  }
  std::string first = event("sale", at);
  std::string tenth = event("sale", at);
  // The attempt counts are given by hand; markFailed goes by them and not by the column, so no
  // claims are needed first.
  outbox.markFailed({{first, 1, std::string(5000, 'x')}, {tenth, 10, "gave up"}});
  EXPECT_EQ(statusOf(first), "FAILED");
  EXPECT_EQ(statusOf(tenth), "NEEDS_ATTENTION");
  EXPECT_EQ(db.scalar<std::int64_t>({"SELECT next_attempt_at - ? FROM sync_queue WHERE "
                                     "event_id = ?",
                                     {at, first},
                                     Method::Get}),
            5000);
  EXPECT_EQ(db.scalar<std::int64_t>(
                {"SELECT length(error) FROM sync_queue WHERE event_id = ?", {first}, Method::Get}),
            2000);
  EXPECT_TRUE(outbox.claimBatch(owner.organizationId).empty());  // not due yet
  at += 5000;
  // An event is due at the exact millisecond of its next attempt. Only the first one comes back,
  // as the other is in NEEDS_ATTENTION.
  EXPECT_EQ(outbox.claimBatch(owner.organizationId).size(), 1u);

  EXPECT_THROW(outbox.retry(cashier, {tenth}), DomainError);
  outbox.retry(owner, {tenth});
  EXPECT_EQ(statusOf(tenth), "PENDING");
  // Works on a PENDING row as well: no claim is required before marking.
  outbox.markSynced({tenth});
  OutboxStats stats = outbox.stats(owner.organizationId);
  EXPECT_EQ(stats.synced, 1);
  // This is the first event, still held by the claim above.
  EXPECT_EQ(stats.processing, 1);
  EXPECT_EQ(stats.pending, 0);
  EXPECT_FALSE(stats.oldestPendingAt);
  EXPECT_EQ(outbox.list(owner, {"SYNCED"}).size(), 1u);
}

}  // namespace
}  // namespace quorvel
