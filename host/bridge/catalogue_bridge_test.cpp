// The products screen's operations through the bridge: a model's grid goes in with its opening
// stock keyed "size|colour" and comes out with the variants' generated codes, and the
// catalogue list answers {rows, next} pages.
#include <gtest/gtest.h>

#include "host/bridge/operation.hpp"
#include "host/testing/bridge_call.hpp"
#include "services/catalog/testing/catalog_fixture.hpp"

namespace quorvel {
namespace {

using nlohmann::json;

// Declaration order matters: the CatalogFixture base is built first and supplies the database,
// clock and owner, then sessions, which services refers to and ownerToken is opened from.
// GoogleTest builds a new fixture for each test, so products made in one are not seen in the
// other.
struct CatalogueBridgeTest : ::testing::Test, testing::CatalogFixture {
  SessionStore sessions{[] { return std::int64_t{0}; }};
  BridgeServices services{*seeded.temp.db, sessions, {.clock = clock}};
  RpcRouter rpc;
  std::string ownerToken = sessions.open(owner);

  CatalogueBridgeTest() { registerOperations(rpc, services); }

  // Calls go through the router by name with the owner's token, so argument reading and the
  // session lookup are exercised along with the service.
  json call(const std::string& name, const json& args) {
    return testing::callOperation(rpc, name, args, ownerToken);
  }
};

TEST_F(CatalogueBridgeTest, AModelGoesInWithItsGridAndItsVariantsScan) {
  json family = call("families/create", {{"name", "Robe"},
                                         {"sizes", {"4 ans", "2 ans", "6 ans"}},
                                         {"colors", {"Rose", "Blanc"}},
                                         {"purchasePrice", 150000},
                                         {"sellingPrice", 290000},
                                         {"vatRateBp", 1900},
                                         {"initialStock", {{"2 ans|Rose", 3000}}}});
  EXPECT_EQ(family.at("name"), "Robe");
  // Sent as 4, 2, 6 and expected as 2, 4, 6: the grid comes back ordered, not in the order typed.
  // Colours likewise turn from Rose, Blanc into Blanc, Rose.
  EXPECT_EQ(family.at("sizes"), json({"2 ans", "4 ans", "6 ans"}));
  EXPECT_EQ(family.at("colors"), json({"Blanc", "Rose"}));
  // Three sizes times two colours give 6 variants. Only one cell had opening stock, so the total
  // equals that cell's 3000.
  ASSERT_EQ(family.at("variants").size(), 6u);
  EXPECT_EQ(family.at("totalStock"), 3000);
  // Variants run size by size, then by colour: first size, second colour is index 0 × 2 + 1 = 1.
  const json& pink = family.at("variants")[1];
  EXPECT_EQ(pink.at("size"), "2 ans");
  EXPECT_EQ(pink.at("color"), "Rose");
  EXPECT_EQ(pink.at("stock"), 3000);

  // No barcode was sent with the model, so the one looked up here was generated at creation.
  json found = call("products/findByCode", {{"code", pink.at("barcode")}});
  EXPECT_EQ(found.at("name"), "Robe – 2 ans · Rose");

  json listed = call("families/list", {{"query", "rob"}});
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].at("id"), family.at("id"));
  // Only a size is sent; it is combined with the two existing colours, so 6 + 1 × 2 = 8.
  json grown = call("families/addVariants", {{"familyId", family.at("id")}, {"sizes", {"8 ans"}}});
  EXPECT_EQ(grown.at("variants").size(), 8u);
  json repriced = call("families/setPrices",
                       {{"familyId", family.at("id")}, {"patch", {{"sellingPrice", 250000}}}});
  for (const json& v : repriced.at("variants")) EXPECT_EQ(v.at("sellingPrice"), 250000);
  json byId = call("families/variants", {{"familyIds", {family.at("id")}}});
  EXPECT_EQ(byId.at(family.at("id").get<std::string>()).size(), 8u);
}

TEST_F(CatalogueBridgeTest, TheCatalogueListAnswersPages) {
  // Created out of alphabetical order on purpose of the check below: the pages must read Huile,
  // Lait, Pain.
  for (const char* name : {"Pain", "Lait", "Huile"}) create(name);
  json first = call("products/list", {{"limit", 2}});
  ASSERT_EQ(first.at("rows").size(), 2u);
  EXPECT_EQ(first.at("rows")[0].at("name"), "Huile");
  EXPECT_EQ(first.at("rows")[0].at("stock"), 0);
  // The first page's next goes back unchanged as after. Three products at two a page leave one,
  // and a null next marks the end.
  json second = call("products/list", {{"limit", 2}, {"after", first.at("next")}});
  ASSERT_EQ(second.at("rows").size(), 1u);
  EXPECT_EQ(second.at("rows")[0].at("name"), "Pain");
  EXPECT_EQ(second.at("next"), nullptr);
}

}  // namespace
}  // namespace quorvel
