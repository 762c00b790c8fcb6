// Past sales on a real encrypted database: the list and its filters, a sale's detail, returns
// (rounding settled by the last one, stock, cash, credit and points put back, approvals and
// refusals), racing returns and print records.
#include "services/sales/sales_service.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "core/testing/domain_error_of.hpp"
#include "services/checkout/testing/selling_fixture.hpp"
#include "services/customers/customer_balance.hpp"
#include "store/testing/interposing_driver.hpp"

namespace quorvel {
namespace {

using testing::domainError;

// Runs SalesService over sales that go through the fixture's real checkout, then checks both what
// the service returns and what raw SQL counts in the tables. A test usually calls sell for a sale
// id, then giveBack, which finds the sale's first line through lineOf and sends a one-line return.
// The service, the checkout and the register share one database and one clock, so moving nowMs
// ages earlier sales for the service too. The constructor opens the register, which cash refunds
// need unless a test lifts that rule with setStore. Quantities are in thousandths: 1000 is one
// piece.
class Sales : public ::testing::Test, protected testing::SellingFixture {
 protected:
  // The fixture is a base class, so db and clock exist before this member is built from them.
  SalesService sales{db, clock};
  rows::Product soap = product("Savon", {.price = 1000, .vatRateBp = 1900});

  // The float matters to the tests that close the register: 50000 plus one cash sale of 1000 is
  // the 51000 counted later.
  Sales() { registers.open(owner, {.openingFloat = 50000}); }

  // A sale of one line: quantity pieces for a line total of total (a price override).
  std::string sell(const Session& who, Qty quantity, Money total,
                   std::optional<std::string> customerId = std::nullopt,
                   std::vector<TenderRequest> tenders = {}) {
    // Without tenders the sale is paid in cash, exactly to its total, so no change or credit comes
    // into play.
    if (tenders.empty()) tenders = {cash(total)};
    // The unit price is worked back from the total: 3000 for a quantity of 2000 gives 3000 * 1000
    // / 2000 = 1500 a piece. Choose totals that divide evenly, or the rounded price may give a
    // line total other than the amount tendered.
    return checkout
        .checkout(who, {.customerId = std::move(customerId),
                        .lines = {{.productId = soap.id,
                                   .quantity = quantity,
                                   .unitPrice = mulDivRound(total, QTY_SCALE, quantity)}},
                        .tenders = std::move(tenders)})
        .saleId;
  }
  // Reads as the owner, who may see every cashier's sale, so the lookup works whoever sold it.
  std::string lineOf(const std::string& saleId) {
    return sales.getDetail(owner, {saleId}).lines.at(0).line.id;
  }
  // The line id is looked up as the owner and only the return itself runs as who. A refusal a test
  // expects for who therefore comes from createReturn, not from the lookup.
  ReturnResult giveBack(const Session& who, const std::string& saleId, Qty quantity,
                        PaymentMethod method = PaymentMethod::Cash, bool restock = true) {
    // The padded reason is deliberate: a test below expects it stored without the surrounding
    // spaces.
    return sales.createReturn(who, {.saleId = saleId,
                                    .reason = "  Défaut ",
                                    .refundMethod = method,
                                    .lines = {{lineOf(saleId), quantity, restock}}});
  }
};

// 3 * 334 - 2 = 1000 does not divide by three, so equal refunds of 333 would leave 1 unpaid. The
// return that empties the line has to take what is left instead of its rounded share.
TEST_F(Sales, ThreeReturnsOfALineAddUpToItsTotalExactly) {
  // Three pieces at 334 less 2 off the cart: a line of 1000.
  const std::string sale =
      checkout
          .checkout(owner, {.lines = {{.productId = soap.id, .quantity = 3000, .unitPrice = 334}},
                            .cartDiscount = 2,
                            .tenders = {cash(1000)}})
          .saleId;
  const Qty stockAfterSale = stockOf(soap.id);
  // A third of 1000 is 333.33, rounded to 333. After two returns 666 is refunded, so the last one
  // pays 1000 - 666 = 334.
  EXPECT_EQ(giveBack(owner, sale, 1000).totalRefund, 333);
  EXPECT_EQ(giveBack(owner, sale, 1000).totalRefund, 333);
  const auto last = giveBack(owner, sale, 1000);
  EXPECT_EQ(last.totalRefund, 334);
  // The number ends with the till's own return counter, here at its third return.
  EXPECT_EQ(last.returnNumber, "R-ALG1-POS1-000003");

  const SaleDetail detail = sales.getDetail(owner, {sale});
  EXPECT_EQ(detail.lines[0].returnedQuantity, 3000);
  EXPECT_EQ(detail.lines[0].refunded, 1000);
  // Tax settles like the amount: the three refunded shares must add up to the line's tax with no
  // rounding left over.
  EXPECT_EQ(detail.lines[0].refundedTax, detail.lines[0].line.tax);
  EXPECT_EQ(detail.returns.size(), 3u);
  EXPECT_EQ(detail.returns[0].reason, "Défaut");
  EXPECT_EQ(stockOf(soap.id), stockAfterSale + 3000);
  // Refund movements carry positive amounts; the type, not the sign, says that cash left the
  // drawer.
  EXPECT_EQ(count("SELECT SUM(amount) FROM cash_movements WHERE type = 'REFUND'"), 1000);
  EXPECT_EQ(sales.list(owner, {}).rows.at(0).refunded, 1000);

  // All 3000 are back by now, so even one more piece exceeds what is left.
  const auto more = domainError([&] { giveBack(owner, sale, 1000); });
  EXPECT_EQ(more.code(), "RETURN_EXCEEDS_SOLD");
  EXPECT_EQ(more.details()["remaining"], 0);
}

// The check made while reading is not enough, since another till can write before this return's
// batch. The batch has to check the quantity again and fail as a whole.
TEST_F(Sales, AReturnRacingAnotherForTheSameGoodsIsRefusedInsideItsBatch) {
  const std::string sale = sell(owner, 2000, 2000);
  const std::string saleLine = lineOf(sale);
  // A second till takes back both pieces between this return's reads and its batch.
  testing::InterposingDriver interposer(db.driver());
  // Only the slow service goes through the interposer. The rival return uses db directly, so its
  // own batch does not set off the hook again.
  Database racing(interposer);
  SalesService slow(racing, clock);
  // Runs after slow has read the sale, with 2000 still returnable, and just before it writes. The
  // request for 1000 passes the first check and can only fail in the batch.
  interposer.beforeNextBatch = [&] { giveBack(owner, sale, 2000); };
  const std::int64_t returnsBefore = count("SELECT count(*) FROM returns");
  const auto lost = domainError([&] {
    slow.createReturn(owner, {.saleId = sale,
                              .reason = "Casse",
                              .refundMethod = PaymentMethod::Card,
                              .lines = {{saleLine, 1000}}});
  });
  EXPECT_EQ(lost.code(), "RETURN_EXCEEDS_SOLD");
  // The error reports what remains after the rival return, not the 2000 read earlier.
  EXPECT_EQ(lost.details()["remaining"], 0);
  // The one added return is the rival's.
  EXPECT_EQ(count("SELECT count(*) FROM returns"), returnsBefore + 1);
  // The counter stands at 1, so the refused return used up no number and leaves no gap in the
  // sequence.
  EXPECT_EQ(count("SELECT value FROM device_counters WHERE name = 'return'"), 1);
}

TEST_F(Sales, ACreditRefundLowersTheAccountAndPointsComeBackInProportion) {
  // One point per 10000 spent: 405000 gives 40.5, kept as 40 whole points.
  enableLoyalty(10000);
  const std::string amina = customer("Amina");
  const std::string sale =
      sell(owner, 2000, 405000, amina, {cash(5000), credit(400000)});  // earns 40 points
  const std::string saleLine = lineOf(sale);
  EXPECT_EQ(pointsOf(amina), 40);
  EXPECT_EQ(customerBalance(db, owner.organizationId, amina), 400000);

  const auto first = sales.createReturn(owner, {.saleId = sale,
                                                .reason = "Erreur",
                                                .refundMethod = PaymentMethod::Credit,
                                                .lines = {{saleLine, 1000}}});
  // One of two pieces is half of 405000. Half of the 40 points go with it, and the account falls
  // to 400000 - 202500 = 197500.
  EXPECT_EQ(first.totalRefund, 202500);
  EXPECT_EQ(pointsOf(amina), 20);
  EXPECT_EQ(customerBalance(db, owner.organizationId, amina), 400000 - 202500);
  // The rate lowered before the last return: the rest earned comes back, never more.
  enableLoyalty(5000);
  // At 5000 a point, a refund of 202500 would take 40 points, but only 20 of those earned are
  // left. The balance must end at 0, not -20.
  sales.createReturn(owner, {.saleId = sale,
                             .reason = "Erreur",
                             .refundMethod = PaymentMethod::Card,
                             .lines = {{saleLine, 1000}}});
  EXPECT_EQ(pointsOf(amina), 0);
}

TEST_F(Sales, ReturnsWithoutRestockOrRegister) {
  const std::string sale = sell(owner, 1000, 1000);
  // Read after the sale, so an unchanged figure means the returned piece did not go back on the
  // shelf.
  const Qty stock = stockOf(soap.id);
  giveBack(owner, sale, 1000, PaymentMethod::Card, /*restock=*/false);
  EXPECT_EQ(stockOf(soap.id), stock);
  EXPECT_EQ(count("SELECT restocked FROM return_lines"), 0);

  // The card refund took nothing from the drawer, so the count is still the float plus the sale.
  registers.close(owner, {.countedCash = 51000});
  // With the register closed, the cash sale and the cash refund below pass only because the store
  // no longer requires an open one.
  setStore(/*requireOpenRegister=*/false);
  const std::string later = sell(owner, 1000, 1000);
  const std::int64_t refundsBefore = count("SELECT count(*) FROM cash_movements");
  giveBack(owner, later, 1000);
  // Without an open register there is no session to book the refund on, so the return goes through
  // and no cash movement is written.
  EXPECT_EQ(count("SELECT count(*) FROM cash_movements"), refundsBefore);
}

TEST_F(Sales, ApprovalIsNeededForOthersSalesAndAfterADay) {
  const std::string own = sell(cashier, 1000, 1000);
  const std::string others = sell(manager, 1000, 1000);
  // giveBack finds the line as the owner, so this refusal comes from the return made as the
  // cashier.
  const auto forbidden = domainError([&] { giveBack(cashier, others, 1000); });
  EXPECT_EQ(forbidden.code(), "FORBIDDEN");  // not even visible to him

  nowMs += 86'400'000 - 10;  // 23:59:59.99 later
  // A line with quantity 0 is dropped before the duplicate check, so naming the same line twice is
  // accepted here. Two entries with real quantities are refused, as the test of refused returns
  // shows.
  EXPECT_NO_THROW(
      sales.createReturn(cashier, {.saleId = own,
                                   .reason = "Défaut",
                                   .refundMethod = PaymentMethod::Cash,
                                   .lines = {{lineOf(own), 0}, {lineOf(own), 500 * 2}}}));
  const std::string again = sell(cashier, 2000, 2000);
  // One millisecond past 24 hours, which is where the cashier's own sale starts to need approval.
  nowMs += 86'400'001;
  const auto late = domainError([&] { giveBack(cashier, again, 1000); });
  EXPECT_EQ(late.message(), "A manager must approve this return");
  // The details name the missing permission, so a caller can tell which approval to ask for.
  EXPECT_EQ(late.details()["permission"], "return.override");
  // The same return passes for the manager, which also shows that the refused attempt used up
  // nothing.
  EXPECT_NO_THROW(giveBack(manager, again, 1000));
}

// Each request breaks one rule, so code and message together show which check refused it. The
// write count is compared once, at the end, and covers all the refusals.
TEST_F(Sales, RefusedReturnsWriteNothing) {
  const std::string sale = sell(owner, 2000, 2000);
  // The same sale under a second name: sell was given no customer, which is what the credit case
  // needs.
  const std::string withoutCustomer = sale;
  const std::string saleLine = lineOf(sale);
  struct Case {
    const char* name;
    ReturnRequest request;
    const char* code;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"blank reason",
       {sale, "   ", PaymentMethod::Cash, {{saleLine, 1000}}},
       "VALIDATION",
       "A return reason is required"},
      {"unknown sale",
       {"nope", "x", PaymentMethod::Cash, {{saleLine, 1000}}},
       "NOT_FOUND",
       "Sale not found"},
      {"duplicate line",
       {sale, "x", PaymentMethod::Cash, {{saleLine, 1000}, {saleLine, 1000}}},
       "VALIDATION",
       "Duplicate sale line in return request"},
      {"line of another sale",
       {sale, "x", PaymentMethod::Cash, {{"other", 1000}}},
       "NOT_FOUND",
       "Sale line not found"},
      {"more than sold",
       {sale, "x", PaymentMethod::Cash, {{saleLine, 3000}}},
       "RETURN_EXCEEDS_SOLD",
       "Cannot return more than was sold"},
      {"nothing",
       {sale, "x", PaymentMethod::Cash, {{saleLine, 0}}},
       "VALIDATION",
       "Nothing to return"},
      {"credit without customer",
       {withoutCustomer, "x", PaymentMethod::Credit, {{saleLine, 1000}}},
       "VALIDATION",
       "Only a sale with a customer can be refunded to the customer account"},
  };
  // Taken after the sale, so the sale's own writes are not counted against the refusals.
  const std::int64_t before = sellingWrites();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto error = domainError([&] { sales.createReturn(owner, c.request); });
    EXPECT_EQ(error.code(), c.code);
    EXPECT_EQ(error.message(), c.message);
  }
  // Another business's session gets the same answer as for an unknown sale, so it cannot learn
  // that the id exists. Card is used so that the register plays no part.
  EXPECT_EQ(
      domainError([&] {
        sales.createReturn(elsewhere(owner), {sale, "x", PaymentMethod::Card, {{saleLine, 1000}}});
      }).code(),
      "NOT_FOUND");
  // The drawer should hold 52000, but a count of 0 does not stop the closing. The store still
  // requires an open register, so the cash refund is now refused.
  registers.close(owner, {.countedCash = 0});
  EXPECT_EQ(domainError([&] { giveBack(owner, sale, 1000); }).message(),
            "Open the register to refund cash");
  EXPECT_EQ(sellingWrites(), before + 1 + 1);  // the closing's own records only
}

TEST_F(Sales, TheListFiltersByPeriodReceiptAndCashier) {
  const std::int64_t start = nowMs;
  sell(cashier, 1000, 1000);
  sell(owner, 2000, 3000);
  // Falls between the second and the third sale, so the period from start to middle holds two.
  const std::int64_t middle = nowMs;
  sell(owner, 1000, 500);

  const auto all = sales.list(owner, {}).rows;
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].total, 500);  // newest first
  // Item counts are in thousandths like quantities: 2000 is two pieces.
  EXPECT_EQ(all[1].itemCount, 2000);
  EXPECT_EQ(all[2].cashierName, "Nadia");
  EXPECT_EQ(sales.list(owner, {.filter = {.from = start, .to = middle}}).rows.size(), 2u);
  // Part of a receipt number is enough: 0002 finds the one ending in 000002.
  EXPECT_EQ(sales.list(owner, {.filter = {.receiptNumber = "0002"}}).rows.at(0).total, 3000);
  EXPECT_EQ(sales.list(owner, {.filter = {.receiptNumber = "%_%"}}).rows.size(), 3u);
  EXPECT_EQ(sales.list(owner, {.limit = 1}).rows.size(), 1u);
  // No filter is passed, yet the cashier gets one row: the session's permissions narrow the list
  // to his own sales.
  const auto own = sales.list(cashier, {}).rows;
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].cashierName, "Nadia");
  EXPECT_EQ(domainError([&] { sales.list(owner, {.limit = 0}); }).code(), "VALIDATION");

  // The lookup wants the whole number but forgives case and surrounding spaces, as when it is
  // typed by hand.
  const auto found = sales.findByReceiptNumber(owner, {"  alg1-pos1-000003 "});
  ASSERT_TRUE(found);
  EXPECT_EQ(found->total, 500);
  EXPECT_EQ(sales.findByReceiptNumber(cashier, {" alg1-pos1-000001"})->total, 1000);
  // An unknown number gives an empty result, not an error.
  EXPECT_FALSE(sales.findByReceiptNumber(cashier, {"ALG1-POS1-000009"}));
}

// A day is cut at the organization's midnight (23:00 UTC in Algiers), not the computer's.
TEST_F(Sales, TheListOfADayEndsAtTheZonesMidnight) {
  const std::int64_t algiersMidnight = 1'798'844'400'000;  // 2027-01-02 00:00 in Algiers
  // One millisecond before the zone's midnight. The two sales are 1 ms apart or little more and
  // must still fall on different days.
  nowMs = algiersMidnight - 1;
  sell(owner, 1000, 1000);
  nowMs = algiersMidnight;
  sell(owner, 1000, 2000);
  // Collects only the totals, so one comparison checks both which sales a day holds and how many.
  const auto totalsOf = [&](const char* day) {
    std::vector<Money> totals;
    for (const auto& entry : sales.list(owner, {.filter = {.day = day}}).rows) {
      totals.push_back(entry.total);
    }
    return totals;
  };
  EXPECT_EQ(totalsOf("2027-01-01"), std::vector<Money>{1000});
  EXPECT_EQ(totalsOf("2027-01-02"), std::vector<Money>{2000});
  // A valid day without sales is an empty list, not an error.
  EXPECT_EQ(totalsOf("2027-01-03"), std::vector<Money>{});
  // 2027-02-30 has the right shape but is no real date, 02/01/2027 has another layout, and
  // 2027-1-2 lacks the leading zeros.
  for (const char* notADay : {"2027-02-30", "02/01/2027", "", "2027-1-2"}) {
    SCOPED_TRACE(notADay);
    const auto refused = domainError([&] { sales.list(owner, {.filter = {.day = notADay}}); });
    EXPECT_EQ(refused.code(), "VALIDATION");
    EXPECT_EQ(refused.message(), "A day is written as year-month-day (2027-01-31)");
  }
}

// Two sales a page, each page after the one before: every sale once, newest first (sales of
// one millisecond in id order), the filter kept, and a sale made during the walk shifts
// nothing.
TEST_F(Sales, TheListIsWalkedPageAfterPage) {
  // Ids in order of sale; the updates below pick rows by these positions.
  std::vector<std::string> made;
  for (int i = 0; i < 5; ++i) made.push_back(sell(owner, 1000, 1000 + i));
  made.push_back(sell(cashier, 1000, 1000));  // the owner sees every cashier's
  // Three sales share one millisecond. With pages of two, the first page holds the two newer
  // sales, the second two of these three, and the last the third. A position made of the time
  // alone would lose or repeat that one.
  db.execute({"UPDATE sales SET created_at = 42 WHERE id IN (?, ?, ?)",
              {made[0], made[2], made[3]},
              Method::Run});
  // Lies before the filter's start of 2, so it would turn up on a later page if the filter were
  // dropped on the way.
  db.execute({"UPDATE sales SET created_at = 1 WHERE id = ?", {made[4]}, Method::Run});
  const SaleListFilter fromTheStart{.from = 2};
  const auto all = sales.list(owner, {.filter = fromTheStart}).rows;
  ASSERT_EQ(all.size(), 5u);
  // Strictly greater on time and then id: this proves the order and also that no sale appears
  // twice.
  for (std::size_t i = 1; i < all.size(); ++i) {
    EXPECT_TRUE(std::tie(all[i - 1].createdAt, all[i - 1].id) >
                std::tie(all[i].createdAt, all[i].id));
  }
  std::vector<std::string> walked;
  std::optional<std::string> after;
  // Five sales need three pages; the bound of six ends the loop if the position ever stops
  // advancing.
  for (int turn = 0; turn < 6; ++turn) {
    const auto page = sales.list(owner, {.filter = fromTheStart, .after = after, .limit = 2});
    for (const auto& entry : page.rows) walked.push_back(entry.id);
    if (turn == 0) sell(owner, 1000, 7000);  // newer than every page still to come
    after = page.next;
    if (!after) break;
    // A page that announces a next one must be full; only the last may be short.
    EXPECT_EQ(page.rows.size(), 2u);
  }
  std::vector<std::string> expected;
  for (const auto& entry : all) expected.push_back(entry.id);
  // The expected ids were read before the extra sale, so finding it in the walk would fail here.
  EXPECT_EQ(walked, expected);
  // Text that is not a list position is refused; the list does not quietly start again from the
  // top.
  EXPECT_EQ(domainError([&] { sales.list(owner, {.after = "WyJvbGRlc3QiXQ"}); }).message(),
            "Invalid list position");
  EXPECT_EQ(domainError([&] { sales.list(owner, {.limit = 1001}); }).message(),
            "Limit must be between 1 and 1000");
}

TEST_F(Sales, OneSaleIsReadUnderTheListsOwnOrAllRule) {
  const std::string nadias = sell(cashier, 1000, 1000);
  const std::string karims = sell(manager, 1000, 2000);
  // Numbers are read as the owner, so the setup does not depend on the rule under test.
  const std::string karimsNumber = sales.getDetail(owner, {karims}).sale.receiptNumber;
  const std::string nadiasNumber = sales.getDetail(owner, {nadias}).sale.receiptNumber;
  // Takes the session by value, so the fixture's cashier keeps his permissions from one case to
  // the next.
  const auto with = [](Session s, std::optional<Permission> grant,
                       std::optional<Permission> revoke) {
    if (grant) s.permissions.insert(*grant);
    if (revoke) s.permissions.erase(*revoke);
    return s;
  };
  // Both single-sale reads of the service: the detail and the lookup by number.
  const auto reads = [&](const Session& who, const std::string& id, const std::string& number) {
    struct Read {
      const char* name;
      std::function<void()> run;
    };
    return std::vector<Read>{
        {"getDetail", [&, who, id] { sales.getDetail(who, {id}); }},
        {"findByReceiptNumber",
         [&, who, number] { EXPECT_TRUE(sales.findByReceiptNumber(who, {number})); }},
    };
  };
  struct Case {
    const char* name;
    Session who;
    std::string saleId;
    std::string number;
    const char* code;  // nullptr: readable
  } cases[] = {
      {"own sale", cashier, nadias, nadiasNumber, nullptr},
      {"another cashier's sale", cashier, karims, karimsNumber, "FORBIDDEN"},
      {"own sale without sale.view_own", with(cashier, std::nullopt, Permission::SaleViewOwn),
       nadias, nadiasNumber, "FORBIDDEN"},
      {"everyone's with sale.view_all", with(cashier, Permission::SaleViewAll, std::nullopt),
       karims, karimsNumber, nullptr},
      {"another's with return.override", with(cashier, Permission::ReturnOverride, std::nullopt),
       karims, karimsNumber, nullptr},
      {"the manager", manager, nadias, nadiasNumber, nullptr},
  };
  for (const Case& c : cases) {
    for (const auto& read : reads(c.who, c.saleId, c.number)) {
      SCOPED_TRACE(std::string(c.name) + ", " + read.name);
      // Both reads must refuse with the same code. An existing number the session may not see is
      // FORBIDDEN, whereas a number that does not exist simply finds nothing.
      if (c.code) {
        EXPECT_EQ(domainError(read.run).code(), c.code);
      } else {
        EXPECT_NO_THROW(read.run());
      }
    }
  }
  // The list keeps the same rule: without sale.view_own, not even one's own sales.
  EXPECT_EQ(domainError([&] {
              sales.list(with(cashier, std::nullopt, Permission::SaleViewOwn), {});
            }).code(),
            "FORBIDDEN");
  EXPECT_FALSE(sales.findByReceiptNumber(cashier, {"ALG1-POS1-999999"}));
}

// Three attempts, of which two succeed and two are reprints. The print count takes the successful
// ones; the audit takes the reprints, including the one that failed.
TEST_F(Sales, PrintsAreCountedAndReprintsAudited) {
  const std::string sale = sell(cashier, 1000, 1000);
  sales.recordPrint(cashier,
                    {.documentType = PrintedDocument::Sale, .documentId = sale, .ok = true});
  sales.recordPrint(cashier, {.documentType = PrintedDocument::Sale,
                              .documentId = sale,
                              .ok = false,
                              .isReprint = true,
                              .error = "Papier"});
  sales.recordPrint(
      cashier,
      {.documentType = PrintedDocument::Sale, .documentId = sale, .ok = true, .isReprint = true});
  const SaleDetail detail = sales.getDetail(cashier, {sale});
  EXPECT_EQ(detail.printCount, 2);
  EXPECT_EQ(detail.cashierName, "Nadia");
  EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE action = 'RECEIPT_REPRINTED' AND "
                  "entity_type = 'sale'"),
            2);
}

TEST_F(Sales, APrintOfNoDocumentOfTheBusinessIsRefusedAndWritesNothing) {
  const std::string sale = sell(cashier, 1000, 1000);
  const std::string returnId = giveBack(owner, sale, 1000).returnId;
  const std::string session = registers.getOpenSession(owner)->id;
  // Adds both tables a print may write to, so a stray row in either one shows.
  const auto writes = [&] {
    return count(
        "SELECT (SELECT count(*) FROM receipt_prints) + (SELECT count(*) FROM audit_logs)");
  };
  struct Case {
    const char* name;
    PrintedDocument type;
    std::string id;
  };
  // Real ids under the wrong type are included: the id has to exist among documents of the given
  // type, not just somewhere.
  const std::vector<Case> refused = {
      {"unknown sale", PrintedDocument::Sale, "no-such-sale"},
      {"a return's id as a sale", PrintedDocument::Sale, returnId},
      {"unknown return", PrintedDocument::Return, "no-such-return"},
      {"a sale's id as a return", PrintedDocument::Return, sale},
      {"unknown register session", PrintedDocument::RegisterClose, "no-such-session"},
  };
  const std::int64_t before = writes();
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    // Marked as a reprint, so a wrongly accepted print would write an audit record as well as a
    // print record.
    const auto error = domainError([&] {
      sales.recordPrint(
          cashier, {.documentType = c.type, .documentId = c.id, .ok = true, .isReprint = true});
    });
    EXPECT_EQ(error.code(), "NOT_FOUND");
  }
  // A sale of another business is none of this one's documents.
  EXPECT_EQ(domainError([&] {
              sales.recordPrint(elsewhere(owner), {.documentType = PrintedDocument::Sale,
                                                   .documentId = sale,
                                                   .ok = true,
                                                   .isReprint = true});
            }).code(),
            "NOT_FOUND");
  EXPECT_EQ(writes(), before);

  // The register session is still open here; its id is accepted for a closing document all the
  // same.
  for (const Case& c : std::vector<Case>{{"sale", PrintedDocument::Sale, sale},
                                         {"return", PrintedDocument::Return, returnId},
                                         {"closing", PrintedDocument::RegisterClose, session}}) {
    SCOPED_TRACE(c.name);
    EXPECT_NO_THROW(sales.recordPrint(
        cashier, {.documentType = c.type, .documentId = c.id, .ok = true, .isReprint = true}));
  }
  // Three accepted reprints, each with one print record and one audit record.
  EXPECT_EQ(writes(), before + 6);
}

}  // namespace
}  // namespace quorvel
