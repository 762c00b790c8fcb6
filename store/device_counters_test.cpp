// Numbers assigned inside a batch: sequence and document numbers, payloads carrying them, and
// a failed batch that gives its number back.
#include "store/device_counters.hpp"

#include <gtest/gtest.h>

#include "store/atomic_write.hpp"
#include "store/outbox_event.hpp"
#include "store/rows/selling.hpp"
#include "store/rows/sync.hpp"
#include "store/testing/seeded_database.hpp"
#include "store/unique_violation.hpp"

namespace quorvel {
namespace {

using rows::Sale;

// Runs sale batches against a seeded database and looks at what they leave in the counter, sales
// and outbox tables.
class Numbering : public ::testing::Test {
 protected:
  testing::SeededDatabase seeded;
  // Both references point into seeded, so seeded has to be declared, and thus constructed, before
  // them.
  Database& db = seeded.db;
  const Session& session = seeded.session;

  // The statements of a sale as checkout writes them: counter first, the row numbered from
  // it, then its outbox record whose payload holds the final number.
  std::vector<Stmt> saleBatch(const std::string& id, std::int64_t now) {
    Sale sale;
    sale.id = id;
    sale.organizationId = session.organizationId;
    sale.storeId = session.storeId;
    sale.deviceId = session.deviceId;
    sale.cashierId = session.userId;
    sale.currency = "DZD";
    sale.createdAt = now;
    // The two expressions hold no number yet. The sale row and the payload each evaluate them
    // inside the batch, after the increment, and so get the same value.
    Sql seq = counterValue(session.deviceId, "receipt");
    Sql number = documentNumberSql("", "ALG1", "POS1", session.deviceId, "receipt");
    return {incrementCounter(session.deviceId, "receipt"),
            insert(sale).computed(&Sale::receiptSeq, seq).computed(&Sale::receiptNumber, number),
            outboxEvent(session, {.entityType = "sale",
                                  .entityId = id,
                                  .operation = OutboxOperation::Create,
                                  .payload = jsonSet({{"sale", {{"id", id}, {"total", 500}}}},
                                                     {{"$.sale.receiptSeq", seq},
                                                      {"$.sale.receiptNumber", number}}),
                                  .now = now})};
  }

  // Answers -1 when the counter has no row, which sets that case apart from the values counted
  // here, since they start at 1.
  std::int64_t counter(const std::string& name) {
    return db
        .scalar<std::int64_t>({"SELECT value FROM device_counters WHERE device_id = ? AND name = ?",
                               {session.deviceId, name},
                               Method::Get})
        .value_or(-1);
  }
};

TEST_F(Numbering, FirstTwoSalesOfADeviceGetSequenceOneAndTwo) {
  runAtomic(db, saleBatch("sale-1", 1000));
  runAtomic(db, saleBatch("sale-2", 2000));
  // The times 1000 and 2000 fix the order, so index 0 is sale-1 and index 1 is sale-2.
  auto sales = db.all(select<Sale>().orderBy(&Sale::createdAt));
  ASSERT_EQ(sales.size(), 2u);
  EXPECT_EQ(sales[0].receiptSeq, 1);
  EXPECT_EQ(sales[0].receiptNumber, "ALG1-POS1-000001");
  EXPECT_EQ(sales[1].receiptSeq, 2);
  EXPECT_EQ(sales[1].receiptNumber, "ALG1-POS1-000002");

  auto outbox = db.all(select<rows::SyncQueueItem>().orderBy(&rows::SyncQueueItem::createdAt));
  ASSERT_EQ(outbox.size(), 2u);
  // Comparing parsed values leaves key order and spacing out of it, yet still requires receiptSeq
  // to be the number 2 and not the text "2".
  EXPECT_EQ(outbox[1].payload.parse(), nlohmann::json({{"sale",
                                                        {{"id", "sale-2"},
                                                         {"total", 500},
                                                         {"receiptSeq", 2},
                                                         {"receiptNumber", "ALG1-POS1-000002"}}}}));
}

TEST_F(Numbering, AFailedBatchConsumesNoNumber) {
  runAtomic(db, saleBatch("sale-1", 1000));
  // The same sale id again: the third statement's unique index fails after the counter
  // increment and the sale insert already ran.
  auto batch = saleBatch("sale-2", 2000);
  // The copied statement is the outbox record, now fourth in the batch. The increment, the sale
  // and the first outbox record have run when it fails, so the rollback has something to undo in
  // each of the three tables.
  batch.push_back(batch[2]);
  try {
    runAtomic(db, batch);
    // FAIL returns from the test and throws nothing, so the catch below cannot swallow it.
    FAIL() << "expected the duplicate event to fail";
  } catch (const std::exception& e) {
    // Another error would roll the batch back too; this makes sure the duplicate was the cause.
    EXPECT_TRUE(isUniqueViolation(e)) << e.what();
  }
  // The increment to 2 went with the failed batch: the counter and both row counts are as sale-1
  // left them.
  EXPECT_EQ(counter("receipt"), 1);
  EXPECT_EQ(seeded.count("SELECT count(*) FROM sales"), 1);
  EXPECT_EQ(seeded.count("SELECT count(*) FROM sync_queue"), 1);

  // The same sale id is free again, and the sale takes number 2 with no gap after sale-1.
  runAtomic(db, saleBatch("sale-2", 3000));
  EXPECT_EQ(db.get(select<Sale>().where(eq(&Sale::id, "sale-2")))->receiptNumber,
            "ALG1-POS1-000002");
}

// Each case has a counter name of its own, so its number equals its uses: three increments of
// "transfer" end in 000003.
TEST_F(Numbering, DocumentNumberForms) {
  struct Case {
    const char* prefix;
    const char* counterName;
    int uses;
    const char* expected;
  };
  const Case cases[] = {{"", "receipt", 1, "ALG1-POS1-000001"},
                        {"R", "return", 2, "R-ALG1-POS1-000002"},
                        {"BC", "purchase", 1, "BC-ALG1-POS1-000001"},
                        {"TR", "transfer", 3, "TR-ALG1-POS1-000003"},
                        {"INV", "stocktake", 1, "INV-ALG1-POS1-000001"},
                        {"RF", "supplier_return", 1, "RF-ALG1-POS1-000001"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefix);
    for (int i = 0; i < c.uses; ++i)
      runAtomic(db, {incrementCounter(session.deviceId, c.counterName)});
    Sql number = documentNumberSql(c.prefix, "ALG1", "POS1", session.deviceId, c.counterName);
    // The expression is only a fragment, so SELECT is put before it to run it alone. A missing row
    // would give an empty optional, which equals no text and fails the case.
    EXPECT_EQ(db.scalar<std::string>(Sql("SELECT ").append(number).stmt(Method::Get)), c.expected);
  }
}

// Six digits are the least width, not a limit: 999999 plus one prints as 1000000, with nothing cut
// off.
TEST_F(Numbering, PastSixDigitsTheNumberGrowsWider) {
  // Writing the row by hand spares 999999 increments and makes the increment below take the
  // conflict branch of the upsert.
  db.execute({"INSERT INTO device_counters (device_id, name, value) VALUES (?, 'receipt', 999999)",
              {session.deviceId},
              Method::Run});
  runAtomic(db, {incrementCounter(session.deviceId, "receipt")});
  EXPECT_EQ(db.scalar<std::string>(
                Sql("SELECT ")
                    .append(documentNumberSql("", "ALG1", "POS1", session.deviceId, "receipt"))
                    .stmt(Method::Get)),
            "ALG1-POS1-1000000");
}

TEST_F(Numbering, NextCounterValueCommitsAtOnce) {
  EXPECT_EQ(nextCounterValue(db, session.deviceId, "sku"), 1);
  EXPECT_EQ(nextCounterValue(db, session.deviceId, "sku"), 2);
  // Counters are kept per device and name, so "barcode" starts at 1 although "sku" already stands
  // at 2.
  EXPECT_EQ(nextCounterValue(db, session.deviceId, "barcode"), 1);
  // A later failing write does not give the value back.
  EXPECT_THROW(runAtomic(db, {Stmt{"INSERT INTO nowhere VALUES (1)", {}, Method::Run}}),
               std::exception);
  EXPECT_EQ(counter("sku"), 2);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// Blocks and single values draw on the same counter: 5 values move it to 5, the next one to 6, a
// block of 3 to 9 and so the last one to 10.
TEST(ReserveCounterValues, TakesABlockAndTheNextValueFollowsIt) {
  testing::SeededDatabase seeded;
  const std::string& device = seeded.session.deviceId;
  EXPECT_EQ(reserveCounterValues(seeded.db, device, "sku", 5), 1);  // 1 to 5
  EXPECT_EQ(nextCounterValue(seeded.db, device, "sku"), 6);
  EXPECT_EQ(reserveCounterValues(seeded.db, device, "sku", 3), 7);  // 7 to 9
  EXPECT_EQ(nextCounterValue(seeded.db, device, "sku"), 10);
  // The count is checked before any statement is built, so the refused call leaves the counter
  // alone.
  EXPECT_THROW(reserveCounterValues(seeded.db, device, "sku", 0), std::invalid_argument);
}

}  // namespace
}  // namespace quorvel
