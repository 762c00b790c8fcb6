// What a till does with answers it must not trust: pages that are not JSON, rows of unknown
// tables or columns or of another business, a cursor that goes back, a row that breaks a
// constraint, a child before its parent. Nothing is applied blindly and the stream goes on.
#include <gtest/gtest.h>

#include "services/sync/sync_engine.hpp"
#include "services/sync/testing/sync_fixture.hpp"

namespace quorvel {
namespace {

using testing::CloudProcess;
using testing::isPull;
using testing::LinkedTill;

// Checks what the sync engine does with pull answers that are wrong as a whole or in single rows.
// SetUp links a till to a cloud process and syncs once, so a cursor is stored before a test
// starts. Each test then hooks the till's wire to replace or extend the pull answer, syncs, and
// looks at the tables, the conflicts and the cursor. A bad page is expected to throw, which
// failure() turns into text; a bad row is expected to leave an OPEN conflict while the sync
// succeeds.
class SyncBadInput : public ::testing::Test {
 protected:
  CloudProcess cloud;
  LinkedTill till;
  void SetUp() override {
    till.link(cloud.url());
    till.engine.sync();
  }

  // The next pull answers this page instead of the service's.
  void answerPull(nlohmann::json page) {
    // The page is captured by value because the hook runs after this function has returned.
    // Requests other than pulls keep the service's answer.
    till.wire.onAnswer([page](const CloudRequest& r, CloudResponse& res) {
      if (isPull(r)) res = {200, page.dump()};
    });
  }
  // The service's own pull answer with these rows added to it.
  void addToPull(nlohmann::json rows) {
    till.wire.onAnswer([rows](const CloudRequest& r, CloudResponse& res) {
      // A failed pull may have no page in its body, so it passes unchanged. Otherwise only rows
      // are added: the cursor stays the service's own, and the engine has no reason to refuse the
      // page.
      if (!isPull(r) || res.status != 200) return;
      nlohmann::json page = nlohmann::json::parse(res.body);
      for (const auto& row : rows) page["rows"].push_back(row);
      res.body = page.dump();
    });
  }
  std::string cursor() {
    // value() throws when no cursor is stored, so a test cannot pass by comparing two missing
    // cursors.
    return till.db
        .scalar<std::string>(
            {"SELECT value FROM sync_state WHERE key = 'cloud.cursor'", {}, Method::Get})
        .value();
  }
  // "" means the sync went through. Only CloudError is turned into text; another exception type
  // fails the test by itself.
  std::string failure() {
    try {
      till.engine.sync();
    } catch (const CloudError& e) {
      return e.code() + ": " + e.message();
    }
    return "";
  }
  // Correct as it stands: pk equals d.id and the business is the linked one. Tests break one thing
  // in a copy, so each refusal has a single cause.
  static nlohmann::json brand(const std::string& id, const std::string& org = "org-1") {
    return {{"t", "brands"},
            {"pk", id},
            {"d",
             {{"id", id},
              {"organization_id", org},
              {"name", "Marque " + id},
              {"created_at", 1},
              {"updated_at", 1}}}};
  }
};

TEST_F(SyncBadInput, AnswersThatAreNotPagesAreRefusedAndNothingMoves) {
  std::string before = cursor();
  // The deep case is 100000 unclosed brackets, which must end in the same refusal as plain
  // non-JSON and not exhaust the stack. The last two differ in the body: without a code the HTTP
  // status is reported, with one the service's own code and message are.
  struct Case {
    const char* name;
    CloudResponse response;
    const char* failure;
  } cases[] = {
      {"not JSON",
       {200, "<html>proxy login</html>"},
       "INTERNAL: The cloud's answer is not a pull page"},
      {"no rows",
       {200, R"({"cursor":"9","more":false})"},
       "INTERNAL: The cloud's answer is not a pull page"},
      {"deep", {200, std::string(100000, '[')}, "INTERNAL: The cloud's answer is not a pull page"},
      {"error page", {502, "Bad gateway"}, "INTERNAL: HTTP 502"},
      {"service error",
       {403, R"({"code":"DEVICE_REVOKED","error":"revoked"})"},
       "DEVICE_REVOKED: revoked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CloudResponse response = c.response;
    till.wire.onAnswer([response](const CloudRequest& r, CloudResponse& res) {
      if (isPull(r)) res = response;
    });
    EXPECT_EQ(failure(), c.failure);
    EXPECT_EQ(cursor(), before);
    // The part before the colon is the code, "INTERNAL" or "DEVICE_REVOKED"; the engine's status
    // must show it too, not just the exception.
    std::string code = std::string(c.failure).substr(0, std::string(c.failure).find(':'));
    EXPECT_EQ(till.engine.status().lastError->code, code);
  }
}

TEST_F(SyncBadInput, ACursorGoingBackOrStandingStillIsRefused) {
  // The cursor is stored as JSON text, hence the inner quotes. Setting 50 makes the 7 below a step
  // back.
  till.db.execute(
      {"UPDATE sync_state SET value = '\"50\"' WHERE key = 'cloud.cursor'", {}, Method::Run});
  answerPull({{"rows", {brand("br-1")}}, {"cursor", "7"}, {"more", false}});
  EXPECT_EQ(failure(), "INTERNAL: The cloud's cursor went backwards (50 to 7)");
  // The refused page held a valid brand, which must not be kept either.
  EXPECT_EQ(till.count("SELECT count(*) FROM brands"), 0);
  // The same cursor with more set to true would make the till ask for the same page without end.
  answerPull({{"rows", nlohmann::json::array()}, {"cursor", "50"}, {"more", true}});
  EXPECT_EQ(failure(), "INTERNAL: The cloud's cursor does not advance");
}

TEST_F(SyncBadInput, RowsThatCannotBeTrustedAreSetAsideAndTheRestApplied) {
  nlohmann::json badColumn = brand("br-3");
  // Placed in SQL as a name, this would close the quoted identifier. It is expected only as text
  // inside the refusal reason.
  badColumn["d"]["name\"; DROP TABLE brands; --"] = "x";
  nlohmann::json notScalar = brand("br-4");
  notScalar["d"]["name"] = {{"nested", true}};
  nlohmann::json wrongKey = brand("br-5");
  // The key now says br-6 while d.id still says br-5.
  wrongKey["pk"] = "br-6";
  // Eight rows, six of them bad. The good ones stand first and last, so br-7 shows that reading
  // went on after every refusal.
  addToPull({brand("br-1"),
             {{"t", "sqlite_master"}, {"pk", "x"}, {"d", {{"name", "x"}}}},
             badColumn,
             notScalar,
             wrongKey,
             brand("br-2", "org-2"),
             "just text",
             brand("br-7")});
  SyncResult r = till.engine.sync();
  EXPECT_EQ(till.count("SELECT count(*) FROM brands"), 2);  // br-1 and br-7
  EXPECT_EQ(till.count("SELECT count(*) FROM sync_conflicts WHERE status = 'OPEN'"), 6);
  EXPECT_EQ(r.conflicts, 6);
  // rowid follows insertion, so the reasons are compared in the order of the page. The foreign
  // column name appears there unchanged.
  auto reasons = till.db.scalars<std::string>(
      {"SELECT json_extract(local_value, '$.error') FROM sync_conflicts ORDER BY rowid",
       {},
       Method::All});
  EXPECT_EQ(reasons, (std::vector<std::string>{
                         "not a synchronized table", "unknown column name\"; DROP TABLE brands; --",
                         "column name holds no scalar value", "the row key is not the row's own",
                         "a row of another business", "not a wire row"}));
  // The record keeps the business the row named, not the till's own.
  EXPECT_EQ(till.count("SELECT count(*) FROM sync_conflicts WHERE entity_id = 'br-2' AND "
                       "organization_id = 'org-2'"),
            1);
}

TEST_F(SyncBadInput, ARowBreakingAConstraintIsSetAsideAndTheCursorStillAdvances) {
  // This row passes every check in parse; the fault appears only when its insert meets the owner's
  // email.
  nlohmann::json duplicate = {
      {"t", "users"},
      {"pk", "user-9"},
      {"d",
       {{"id", "user-9"},
        {"organization_id", "org-1"},
        {"name", "Double"},
        {"email", testing::kOwnerEmail},  // unique per business: taken by the owner
        {"password_hash", "-"},
        {"role", "CASHIER"},
        {"created_at", 1},
        {"updated_at", 1}}}};
  // Valid brands stand on both sides of the failing row, and both must be there afterwards: its
  // error may not undo the rows before it or stop those after it.
  addToPull({brand("br-1"), duplicate, brand("br-2")});
  till.engine.sync();
  EXPECT_EQ(till.count("SELECT count(*) FROM brands"), 2);
  EXPECT_EQ(till.count("SELECT count(*) FROM users WHERE id = 'user-9'"), 0);
  auto error = till.db.scalar<std::string>(
      {"SELECT json_extract(local_value, '$.error') FROM sync_conflicts WHERE entity_id = "
       "'user-9' AND status = 'OPEN'",
       {},
       Method::Get});
  // ASSERT rather than EXPECT, because the next line dereferences the value.
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("UNIQUE constraint failed"), std::string::npos);
  // A row set aside is not a failed sync, so no error is left in the status.
  EXPECT_EQ(till.engine.status().lastError, std::nullopt);
}

TEST_F(SyncBadInput, AChildWhoseParentHasNotArrivedWaitsAndAppliesWhenItDoes) {
  nlohmann::json user = {{"t", "users"},
                         {"pk", "user-9"},
                         {"d",
                          {{"id", "user-9"},
                           {"organization_id", "org-1"},
                           {"name", "Nouvelle"},
                           {"email", "nouvelle@example.dz"},
                           {"password_hash", "-"},
                           {"role", "CASHIER"},
                           {"created_at", 1},
                           {"updated_at", 1}}}};
  // The pk joins the two key columns with '|' in the table's key order; parse compares each part
  // with its column.
  nlohmann::json link = {
      {"t", "user_stores"},
      {"pk", "user-9|store-9"},
      {"d", {{"user_id", "user-9"}, {"store_id", "store-9"}, {"organization_id", "org-1"}}}};
  // In one page the order does not matter: keys are checked at commit.
  nlohmann::json store = {{"t", "stores"},
                          {"pk", "store-8"},
                          {"d",
                           {{"id", "store-8"},
                            {"organization_id", "org-1"},
                            {"name", "Annexe"},
                            {"code", "ANX"},
                            {"created_at", 1},
                            {"updated_at", 1}}}};
  nlohmann::json linkToStore8 = link;
  // Key and column change together, or the row would be refused for its key and never reach the
  // foreign key check.
  linkToStore8["pk"] = "user-9|store-8";
  linkToStore8["d"]["store_id"] = "store-8";
  // The link comes before both of its parents, the user and the store.
  addToPull({linkToStore8, user, store});
  till.engine.sync();
  EXPECT_EQ(till.count("SELECT count(*) FROM user_stores WHERE store_id = 'store-8'"), 1);
  EXPECT_EQ(till.count("SELECT count(*) FROM sync_conflicts"), 0);

  // A parent that comes in a later page: the child waits as an OPEN conflict.
  addToPull({link});
  till.engine.sync();
  EXPECT_EQ(till.count("SELECT count(*) FROM sync_conflicts WHERE status = 'OPEN' AND "
                       "local_value LIKE '%FOREIGN KEY constraint failed%'"),
            1);
  // A copy of the first store with its own key, id and code.
  nlohmann::json store9 = store;
  store9["pk"] = "store-9";
  store9["d"]["id"] = "store-9";
  store9["d"]["code"] = "NINE";
  // Only the store is added to this page. The link must therefore come from the conflict set aside
  // earlier, which the engine tries again and closes as RESOLVED.
  addToPull({store9});
  till.engine.sync();
  EXPECT_EQ(till.count("SELECT count(*) FROM user_stores WHERE store_id = 'store-9'"), 1);
  EXPECT_EQ(till.count("SELECT count(*) FROM sync_conflicts WHERE status = 'RESOLVED' AND "
                       "resolved_by = 'auto'"),
            1);
}

}  // namespace
}  // namespace quorvel
