// Members a caller may leave out, through the bridge: each behaves exactly as when sent at its
// declared default (and unlike another value, so the comparison shows something), while the
// members nothing can stand in for stay the caller's mistake, named as before.
#include <gtest/gtest.h>

#include "core/domain_error.hpp"
#include "hardware/testing/fake_print_host.hpp"
#include "host/bridge/operation.hpp"
#include "services/receipts/testing/receipt_fixture.hpp"

namespace quorvel {
namespace {

using nlohmann::json;

constexpr const char* kProductId = "product-9";

// A business with a sale, its return, a customer with 103 loyalty entries and a product, and
// receipt and label printers on the network that keep what they receive. Made afresh for each
// call, so that a first print stays a first print.
struct World {
  testing::ReceiptFixture f;
  testing::FakeHost printers;
  std::vector<std::int64_t> probedPorts;
  SessionStore sessions{[] { return std::int64_t{0}; }};
  BridgeServices services{*f.seeded.temp.db, sessions, {.clock = f.clock, .printHost = host()}};
  RpcRouter rpc;
  std::string token = sessions.open(f.owner);

  World() {
    registerOperations(rpc, services);
    std::vector<Stmt> batch;
    for (int i = 0; i < 100; ++i) {
      batch.push_back(insert(f.loyalty("earned-" + std::to_string(i), LoyaltyEntryKind::Earn, 1)));
    }
    rows::Product sugar;
    sugar.id = kProductId;
    sugar.organizationId = f.owner.organizationId;
    sugar.sku = "SUC-01";
    sugar.barcode = "6130000123455";
    sugar.name = "Sucre 1 kg";
    sugar.searchText = "sucre 1 kg suc-01 6130000123455";
    sugar.sellingPrice = 8000;
    batch.push_back(insert(sugar));
    f.db.executeBatch(batch);

    HardwareProfile profile;
    ReceiptPrinterSettings receipt;
    receipt.connection = PrinterConnection::Network;
    receipt.host = "10.0.0.9";
    profile.receiptPrinter = receipt;
    LabelPrinterSettings labels;
    labels.connection = LabelConnection::Network;
    labels.language = LabelLanguage::Epl;
    labels.host = "10.0.0.8";
    profile.labelPrinter = labels;
    profile.cashDrawer.enabled = true;
    services.hardware.setProfile(f.owner, {profile});
  }

  // The fake printers, noting the port of every connection made.
  PrintHost host() {
    PrintHost h = printers.functions();
    h.tcpTransport = [this, open = h.tcpTransport](const std::string& address, std::int64_t port) {
      probedPorts.push_back(port);
      return open(address, port);
    };
    return h;
  }

  json call(const std::string& name, const json& args) {
    const auto* handler = rpc.find(name);
    if (!handler) throw std::logic_error("no operation " + name);
    RpcContext ctx;
    ctx.sessionToken = token;
    return (*handler)(args, ctx);
  }
};

// Printer bytes as readable text: control bytes and anything beyond ASCII as \xNN.
std::string printable(const Bytes& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    if (b >= 0x20 && b < 0x7f) {
      out += static_cast<char>(b);
    } else {
      out += {'\\', 'x', kHex[b >> 4], kHex[b & 15]};
    }
  }
  return out;
}

// What one call answered and what reached the printers, less what differs from call to call
// (a new promotion's id).
json observe(const std::string& operation, const json& args) {
  World world;
  json answer = world.call(operation, args);
  if (answer.is_object()) answer.erase("id");
  json sent = json::array();
  for (const auto& [where, bytes] : world.printers.sent) sent.push_back({where, printable(bytes)});
  return {{"answer", answer}, {"sent", sent}, {"ports", world.probedPorts}};
}

json with(json args, const json& more) {
  args.update(more);
  return args;
}

TEST(BridgeDefaults, AbsentMembersBehaveAsTheirDefaults) {
  struct Case {
    const char* member;
    const char* operation;
    json absent;  // the call without the member
    json given;   // the same call with the member at its declared default
    json other;   // ... and at another value
  };
  const json sale = {{"saleId", "sale-1"}};
  const json promotion = {{"name", "Promo"}, {"kind", "PERCENT"}, {"valueBp", 1000}};
  const json selection = with(promotion, {{"appliesTo", "SELECTION"}});
  const Case cases[] = {
      {"options", "receipts/printSale", sale,
       with(sale, {{"options", {{"reprint", false}, {"openDrawer", false}}}}),
       with(sale, {{"options", {{"reprint", true}}}})},
      {"options.reprint", "receipts/printSale", with(sale, {{"options", {{"openDrawer", true}}}}),
       with(sale, {{"options", {{"openDrawer", true}, {"reprint", false}}}}),
       with(sale, {{"options", {{"openDrawer", true}, {"reprint", true}}}})},
      {"options.openDrawer", "receipts/printSale", with(sale, {{"options", {{"reprint", false}}}}),
       with(sale, {{"options", {{"reprint", false}, {"openDrawer", false}}}}),
       with(sale, {{"options", {{"reprint", false}, {"openDrawer", true}}}})},
      {"reprint",
       "receipts/printReturn",
       {{"returnId", "return-1"}},
       {{"returnId", "return-1"}, {"reprint", false}},
       {{"returnId", "return-1"}, {"reprint", true}}},
      {"limit",
       "loyalty/history",
       {{"customerId", "customer-1"}},
       {{"customerId", "customer-1"}, {"limit", 100}},
       {{"customerId", "customer-1"}, {"limit", 1000}}},
      {"copies",
       "hardware/printLabels",
       {{"items", {{{"productId", kProductId}}}}},
       {{"items", {{{"productId", kProductId}, {"copies", 1}}}}},
       {{"items", {{{"productId", kProductId}, {"copies", 2}}}}}},
      {"port",
       "hardware/probe",
       {{"host", "10.0.0.7"}},
       {{"host", "10.0.0.7"}, {"port", 9100}},
       {{"host", "10.0.0.7"}, {"port", 9101}}},
      {"appliesTo", "promotions/save", with(promotion, {{"productIds", {"p"}}}),
       with(promotion, {{"productIds", {"p"}}, {"appliesTo", "ALL"}}),
       with(promotion, {{"productIds", {"p"}}, {"appliesTo", "SELECTION"}})},
      {"categoryIds", "promotions/save", with(selection, {{"productIds", {"p"}}}),
       with(selection, {{"productIds", {"p"}}, {"categoryIds", json::array()}}),
       with(selection, {{"productIds", {"p"}}, {"categoryIds", {"c"}}})},
      {"familyIds", "promotions/save", with(selection, {{"productIds", {"p"}}}),
       with(selection, {{"productIds", {"p"}}, {"familyIds", json::array()}}),
       with(selection, {{"productIds", {"p"}}, {"familyIds", {"f"}}})},
      {"productIds", "promotions/save", with(selection, {{"categoryIds", {"c"}}}),
       with(selection, {{"categoryIds", {"c"}}, {"productIds", json::array()}}),
       with(selection, {{"categoryIds", {"c"}}, {"productIds", {"p"}}})},
      {"days", "promotions/save", promotion, with(promotion, {{"days", json::array()}}),
       with(promotion, {{"days", {1}}})},
      {"storeIds", "promotions/save", promotion, with(promotion, {{"storeIds", json::array()}}),
       with(promotion, {{"storeIds", {"store-2"}}})},
      {"active", "promotions/save", promotion, with(promotion, {{"active", true}}),
       with(promotion, {{"active", false}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " " + c.member);
    try {
      const json byDefault = observe(c.operation, c.given);
      EXPECT_EQ(observe(c.operation, c.absent), byDefault);
      EXPECT_NE(observe(c.operation, c.other), byDefault);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

TEST(BridgeDefaults, WhatNothingStandsInForStaysTheCallersMistake) {
  struct Case {
    const char* operation;
    json args;
    const char* message;
  };
  const json promotion = {{"name", "Promo"}, {"kind", "PERCENT"}, {"valueBp", 1000}};
  const Case cases[] = {
      {"auth/loginWithPin", {{"userId", "user-1"}}, "`pin` must be text"},
      {"customers/recordPayment",
       {{"customerId", "customer-1"}, {"method", "CASH"}},
       "`amount` must be a whole number"},
      {"promotions/save",
       {{"name", "Promo"}},
       "`kind` must be one of PERCENT, AMOUNT, PRICE, BUY_X_GET_Y"},
      {"promotions/setActive", {{"promotionId", "p"}}, "`active` must be true or false"},
      {"products/setActive", {{"productId", kProductId}}, "`active` must be true or false"},
      {"sales/recordPrint",
       {{"documentType", "SALE"}, {"documentId", "sale-1"}, {"isReprint", false}},
       "`ok` must be true or false"},
      // A member that may be left out is still no null, unless it may be empty.
      {"promotions/save", with(promotion, {{"days", nullptr}}), "`days` must be a list"},
      {"loyalty/history",
       {{"customerId", "customer-1"}, {"limit", nullptr}},
       "`limit` must be a whole number"},
      {"hardware/probe",
       {{"host", "10.0.0.7"}, {"port", nullptr}},
       "`port` must be a whole number"},
  };
  World world;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    try {
      world.call(c.operation, c.args);
      ADD_FAILURE() << "accepted";
    } catch (const BridgeArgumentError& e) {
      EXPECT_EQ(std::string(e.what()),
                "invalid args for `" + std::string(c.operation) + "`: " + c.message);
    }
  }
}

}  // namespace
}  // namespace quorvel
