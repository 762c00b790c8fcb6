// The typing-time text rules through the bridge: amounts read exactly as the services read
// them, and search texts normalized as the stored ones are.
#include <gtest/gtest.h>

#include "host/bridge/operation.hpp"
#include "host/testing/bridge_call.hpp"
#include "services/identity/testing/identity_fixture.hpp"

namespace quorvel {
namespace {

using nlohmann::json;

// No session is opened and no token kept, since these operations are registered with
// withoutSession.
struct TextBridgeTest : ::testing::Test, testing::IdentityFixture {
  SessionStore sessions{[] { return std::int64_t{0}; }};
  BridgeServices services{*temp.db, sessions, {.clock = clock, .hashing = hashing}};
  RpcRouter rpc;

  TextBridgeTest() { registerOperations(rpc, services); }

  // Sends no token, so every test here also proves that the operation answers before sign-in.
  json call(const std::string& name, const json& args) {
    return testing::callOperation(rpc, name, args);
  }
};

TEST_F(TextBridgeTest, ParsesAmountsOnTheCurrencyRule) {
  // The amounts are minor units: "1 500,5" in DZD is 1500.50, hence 150050, while "0,125" in TND
  // is 125 because that currency has three decimals. "12,345" has one decimal too many for DZD and
  // gives null instead of a rounded amount.
  const struct {
    const char* text;
    const char* currency;
    json amount;
  } cases[] = {
      {"1 500,5", "DZD", 150050}, {"0", "DZD", 0},
      {"-12,25", "DZD", -1225},   {"0,125", "TND", 125},
      {"12,345", "DZD", nullptr}, {"1,234.56", "DZD", nullptr},
      {"", "DZD", nullptr},       {"abc", "DZD", nullptr},
      {"+5", "DZD", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The inner parentheses keep the commas of the braced json from being read as extra macro
    // arguments.
    EXPECT_EQ(call("text/parseMoney", {{"text", c.text}, {"currency", c.currency}}),
              (json{{"amount", c.amount}}));
  }
}

TEST_F(TextBridgeTest, ParsesQuantitiesInThousandths) {
  EXPECT_EQ(call("text/parseQuantity", {{"text", "1,5"}}), (json{{"quantity", 1500}}));
  // 0.0005 is half a thousandth, which the unit cannot hold, so the answer is null and not zero.
  EXPECT_EQ(call("text/parseQuantity", {{"text", "0,0005"}}), (json{{"quantity", nullptr}}));
}

// The empty text keeps its place in the answer, so a caller can pair results with inputs by index.
TEST_F(TextBridgeTest, NormalizesEverySearchTextInOrder) {
  EXPECT_EQ(call("text/normalizeSearch", {{"texts", {"  Réglages ", "CAISSE", "", "مُنتَج"}}}),
            (json{"reglages", "caisse", "", "منتج"}));
}

}  // namespace
}  // namespace quorvel
