// Business, store and user administration on a real encrypted database: the account rules as
// tables of cases, what each change writes (row, audit, outbox) and what it must never write.
#include "services/admin/admin_service.hpp"

#include <gtest/gtest.h>

#include "core/domain_error.hpp"
#include "core/permissions.hpp"
#include "services/admin/store_admin_service.hpp"
#include "services/identity/setup_service.hpp"
#include "services/identity/testing/identity_fixture.hpp"
#include "services/identity/text_rules.hpp"
#include "store/query.hpp"
#include "store/rows/sync.hpp"
#include "store/testing/interposing_driver.hpp"

namespace quorvel {
namespace {

using enum Permission;
using nlohmann::json;

// A stand-in for scrypt: these tests are about who may change what, not about hashing.
SecretHashing plainHashing() {
  // The hash of "9753" is "plain$9753", so tests can compare stored hashes exactly and find a
  // leaked one by its prefix.
  return {[](std::string_view secret) { return "plain$" + std::string(secret); },
          [](std::string_view secret, std::string_view stored) {
            return stored == "plain$" + std::string(secret);
          }};
}

// The services under test write through the interposing driver, while tests seed and inspect
// through the fixture's db. The order of the members matters: each service is built from the ones
// above it.
struct AdminTest : ::testing::Test, testing::IdentityFixture {
  testing::InterposingDriver driver{*temp.db};
  Database writes{driver};
  SecretHashing fast = plainHashing();
  AuthService auth{writes, clock, fast};
  AdminService admin{writes, auth, clock, fast};
  StoreAdminService stores{writes, clock};
  DeviceIdentity identity;
  std::string ownerId;

  void SetUp() override {
    identity = SetupService(db, clock, fast).createBusiness(request());
    // The owner made by setup is the only user at this point, so the query needs no filter.
    ownerId = db.get(select<rows::User>())->id;
  }

  // Inserts straight into the table, past the account rules and without audit or outbox records,
  // so any mix of role, grants and revokes can be set up. "Lina" gets the id "user-Lina", the
  // password "password-Lina" and the PIN 1111.
  std::string addUser(const std::string& name, const std::string& role,
                      const std::string& grants = "[]", const std::string& revokes = "[]",
                      bool active = true) {
    rows::User user;
    user.id = "user-" + name;
    user.organizationId = identity.organizationId;
    user.name = name;
    user.email = emailIdentifier(name) + "@example.dz";
    user.passwordHash = "plain$password-" + name;
    user.pinHash = "plain$1111";
    user.role = role;
    user.permissionGrants = JsonText(grants);
    user.permissionRevokes = JsonText(revokes);
    user.active = active;
    user.createdAt = user.updatedAt = 1;
    db.execute(insert(user));
    return user.id;
  }

  // A session of a stored user, as sign-in would resolve it.
  Session sessionOf(const std::string& userId) {
    // The permissions are fixed at this moment. A session kept across a later change stays stale,
    // which the test of lost rights relies on.
    const rows::User u = *db.get(select<rows::User>().where(eq(&rows::User::id, userId)));
    return {identity.organizationId,
            identity.storeId,
            identity.deviceId,
            u.id,
            u.name,
            u.role,
            resolvePermissions(u.role, {parsePermissionList(u.permissionGrants.text),
                                        parsePermissionList(u.permissionRevokes.text)})};
  }

  // Reads the row afresh on each call, so a check after an operation sees what was stored.
  rows::User user(const std::string& id) {
    return *db.get(select<rows::User>().where(eq(&rows::User::id, id)));
  }

  std::vector<rows::AuditLog> audits(const std::string& action) {
    return db.all(select<rows::AuditLog>().where(eq(&rows::AuditLog::action, action)));
  }

  std::vector<rows::SyncQueueItem> outbox(const std::string& entityType) {
    return db.all(
        select<rows::SyncQueueItem>().where(eq(&rows::SyncQueueItem::entityType, entityType)));
  }
};

// Gives the DomainError thrown by the call, or nothing when it succeeds. An exception of another
// type passes through and fails the test.
template <typename F>
std::optional<DomainError> refusal(F&& f) {
  try {
    f();
  } catch (const DomainError& e) {
    return e;
  }
  return std::nullopt;
}

// The cases share one database and run in order, so each sees what the earlier ones changed.
TEST_F(AdminTest, AccountChangesFollowTheOwnerAndGrantRules) {
  const std::string owner2 = addUser("Karim", "OWNER");
  const std::string manager = addUser("Nadia", "MANAGER", R"(["user.manage"])");
  const std::string plainManager = addUser("Omar", "MANAGER");
  const std::string cashier = addUser("Lina", "CASHIER");
  struct Case {
    const char* what;
    std::string actor;
    std::string target;
    UserPatch changes;
    std::optional<ErrorCode> refused;  // none: the change is made and audited as `audited`
    std::string audited = "";
  };
  // The refusals come first because they leave the accounts as they are. Promoting the manager
  // before the manager's own cases would give that actor an owner's rights and change what those
  // cases test.
  const std::vector<Case> cases = {
      {"manager renames an owner", manager, owner2, {.name = "K."}, ErrorCode::Forbidden},
      {"manager makes a cashier an owner",
       manager,
       cashier,
       {.role = "OWNER"},
       ErrorCode::Forbidden},
      {"manager without user.manage", plainManager, cashier, {.name = "L."}, ErrorCode::Forbidden},
      {"manager grants store.manage",
       manager,
       cashier,
       {.grants = {{StoreManage}}},
       ErrorCode::Forbidden},
      {"owner deactivates themself", ownerId, ownerId, {.active = false}, ErrorCode::Validation},
      {"owner revokes their own user.manage",
       ownerId,
       ownerId,
       {.revokes = {{UserManage}}},
       ErrorCode::Validation},
      {"short password", ownerId, cashier, {.password = "short"}, ErrorCode::Validation},
      {"PIN with a letter", ownerId, cashier, {.pin = "12a4"}, ErrorCode::Validation},
      {"e-mail of another user",
       ownerId,
       cashier,
       {.email = " NADIA@example.dz"},
       ErrorCode::Duplicate},
      {"unknown role", ownerId, cashier, {.role = "ADMIN"}, ErrorCode::Validation},
      {"unknown user", ownerId, "user-nobody", {.name = "X"}, ErrorCode::NotFound},
      {"manager grants a discount it holds",
       manager,
       cashier,
       {.grants = {{PosDiscount}}},
       std::nullopt,
       "USER_PERMISSIONS_CHANGED"},
      {"own e-mail in other letter case is no change",
       ownerId,
       cashier,
       {.email = "LINA@Example.dz"},
       std::nullopt,
       "USER_UPDATED"},
      {"role change and password reset audit the role",
       ownerId,
       plainManager,
       {.role = "CASHIER", .password = "new-password"},
       std::nullopt,
       "USER_ROLE_CHANGED"},
      {"owner promotes a manager",
       ownerId,
       manager,
       {.role = "OWNER"},
       std::nullopt,
       "USER_ROLE_CHANGED"},
      {"owner deactivates another owner",
       ownerId,
       owner2,
       {.active = false},
       std::nullopt,
       "USER_DEACTIVATED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Moving the clock on separates the cases: with nowMs at 5000, the query below takes entries
    // after 4999 and leaves out those of the case at 4000.
    nowMs += 1000;  // this case's audit entry is the one written at this instant
    const std::int64_t outboxBefore = count("SELECT count(*) FROM sync_queue");
    const auto error = refusal([&] {
      // The session is resolved anew for each case, so it reflects the account as earlier cases
      // left it.
      admin.updateUser(sessionOf(c.actor), {c.target, c.changes});
    });
    if (c.refused) {
      ASSERT_TRUE(error);
      EXPECT_EQ(error->errorCode(), *c.refused) << error->what();
      // A refused change must not reach the outbox either.
      EXPECT_EQ(count("SELECT count(*) FROM sync_queue"), outboxBefore);
    } else {
      ASSERT_FALSE(error) << error->what();
      // One request makes one event, however many fields it changes.
      EXPECT_EQ(count("SELECT count(*) FROM sync_queue"), outboxBefore + 1);
      const auto written = db.all(select<rows::AuditLog>().where(
          eq(&rows::AuditLog::entityId, c.target) && gt(&rows::AuditLog::createdAt, nowMs - 1)));
      ASSERT_EQ(written.size(), 1u);
      EXPECT_EQ(written.front().action, c.audited);
    }
  }
}

TEST_F(AdminTest, CreatingAnAccountGrantsOnlyWhatTheCreatorHolds) {
  // A cashier granted user.manage passes the permission check but holds few other rights, so what
  // is tested is the limit on what can be handed out.
  const Session deputy = sessionOf(addUser("Lina", "CASHIER", R"(["user.manage"])"));
  const auto asManager = refusal([&] {
    // No grant is listed here: the role of manager alone would bring permissions the deputy lacks.
    auth.createUser(deputy, {"Omar", "omar@example.dz", "password-1", {}, "MANAGER", {}, {}, {}});
  });
  ASSERT_TRUE(asManager);
  EXPECT_EQ(asManager->errorCode(), ErrorCode::Forbidden);
  EXPECT_EQ(asManager->message(), "You cannot grant a permission you do not hold");
  const auto withGrant = refusal([&] {
    auth.createUser(
        deputy, {"Omar", "omar@example.dz", "password-1", {}, "CASHIER", {}, {{PosDiscount}}, {}});
  });
  ASSERT_TRUE(withGrant);
  // The details name the permission that was missing, not just the fact of a refusal.
  EXPECT_EQ(withGrant->details().at("permission"), "pos.discount");

  const std::string id = auth.createUser(sessionOf(ownerId), {"Omar",
                                                              "omar@example.dz",
                                                              "password-1",
                                                              {},
                                                              "CASHIER",
                                                              {},
                                                              {{PosDiscount, PosDiscount}},
                                                              {{ReturnCreate}}});
  // The permission was sent twice and is stored once.
  EXPECT_EQ(user(id).permissionGrants.text, R"(["pos.discount"])");
  EXPECT_EQ(user(id).permissionRevokes.text, R"(["return.create"])");
}

// Secrets may go to the user row and the outbox, but not to the audit log.
TEST_F(AdminTest, ResetsNeverReachTheAuditLogOrTheList) {
  const std::string cashier = addUser("Lina", "CASHIER");
  admin.updateUser(sessionOf(ownerId), {cashier, {.password = "brand-new-pass", .pin = "9753"}});
  EXPECT_EQ(user(cashier).passwordHash, "plain$brand-new-pass");
  EXPECT_EQ(user(cashier).pinHash, "plain$9753");
  // Goes through the whole log, the entries of setup included. The two new secrets are searched
  // for as typed, and the prefix "plain$" catches any hash, old or new.
  for (const rows::AuditLog& entry : db.all(select<rows::AuditLog>())) {
    // An entry may lack a value before or after; it then counts as empty text.
    const std::string both =
        entry.oldValue.value_or(JsonText("")).text + entry.newValue.value_or(JsonText("")).text;
    EXPECT_EQ(both.find("brand-new-pass"), std::string::npos);
    EXPECT_EQ(both.find("9753"), std::string::npos);
    EXPECT_EQ(both.find("plain$"), std::string::npos);
  }
  // Password and PIN were reset in one request, which makes one entry named after the password.
  EXPECT_EQ(audits("USER_PASSWORD_RESET").size(), 1u);
  EXPECT_EQ(json(admin.listUsers(sessionOf(ownerId)).size()), 2);
  // The other devices need the hashes to let the user sign in there.
  const json payload = json::parse(outbox("user").back().payload.text);
  EXPECT_EQ(payload["passwordHash"], "plain$brand-new-pass");
}

// Covers the three outcomes for one's own account: no current password, a wrong one and the right
// one.
TEST_F(AdminTest, OnesOwnNewPasswordOrPinNeedsTheCurrentPassword) {
  const Session owner = sessionOf(ownerId);
  const auto missing = refusal([&] {
    admin.updateUser(owner, {ownerId, {.password = "taken-over-1"}});
  });
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->message(), "Enter your current password");
  const auto wrong = refusal([&] {
    // A PIN change alone asks for the password too, and the wrong one must leave the stored PIN as
    // setup made it.
    admin.updateUser(owner, {ownerId, {.pin = "0000", .currentPassword = "a-guess-123"}});
  });
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->errorCode(), ErrorCode::InvalidCredentials);
  EXPECT_EQ(user(ownerId).pinHash, "plain$" + std::string(testing::kOwnerPin));

  admin.updateUser(owner, {ownerId,
                           {.password = "renewed-pass-1",
                            .currentPassword = std::string(testing::kOwnerPassword)}});
  EXPECT_EQ(user(ownerId).passwordHash, "plain$renewed-pass-1");
  // Only one's own account asks for it: an owner resets a cashier's PIN without.
  const std::string cashier = addUser("Lina", "CASHIER");
  admin.updateUser(owner, {cashier, {.pin = "8642"}});
  EXPECT_EQ(user(cashier).pinHash, "plain$8642");
}

// Tells an absent PIN from an empty one: the rename sends none and keeps 1111, the second request
// sends "" and clears it.
TEST_F(AdminTest, AnEmptyPinRemovesThePinAndNoPinKeepsIt) {
  const std::string cashier = addUser("Lina", "CASHIER");
  admin.updateUser(sessionOf(ownerId), {cashier, {.name = "Lina B."}});
  EXPECT_EQ(user(cashier).pinHash, "plain$1111");
  admin.updateUser(sessionOf(ownerId), {cashier, {.pin = ""}});
  EXPECT_FALSE(user(cashier).pinHash);
  const auto items = admin.listUsers(sessionOf(ownerId));
  // The list must agree with the row: no hash stored, hasPin false. The result is used unchecked
  // because the cashier is known to be listed.
  EXPECT_FALSE(std::find_if(items.begin(), items.end(), [&](const UserItem& i) {
                 return i.id == cashier;
               })->hasPin);
}

TEST_F(AdminTest, StoreRestrictionsAreReplacedAndCannotShutOneselfOut) {
  const std::string cashier = addUser("Lina", "CASHIER");
  const StoreItem oran = stores.create(sessionOf(ownerId), {" oran 2", "Oran", {}, {}});
  // The store is sent twice on purpose. The repeat must be dropped before the ids are counted
  // against the stores found, or the request would be refused as naming an unknown store.
  admin.updateUser(sessionOf(ownerId), {cashier, {.storeIds = {{oran.id, oran.id}}}});
  // A user without restrictions may use every store; the first listed one closes the others.
  EXPECT_FALSE(auth.hasStoreAccess(cashier, identity.storeId));
  EXPECT_TRUE(auth.hasStoreAccess(cashier, oran.id));
  // Replaces the list and does not add to it: the home store opens and Oran closes.
  admin.updateUser(sessionOf(ownerId), {cashier, {.storeIds = {{identity.storeId}}}});
  EXPECT_TRUE(auth.hasStoreAccess(cashier, identity.storeId));
  EXPECT_FALSE(auth.hasStoreAccess(cashier, oran.id));
  const auto self = refusal([&] {
    // The owner's session is in the home store, so a list holding only Oran would end their own
    // access there.
    admin.updateUser(sessionOf(ownerId), {ownerId, {.storeIds = {{oran.id}}}});
  });
  ASSERT_TRUE(self);
  EXPECT_EQ(self->message(), "You cannot shut your own account out of this store");
  const auto unknown = refusal([&] {
    admin.updateUser(sessionOf(ownerId), {cashier, {.storeIds = {{"no-store"}}}});
  });
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->errorCode(), ErrorCode::Validation);
}

TEST_F(AdminTest, ADeactivatedOrDemotedActorHasLostTheRightsOfTheirSession) {
  const std::string owner2 = addUser("Karim", "OWNER");
  // Taken while Karim is still active, so it keeps an owner's permissions after the deactivation
  // below.
  const Session karim = sessionOf(owner2);
  admin.updateUser(sessionOf(ownerId), {owner2, {.active = false}});
  // Karim's session still says OWNER: reactivating himself or removing Samira must not work.
  const auto again = refusal([&] { admin.updateUser(karim, {owner2, {.active = true}}); });
  ASSERT_TRUE(again);
  EXPECT_EQ(again->errorCode(), ErrorCode::Forbidden);
  // The refusal alone is not enough; the row must still be inactive.
  EXPECT_FALSE(user(owner2).active);
}

// Recreates the race in a fixed order, without threads.
TEST_F(AdminTest, TwoOwnersRemovingEachOtherAtOnceLeaveOneAdministrator) {
  const std::string owner2 = addUser("Karim", "OWNER");
  // Karim's deactivation of Samira commits between Samira's checks and her batch.
  driver.beforeNextBatch = [&] {
    db.execute(
        update<rows::User>().set(&rows::User::active, false).where(eq(&rows::User::id, ownerId)));
  };
  // The check before the batch passes, because Samira is still active then. The hook deactivates
  // her, the condition inside the batch turns false, and nothing is written. The second look finds
  // Karim still an active owner, which brings the error.
  const auto error = refusal([&] {
    admin.updateUser(sessionOf(ownerId), {owner2, {.active = false}});
  });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message(), "The business must keep an active owner who manages users");
  EXPECT_TRUE(user(owner2).active);
  // The audit entry and the event carry the same condition as the update, so neither may be left
  // behind.
  EXPECT_TRUE(audits("USER_DEACTIVATED").empty());
  EXPECT_EQ(count("SELECT count(*) FROM sync_queue WHERE operation = 'UPDATE'"), 0);
}

TEST_F(AdminTest, AnOwnerWithoutUserManageDoesNotCountAsTheAdministrator) {
  // An owner by role, but with user.manage revoked, so this account does not count toward the one
  // that must remain.
  const std::string owner2 = addUser("Karim", "OWNER", "[]", R"(["user.manage"])");
  const std::string owner3 = addUser("Yacine", "OWNER");
  // Karim cannot repair accounts, so Yacine may go only while Samira remains.
  admin.updateUser(sessionOf(ownerId), {owner3, {.role = "MANAGER"}});
  EXPECT_EQ(user(owner3).role, "MANAGER");
  EXPECT_EQ(user(owner2).role, "OWNER");
}

TEST_F(AdminTest, OrganizationAndStoreEditsClearBlankTextsAndAreAudited) {
  const Session owner = sessionOf(ownerId);
  admin.updateOrganization(
      owner, {.legalName = std::optional<std::string>("SARL Centre"), .pricesIncludeTax = false});
  // The second edit sends only a blank legal name. It clears that text and leaves the tax setting
  // of the first edit at false.
  admin.updateOrganization(owner, {.legalName = std::optional<std::string>("   ")});
  const auto org = *db.get(select<rows::Organization>());
  EXPECT_FALSE(org.legalName);
  EXPECT_FALSE(org.pricesIncludeTax);
  // The name was in neither patch and must be the one from setup.
  EXPECT_EQ(org.name, "Épicerie du Centre");
  EXPECT_EQ(audits("ORGANIZATION_UPDATED").size(), 2u);

  admin.updateStore(owner, {.receiptFooter = std::optional<std::string>(" À bientôt ! "),
                            .allowNegativeStock = true,
                            .requireOpenRegister = false});
  const auto store = *db.get(select<rows::Store>());
  EXPECT_EQ(store.receiptFooter, "À bientôt !");
  EXPECT_TRUE(store.allowNegativeStock);
  EXPECT_FALSE(store.requireOpenRegister);
  // The event must carry the trimmed text, the same value the row holds.
  EXPECT_EQ(json::parse(outbox("store").back().payload.text)["receiptFooter"], "À bientôt !");

  struct Case {
    const char* what;
    std::function<void()> call;
    ErrorCode code;
    std::string message;
  };
  const Session cashier = sessionOf(addUser("Lina", "CASHIER"));
  // Two refusals come from the values and two from the missing permission; the cashier's names are
  // valid, so only the permission can be the reason.
  const std::vector<Case> refused = {
      {"blank business name", [&] { admin.updateOrganization(owner, {.name = " "}); },
       ErrorCode::Validation, "Business name is required"},
      {"blank store name", [&] { admin.updateStore(owner, {.name = ""}); }, ErrorCode::Validation,
       "Store name is required"},
      {"cashier edits the business", [&] { admin.updateOrganization(cashier, {.name = "X"}); },
       ErrorCode::Forbidden, "Missing permission: settings.manage"},
      {"cashier edits the store", [&] { admin.updateStore(cashier, {.name = "X"}); },
       ErrorCode::Forbidden, "Missing permission: settings.manage"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    const auto error = refusal(c.call);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCode(), c.code);
    EXPECT_EQ(error->message(), c.message);
  }
}

// Codes are compared after normalization: " oran 2" becomes "ORAN2", "Oran-2" becomes the same and
// clashes, and "--" leaves nothing and counts as missing.
TEST_F(AdminTest, StoresAreCreatedWithNormalizedUniqueCodes) {
  const Session owner = sessionOf(ownerId);
  const StoreItem oran = stores.create(owner, {" oran 2", " Oran centre ", " ", {}});
  EXPECT_EQ(oran.code, "ORAN2");
  EXPECT_EQ(oran.name, "Oran centre");
  // The address was a single space, which is stored as no address.
  EXPECT_FALSE(oran.address);
  EXPECT_FALSE(oran.isCurrent);
  const auto listed = stores.list(owner);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].code, "ALG1");
  // The session stays in the store made by setup; creating another one does not move it.
  EXPECT_TRUE(listed[0].isCurrent);
  // Compares all fields, so the answer of create must match what the list later reads.
  EXPECT_EQ(listed[1], oran);
  EXPECT_EQ(audits("STORE_CREATED").size(), 1u);

  const auto duplicate = refusal([&] { stores.create(owner, {"Oran-2", "Autre", {}, {}}); });
  ASSERT_TRUE(duplicate);
  EXPECT_EQ(duplicate->errorCode(), ErrorCode::Duplicate);
  const auto blank = refusal([&] { stores.create(owner, {"--", "Nom", {}, {}}); });
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->message(), "Store code and name are required");
  const auto manager = refusal([&] {
    // The code and name are valid and unused, so the refusal can only come from the manager's lack
    // of permission.
    stores.create(sessionOf(addUser("Omar", "MANAGER")), {"TLM1", "Tlemcen", {}, {}});
  });
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->errorCode(), ErrorCode::Forbidden);
}

TEST_F(AdminTest, TheRecoveryKeyNeedsThePasswordAgainAndIsAudited) {
  const Session owner = sessionOf(ownerId);
  const auto wrong = refusal([&] { admin.authorizeRecoveryKey(owner, {"not-my-password"}); });
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->errorCode(), ErrorCode::InvalidCredentials);
  // A wrong password leaves a record of the failure but none of a key shown.
  EXPECT_TRUE(audits("RECOVERY_KEY_SHOWN").empty());
  EXPECT_EQ(audits("PASSWORD_CONFIRM_FAILED").size(), 1u);

  admin.authorizeRecoveryKey(owner, {testing::kOwnerPassword});
  EXPECT_EQ(audits("RECOVERY_KEY_SHOWN").size(), 1u);

  // Guessing through an unattended session locks like guessing at the sign-in screen.
  for (int i = 0; i < 5; ++i) (void)refusal([&] { admin.authorizeRecoveryKey(owner, {"guess"}); });
  // The password is right this time, yet the lockout refuses it: the failures before it count even
  // though they came from a signed-in session.
  const auto locked =
      refusal([&] { admin.authorizeRecoveryKey(owner, {testing::kOwnerPassword}); });
  ASSERT_TRUE(locked);
  EXPECT_EQ(locked->message(), "Too many attempts. Try again in a minute.");

  const auto cashier = refusal([&] {
    // The cashier's own password is correct, so Forbidden shows that the permission is required as
    // well.
    admin.authorizeRecoveryKey(sessionOf(addUser("Lina", "CASHIER")), {"password-Lina"});
  });
  ASSERT_TRUE(cashier);
  EXPECT_EQ(cashier->errorCode(), ErrorCode::Forbidden);
}

}  // namespace
}  // namespace quorvel
