// What a search or filter box may send, as every operation that takes one answers it: a text
// longer than any screen needs, or one holding a control character, is refused before the
// service runs, naming the member; what is in bounds still searches.
#include <gtest/gtest.h>

#include "core/domain_error.hpp"
#include "host/bridge/operation.hpp"
#include "host/testing/bridge_call.hpp"
#include "services/checkout/testing/selling_fixture.hpp"

namespace quorvel {
namespace {

using nlohmann::json;

struct SearchTextBridgeTest : ::testing::Test, testing::SellingFixture {
  SessionStore sessions{[] { return std::int64_t{0}; }};
  BridgeServices services{*seeded.temp.db, sessions, {.clock = clock}};
  RpcRouter rpc;
  std::string token = sessions.open(cashier);

  SearchTextBridgeTest() { registerOperations(rpc, services); }

  json call(const std::string& name, const json& args) {
    return testing::callOperation(rpc, name, args, token);
  }

  // The refusal's message and named field, or "answered".
  std::string refusal(const std::string& name, const json& args) {
    try {
      call(name, args);
    } catch (const DomainError& e) {
      EXPECT_EQ(e.code(), "VALIDATION");
      return e.message() + " [" + e.details().value("field", "") + "]";
    }
    return "answered";
  }
};

// A list operation's filter, with the text in the named member.
json filtered(const std::string& member, const std::string& text) {
  return {{"filter", {{member, text}}}};
}

json customerSearch(const std::string& term) {
  return filtered("term", term);
}

// Every search and filter member of every operation, with the text it is given.
struct Member {
  std::string operation;
  std::string field;
  std::function<json(const std::string& text)> args;
};

std::vector<Member> searchMembers() {
  return {
      {"products/search", "term",
       [](const std::string& t) {
         return json{{"term", t}};
       }},
      {"customers/search", "filter.term", customerSearch},
      {"products/list", "filter.term", customerSearch},
      {"families/list", "query",
       [](const std::string& t) {
         return json{{"query", t}};
       }},
      {"stockView/overview", "filter.search",
       [](const std::string& t) { return filtered("search", t); }},
      {"stockView/overview", "filter.category",
       [](const std::string& t) { return filtered("category", t); }},
      {"sales/list", "filter.receiptNumber",
       [](const std::string& t) { return filtered("receiptNumber", t); }},
      {"text/normalizeSearch", "texts",
       [](const std::string& t) {
         return json{{"texts", {"Caisse", t}}};
       }},
  };
}

TEST_F(SearchTextBridgeTest, EverySearchMemberRefusesLongTextsAndControlCharacters) {
  token = sessions.open(owner);  // sees every one of these screens
  const std::string nul("Haddad\0qq", 9);
  for (const Member& m : searchMembers()) {
    SCOPED_TRACE(m.operation + " " + m.field);
    EXPECT_EQ(refusal(m.operation, m.args(std::string(201, 'a'))),
              m.field + " must be at most 200 characters [" + m.field + "]");
    // A megabyte is refused as cheaply, before any search runs.
    EXPECT_EQ(refusal(m.operation, m.args(std::string(1 << 20, 'a'))),
              m.field + " must be at most 200 characters [" + m.field + "]");
    EXPECT_EQ(refusal(m.operation, m.args(nul)),
              m.field + " must not contain control characters [" + m.field + "]");
    EXPECT_EQ(refusal(m.operation, m.args("\x1B[2J")),
              m.field + " must not contain control characters [" + m.field + "]");
    // The longest text a screen may send, in two-byte characters, is searched.
    std::string longest;
    for (int i = 0; i < 200; ++i) longest += "\xC3\xA9";
    EXPECT_EQ(refusal(m.operation, m.args(longest)), "answered");
  }
}

// The text is never cut at a NUL: "Haddad\0qq" is refused rather than taken for "Haddad".
TEST_F(SearchTextBridgeTest, ANulNeverCutsACustomerSearchShort) {
  customer("Samir Haddad");
  EXPECT_EQ(call("customers/search", customerSearch("Haddad")).at("rows").size(), 1u);
  EXPECT_EQ(refusal("customers/search", customerSearch(std::string("Haddad\0qq", 9))),
            "filter.term must not contain control characters [filter.term]");
  EXPECT_EQ(call("customers/search", customerSearch("Haddad\tqq")).at("rows").size(), 0u);
}

}  // namespace
}  // namespace quorvel
