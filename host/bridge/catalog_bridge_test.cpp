// The catalogue through the bridge: the session comes from the token only, records go out
// under their field names, and numbers a screen may send wrongly become the rules' errors.
#include <gtest/gtest.h>

#include "core/domain_error.hpp"
#include "host/bridge/operation.hpp"
#include "host/channel/json_body.hpp"
#include "host/testing/bridge_call.hpp"
#include "services/catalog/testing/catalog_fixture.hpp"
#include "services/identity/testing/identity_fixture.hpp"

namespace quorvel {
namespace {

using nlohmann::json;

// The catalogue fixture supplies the seeded database, the clock and the two users. Tokens are
// opened straight on the session store, so no password is involved; sessions must be declared
// before services and before both tokens, which are made from it.
struct CatalogBridgeTest : ::testing::Test, testing::CatalogFixture {
  SessionStore sessions{[] { return std::int64_t{0}; }};
  BridgeServices services{*seeded.temp.db, sessions, {.clock = clock}};
  RpcRouter rpc;
  std::string ownerToken = sessions.open(owner);
  std::string cashierToken = sessions.open(cashier);

  CatalogBridgeTest() { registerOperations(rpc, services); }

  // Sends the token exactly as given, nullopt meaning no session; the overload below acts as the
  // owner.
  json call(const std::string& name, const json& args, std::optional<std::string> token) {
    return testing::callOperation(rpc, name, args, std::move(token));
  }
  json call(const std::string& name, const json& args = json::object()) {
    return call(name, args, ownerToken);
  }

  // Returns the error so a test can check its code, message or details. When nothing is raised it
  // records a failure and returns a placeholder, because FAIL cannot be used in a function that
  // returns a value. Other exceptions pass through.
  DomainError errorOf(const std::string& name, const json& args, std::optional<std::string> token) {
    try {
      call(name, args, std::move(token));
    } catch (const DomainError& e) {
      return e;
    }
    ADD_FAILURE() << name << " raised no domain error";
    return DomainError(ErrorCode::Validation, "no domain error was raised");
  }
};

// Shared by the tests, which copy it before changing or erasing a member.
const json kMilk = {{"name", "Lait 1 L"},    {"barcode", "6130000000015"},
                    {"purchasePrice", 8500}, {"sellingPrice", 11000},
                    {"vatRateBp", 900},      {"minimumStock", 5000},
                    {"initialStock", 90000}, {"unit", "PCS"}};

TEST_F(CatalogBridgeTest, ProductsGoInAndComeOutUnderTheirFieldNames) {
  json created = call("products/create", kMilk);
  EXPECT_EQ(created.at("name"), "Lait 1 L");
  // No SKU was sent: the service generates one.
  EXPECT_EQ(created.at("sku"), "LAI-01-00001");
  EXPECT_EQ(created.at("trackStock"), true);
  EXPECT_EQ(created.at("familyId"), nullptr);
  // The created record carries no stock level; findByCode and get do answer one.
  EXPECT_FALSE(created.contains("stock"));
  const std::string id = created.at("id");

  json found = call("products/findByCode", {{"code", "6130000000015"}});
  EXPECT_EQ(found.at("id"), id);
  EXPECT_EQ(found.at("stock"), 90000);
  EXPECT_EQ(call("products/findByCode", {{"code", "0000"}}), nullptr);
  EXPECT_EQ(call("products/search", {{"term", "lait"}, {"options", {{"limit", 8}}}}).size(), 1u);
  // A null options object is accepted like an absent one.
  EXPECT_EQ(call("products/search", {{"term", "lait"}, {"options", nullptr}}).size(), 1u);

  // One patch shows the three cases: null clears the barcode, a value replaces the price, and the
  // SKU, which is not mentioned, stays.
  json updated =
      call("products/update",
           {{"productId", id}, {"patch", {{"barcode", nullptr}, {"sellingPrice", 12000}}}});
  EXPECT_EQ(updated.at("barcode"), nullptr);
  EXPECT_EQ(updated.at("sellingPrice"), 12000);
  EXPECT_EQ(updated.at("sku"), "LAI-01-00001");

  // The quantity is signed, so a loss is sent as a negative number: 90000 - 2000 leaves 88000.
  call("products/recordMovement",
       {{"productId", id}, {"type", "LOSS"}, {"quantity", -2000}, {"note", nullptr}});
  EXPECT_EQ(call("products/get", {{"productId", id}}).at("stock"), 88000);
  // The initial stock is a movement too, so a limit of 1 shows that the latest one comes first.
  json movements = call("products/movements", {{"productId", id}, {"limit", 1}});
  ASSERT_EQ(movements.size(), 1u);
  EXPECT_EQ(movements[0].at("type"), "LOSS");
  EXPECT_EQ(movements[0].at("quantity"), -2000);

  json card = call("stockCard/card", {{"productId", id}});
  EXPECT_EQ(card.at("closing"), 88000);
  // Both totals are positive amounts, and in minus out gives the closing figure: 90000 - 2000 =
  // 88000.
  EXPECT_EQ(card.at("totals"), (json{{"in", 90000}, {"out", 2000}}));
  EXPECT_EQ(card.at("movements")[0].at("user"), "Samira");

  json page = call("stockView/overview", {{"sort", {{"by", "value"}, {"descending", true}}}});
  EXPECT_EQ(page.at("total"), 1);
  EXPECT_EQ(page.at("rows")[0].at("status"), "DORMANT");
  EXPECT_EQ(page.at("rows")[0].at("byStore"), (json{{"store-1", 88000}}));
  EXPECT_EQ(call("stockView/summary").at("totals").at("items"), 1);
  EXPECT_EQ(call("products/verifyStock"), json::array());

  json category = call("products/createCategory", {{"name", "Boissons"}});
  EXPECT_EQ(call("products/listCategories"), json::array({category}));
  EXPECT_EQ(call("products/deviceNumber"), 1);
  EXPECT_EQ(call("products/nextInternalBarcode").get<std::string>().size(), 13u);
  call("products/setActive", {{"productId", id}, {"active", false}});
  // The barcode was cleared earlier, so the lookup uses the SKU; an inactive product is answered
  // as null, like an unknown code.
  EXPECT_EQ(call("products/findByCode", {{"code", "LAI-01-00001"}}), nullptr);
}

TEST_F(CatalogBridgeTest, WrongNumbersAreTheRulesRefusals) {
  json halfCent = kMilk;
  halfCent["sellingPrice"] = 12.5;
  EXPECT_EQ(errorOf("products/create", halfCent, ownerToken).message(),
            "sellingPrice must be a positive amount");
  // A missing number gets the same kind of refusal as a wrong one, from the field's rule and not
  // from the argument reader. validate is called here without a session.
  json missing = kMilk;
  missing.erase("vatRateBp");
  EXPECT_EQ(errorOf("products/validate", missing, std::nullopt).message(),
            "vatRateBp must be a positive amount");
  // 8500.0 is a floating-point value in JSON terms but has no fraction, so it counts as a whole
  // number.
  json wholeAsFloat = kMilk;
  wholeAsFloat["purchasePrice"] = 8500.0;
  EXPECT_EQ(call("products/validate", wholeAsFloat, std::nullopt), nullptr);

  const std::string id = call("products/create", kMilk).at("id");
  // A fraction, a text, a null and a zero all end in the same domain error, so the screen has one
  // message to show.
  for (const json& quantity : {json(2.5), json("3"), json(nullptr), json(0)}) {
    SCOPED_TRACE(quantity.dump());
    EXPECT_EQ(errorOf("products/recordMovement",
                      {{"productId", id}, {"type", "PURCHASE"}, {"quantity", quantity}}, ownerToken)
                  .message(),
              "Quantity must be a non-zero number");
  }
  // An unknown movement type and a fractional limit have no domain rule to answer them, so they
  // fail as invalid arguments.
  EXPECT_THROW(
      call("products/recordMovement", {{"productId", id}, {"type", "GIFT"}, {"quantity", 1000}}),
      std::invalid_argument);
  EXPECT_THROW(call("stockView/overview", {{"limit", 10.5}}), std::invalid_argument);
  EXPECT_EQ(errorOf("products/assertUnique", {{"sku", "LAI-01-00001"}}, ownerToken).code(),
            "DUPLICATE");
}

// The unit rule is one: validate refuses what create and update refuse.
TEST_F(CatalogBridgeTest, EveryProductOperationRefusesTheSameBadUnits) {
  // Gives products/update a real target, so that only the unit can be at fault.
  const std::string id = call("products/create", kMilk).at("id");
  // The explicit length of 4 keeps the NUL character; without it the string would end at "PCS" and
  // be a valid unit.
  for (const std::string& unit : {std::string("NOT_A_VALUE"), std::string("pcs"), std::string(""),
                                  std::string("PCS\0", 4), std::string(" KG")}) {
    SCOPED_TRACE(json(unit).dump());
    json product = kMilk;
    product["unit"] = unit;
    // The stored product already has this barcode; leaving it in could make create fail as a
    // duplicate instead of on the unit.
    product.erase("barcode");
    for (const auto& [name, args, token] :
         {std::tuple{"products/validate", product, std::optional<std::string>()},
          std::tuple{"products/create", product, std::optional(ownerToken)},
          std::tuple{"products/update", json{{"productId", id}, {"patch", {{"unit", unit}}}},
                     std::optional(ownerToken)}}) {
      SCOPED_TRACE(name);
      DomainError e = errorOf(name, args, token);
      EXPECT_EQ(e.message(), "Unit must be PCS, KG, L or M");
      EXPECT_EQ(e.details(), (json{{"field", "unit"}}));
    }
  }
  // Still just the first product, with its unit unchanged: no refused call wrote anything.
  EXPECT_EQ(count("SELECT count(*) FROM products"), 1);
  EXPECT_EQ(call("products/get", {{"productId", id}}).at("unit"), "PCS");
  for (const char* unit : {"PCS", "KG", "L", "M"}) {
    json product = kMilk;
    product["unit"] = unit;
    // kMilk's barcode is already in use here, yet validate passes: it judges the fields, while
    // uniqueness is left to assertUnique and create.
    EXPECT_EQ(call("products/validate", product, std::nullopt), nullptr) << unit;
  }
}

// A number beyond the range of a double (1e400) is refused like any other number beyond 2^53:
// by the field's own rule where it has one, else as the argument it names.
TEST_F(CatalogBridgeTest, NumbersTooLargeForADoubleAreRefusedLikeAnyTooLargeNumber) {
  // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold: converted, it would
  // silently become 9007199254740992.
  for (const char* number : {"1e400", "-1e400", "9007199254740993"}) {
    SCOPED_TRACE(number);
    const std::string n = number;
    // Built from text because a C++ double cannot carry 1e400; this way the number passes through
    // the host's own JSON parser.
    json product = parseJsonBody(R"({"name":"Lait","purchasePrice":1,"sellingPrice":)" + n +
                                 R"(,"vatRateBp":0})");
    EXPECT_EQ(errorOf("products/create", product, ownerToken).message(),
              "sellingPrice must be a positive amount");
    json vat = parseJsonBody(R"({"name":"Lait","purchasePrice":1,"sellingPrice":1,"vatRateBp":)" +
                             n + "}");
    EXPECT_EQ(errorOf("products/validate", vat, std::nullopt).message(),
              "vatRateBp must be a positive amount");
    // limit has no domain rule, so the argument error names the member. The catch, unlike
    // EXPECT_THROW, allows the exact text to be compared.
    try {
      call("stockView/overview", parseJsonBody(R"({"limit":)" + n + "}"));
      ADD_FAILURE() << "listed";
    } catch (const BridgeArgumentError& e) {
      EXPECT_EQ(std::string(e.what()),
                "invalid args for `stockView/overview`: `limit` must be a whole number or null");
    }
  }
  EXPECT_EQ(count("SELECT count(*) FROM products"), 0);
}

TEST_F(CatalogBridgeTest, TheSessionIsTheTokensAlone) {
  // The role and permissions placed in the arguments carry no weight: the cashier's token decides,
  // and the call is forbidden.
  json asOwner = kMilk;
  asOwner["role"] = "OWNER";
  asOwner["permissions"] = json::array({"product.manage"});
  EXPECT_EQ(errorOf("products/create", asOwner, cashierToken).code(), "FORBIDDEN");
  for (const char* op : {"products/findByCode", "products/search", "stockView/overview",
                         "products/listCategories"}) {
    SCOPED_TRACE(op);
    // A missing token and an unknown one get the same code.
    EXPECT_EQ(errorOf(op, {{"code", "1"}}, std::nullopt).code(), "UNAUTHENTICATED");
    EXPECT_EQ(errorOf(op, {{"code", "1"}}, "forged").code(), "UNAUTHENTICATED");
  }
  EXPECT_EQ(count("SELECT count(*) FROM products"), 0);
}

// The database starts without a business, which the demo load needs, and no user signs in.
struct DemoBridgeTest : ::testing::Test, testing::IdentityFixture {
  SessionStore sessions;
  BridgeServices services{*temp.db, sessions, {.clock = clock, .hashing = hashing}};
  RpcRouter rpc;
  DemoBridgeTest() { registerOperations(rpc, services); }
};

TEST_F(DemoBridgeTest, LoadsTheDemoOnceWithoutASession) {
  // The handler is looked up and called directly, with an empty context, so there is no token at
  // all. The assertion stops the test before a null pointer is used.
  const auto* seed = rpc.find("setup/seedDemo");
  ASSERT_NE(seed, nullptr);
  // The answer is the demo's sign-ins, for the screen to show.
  const json accounts = (*seed)(json::object(), RpcContext{});
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[0]["name"], "Yacine Meziane");
  EXPECT_EQ(accounts[0]["pin"], "1234");
  EXPECT_EQ(accounts[1]["role"], "CASHIER");
  EXPECT_EQ(accounts[1]["email"], "caisse@demo.quorvel.dz");
  EXPECT_EQ(count("SELECT count(*) FROM products"), 12);
  // The first load has filled the database, so a repeat must be refused. FAIL leaves the test at
  // once if it is accepted.
  try {
    (*seed)(json::object(), RpcContext{});
    FAIL() << "seeded twice";
  } catch (const DomainError& e) {
    EXPECT_EQ(e.code(), "DUPLICATE");
  }
}

}  // namespace
}  // namespace quorvel
