// The loyalty ledger: settings as the business's setting, balances over every store,
// history, manual adjustments and their refusals.
#include "services/loyalty/loyalty_service.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "core/testing/domain_error_of.hpp"
#include "services/customers/customer_service.hpp"
#include "services/customers/testing/partners_fixture.hpp"

namespace quorvel {
namespace {

using testing::domainError;

class Loyalty : public ::testing::Test, protected testing::PartnersFixture {
 protected:
  // Members are built in the order declared, after the fixture base that supplies db and clock.
  // customerId calls customers, so it has to stay below it.
  LoyaltyService loyalty{db, clock};
  CustomerService customers{db, clock};
  std::string customerId = customers.create(owner, {.name = "Amine"}).id;

  // An entry as checkout or returns write theirs, in the given store.
  void entry(LoyaltyEntryKind kind, std::int64_t points, const char* storeId) {
    rows::LoyaltyEntry e;
    e.id = uuidv7(nowMs);
    e.organizationId = "org-1";
    e.storeId = storeId;
    e.customerId = customerId;
    e.kind = kind;
    e.points = points;
    e.saleId = "sale-" + std::to_string(nowMs);
    // The post-increment gives this entry the current time and moves the clock value on by one, so
    // entries written one after another have different creation times.
    e.createdAt = nowMs++;
    // Inserted directly, because adjust writes only ADJUST entries and takes the store from the
    // session.
    db.execute(insert(e));
  }
};

TEST_F(Loyalty, SettingsAreTheDefaultsUntilSavedThenTheStoredRecord) {
  EXPECT_EQ(loyalty.getSettings(cashier), DEFAULT_LOYALTY);
  // The values are, by position, enabled, amountPerPoint, pointValue and minRedeem.
  const LoyaltySettings mine{true, 5000, 0, 10};  // points without value are allowed
  loyalty.saveSettings(manager, mine);
  EXPECT_EQ(loyalty.getSettings(cashier), mine);
  EXPECT_EQ(loyaltyConfig(db, owner), mine);
  // A second save has to replace the stored row; the count of 1 below would be 2 if it added
  // another.
  loyalty.saveSettings(owner, {true, 20000, 100, 50});
  EXPECT_EQ(count("SELECT count(*) FROM settings WHERE scope = 'ORGANIZATION' AND key = 'loyalty'"),
            1);

  const auto audit = audits().back();
  EXPECT_EQ(audit.action, "SETTINGS_CHANGED");
  EXPECT_EQ(audit.entityId, "ORGANIZATION:loyalty");
  // The audit entry holds both sides of the second save: 5000 from the manager's record and 20000
  // from the owner's.
  EXPECT_EQ(audit.oldValue->parse()["amountPerPoint"], 5000);
  EXPECT_EQ(audit.newValue->parse()["amountPerPoint"], 20000);
  const auto out = outbox().back();
  EXPECT_EQ(out.entityType, "settings");
  EXPECT_EQ(out.entityId, "ORGANIZATION:org-1:loyalty");
  EXPECT_EQ(out.payload.parse()["value"]["minRedeem"], 50);

  // A stored value that is not JSON reads as the defaults; one missing a field keeps its default.
  db.execute({"UPDATE settings SET value = '{\"enabled\": true}'", {}, Method::Run});
  EXPECT_EQ(loyalty.getSettings(owner), (LoyaltySettings{true, 10000, 100, 100}));
  db.execute({"UPDATE settings SET value = 'not json'", {}, Method::Run});
  EXPECT_EQ(loyalty.getSettings(owner), DEFAULT_LOYALTY);
}

TEST_F(Loyalty, StoredSettingsOverlayTheDefaults) {
  // The helper below only updates, so a settings row must exist first.
  loyalty.saveSettings(owner, DEFAULT_LOYALTY);
  // Puts raw text into the row, past the validation in saveSettings, then reads it back the way a
  // caller would.
  auto stored = [&](const std::string& text) {
    db.execute({"UPDATE settings SET value = ? WHERE key = 'loyalty'", {text}, Method::Run});
    return loyalty.getSettings(cashier);
  };
  EXPECT_EQ(stored(""), DEFAULT_LOYALTY);
  EXPECT_EQ(stored("{not json"), DEFAULT_LOYALTY);
  // This is valid JSON but an array, not an object, so no field can be taken from it.
  EXPECT_EQ(stored("[1,2]"), DEFAULT_LOYALTY);

  LoyaltySettings expected = DEFAULT_LOYALTY;
  expected.enabled = true;
  expected.pointValue = 50;
  EXPECT_EQ(stored(R"({"enabled":true,"pointValue":50})"), expected);
  // Fields of the wrong type keep their default, and so do numbers no screen can hold
  // exactly; members this version does not know are ignored.
  EXPECT_EQ(stored(R"({"enabled":true,"pointValue":50,"minRedeem":"x","amountPerPoint":2.5,)"
                   R"("tiers":[1,2]})"),
            expected);
  // The number is 2^53 + 1, which a double cannot hold: it would round to 9007199254740992.
  // minRedeem therefore keeps its default.
  EXPECT_EQ(stored(R"({"enabled":true,"pointValue":50,"minRedeem":9007199254740993})"), expected);

  const LoyaltySettings custom{true, 5000, 25, 10};
  // Saving over the damaged text must work as well, since the whole record is replaced.
  loyalty.saveSettings(owner, custom);
  EXPECT_EQ(loyalty.getSettings(cashier), custom);
}

TEST_F(Loyalty, RefusedSettingsWriteNothing) {
  const auto before = writes();
  // Each record breaks one rule: amountPerPoint of 0, then a negative pointValue, then a negative
  // minRedeem. A pointValue of 0 is accepted in the first test, so only amountPerPoint has to be
  // above 0.
  for (const LoyaltySettings& bad :
       {LoyaltySettings{true, 0, 100, 100}, LoyaltySettings{true, 100, -1, 100},
        LoyaltySettings{true, 100, 100, -1}}) {
    const auto error = domainError([&] { loyalty.saveSettings(owner, bad); });
    EXPECT_EQ(error.code(), "VALIDATION");
    EXPECT_EQ(error.message(), "Invalid loyalty settings");
  }
  EXPECT_EQ(
      domainError([&] { loyalty.saveSettings(cashier, DEFAULT_LOYALTY); }).details()["permission"],
      "settings.manage");
  EXPECT_EQ(writes(), before);
}

TEST_F(Loyalty, TheBalanceSumsEveryEntryOfEveryStore) {
  entry(LoyaltyEntryKind::Earn, 12, "store-1");
  entry(LoyaltyEntryKind::Redeem, -100, "store-2");
  loyalty.adjust(manager, {customerId, 150, "  Bienvenue "});
  // 12 - 100 + 150 = 62, with the first two entries in different stores.
  EXPECT_EQ(loyalty.balance(cashier, {customerId}).points, 62);
  EXPECT_EQ(loyaltyBalance(db, "org-1", customerId), 62);
  // The same customer id under another organization finds no entries, which shows that the sum is
  // bound to the organization.
  EXPECT_EQ(loyaltyBalance(db, "org-2", customerId), 0);
  EXPECT_EQ(loyaltyBalance(db, "org-1", "nobody"), 0);

  loyalty.adjust(owner, {customerId, -500, "Correction"});
  // 62 - 500 = -438: an adjustment may exceed what the customer has.
  EXPECT_EQ(loyalty.balance(owner, {customerId}).points, -438);

  // The limit of 2 cuts the four entries down to the two adjustments, newest first: -500, then
  // 150.
  const auto history = loyalty.history(cashier, {customerId, 2});
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].points, -500);
  EXPECT_EQ(enumName(history[1].kind), "ADJUST");
  // The reason was passed with spaces around it and is stored trimmed.
  EXPECT_EQ(history[1].note, "Bienvenue");
  EXPECT_EQ(history[1].userId, manager.userId);
  EXPECT_FALSE(history[1].saleId.has_value());
  // No limit is given here, so the request's default applies; it has to be at least 4 for this to
  // hold.
  EXPECT_EQ(loyalty.history(owner, {customerId}).size(), 4u);
  EXPECT_TRUE(loyalty.history(elsewhere(owner), {customerId}).empty());

  const auto audit = audits().back();
  EXPECT_EQ(audit.action, "LOYALTY_ADJUSTED");
  EXPECT_EQ(audit.entityId, customerId);
  EXPECT_EQ(audit.newValue->parse(), (nlohmann::json{{"points", -500}, {"note", "Correction"}}));
  const auto out = outbox().back();
  EXPECT_EQ(out.entityType, "loyalty");
  EXPECT_EQ(out.operation, "CREATE");
  EXPECT_EQ(out.payload.parse()["points"], -500);
}

TEST_F(Loyalty, RefusedAdjustmentsWriteNothing) {
  // Each case holds a call to run and the exact code and message it must fail with, so that a
  // refusal for the wrong reason also fails the test.
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* code;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"zero",
       [&] {
         loyalty.adjust(owner, {customerId, 0, "x"});
       },
       "VALIDATION", "Points must be a whole number"},
      {"beyond the safe range",
       [&] {
         // One past the largest accepted value; the next case is one past the smallest, so both
         // ends of the range are tested.
         loyalty.adjust(owner, {customerId, MAX_SAFE_INTEGER + 1, "x"});
       },
       "VALIDATION", "Points must be a whole number"},
      {"below the safe range",
       [&] {
         loyalty.adjust(owner, {customerId, -MAX_SAFE_INTEGER - 1, "x"});
       },
       "VALIDATION", "Points must be a whole number"},
      {"blank reason",
       [&] {
         loyalty.adjust(owner, {customerId, 5, "   "});
       },
       "VALIDATION", "A reason is required"},
      {"unknown customer",
       [&] {
         loyalty.adjust(owner, {"nobody", 5, "x"});
       },
       "NOT_FOUND", "Customer not found"},
      {"customer of another business",
       [&] {
         // The customer exists, but not in this session's organization, and the error must not
         // differ from that of an unknown id.
         loyalty.adjust(elsewhere(owner), {customerId, 5, "x"});
       },
       "NOT_FOUND", "Customer not found"},
      {"cashier",
       [&] {
         // The cashier may read balances and history in the test above, but adjusting needs a
         // separate permission.
         loyalty.adjust(cashier, {customerId, 5, "x"});
       },
       "FORBIDDEN", "Missing permission: customer.manage"},
      {"history limit",
       [&] {
         loyalty.history(owner, {customerId, 0});
       },
       "VALIDATION", "Limit must be between 1 and 1000"},
  };
  for (const auto& c : cases) {
    // Names the case in a failure message, since the checks below are shared by all of them.
    SCOPED_TRACE(c.name);
    // Taken inside the loop, so each case is compared with the state just before its own call.
    const auto before = writes();
    const auto error = domainError(c.call);
    EXPECT_EQ(error.code(), c.code);
    EXPECT_EQ(error.message(), c.message);
    EXPECT_EQ(writes(), before);
  }
}

}  // namespace
}  // namespace quorvel
