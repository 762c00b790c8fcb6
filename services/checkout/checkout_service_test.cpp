// Checkout on a real encrypted database: what one sale writes, retries, stock per product,
// register rules, loyalty, promotions, credit, and every refusal writing nothing.
#include "services/checkout/checkout_service.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "core/testing/domain_error_of.hpp"
#include "services/checkout/cart_quote.hpp"
#include "services/checkout/testing/selling_fixture.hpp"
#include "store/testing/interposing_driver.hpp"

namespace quorvel {
namespace {

using testing::domainError;

// Quantities count thousandths of a unit: 1000 is one piece, so 5000 of the dates at 12000 come to
// 60000. The fixture builds both products anew for each test, so stock and receipt numbers start
// over every time.
class Checkout : public ::testing::Test, protected testing::SellingFixture {
 protected:
  // 4099 is not a multiple of what its tax rate needs, so the tax inside it has to be rounded:
  // 4099 x 1900 / 11900 is 654.46, recorded as 654.
  rows::Product tea = product("Thé vert", {.price = 4099});
  rows::Product dates = product("Dattes Deglet Nour", {.price = 12000, .vatRateBp = 900});
};

// Follows one sale through the rows it leaves: sale, payment, drawer movement, stock, line, audit
// entry and outbox event. The answer of the call is checked first, then what the database holds.
TEST_F(Checkout, ACashSaleWritesEveryRecordWithTheNumberOfTheBatch) {
  // The float of 10000 is cash in the drawer before any sale, which is why the drawer check below
  // reads movements of type SALE and nothing else.
  registers.open(owner, {.openingFloat = 10000});
  const auto result = checkout.checkout(cashier, {.lines = {line(tea)}, .tenders = {cash(5000)}});
  EXPECT_EQ(result.receiptNumber, "ALG1-POS1-000001");
  EXPECT_EQ(result.total, 4099);
  EXPECT_EQ(result.change, 901);
  EXPECT_FALSE(result.duplicate);
  // No customer was named, so there is no loyalty result at all, rather than one holding zeros.
  EXPECT_FALSE(result.loyalty.has_value());

  const auto sale = db.get(select<rows::Sale>().where(eq(&rows::Sale::id, result.saleId)));
  ASSERT_TRUE(sale);
  EXPECT_EQ(sale->receiptSeq, 1);
  EXPECT_EQ(sale->cashierId, cashier.userId);
  EXPECT_TRUE(sale->registerSessionId.has_value());
  EXPECT_EQ(sale->paid, 5000);
  EXPECT_EQ(sale->changeGiven, 901);
  EXPECT_EQ(sale->tax, 654);  // 19 % inside 4099
  // The tax is contained in the price, so the subtotal stays at 4099 and is not lowered to 4099 -
  // 654 = 3445.
  EXPECT_EQ(sale->subtotal, 4099);

  const auto payments = db.all(select<rows::Payment>());
  ASSERT_EQ(payments.size(), 1u);
  EXPECT_EQ(enumName(payments[0].method), "CASH");
  // The amount is the part of the total this tender covers, and amount plus change gives what was
  // handed over: 4099 + 901 = 5000.
  EXPECT_EQ(payments[0].amount, 4099);
  EXPECT_EQ(payments[0].tendered, 5000);
  EXPECT_EQ(payments[0].change, 901);
  EXPECT_EQ(count("SELECT amount FROM cash_movements WHERE type = 'SALE'"), 4099);
  // One piece is 1000, so the stock falls from 10000 to 9000.
  EXPECT_EQ(stockOf(tea.id), 9000);
  const auto line1 = db.all(select<rows::SaleLine>());
  ASSERT_EQ(line1.size(), 1u);
  EXPECT_EQ(line1[0].unitCost, 6000);  // no average cost yet: the purchase price
  EXPECT_EQ(line1[0].productName, "Thé vert");

  const auto audit = audits().back();
  EXPECT_EQ(audit.action, "SALE_COMPLETED");
  EXPECT_EQ(audit.newValue->parse()["payments"][0]["tendered"], 5000);
  // The receipt number and sequence are computed in SQL while the batch runs, so the event has to
  // be read back from the database to see that they reached its payload.
  const auto payload = outbox().back().payload.parse();
  EXPECT_EQ(outbox().back().entityType, "sale");
  EXPECT_EQ(payload["sale"]["receiptNumber"], "ALG1-POS1-000001");
  EXPECT_EQ(payload["sale"]["receiptSeq"], 1);
  EXPECT_EQ(payload["movements"].size(), 1u);
  EXPECT_EQ(payload["cashMovement"]["amount"], 4099);

  // A second sale takes the next number of the same device counter. It is paid exactly, which
  // covers the case without change.
  EXPECT_EQ(
      checkout.checkout(cashier, {.lines = {line(tea)}, .tenders = {cash(4099)}}).receiptNumber,
      "ALG1-POS1-000002");
}

// A till that got no answer may send the sale again. The sale id is what makes the second request
// a repeat: the cart and the tenders alone would be a new sale.
TEST_F(Checkout, TheSameSaleIdRecordsOneSale) {
  registers.open(owner, {});
  const CheckoutRequest request{.saleId = "0190f000-0000-7000-8000-000000000001",
                                .lines = {line(tea)},
                                .tenders = {cash(5000)}};
  const auto first = checkout.checkout(cashier, request);
  const auto second = checkout.checkout(cashier, request);
  // The repeat is answered as a success marked duplicate, with the number and the change of the
  // first sale, so the till can still print the receipt and hand back 901.
  EXPECT_TRUE(second.duplicate);
  EXPECT_EQ(second.receiptNumber, first.receiptNumber);
  EXPECT_EQ(second.change, 901);
  EXPECT_EQ(count("SELECT count(*) FROM sales"), 1);
  // Had the repeat moved stock again, this would be 8000.
  EXPECT_EQ(stockOf(tea.id), 9000);
}

TEST_F(Checkout, AProductOnTwoLinesIsCheckedWithTheSumAndMovesTwice) {
  registers.open(owner, {});
  const auto few = product("Miel", {.stock = 3000});
  // Either line of 2000 fits the stock of 3000 by itself. Only their sum of 4000 exceeds it, and
  // that sum is what the error reports as requested.
  EXPECT_EQ(domainError([&] {
              checkout.checkout(cashier, {.lines = {line(few, 2000), line(few, 2000)},
                                          .tenders = {cash(100000)}});
            }).details()["requested"],
            4000);
  // 2000 + 1000 uses up the stock of 3000 exactly, which is still allowed. The lines are not
  // merged, so each one writes its own movement.
  checkout.checkout(cashier,
                    {.lines = {line(few, 2000), line(few, 1000)}, .tenders = {cash(100000)}});
  EXPECT_EQ(count("SELECT count(*) FROM stock_movements WHERE type = 'SALE'"), 2);
  EXPECT_EQ(stockOf(few.id), 0);
}

// Two things are needed to go below zero: the store's setting and a user entitled to it. The same
// cart is refused for the cashier and taken for the owner.
TEST_F(Checkout, SellingBelowStockWhereTheStoreAllowsItIsAManagersDecision) {
  registers.open(owner, {});
  setStore(/*requireOpenRegister=*/true, /*allowNegativeStock=*/true);
  const auto few = product("Dentifrice", {.stock = 4000});
  const CheckoutRequest five{.lines = {line(few, 5000)}, .tenders = {cash(100000)}};
  EXPECT_EQ(domainError([&] { checkout.checkout(cashier, five); }).code(), "INSUFFICIENT_STOCK");
  // 4000 in stock less 5000 sold leaves -1000, so the level is written as it is and not held at
  // zero.
  checkout.checkout(owner, five);
  EXPECT_EQ(stockOf(few.id), -1000);
  // Within the stock a cashier sells as ever.
  const auto more = product("Savon", {.stock = 4000});
  // Selling exactly what is there ends at 0, not below it, so the cashier needs no further right
  // even with the setting on.
  checkout.checkout(cashier, {.lines = {line(more, 4000)}, .tenders = {cash(100000)}});
  EXPECT_EQ(stockOf(more.id), 0);
}

TEST_F(Checkout, UntrackedGoodsSellWithoutStock) {
  registers.open(owner, {});
  // A product made without a stock figure is not tracked. Selling 5 of it must neither be refused
  // for lack of stock nor create a stock level on the way.
  const auto service = product("Recharge", {.stock = std::nullopt});
  checkout.checkout(cashier, {.lines = {line(service, 5000)}, .tenders = {cash(50000)}});
  EXPECT_EQ(count("SELECT count(*) FROM stock_movements WHERE type = 'SALE'"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM stock_levels WHERE product_id = '" + service.id + "'"), 0);
}

// No register is opened in this test. A card payment puts nothing in the drawer, yet the store's
// rule concerns selling as such and refuses it too.
TEST_F(Checkout, TheRegisterRuleHoldsForCardSalesToo) {
  const CheckoutRequest byCard{.lines = {line(tea)}, .tenders = {card(4099)}};
  const auto refused = domainError([&] { checkout.checkout(cashier, byCard); });
  EXPECT_EQ(refused.code(), "REGISTER_NOT_OPEN");
  EXPECT_EQ(refused.message(), "Open the register before selling");

  setStore(/*requireOpenRegister=*/false);
  // With the rule off, the same cart goes through. The sale then belongs to no register session,
  // and no drawer movement is written.
  const auto result = checkout.checkout(cashier, byCard);
  const auto sale = db.get(select<rows::Sale>().where(eq(&rows::Sale::id, result.saleId)));
  EXPECT_FALSE(sale->registerSessionId.has_value());
  EXPECT_EQ(count("SELECT count(*) FROM cash_movements"), 0);
}

// The register is closed after checkout has read it as open and before its batch is written. A
// check made only while reading would let cash into a drawer that has already been counted.
TEST_F(Checkout, ASaleThatLosesTheRaceWithTheClosingPutsNoCashInTheCountedDrawer) {
  registers.open(owner, {});
  // The interposer stands between the slow checkout and the database. The fixture's own register
  // service was made before it and does not pass through it, so the closing inside the hook is not
  // itself intercepted.
  testing::InterposingDriver interposer(db.driver());
  Database racing(interposer);
  CheckoutService slow(racing, clock);
  const CheckoutRequest cart{.lines = {line(tea)}, .tenders = {cash(5000)}};

  // The hook runs at the moment the sale's statements are about to be written, which makes the
  // race happen on every run instead of by chance.
  interposer.beforeNextBatch = [&] { registers.close(owner, {.countedCash = 0}); };
  // The till gets the same message as if the register had been closed from the start, and the next
  // check shows that nothing of the sale stayed behind.
  EXPECT_EQ(domainError([&] { slow.checkout(cashier, cart); }).message(),
            "Open the register before selling");
  EXPECT_EQ(count("SELECT count(*) FROM sales"), 0);

  // Where the store sells without a register, the sale is recorded without the drawer.
  setStore(/*requireOpenRegister=*/false);
  // The first closing ended that session, so a new one is opened for the second race to close.
  registers.open(owner, {});
  interposer.beforeNextBatch = [&] { registers.close(owner, {.countedCash = 0}); };
  const auto result = slow.checkout(cashier, cart);
  // The sale was prepared with an open session, yet the recorded row has none: it must not keep a
  // link to the session that closed meanwhile.
  EXPECT_EQ(count("SELECT count(*) FROM sales WHERE register_session_id IS NULL"), 1);
  EXPECT_EQ(
      count("SELECT count(*) FROM cash_movements WHERE reference_id = '" + result.saleId + "'"), 0);
}

// Two dates cost 24000 and 30000 is tendered. The card counts in full for 20000, so 4000 is left
// for the cash, and 10000 in cash gives 6000 back.
TEST_F(Checkout, SplitTendersPutOnlyTheCashPartInTheDrawer) {
  registers.open(owner, {});
  const auto result = checkout.checkout(
      cashier, {.lines = {line(dates, 2000)}, .tenders = {cash(10000), card(20000)}});
  EXPECT_EQ(result.total, 24000);
  EXPECT_EQ(result.change, 6000);
  // The payment rows share one creation time, so they are read in the order of insertion, which is
  // the order in which the tenders were settled. The request names the cash first, the settlement
  // the card.
  const auto payments = db.all(select<rows::Payment>().orderBy(Sql("rowid")));
  ASSERT_EQ(payments.size(), 2u);
  EXPECT_EQ(enumName(payments[0].method), "CARD");  // non-cash first
  EXPECT_EQ(payments[1].amount, 4000);
  // Neither the 10000 handed over nor the total of 24000 belongs here: after the change, the
  // drawer holds 4000 more.
  EXPECT_EQ(count("SELECT amount FROM cash_movements WHERE type = 'SALE'"), 4000);
}

// Spending and earning happen in the same sale, so the balance answered has to include both
// entries.
TEST_F(Checkout, PointsAreEarnedAndSpentAndTheBalanceAnswered) {
  registers.open(owner, {});
  enableLoyalty();
  const std::string amina = customer("Amina");
  loyalty.adjust(owner, {.customerId = amina, .points = 150, .reason = "Bienvenue"});
  // 5 x 12000 = 60000, less 100 points worth 10000: 50000 paid, 5 points earned.
  const auto result = checkout.checkout(owner, {.customerId = amina,
                                                .lines = {line(dates, 5000)},
                                                .loyaltyPoints = 100.9,
                                                .tenders = {cash(50000)}});
  // The 100.9 points asked for count as 100: the fraction is dropped before the points are turned
  // into money, otherwise the total would fall below 50000.
  EXPECT_EQ(result.total, 50000);
  // 150 points less the 100 spent plus the 5 earned leave 55. The next line compares this with the
  // balance kept in the database.
  EXPECT_EQ(result.loyalty, (CheckoutLoyalty{.earned = 5, .redeemed = 100, .balance = 55}));
  EXPECT_EQ(pointsOf(amina), 55);
  // Spent points lower the sale as a discount, 100 points at 100 each, and are not recorded as a
  // tender.
  EXPECT_EQ(count("SELECT discount FROM sales"), 10000);
}

// The same product stands on both lines, so the promotion would fit either. What sets them apart
// is the manual discount on the second.
TEST_F(Checkout, APromotionNeverTakesAManuallyDiscountedLine) {
  registers.open(owner, {});
  PromotionDraft tenPercent;
  tenPercent.name = "Ramadan";
  // Basis points: 1000 is 10 %, which takes 1200 off one piece at 12000.
  tenPercent.terms.valueBp = 1000;
  promotions.save(owner, tenPercent);
  checkout.checkout(
      owner,
      {.lines = {line(dates), {.productId = dates.id, .quantity = 1000, .lineDiscount = 500}},
       .tenders = {cash(24000)}});
  const auto lines = db.all(select<rows::SaleLine>().orderBy(&rows::SaleLine::lineNo));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].promotionName, "Ramadan");
  EXPECT_EQ(lines[0].discount, 1200);
  // The line keeps its 500 alone. If the promotion were added, the discount would be larger and
  // the line would carry a promotion id.
  EXPECT_FALSE(lines[1].promotionId.has_value());
  EXPECT_EQ(lines[1].discount, 500);
}

// The three customers cover the meanings of the limit: none set is unlimited, 0 forbids credit,
// and a positive figure caps the debt.
TEST_F(Checkout, CreditFollowsTheCustomersLimit) {
  registers.open(owner, {});
  const std::string open = customer("Sans plafond");
  const std::string none = customer("Comptant", 0);
  const std::string capped = customer("Plafond", 10000);
  // Leaves 8000 owed against a limit of 10000, so 2000 is what the later checks have to work with.
  checkout.checkout(owner, {.customerId = capped,
                            .lines = {{.productId = tea.id, .quantity = 1000, .unitPrice = 8000}},
                            .tenders = {credit(8000)}});
  // The unit price is set to the amount wanted and the whole sale goes on the account, so the debt
  // grows by exactly that figure.
  const auto sell = [&](const std::string& who, Money onCredit) {
    return checkout.checkout(
        owner, {.customerId = who,
                .lines = {{.productId = dates.id, .quantity = 1000, .unitPrice = onCredit}},
                .tenders = {credit(onCredit)}});
  };
  EXPECT_NO_THROW(sell(open, 12000));
  EXPECT_EQ(domainError([&] { sell(none, 100); }).code(), "CREDIT_NOT_ALLOWED");
  // 8000 + 2001 is 10001, one above the limit. The error carries the 2000 still available, and the
  // sale of exactly 2000 below must then pass, which it could not if the refused one had left a
  // debt.
  const auto over = domainError([&] { sell(capped, 2001); });
  EXPECT_EQ(over.code(), "CREDIT_LIMIT_EXCEEDED");
  EXPECT_EQ(over.details()["available"], 2000);
  EXPECT_NO_THROW(sell(capped, 2000));
}

TEST_F(Checkout, QuoteAnswersTheFiguresCheckoutRecords) {
  registers.open(owner, {});
  // The cart is worth 3 x 4099 + 2 x 12000 = 36297, and 35296 after the discount of 1001. Several
  // pieces, two tax rates and an odd discount give quote and checkout room to round differently if
  // they did not agree.
  const CheckoutRequest cart{.lines = {line(tea, 3000), line(dates, 2000)},
                             .cartDiscount = 1001,
                             .tenders = {cash(100000)}};
  const CartQuote quote = checkout.quote(owner, cart);
  const auto result = checkout.checkout(owner, cart);
  EXPECT_EQ(quote.total, result.total);
  const auto lines = db.all(select<rows::SaleLine>().orderBy(&rows::SaleLine::lineNo));
  ASSERT_EQ(quote.lines.size(), lines.size());
  // Quote lines come in cart order and sale lines are read by line number, so the same index means
  // the same line in both.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(quote.lines[i].total, lines[i].total);
    EXPECT_EQ(quote.lines[i].tax, lines[i].tax);
    EXPECT_EQ(quote.lines[i].discount, lines[i].discount);
  }
  // An empty cart is refused by checkout but has a quote, the default one, since a till shows
  // figures before the first product is added.
  EXPECT_EQ(checkout.quote(cashier, {}), CartQuote{});
}

TEST_F(Checkout, QuoteSettlesTheTendersAsCheckoutTakesThem) {
  registers.open(owner, {});
  const std::string capped = customer("Plafond", 10000);
  const std::string cashOnly = customer("Comptant", 0);
  // Each case buys one packet of dates at 12000. Fields left out of the expected settlement keep
  // their defaults: no change, nothing missing, nothing on account, no refusal.
  const struct {
    const char* name;
    std::optional<std::string> customerId;
    std::vector<TenderRequest> tenders;
    TenderSettlement expected;
  } cases[] = {
      {"cash with change", {}, {cash(20000)}, {.change = 8000}},
      {"card and cash", {}, {card(6000), cash(10000)}, {.change = 4000}},
      {"card short",
       {},
       {card(7000)},
       {.missing = 5000,
        .refusal =
            PaymentRefusal{ErrorCode::InsufficientPayment, "Payment does not cover the total"}}},
      {"no tender",
       {},
       {},
       {.missing = 12000,
        .refusal = PaymentRefusal{ErrorCode::InsufficientPayment, "No payment provided"}}},
      {"card above the total",
       {},
       {card(13000)},
       {.refusal = PaymentRefusal{ErrorCode::OverpaymentNonCash,
                                  "Card or credit payments cannot exceed the amount due"}}},
      {"credit without customer",
       {},
       {credit(12000)},
       {.onAccount = 12000,
        .refusal =
            PaymentRefusal{ErrorCode::Validation, "Choose the customer for a sale on credit"}}},
      {"credit for a cash-only customer",
       cashOnly,
       {credit(12000)},
       {.onAccount = 12000,
        .refusal = PaymentRefusal{ErrorCode::CreditNotAllowed, "Comptant cannot buy on credit"}}},
      {"credit within the limit", capped, {cash(3000), credit(9000)}, {.onAccount = 9000}},
      {"credit beyond the limit",
       capped,
       {cash(1000), credit(11000)},
       {.onAccount = 11000,
        .refusal =
            PaymentRefusal{ErrorCode::CreditLimitExceeded, "Credit limit exceeded for Plafond"}}},
  };
  // The cases share one database and the accepted ones are really sold, so their order matters:
  // the credit case within the limit leaves a debt of 9000 for those after it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CheckoutRequest cart{
        .customerId = c.customerId, .lines = {line(dates)}, .tenders = c.tenders};
    // The quote is taken before the sale, while the account does not yet contain the credit being
    // asked for.
    const TenderSettlement quoted = checkout.quote(owner, cart).payment;
    EXPECT_EQ(quoted, c.expected);
    // Checkout takes exactly the tenders the quote takes, and refuses the others alike.
    if (!quoted.refusal) {
      EXPECT_EQ(checkout.checkout(owner, cart).change, quoted.change);
    } else {
      // The quote hands back a refusal as data where checkout throws it. Code and message must
      // agree, so the till can announce the reason before the sale is tried.
      const DomainError refused = domainError([&] { checkout.checkout(owner, cart); });
      EXPECT_EQ(refused.errorCode(), quoted.refusal->code);
      EXPECT_EQ(refused.message(), quoted.refusal->message);
    }
  }
  // The account as it stands after the sale within the limit; no customer, no account.
  const CheckoutRequest cart{.customerId = capped, .lines = {line(dates)}};
  EXPECT_EQ(checkout.quote(owner, cart).credit,
            (CustomerCredit{.balance = 9000, .limit = 10000, .available = 1000}));
  EXPECT_EQ(checkout.quote(owner, {.lines = {line(dates)}}).credit, std::nullopt);
  // Without a limit there is no available figure either. A zero in its place would read as an
  // exhausted account.
  EXPECT_EQ(checkout.quote(owner, {.customerId = customer("Libre"), .lines = {line(dates)}}).credit,
            (CustomerCredit{.balance = 0, .limit = std::nullopt, .available = std::nullopt}));
}

// Calls the settlement directly with a given total, so each figure can be tried without building a
// cart that costs exactly that much.
TEST_F(Checkout, ThePaymentDialogsFiguresAreTheSettlementOfTheirTenders) {
  registers.open(owner, {});
  const std::string owing = customer("Doit 8000", 10000);
  // Puts 8000 on the account before the customer is loaded, leaving 2000 of the limit of 10000.
  checkout.checkout(owner, {.customerId = owing,
                            .lines = {{.productId = tea.id, .quantity = 1000, .unitPrice = 8000}},
                            .tenders = {credit(8000)}});
  const rows::Customer withDebt = loadCartCustomer(db, owner, owing);
  const rows::Customer unlimited = loadCartCustomer(db, owner, customer("Sans plafond"));
  const rows::Customer cashOnly = loadCartCustomer(db, owner, customer("Comptant", 0));
  // The three amounts are change, missing and on account, in that order, and a null refusal means
  // the tenders are accepted. Two neighbours are easily confused: nothing tendered is refused for
  // a total of 4099 but accepted for a total of 0. A limit of 0 blocks the part on account, not a
  // sale paid in cash.
  const struct {
    const char* name;
    Money total;
    std::optional<rows::Customer> customer;
    std::vector<TenderRequest> tenders;
    Money change, missing, onAccount;
    const char* refusal;
  } cases[] = {
      {"mixed card 600 cash 500", 1000, {}, {card(600), cash(500)}, 100, 0, 0, nullptr},
      {"card short of the total", 1000, {}, {card(999)}, 0, 1, 0, "INSUFFICIENT_PAYMENT"},
      {"card of the total", 1000, {}, {card(1000)}, 0, 0, 0, nullptr},
      {"cash short", 1000, {}, {cash(999)}, 0, 1, 0, "INSUFFICIENT_PAYMENT"},
      {"cash of the total", 1000, {}, {cash(1000)}, 0, 0, 0, nullptr},
      {"card above the total", 1000, {}, {card(1200)}, 0, 0, 0, "OVERPAYMENT_NON_CASH"},
      {"cash short of 4099", 4099, {}, {cash(2000)}, 0, 2099, 0, "INSUFFICIENT_PAYMENT"},
      {"cash above 4099", 4099, {}, {cash(5000)}, 901, 0, 0, nullptr},
      {"card short of 4099", 4099, {}, {card(1000)}, 0, 3099, 0, "INSUFFICIENT_PAYMENT"},
      {"nothing typed", 4099, {}, {}, 0, 4099, 0, "INSUFFICIENT_PAYMENT"},
      {"a total of 0 without tender", 0, {}, {}, 0, 0, 0, nullptr},
      {"2001 on 8000 owed of 10000",
       5000,
       withDebt,
       {cash(2999), credit(2001)},
       0,
       0,
       2001,
       "CREDIT_LIMIT_EXCEEDED"},
      {"2000 on 8000 owed of 10000",
       5000,
       withDebt,
       {cash(3000), credit(2000)},
       0,
       0,
       2000,
       nullptr},
      {"no limit", 5000, unlimited, {credit(5000)}, 0, 0, 5000, nullptr},
      {"limit 0, part on account",
       5000,
       cashOnly,
       {cash(4000), credit(1000)},
       0,
       0,
       1000,
       "CREDIT_NOT_ALLOWED"},
      {"limit 0, all in cash", 5000, cashOnly, {cash(5000)}, 0, 0, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TenderSettlement s = settlementQuote(db, owner, c.customer, c.total, c.tenders);
    EXPECT_EQ(s.change, c.change);
    EXPECT_EQ(s.missing, c.missing);
    EXPECT_EQ(s.onAccount, c.onAccount);
    EXPECT_EQ(s.refusal ? enumName(s.refusal->code) : "", c.refusal ? c.refusal : "");
  }
}

TEST_F(Checkout, QuoteOffersThePointsTheTotalBeforeLoyaltyAllows) {
  registers.open(owner, {});
  const std::string amina = customer("Amina");
  // The cart has no tenders: the offer depends on the customer, the lines and the programme, not
  // on how the rest is paid.
  const CheckoutRequest cart{.customerId = amina, .lines = {line(dates, 1000)}};
  // Without the programme nothing is offered.
  EXPECT_EQ(checkout.quote(owner, cart).maxRedeemable, 0);
  enableLoyalty();
  loyalty.adjust(owner, {.customerId = amina, .points = 250, .reason = "Bienvenue"});
  // 12000 payable at 100 a point: 120 of the 250 points.
  const CartQuote offer = checkout.quote(owner, cart);
  // The 250 points would be worth 25000, more than the cart, so the total sets the bound here and
  // not the balance.
  EXPECT_EQ(offer.maxRedeemable, 120);
  EXPECT_EQ(offer.maxRedeemableValue, 12000);
  // Choosing them leaves the offer as it was; under the minimum nothing is offered.
  CheckoutRequest chosen = cart;
  chosen.loyaltyPoints = 120;
  // The 120 points pay for the whole cart. Were the offer computed from what remains to pay, it
  // would drop to 0 as soon as the points were chosen.
  const CartQuote spent = checkout.quote(owner, chosen);
  EXPECT_EQ(spent.total, 0);
  EXPECT_EQ(spent.maxRedeemable, 120);
  CheckoutRequest small = cart;
  small.lines = {line(tea)};  // 4099: 40 points, under the minimum of 100
  EXPECT_EQ(checkout.quote(owner, small).maxRedeemable, 0);
}

// Runs the refusals one after another and compares the write count once at the end, so a single
// write by any of them fails the test.
TEST_F(Checkout, EveryRefusalComesBeforeAnyWrite) {
  registers.open(owner, {});
  enableLoyalty();
  const std::string amina = customer("Amina");
  // 120 points are above the minimum of 100 and below the 200 one case asks for, so balance and
  // minimum can be refused separately.
  loyalty.adjust(owner, {.customerId = amina, .points = 120, .reason = "Bienvenue"});
  const auto archived = product("Ancien");
  products.setActive(owner, archived.id, false);
  // Olives are sold by weight and without stock, so neither the whole-piece rule nor the stock
  // check can answer before the range check does.
  const auto loose = product("Olives", {.stock = std::nullopt, .unit = "KG"});
  // Another business in the same file: its products are not this till's.
  db.execute(
      {"INSERT INTO organizations (id, name, created_at, updated_at) "
       "VALUES ('org-2', 'Autre', 0, 0)",
       {},
       Method::Run});
  db.execute(
      {"INSERT INTO products (id, organization_id, sku, name, search_text, "
       "selling_price, created_at, updated_at) "
       "VALUES ('foreign-1', 'org-2', 'X1', 'Autre', 'autre', 100, 0, 0)",
       {},
       Method::Run});

  // A null message means that the code alone is compared.
  struct Case {
    const char* name;
    Session who;
    CheckoutRequest request;
    const char* code;
    const char* message;
  };
  // Several carts break two rules at once and so fix which check answers first. The archived
  // product also carries a discount the cashier may not give, yet the answer is VALIDATION. The
  // 200 points exceed the balance of 120 and, at 20000, the cart of 12000 as well, and the balance
  // is what gets named. Carts without tenders show that their refusal comes before the payment is
  // looked at.
  const std::vector<Case> cases = {
      {"empty cart", cashier, {.tenders = {cash(100)}}, "EMPTY_CART", "The cart is empty"},
      {"unknown product",
       cashier,
       {.lines = {{.productId = "nope", .quantity = 1000}}},
       "NOT_FOUND",
       "Product not found"},
      {"another business's product",
       cashier,
       {.lines = {line(tea), {.productId = "foreign-1", .quantity = 1000}}},
       "NOT_FOUND",
       "Product not found"},
      {"archived before permissions",
       cashier,
       {.lines = {{.productId = archived.id, .quantity = 1000, .lineDiscount = 10}}},
       "VALIDATION",
       "Ancien is archived"},
      {"discount needs pos.discount",
       cashier,
       {.lines = {line(tea)}, .cartDiscount = 100, .tenders = {cash(5000)}},
       "FORBIDDEN",
       nullptr},
      {"price override needs its permission",
       cashier,
       {.lines = {{.productId = tea.id, .quantity = 1000, .unitPrice = 1}}},
       "FORBIDDEN",
       nullptr},
      {"more than the stock",
       cashier,
       {.lines = {line(tea, 11000)}},
       "INSUFFICIENT_STOCK",
       "Insufficient stock for Thé vert"},
      {"unknown customer",
       cashier,
       {.customerId = "ghost", .lines = {line(tea)}},
       "NOT_FOUND",
       "Customer not found"},
      {"points without customer",
       owner,
       {.lines = {line(tea)}, .loyaltyPoints = 100, .tenders = {cash(5000)}},
       "VALIDATION",
       "Loyalty points need a customer and loyalty enabled"},
      {"points beyond the balance",
       owner,
       {.customerId = amina, .lines = {line(dates)}, .loyaltyPoints = 200},
       "VALIDATION",
       "Amina has only 120 points"},
      {"points under the minimum",
       owner,
       {.customerId = amina, .lines = {line(dates)}, .loyaltyPoints = 50},
       "VALIDATION",
       "At least 100 points"},
      {"points worth more than the cart",
       owner,
       {.customerId = amina,
        .lines = {{.productId = tea.id, .quantity = 1000, .unitPrice = 8000}},
        .loyaltyPoints = 100},
       "VALIDATION",
       "Cart discount must be between 0 and the cart amount"},
      {"quantity zero",
       cashier,
       {.lines = {line(tea, 0)}},
       "VALIDATION",
       "Quantity must be positive"},
      {"half a piece",
       cashier,
       {.lines = {line(tea, 500)}},
       "VALIDATION",
       "Quantity must be a whole number of pieces"},
      {"negative price",
       owner,
       {.lines = {{.productId = tea.id, .quantity = 1000, .unitPrice = -5}}},
       "VALIDATION",
       "Price cannot be negative"},
      {"price beyond the money range",
       owner,
       {.lines = {{.productId = tea.id, .quantity = 1000, .unitPrice = kNotAnAmount}}},
       "VALIDATION",
       "Amount is out of range"},
      {"quantity beyond the range",
       owner,
       {.lines = {line(loose, kNotAnAmount)}},
       "VALIDATION",
       "Amount is out of range"},
      {"tenders short",
       cashier,
       {.lines = {line(tea)}, .tenders = {cash(4000)}},
       "INSUFFICIENT_PAYMENT",
       nullptr},
      {"card beyond the total",
       cashier,
       {.lines = {line(tea)}, .tenders = {card(5000)}},
       "OVERPAYMENT_NON_CASH",
       nullptr},
      {"credit without customer",
       cashier,
       {.lines = {line(tea)}, .tenders = {credit(4099)}},
       "VALIDATION",
       "Choose the customer for a sale on credit"},
  };
  // Taken after the setup, whose own rows would otherwise be counted as writes of the refused
  // sales.
  const std::int64_t before = sellingWrites();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto error = domainError([&] { checkout.checkout(c.who, c.request); });
    EXPECT_EQ(error.code(), c.code);
    if (c.message) {
      EXPECT_EQ(error.message(), c.message);
    }
  }
  EXPECT_EQ(sellingWrites(), before);
}

}  // namespace
}  // namespace quorvel
