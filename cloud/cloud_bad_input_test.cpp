// Bad input on both engines: requests without a valid token, a 100 MB body, 100,000 rows in one
// push, malformed wire rows and SQL-looking names, each refused with a clear answer and nothing
// stored.
#include <gtest/gtest.h>

#include <functional>

#include "cloud/testing/protocol_fixture.hpp"

namespace quorvel::cloud {
namespace {

using nlohmann::json;
using namespace testing;

// Sends requests that must be turned away to a running cloud service and checks the status, the
// code, the error text and that the business's row count stays put. The first test builds its
// large and malformed bodies up front, walks a table of cases against one baseline count, then
// pushes a correct row to show the service still works. The second covers the opposite side: SQL
// text inside values is ordinary data, which one till pushes and another pulls back unchanged.
// Both tests run once for each engine type in the suite's list.
template <typename Engine>
class CloudBadInput : public CloudTest<Engine> {};
TYPED_TEST_SUITE(CloudBadInput, CloudEngines, EngineNames);

TYPED_TEST(CloudBadInput, IsRefusedWithAClearAnswerAndStoresNothing) {
  // Fixture members need this-> because the base class depends on the template parameter.
  const std::string token = this->linkedBusiness("org-1");
  const CloudClient& client = this->client();
  // This row is correct by itself, so when it travels with a bad one the refusal can only come
  // from its companion.
  const json good = wireRow(product("org-1", "p-1", 5));
  // Sends the text as it stands, which lets a case push something that is not JSON at all.
  auto pushText = [&](const std::string& body) {
    return client.postText("/v1/sync/push", body, token);
  };

  std::string hundredMegabytes = "{\"rows\":[{\"t\":\"sales\",\"pk\":\"";
  // 100u << 20 is 104,857,600 bytes, all inside one string, so the JSON is complete and only its
  // size is extreme. Two cases share it: one sends it as a plain body, the other in chunks.
  hundredMegabytes.append(100u << 20, 'a');
  hundredMegabytes += "\"}]}";
  std::string manyRows = "{\"rows\":[";
  for (int i = 0; i < 100000; ++i) {
    // JSON allows no trailing comma, so the separator goes before each row but the first.
    if (i > 0) manyRows += ',';
    // A row takes under 40 bytes, so the whole body stays below 4 MB. Both limits answer 413, and
    // only the code tells too many rows from too large a body.
    manyRows += "{\"t\":\"sales\",\"pk\":\"s-" + std::to_string(i) + "\",\"x\":true}";
  }
  manyRows += "]}";
  json sqlColumn = good;
  // The statement sits in a key of the row's data, not in a value; values of that kind are
  // accepted, as the second test shows.
  sqlColumn["d"]["name = 'x'; DELETE FROM cloud_rows; --"] = "x";
  // Well formed, but it belongs to org-2 while the token is org-1's, hence 403 and not 400.
  json otherBusiness = wireRow(product("org-2", "p-9", 5));

  struct Case {
    const char* what;
    // Nothing is sent while the table is built. The lambdas capture by reference, so the bodies
    // above must outlive the loop that calls them.
    std::function<Answer()> send;
    int status;
    const char* code;
  } cases[] = {
      {"push without a token", [&] { return client.push("", {good}); }, 401, "UNAUTHORIZED"},
      {"push with a made-up token", [&] { return client.push(std::string(64, 'f'), {good}); }, 401,
       "UNAUTHORIZED"},
      {"pull without a token", [&] { return client.pull("", "0"); }, 401, "UNAUTHORIZED"},
      {"pull with a made-up token", [&] { return client.pull(std::string(64, '0'), "0"); }, 401,
       "UNAUTHORIZED"},
      {"a valid token under another scheme",
       [&] { return client.getAuthorized("/v1/sync/pull?cursor=0", "Basic " + token); }, 401,
       "UNAUTHORIZED"},
      {"the scheme without a token",
       [&] { return client.getAuthorized("/v1/sync/pull?cursor=0", "Bearer "); }, 401,
       "UNAUTHORIZED"},
      {"a 100 MB body", [&] { return pushText(hundredMegabytes); }, 413, "PAYLOAD_TOO_LARGE"},
      {"a 100 MB body that never says its length",
       [&] { return client.postChunked("/v1/sync/push", hundredMegabytes, token); }, 413,
       "PAYLOAD_TOO_LARGE"},
      {"100,000 rows in one push", [&] { return pushText(manyRows); }, 413, "TOO_MANY_ROWS"},
      {"a body that is not JSON", [&] { return pushText("{\"rows\": [ {\"t\": "); }, 400,
       "BAD_REQUEST"},
      {"a body nested 100,000 deep", [&] { return pushText(std::string(100000, '[')); }, 400,
       "BAD_REQUEST"},
      {"a malformed row after a good one",
       [&] {
         // The second row has no "d". The good row comes first so that a push storing rows as it
         // reads them would change the count.
         return client.push(token, {good, {{"t", "products"}, {"pk", "p-2"}}});
       },
       400, "BAD_REQUEST"},
      {"an SQL-looking table name",
       [&] {
         json row = good;
         row["t"] = "products\"; DROP TABLE cloud_rows; --";
         return client.push(token, {good, row});
       },
       400, "BAD_REQUEST"},
      {"an SQL-looking column name",
       [&] {
         return client.push(token, {good, sqlColumn});
       },
       400, "BAD_REQUEST"},
      {"a row of another business",
       [&] {
         return client.push(token, {good, otherBusiness});
       },
       403, "FORBIDDEN"},
      {"a cursor that is not ours",
       [&] { return client.get("/v1/sync/pull?cursor=0%3B%20DROP%20TABLE%20x&limit=5", token); },
       400, "BAD_REQUEST"},
      {"a walk cursor out of range", [&] { return client.pull(token, "w5-99-1"); }, 400,
       "BAD_REQUEST"},
      {"a negative limit", [&] { return client.get("/v1/sync/pull?cursor=0&limit=-1", token); },
       400, "BAD_REQUEST"},
      {"an SQL-looking limit",
       [&] { return client.get("/v1/sync/pull?cursor=0&limit=5%3B%20DROP%20TABLE%20x", token); },
       400, "BAD_REQUEST"},
      {"a register without a password",
       [&] {
         // org-9 appears only in the two register cases, so its absence afterwards shows that
         // neither of them created it.
         return client.post("/v1/orgs/register", {{"organizationId", "org-9"},
                                                  {"organizationName", "Nine"},
                                                  {"deviceId", "d-9"},
                                                  {"deviceName", "Till"},
                                                  {"email", "nine@shop.dz"}});
       },
       400, "BAD_REQUEST"},
      {"a register with a short password",
       [&] {
         return client.post("/v1/orgs/register", {{"organizationId", "org-9"},
                                                  {"organizationName", "Nine"},
                                                  {"deviceId", "d-9"},
                                                  {"deviceName", "Till"},
                                                  {"email", "nine@shop.dz"},
                                                  {"password", "short"}});
       },
       400, "BAD_REQUEST"},
      {"a join with a made-up sign-in",
       [&] {
         // org-1 exists, so an unknown business cannot be the reason for the refusal.
         return client.post("/v1/devices/join", {{"loginToken", "guess"},
                                                 {"organizationId", "org-1"},
                                                 {"storeId", "st-1"},
                                                 {"deviceName", "Till"}});
       },
       401, "UNAUTHORIZED"},
      {"a request of no such path", [&] { return client.post("/v1/sync/drop", json::object()); },
       404, "NOT_FOUND"},
      {"a push by GET", [&] { return client.get("/v1/sync/push", token); }, 405,
       "METHOD_NOT_ALLOWED"},
  };
  // Taken once, after the setup has stored its own rows. A row that slips in during one case
  // therefore also fails the cases after it; the first failing trace names the culprit.
  const std::int64_t stored = this->cloud.store.storedRowCount("org-1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Answer a = c.send();
    // The answer is cut to 300 characters to keep a failure readable.
    EXPECT_EQ(a.status, c.status) << a.body.dump().substr(0, 300);
    EXPECT_EQ(a.code(), c.code);
    // Must stop the test here, because value() throws on JSON that is not an object.
    ASSERT_TRUE(a.body.is_object());
    EXPECT_FALSE(a.body.value("error", "").empty());
    EXPECT_EQ(this->cloud.store.storedRowCount("org-1"), stored);
  }
  // The loop counts org-1's rows only and would not notice a new business.
  EXPECT_FALSE(this->cloud.store.organizationExists("org-9"));
  // Still whole and serving.
  EXPECT_EQ(client.push(token, {good}).body["accepted"], 1);
  // Exactly one more: the good row was new to the store, although several refused pushes had
  // carried it.
  EXPECT_EQ(this->cloud.store.storedRowCount("org-1"), stored + 1);
}

TYPED_TEST(CloudBadInput, SqlLookingValuesAreStoredAndHandedOnAsSent) {
  const std::string till1 = this->linkedBusiness("org-1");
  const std::string till2 = this->registerTill("org-1", "org-1-till-2");
  // The key and the text after it both close a quote and start a new statement, so either would
  // break SQL put together from strings.
  json row = wireRow(product("org-1", "p'; DROP TABLE cloud_rows; --", 5,
                             "Robert'); DELETE FROM cloud_rows WHERE '1' = '1"));
  // Holds both placeholder styles, ? and $1, besides a backslash, a double quote and comment
  // marks. Rewriting placeholders inside values, or escaping them wrongly, would change the text.
  row["d"]["description"] = "? $1 ?? \\ \" */ /*";
  row["d"]["sku"] = "x' OR 1=1 --";
  Answer pushed = this->client().push(till1, {row});
  ASSERT_EQ(pushed.status, 200) << pushed.body.dump();
  EXPECT_EQ(pushed.body["accepted"], 1);

  Pulled pulled = this->pullAll(till2);
  // Stops on a mismatch, since back() on an empty list is undefined.
  ASSERT_EQ(pulled.rows.size(), 4u);  // the business, its store, till 1 and the product
  // Compares the whole row; the product was pushed last and so is expected last.
  EXPECT_EQ(pulled.rows.back(), row);
}

}  // namespace
}  // namespace quorvel::cloud
