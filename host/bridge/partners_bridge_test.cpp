// The register through the bridge as the register screen drives it: open with a float, cash
// in, close by counting; the difference comes back and every step leaves its audit entry.
#include <gtest/gtest.h>

#include "core/domain_error.hpp"
#include "host/bridge/operation.hpp"
#include "host/channel/json_body.hpp"
#include "host/testing/bridge_call.hpp"
#include "services/customers/testing/partners_fixture.hpp"

namespace quorvel {
namespace {

using nlohmann::json;

struct PartnersBridgeTest : ::testing::Test, testing::PartnersFixture {
  SessionStore sessions{[] { return std::int64_t{0}; }};
  BridgeServices services{*seeded.temp.db, sessions, {.clock = clock}};
  RpcRouter rpc;
  std::string cashierToken = sessions.open(cashier);

  PartnersBridgeTest() { registerOperations(rpc, services); }

  json call(const std::string& name, const json& args = json::object()) {
    return testing::callOperation(rpc, name, args, cashierToken);
  }
};

TEST_F(PartnersBridgeTest, OpenCashInAndCloseShowTheDifference) {
  EXPECT_EQ(call("register/getOpenSession"), nullptr);
  json opened = call("register/open", {{"openingFloat", 1000000}});
  EXPECT_EQ(opened.at("status"), "OPEN");
  EXPECT_EQ(call("register/getOpenSession").at("id"), opened.at("id"));

  // The cashier may not move cash by hand; the owner's token may.
  try {
    call("register/cashMovement", {{"type", "CASH_IN"}, {"amount", 50000}, {"reason", "Monnaie"}});
    ADD_FAILURE() << "a cashier moved cash";
  } catch (const DomainError& e) {
    EXPECT_EQ(e.code(), "FORBIDDEN");
  }
  cashierToken = sessions.open(owner);
  call("register/cashMovement", {{"type", "CASH_IN"}, {"amount", 50000}, {"reason", "Monnaie"}});
  EXPECT_EQ(call("register/summary", {{"registerSessionId", opened.at("id")}}).at("expected"),
            1050000);

  json closed = call("register/close", {{"countedCash", 1049500}, {"note", "Pièce perdue"}});
  EXPECT_EQ(closed.at("difference"), -500);
  EXPECT_EQ(closed.at("summary").at("expected"), 1050000);
  EXPECT_EQ(closed.at("session").at("status"), "CLOSED");
  EXPECT_EQ(call("register/getOpenSession"), nullptr);

  std::vector<std::string> actions;
  for (const auto& audit : audits()) actions.push_back(audit.action);
  EXPECT_EQ(actions, (std::vector<std::string>{"REGISTER_OPENED", "CASH_IN", "REGISTER_CLOSED"}));
}

TEST_F(PartnersBridgeTest, AmountsAScreenGetsWrongAreTheRulesRefusals) {
  // A fraction of a minor unit is refused by the register's own rule, not as a malformed call.
  for (const json& amount : {json(12.5), json(-1), json(9007199254740993.0), parseJsonBody("1e400"),
                             parseJsonBody("-1e400")}) {
    SCOPED_TRACE(amount.dump());
    try {
      call("register/open", {{"openingFloat", amount}});
      ADD_FAILURE() << "opened";
    } catch (const DomainError& e) {
      EXPECT_EQ(e.message(), "Opening cash must be zero or more");
    }
  }
  EXPECT_THROW(call("register/open", {{"openingFloat", "1000"}}), BridgeArgumentError);
  EXPECT_THROW(call("register/open", json::object()), BridgeArgumentError);
  EXPECT_EQ(count("SELECT count(*) FROM register_sessions"), 0);
}

// A credit limit is an amount like any other: a fraction of a minor unit meets the limit's own
// rule, as a negative one does, on creation and on update alike.
TEST_F(PartnersBridgeTest, ACreditLimitAScreenGetsWrongIsTheLimitsRefusal) {
  cashierToken = sessions.open(owner);
  const std::string id = call("customers/create", {{"name", "Amina"}}).at("id");
  for (const json& limit : {json(10.5), json(-1), json(-0.5), json(9007199254740993.0),
                            parseJsonBody("1e400"), parseJsonBody("-1e400")}) {
    SCOPED_TRACE(limit.dump());
    for (const auto& [name, args] :
         {std::pair{"customers/create", json{{"name", "Karim"}, {"creditLimit", limit}}},
          std::pair{"customers/update",
                    json{{"customerId", id}, {"patch", {{"creditLimit", limit}}}}}}) {
      SCOPED_TRACE(name);
      try {
        call(name, args);
        ADD_FAILURE() << "accepted";
      } catch (const DomainError& e) {
        EXPECT_EQ(e.code(), "VALIDATION");
        EXPECT_EQ(e.message(), "Credit limit must be zero or more");
      }
    }
  }
  EXPECT_EQ(count("SELECT count(*) FROM customers"), 1);
  EXPECT_EQ(call("customers/get", {{"customerId", id}}).at("creditLimit"), 0);
  // Whole limits, written as integers or not, and null (no limit) still pass.
  call("customers/update", {{"customerId", id}, {"patch", {{"creditLimit", 500000.0}}}});
  EXPECT_EQ(call("customers/get", {{"customerId", id}}).at("creditLimit"), 500000);
  call("customers/update", {{"customerId", id}, {"patch", {{"creditLimit", nullptr}}}});
  EXPECT_EQ(call("customers/get", {{"customerId", id}}).at("creditLimit"), nullptr);
  EXPECT_EQ(call("customers/create", {{"name", "Karim"}, {"creditLimit", 1000}}).at("creditLimit"),
            1000);
  EXPECT_THROW(call("customers/create", {{"name", "Nadia"}, {"creditLimit", "1000"}}),
               BridgeArgumentError);
}

}  // namespace
}  // namespace quorvel
