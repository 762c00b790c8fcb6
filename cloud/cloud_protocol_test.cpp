// The sync protocol end to end over HTTP, on both engines: a business registered, signed into
// and joined by a second till; pushes and pulls between tills; older versions refused; pushes
// sent again; businesses kept apart; device tokens and their revocation.
#include <gtest/gtest.h>

#include <set>

#include "cloud/testing/protocol_fixture.hpp"

namespace quorvel::cloud {
namespace {

using nlohmann::json;
using namespace testing;

template <typename Engine>
class CloudProtocol : public CloudTest<Engine> {};
TYPED_TEST_SUITE(CloudProtocol, CloudEngines, EngineNames);

TYPED_TEST(CloudProtocol, ASecondTillJoinsAndReceivesTheBusinessParentsFirst) {
  const std::string till1 = this->linkedBusiness("org-1");
  // Children before their parents, as nothing obliges a till to order a push.
  ASSERT_EQ(this->client()
                .push(till1, {wireRow(movement("org-1", "st-1", "m-1", -1000)),
                              wireRow(saleLine("org-1", "s-1", "l-1")),
                              wireRow(sale("org-1", "st-1", "s-1", 1)),
                              wireRow(product("org-1", "p-1", 10))})
                .body["accepted"],
            4);

  Answer login =
      this->client().post("/v1/auth/login", {{"email", kOwnerEmail}, {"password", kOwnerPassword}});
  ASSERT_EQ(login.status, 200) << login.body.dump();
  EXPECT_EQ(login.body["organizations"],
            json::parse(R"([{"id":"org-1","name":"Business org-1","devices":1,
                             "stores":[{"id":"st-1","name":"Store ALG1","code":"ALG1"}]}])"));

  Answer joined = this->client().post("/v1/devices/join", {{"loginToken", login.body["loginToken"]},
                                                           {"organizationId", "org-1"},
                                                           {"storeId", "st-1"},
                                                           {"deviceName", "Caisse 2"}});
  ASSERT_EQ(joined.status, 200) << joined.body.dump();
  const std::string till2 = joined.body["deviceToken"];
  const std::string till2Id = joined.body["identity"]["deviceId"];
  EXPECT_EQ(joined.body["identity"]["organizationId"], "org-1");
  EXPECT_EQ(joined.body["identity"]["storeId"], "st-1");

  // Small pages, so that the first download crosses tables and pages.
  Pulled first = this->pullAll(till2, "0", 2);
  EXPECT_GE(first.requests, 4);
  EXPECT_TRUE(inTableOrder(first.rows)) << json(first.rows).dump();
  EXPECT_EQ(keysOf(first.rows),
            (std::vector<std::string>{"organizations:org-1", "stores:st-1", "devices:org-1-till-1",
                                      "devices:" + till2Id, "products:p-1", "sales:s-1",
                                      "sale_lines:l-1", "stock_movements:m-1"}));
  EXPECT_EQ(first.rows[5]["d"], wireRow(sale("org-1", "st-1", "s-1", 1))["d"]);
  // The joined device's own row: the next number in the business, its code in the store.
  const json& own = first.rows[3]["d"];
  EXPECT_EQ(own["number"], 2);
  EXPECT_EQ(own["code"], "P02");
  EXPECT_EQ(own["name"], "Caisse 2");
  EXPECT_EQ(own["device_type"], "POS");
  EXPECT_EQ(own.size(), findSyncedTable("devices")->columns.size());
  EXPECT_TRUE(this->pullAll(till2, first.cursor).rows.empty());

  // Later changes in the order they were stored; each page parents first. Till 1 never gets its own
  // back, but does get the new device's row.
  ASSERT_EQ(this->client()
                .push(till1, {wireRow(saleLine("org-1", "s-2", "l-2")),
                              wireRow(sale("org-1", "st-1", "s-2", 2)),
                              wireRow(product("org-1", "p-1", 20, "Milk 1 l UHT"))})
                .status,
            200);
  Pulled later = this->pullAll(till2, first.cursor);
  EXPECT_EQ(keysOf(later.rows),
            (std::vector<std::string>{"products:p-1", "sales:s-2", "sale_lines:l-2"}));
  EXPECT_EQ(later.rows[0]["d"]["name"], "Milk 1 l UHT");
  EXPECT_EQ(keysOf(this->pullAll(till1, "0").rows),
            (std::vector<std::string>{"devices:" + till2Id}));
}

TYPED_TEST(CloudProtocol, AnOlderVersionIsRefusedAndTheStoredOneAnswered) {
  const std::string till1 = this->linkedBusiness("org-1");
  const std::string till2 = this->registerTill("org-1", "org-1-till-2");
  ASSERT_EQ(this->client().push(till1, {wireRow(product("org-1", "p-1", 100, "New"))}).status, 200);

  Answer older = this->client().push(till2, {wireRow(product("org-1", "p-1", 90, "Old")),
                                             wireRow(product("org-1", "p-2", 90, "Other"))});
  ASSERT_EQ(older.status, 200);
  EXPECT_EQ(older.body["accepted"], 1);
  EXPECT_EQ(older.body["rejected"], json::array({wireRow(product("org-1", "p-1", 100, "New"))}));

  // A version as new as the stored one is taken: ties go to the latest push.
  Answer tie = this->client().push(till2, {wireRow(product("org-1", "p-1", 100, "Tie"))});
  EXPECT_EQ(tie.body["accepted"], 1);
  EXPECT_EQ(tie.body["rejected"], json::array());
  Pulled seen = this->pullAll(till1, "0");
  ASSERT_EQ(keysOf(seen.rows), (std::vector<std::string>{"products:p-1", "products:p-2"}));
  EXPECT_EQ(seen.rows[0]["d"]["name"], "Tie");

  // A deletion is stored and handed on.
  ASSERT_EQ(this->client().push(till2, {deletion("products", "p-2")}).body["accepted"], 1);
  EXPECT_EQ(keysOf(this->pullAll(till1, seen.cursor).rows),
            (std::vector<std::string>{"products:p-2"}));
  EXPECT_EQ(this->pullAll(till1, seen.cursor).rows[0], deletion("products", "p-2"));
}

TYPED_TEST(CloudProtocol, ARowSentTwiceInOnePushIsStoredOnceAsItsLaterVersion) {
  const std::string till1 = this->linkedBusiness("org-1");
  const json later = wireRow(product("org-1", "p-1", 6, "Later"));
  Answer a = this->client().push(till1, {wireRow(product("org-1", "p-1", 5, "Earlier")), later});
  EXPECT_EQ(a.body["accepted"], 2);
  const std::string till2 = this->registerTill("org-1", "org-1-till-2");
  Pulled first = this->pullAll(till2);
  ASSERT_FALSE(first.rows.empty());
  EXPECT_EQ(first.rows.back(), later);
  EXPECT_EQ(this->cloud.store.storedRowCount("org-1"), 4);
}

TYPED_TEST(CloudProtocol, APushSentAgainStoresNothingTwiceAndMovementsCountOnce) {
  const std::string till1 = this->linkedBusiness("org-1");
  const std::string till2 = this->registerTill("org-1", "org-1-till-2");
  const json batch = {wireRow(sale("org-1", "st-1", "s-1", 1)),
                      wireRow(saleLine("org-1", "s-1", "l-1")),
                      wireRow(movement("org-1", "st-1", "m-1", -1000))};
  ASSERT_EQ(this->client().push(till1, batch).body["accepted"], 3);
  Pulled once = this->pullAll(till2, "0");
  const std::int64_t stored = this->cloud.store.storedRowCount("org-1");

  // The answer was lost; the till sends the same rows again.
  Answer again = this->client().push(till1, batch);
  EXPECT_EQ(again.body["accepted"], 3);
  EXPECT_EQ(again.body["rejected"], json::array());
  EXPECT_TRUE(this->pullAll(till2, once.cursor).rows.empty());
  EXPECT_EQ(this->cloud.store.storedRowCount("org-1"), stored);

  // A movement is stored once per id whatever comes later under that id, and is never taken
  // back: its deletion is answered with the stored movement.
  Answer changed = this->client().push(till2, {wireRow(movement("org-1", "st-1", "m-1", -5000))});
  EXPECT_EQ(changed.body["accepted"], 1);
  Answer removed = this->client().push(till2, {deletion("stock_movements", "m-1")});
  EXPECT_EQ(removed.body["accepted"], 0);
  EXPECT_EQ(removed.body["rejected"],
            json::array({wireRow(movement("org-1", "st-1", "m-1", -1000))}));
  EXPECT_TRUE(this->pullAll(till1, "0").rows.empty());
}

TYPED_TEST(CloudProtocol, BusinessesNeverSeeOrTouchEachOthersRows) {
  const std::string a = this->linkedBusiness("org-a", "st-a");
  const std::string b = this->linkedBusiness("org-b", "st-b");
  // The same row id in both businesses: two rows.
  ASSERT_EQ(this->client().push(a, {wireRow(product("org-a", "p-1", 5, "Dattes"))}).status, 200);
  ASSERT_EQ(this->client().push(b, {wireRow(product("org-b", "p-1", 5, "Figues"))}).status, 200);
  const std::int64_t storedB = this->cloud.store.storedRowCount("org-b");

  // A row naming the other business is refused, with the rest of its push.
  Answer intrusion = this->client().push(
      a, {wireRow(product("org-a", "p-2", 5)), wireRow(product("org-b", "p-1", 9, "Volé"))});
  EXPECT_EQ(intrusion.status, 403);
  EXPECT_EQ(intrusion.code(), "FORBIDDEN");
  // A deletion names no business: it can only reach the token's own rows.
  ASSERT_EQ(this->client().push(a, {deletion("stores", "st-b")}).status, 200);
  EXPECT_EQ(this->cloud.store.storedRowCount("org-b"), storedB);

  const std::string a2 = this->registerTill("org-a", "org-a-till-2");
  Pulled ofA = this->pullAll(a2, "0");
  EXPECT_EQ(keysOf(ofA.rows), (std::vector<std::string>{"organizations:org-a", "stores:st-a",
                                                        "devices:org-a-till-1", "products:p-1"}));
  EXPECT_EQ(ofA.rows[3]["d"]["name"], "Dattes");
  const std::string b2 = this->registerTill("org-b", "org-b-till-2");
  Pulled ofB = this->pullAll(b2, "0");
  EXPECT_EQ(keysOf(ofB.rows), (std::vector<std::string>{"organizations:org-b", "stores:st-b",
                                                        "devices:org-b-till-1", "products:p-1"}));
  EXPECT_EQ(ofB.rows[3]["d"]["name"], "Figues");

  // One owner's sign-in opens only that owner's business.
  this->registerTill("org-c", "org-c-till-1", "other@shop.dz", "another-pass");
  Answer login = this->client().post("/v1/auth/login",
                                     {{"email", "other@shop.dz"}, {"password", "another-pass"}});
  ASSERT_EQ(login.body["organizations"].size(), 1u);
  EXPECT_EQ(login.body["organizations"][0]["id"], "org-c");
  Answer join = this->client().post("/v1/devices/join", {{"loginToken", login.body["loginToken"]},
                                                         {"organizationId", "org-a"},
                                                         {"storeId", "st-a"},
                                                         {"deviceName", "Intruder"}});
  EXPECT_EQ(join.status, 404);
  EXPECT_EQ(join.code(), "NOT_FOUND");
}

TYPED_TEST(CloudProtocol, DeviceTokensAreCheckedAndRevocable) {
  const std::string till = this->linkedBusiness("org-1");
  const std::string other = this->registerTill("org-1", "org-1-till-2");
  for (const std::string& header : {std::string(), std::string("nonsense"), till.substr(1)}) {
    SCOPED_TRACE(header);
    EXPECT_EQ(this->client().push(header, json::array()).code(), "UNAUTHORIZED");
    EXPECT_EQ(this->client().pull(header, "0").status, 401);
  }

  // Linking the device again replaces its token.
  const std::string relinked = this->registerTill("org-1", "org-1-till-1");
  EXPECT_EQ(this->client().pull(till, "0").status, 401);
  EXPECT_EQ(this->client().pull(relinked, "0").status, 200);
  Answer wrong = this->client().post("/v1/orgs/register", {{"organizationId", "org-1"},
                                                           {"organizationName", "Mine now"},
                                                           {"deviceId", "thief"},
                                                           {"deviceName", "Thief"},
                                                           {"email", kOwnerEmail},
                                                           {"password", "not-the-password"}});
  EXPECT_EQ(wrong.status, 401);
  EXPECT_EQ(wrong.code(), "UNAUTHORIZED");

  ASSERT_TRUE(this->cloud.store.revokeDevice("org-1-till-1", 1));
  EXPECT_EQ(this->client().push(relinked, json::array()).code(), "DEVICE_REVOKED");
  EXPECT_EQ(this->client().pull(relinked, "0").status, 403);
  Answer again = this->client().post("/v1/orgs/register", {{"organizationId", "org-1"},
                                                           {"organizationName", "Business"},
                                                           {"deviceId", "org-1-till-1"},
                                                           {"deviceName", "Till"},
                                                           {"email", kOwnerEmail},
                                                           {"password", kOwnerPassword}});
  EXPECT_EQ(again.code(), "DEVICE_REVOKED");
  EXPECT_EQ(this->client().pull(other, "0").status, 200);
  EXPECT_FALSE(this->cloud.store.revokeDevice("no-such-device", 1));
}

}  // namespace
}  // namespace quorvel::cloud
