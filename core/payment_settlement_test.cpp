/*
 * Drives settlePayments through two tables and a few single calls. One table pairs an amount due
 * and its tenders with the exact Settlement expected; the other pairs them with the code, message
 * and details of the DomainError expected. Values outside the Money range and a negative amount
 * due are checked apart, since they raise standard exceptions. A last test takes the payment
 * method names to text and back.
 */
#include "core/payment_settlement.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/domain_error.hpp"

namespace quorvel {
namespace {

constexpr auto CASH = PaymentMethod::Cash;
constexpr auto CARD = PaymentMethod::Card;
constexpr auto CREDIT = PaymentMethod::Credit;

TEST(SettlePayments, SettlesMixedTenders) {
  struct Case {
    std::string name;
    Money due;
    std::vector<Tender> tenders;
    // Each expected payment reads method, amount, tendered, change; after the rows come the total
    // change and cashIn. With 1000 due, a card tender of 600 leaves 400, so 500 in cash gives
    // {CASH, 400, 500, 100}, then 100 and 400.
    Settlement expected;
  };
  const std::vector<Case> cases = {
      {"cash tenders merge",
       1000,
       {{CASH, 500}, {CASH, 1000}},
       {{{CASH, 1000, 1500, 500}}, 500, 1000}},
      {"card then cash change",
       1000,
       {{CARD, 600}, {CASH, 500}},
       {{{CARD, 600, 600, 0}, {CASH, 400, 500, 100}}, 100, 400}},
      {"cash listed first still comes last",
       1000,
       {{CASH, 500}, {CARD, 600}},
       {{{CARD, 600, 600, 0}, {CASH, 400, 500, 100}}, 100, 400}},
      {"credit alone", 1000, {{CREDIT, 1000}}, {{{CREDIT, 1000, 1000, 0}}, 0, 0}},
      {"separate card rows",
       1000,
       {{CARD, 300}, {CREDIT, 200}, {CARD, 500}},
       {{{CARD, 300, 300, 0}, {CREDIT, 200, 200, 0}, {CARD, 500, 500, 0}}, 0, 0}},
      {"nothing due nothing given", 0, {}, {{}, 0, 0}},
      {"nothing due cash is all change", 0, {{CASH, 200}}, {{{CASH, 0, 200, 200}}, 200, 0}},
      {"exact cash", 2550, {{CASH, 2550}}, {{{CASH, 2550, 2550, 0}}, 0, 2550}},
      {"card covers all, cash all change",
       1000,
       {{CARD, 1000}, {CASH, 100}},
       {{{CARD, 1000, 1000, 0}, {CASH, 0, 100, 100}}, 100, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(settlePayments(c.due, c.tenders), c.expected);
  }
}

TEST(SettlePayments, RefusesShortOrExcessiveTenders) {
  struct Case {
    std::string name;
    Money due;
    std::vector<Tender> tenders;
    std::string code;
    std::string message;
    nlohmann::json details;
  };
  // Cash does not make up for too much card or credit: 600 + 401 is 1 over the 1000 due, so that
  // row is refused even with 5000 in cash beside it. A zero tender is refused although the cash
  // next to it covers the total. nullptr stands for an error without details.
  const std::vector<Case> cases = {
      {"no tender", 1000, {}, "INSUFFICIENT_PAYMENT", "No payment provided", nullptr},
      {"card above due",
       1000,
       {{CARD, 1200}},
       "OVERPAYMENT_NON_CASH",
       "Card or credit payments cannot exceed the amount due",
       nullptr},
      {"card and credit above due",
       1000,
       {{CARD, 600}, {CREDIT, 401}, {CASH, 5000}},
       "OVERPAYMENT_NON_CASH",
       "Card or credit payments cannot exceed the amount due",
       nullptr},
      {"card short",
       1000,
       {{CARD, 700}},
       "INSUFFICIENT_PAYMENT",
       "Payment does not cover the total",
       {{"missing", 300}}},
      {"cash short",
       1000,
       {{CARD, 200}, {CASH, 700}},
       "INSUFFICIENT_PAYMENT",
       "Payment does not cover the total",
       {{"missing", 100}}},
      {"zero tender",
       1000,
       {{CASH, 0}, {CASH, 1000}},
       "VALIDATION",
       "Payment amounts must be positive",
       nullptr},
      {"negative tender",
       0,
       {{CARD, -5}},
       "VALIDATION",
       "Payment amounts must be positive",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      settlePayments(c.due, c.tenders);
      // Non-fatal, so the remaining rows still run after one that wrongly succeeds.
      ADD_FAILURE() << "no error";
    } catch (const DomainError& e) {
      EXPECT_EQ(e.code(), c.code);
      EXPECT_EQ(e.message(), c.message);
      EXPECT_EQ(e.details(), c.details);
    }
  }
  EXPECT_THROW(settlePayments(MAX_SAFE_INTEGER + 1, {{CASH, 1}}), std::range_error);
  EXPECT_THROW(settlePayments(1000, {{CASH, MAX_SAFE_INTEGER + 1}}), std::range_error);
  // With 0 due the same empty list settles, so the negative amount due alone decides here.
  EXPECT_THROW(settlePayments(-1, {}), std::invalid_argument);
  // Sums of valid tenders beyond the Money range are refused, never wrapped.
  EXPECT_THROW(settlePayments(10, {{CASH, MAX_SAFE_INTEGER}, {CASH, MAX_SAFE_INTEGER}}),
               std::range_error);
}

TEST(PaymentMethodNames, RoundTrip) {
  for (auto m : {CASH, CARD, CREDIT}) EXPECT_EQ(enumFromName<PaymentMethod>(enumName(m)), m);
  // Lookup is case-sensitive, and an unmatched name gives an empty optional rather than an
  // exception.
  EXPECT_EQ(enumFromName<PaymentMethod>("cash"), std::nullopt);
}

}  // namespace
}  // namespace quorvel
