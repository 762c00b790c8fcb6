// A sale through the bridge as the till sends it: quote, checkout, its retry, the detail with
// a return; and what a till may send wrong (fractions, unknown methods) answered as refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "core/domain_error.hpp"
#include "host/bridge/json_codec.hpp"
#include "host/bridge/operation.hpp"
#include "host/testing/bridge_call.hpp"
#include "services/checkout/testing/selling_fixture.hpp"

namespace quorvel {
namespace {

using nlohmann::json;

// Sells, retries, scans and returns goods through the router as a cashier, then checks both the
// JSON answers and the rows left in the database. The constructor registers the operations and has
// the owner open a register before any test runs. Quantities are in thousandths of a unit, so 1000
// is one loaf at 1500, and a VAT rate of zero keeps totals equal to price times quantity.
struct SellingBridgeTest : ::testing::Test, testing::SellingFixture {
  SessionStore sessions{[] { return std::int64_t{0}; }};
  BridgeServices services{*seeded.temp.db, sessions, {.clock = clock}};
  RpcRouter rpc;
  std::string token = sessions.open(cashier);
  rows::Product bread = product("Pain", {.price = 1500, .vatRateBp = 0});

  SellingBridgeTest() {
    registerOperations(rpc, services);
    registers.open(owner, {});
  }

  json call(const std::string& name, const json& args) {
    return testing::callOperation(rpc, name, args, token);
  }
};

TEST_F(SellingBridgeTest, ACashierSellsRetriesAndTakesBack) {
  // The till picks the sale id itself, which is how sending the same cart again is recognised as a
  // duplicate. Three units at 1500 make 4500, so 5000 in cash gives 500 change.
  const json cart = {{"saleId", "0190f000-0000-7000-8000-00000000abcd"},
                     {"lines", {{{"productId", bread.id}, {"quantity", 3000}}}},
                     {"tenders", {{{"method", "CASH"}, {"amount", 5000}}}}};
  EXPECT_EQ(call("checkout/quote", cart).at("total"), 4500);
  const json sale = call("checkout/checkout", cart);
  EXPECT_EQ(sale.at("receiptNumber"), "ALG1-POS1-000001");
  EXPECT_EQ(sale.at("change"), 500);
  EXPECT_EQ(sale.at("loyalty"), nullptr);
  EXPECT_EQ(call("checkout/checkout", cart).at("duplicate"), true);

  const json detail = call("sales/getDetail", {{"saleId", sale.at("saleId")}});
  const json line = detail.at("lines").at(0);
  EXPECT_EQ(line.at("productName"), "Pain");  // the line's own columns sit beside the sums
  EXPECT_EQ(line.at("returnedQuantity"), 0);
  const json taken = call("sales/createReturn",
                          {{"saleId", sale.at("saleId")},
                           {"reason", "Rassis"},
                           {"refundMethod", "CASH"},
                           {"lines", {{{"saleLineId", line.at("id")}, {"quantity", 1000}}}}});
  EXPECT_EQ(taken.at("totalRefund"), 1500);
  EXPECT_EQ(taken.at("returnNumber"), "R-ALG1-POS1-000001");
  // The refund shows on the original sale in the list: one unit of the three, 1500.
  EXPECT_EQ(call("sales/list", json::object()).at("rows").at(0).at("refunded"), 1500);
}

TEST_F(SellingBridgeTest, AScanAnswersTheProductWithItsStockStatusAndTheCartQuoted) {
  const rows::Product short_ = product("Sucre", {.price = 900, .vatRateBp = 0, .stock = 0});
  const json cart = {{"lines", {{{"productId", bread.id}, {"quantity", 1000}}}}};
  const json scanned = call("checkout/scan", {{"code", bread.sku}, {"cart", cart}});
  EXPECT_EQ(scanned.at("product").at("stockStatus"), "OK");
  EXPECT_EQ(scanned.at("line"), 0);
  EXPECT_EQ(scanned.at("quote").at("total"), 3000);
  // The cart sent is still the first one, since the scan did not alter it: 1500 + 900 = 2400.
  // Being out of stock is reported but does not stop the product from being added.
  const json added = call("checkout/add", {{"productId", short_.id}, {"cart", cart}});
  EXPECT_EQ(added.at("product").at("stockStatus"), "OUT");
  EXPECT_EQ(added.at("line"), 1);
  EXPECT_EQ(added.at("quote").at("total"), 2400);
  // An unknown code answers with a null product, not an error.
  EXPECT_EQ(call("checkout/scan", {{"code", "404"}, {"cart", cart}}).at("product"), nullptr);
}

TEST_F(SellingBridgeTest, WhatATillSendsWrongIsRefusedWithoutASale) {
  // Folds both kinds of refusal into one string. The "argument: " prefix marks a request that
  // could not be decoded, as against one refused by a domain rule.
  const auto refusal = [&](const json& cart) -> std::string {
    try {
      call("checkout/checkout", cart);
    } catch (const DomainError& e) {
      return e.message();
    } catch (const BridgeArgumentError& e) {
      return std::string("argument: ") + e.what();
    }
    return "accepted";
  };
  const json line = {{"productId", bread.id}, {"quantity", 1000}};
  EXPECT_EQ(refusal({{"lines", {{{"productId", bread.id}, {"quantity", 1000.5}}}},
                     {"tenders", {{{"method", "CASH"}, {"amount", 5000}}}}}),
            "Amount is out of range");
  EXPECT_EQ(refusal({{"lines", {line}}, {"tenders", {{{"method", "CASH"}, {"amount", 1500.25}}}}}),
            "Amount is out of range");
  // rfind from position 0 gives 0 only when the text starts with the prefix, so the rest of the
  // wording is left open.
  EXPECT_EQ(refusal({{"lines", {line}}, {"tenders", {{{"method", "BITCOIN"}, {"amount", 1500}}}}})
                .rfind("argument: ", 0),
            0u);
  EXPECT_EQ(refusal({{"lines", json::array()}}), "The cart is empty");
  EXPECT_EQ(count("SELECT count(*) FROM sales"), 0);
}

// Two requests to take back the same goods at once (a double press, a second window): the
// host lets one through and refuses the other with what is left, writing nothing of it.
TEST_F(SellingBridgeTest, TwoReturnsOfTheSameGoodsAtOnceRecordOneAndRefuseTheOther) {
  const json sale =
      call("checkout/checkout", {{"lines", {{{"productId", bread.id}, {"quantity", 2000}}}},
                                 {"tenders", {{{"method", "CASH"}, {"amount", 3000}}}}});
  const json line = call("sales/getDetail", {{"saleId", sale.at("saleId")}}).at("lines").at(0);
  const json all = {{"saleId", sale.at("saleId")},
                    {"reason", "Rassis"},
                    {"refundMethod", "CARD"},
                    {"lines", {{{"saleLineId", line.at("id")}, {"quantity", 2000}}}}};
  const Qty stockBefore = stockOf(bread.id);
  // Both vectors are sized beforehand so each thread writes only its own element and no lock is
  // needed.
  std::vector<std::string> outcomes(2);
  std::vector<json> details(2);
  {
    // The threads join when this scope closes, so the outcomes are read only after both calls have
    // ended.
    std::vector<std::jthread> tills;
    for (int i = 0; i < 2; ++i) {
      // The index is captured by value because the loop changes it while the threads run.
      tills.emplace_back([&, i] {
        try {
          outcomes[i] = call("sales/createReturn", all).at("returnNumber");
        } catch (const DomainError& e) {
          outcomes[i] = e.code();
          details[i] = e.details();
        }
      });
    }
  }
  // Either thread may win. Sorting puts the return number first, because '-' sorts before 'E'.
  std::sort(outcomes.begin(), outcomes.end());
  EXPECT_EQ(outcomes, (std::vector<std::string>{"R-ALG1-POS1-000001", "RETURN_EXCEEDS_SOLD"}));
  // Only the refused call fills its details; the winner's stay null.
  const json& refused = details[0].is_null() ? details[1] : details[0];
  EXPECT_EQ(refused.at("remaining"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM returns"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM return_lines"), 1);
  // The refused return used up no number, so the counter stands at one.
  EXPECT_EQ(count("SELECT value FROM device_counters WHERE name = 'return'"), 1);
  EXPECT_EQ(stockOf(bread.id), stockBefore + 2000);

  // More than is left, asked afterwards: the same refusal, nothing written.
  const std::int64_t before = sellingWrites();
  try {
    call("sales/createReturn", all);
    ADD_FAILURE() << "a third return went through";
  } catch (const DomainError& e) {
    EXPECT_EQ(e.message(), "Cannot return more than was sold");
  }
  // The write count is unchanged, so the refusal left nothing behind.
  EXPECT_EQ(sellingWrites(), before);
}

}  // namespace
}  // namespace quorvel
