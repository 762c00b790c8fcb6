// Sign-in, lockout, users and PINs on a real encrypted database, with a clock the test moves
// and hashing that counts its derivations.
#include "services/identity/auth_service.hpp"

#include <gtest/gtest.h>

#include "core/domain_error.hpp"
#include "core/permissions.hpp"
#include "services/identity/setup_service.hpp"
#include "services/identity/testing/identity_fixture.hpp"
#include "store/query.hpp"
#include "store/rows/sync.hpp"

namespace quorvel {
namespace {

using testing::IdentityFixture;
using testing::kOwnerPassword;
using testing::kOwnerPin;

// Each test starts with one business and its owner on this device, then calls AuthService and
// checks what comes back, a Session or a DomainError, against what was stored in the audit log,
// the user rows and the sync queue. The services share the fixture's database, clock and hashing,
// so a test moves time through nowMs and reads the cost of an attempt from hashes and
// verifications. Users are either written straight to the database or made through createUser, and
// a changed PIN is proven by signing in with it.
constexpr const char* kOwnerEmail = "samira@example.dz";

// Returns the error by value so that a caller can compare its code, message and details. An
// exception of another type is not caught and fails the test by itself. If f throws nothing, the
// failure is recorded without stopping the test, and the placeholder error only gives the caller
// something to compare.
template <typename F>
DomainError domainErrorOf(F&& f) {
  try {
    f();
  } catch (const DomainError& e) {
    return e;
  }
  ADD_FAILURE() << "no DomainError";
  return DomainError(ErrorCode::Validation, "no domain error was raised");
}

// The IdentityFixture base is built before the members, so db, clock and hashing exist when the
// two services take them. The AuthService is built before the business exists, which works because
// it looks up the device's identity when it is called.
struct AuthTest : ::testing::Test, IdentityFixture {
  SetupService setup{db, clock, hashing};
  AuthService auth{db, clock, hashing};
  DeviceIdentity identity;
  std::string ownerId;

  // The business must be created before the sign-in, which is refused on a device that is not set
  // up. That sign-in supplies ownerId and leaves one LOGIN audit entry that tests counting this
  // action must include. The counters are zeroed last, so a test sees only its own derivations.
  void SetUp() override {
    identity = setup.createBusiness(request());
    ownerId = auth.login(kOwnerEmail, kOwnerPassword).userId;
    hashes = 0;
    verifications = 0;
  }

  // Every call is a new sign-in and so adds a LOGIN audit entry.
  Session owner() { return auth.login(kOwnerEmail, kOwnerPassword); }

  // A user of the business written directly, so each case sets exactly the fields it needs.
  std::string addUser(const std::string& name, const std::string& role, bool active,
                      std::optional<std::string> pin, const std::string& grants = "[]",
                      const std::string& revokes = "[]") {
    rows::User user;
    user.id = "user-" + name;
    user.organizationId = identity.organizationId;
    user.name = name;
    user.email = name + "@example.dz";
    user.passwordHash = hashSecret("password-" + name);
    // Without a PIN the hash stays absent, which is a different state from a wrong PIN.
    if (pin) user.pinHash = hashSecret(*pin);
    user.role = role;
    // The lists are stored as raw text, so a test can also store something that is not valid JSON.
    user.permissionGrants = JsonText(grants);
    user.permissionRevokes = JsonText(revokes);
    user.active = active;
    db.execute(insert(user));
    return user.id;
  }

  std::int64_t auditCount(const std::string& action) {
    // The cast to a signed type lets the count be compared with plain integers.
    return static_cast<std::int64_t>(
        db.all(select<rows::AuditLog>().where(eq(&rows::AuditLog::action, action))).size());
  }
};

TEST_F(AuthTest, PasswordSignInNormalizesTheEmailAndResolvesPermissions) {
  Session session = auth.login("  SAMIRA@example.DZ ", kOwnerPassword);
  EXPECT_EQ(session.organizationId, identity.organizationId);
  EXPECT_EQ(session.storeId, identity.storeId);
  EXPECT_EQ(session.deviceId, identity.deviceId);
  EXPECT_EQ(session.userId, ownerId);
  EXPECT_EQ(session.userName, "Samira Haddad");
  EXPECT_EQ(session.role, "OWNER");
  // The owner has no grants or revokes, so the session holds exactly the role's own set.
  EXPECT_EQ(session.permissions, resolvePermissions("OWNER"));

  auto audit = db.all(select<rows::AuditLog>().where(eq(&rows::AuditLog::action, "LOGIN")));
  ASSERT_EQ(audit.size(), 2u);  // the fixture's sign-in and this one
  // Both entries belong to the owner, so these checks hold in whichever order the query returns
  // them.
  EXPECT_EQ(audit[1].userId, ownerId);
  EXPECT_EQ(audit[1].entityId, ownerId);
  EXPECT_EQ(audit[1].entityType, "user");
}

TEST_F(AuthTest, PinSignIn) {
  Session session = auth.loginWithPin(ownerId, kOwnerPin);
  EXPECT_EQ(session.userId, ownerId);
  EXPECT_EQ(auditCount("LOGIN_PIN"), 1);
  // The message is the same as for a wrong password and does not say which part was wrong.
  EXPECT_EQ(domainErrorOf([&] { auth.loginWithPin(ownerId, "0000"); }).message(),
            "Invalid credentials");
  EXPECT_EQ(auditCount("LOGIN_PIN_FAILED"), 1);
}

TEST_F(AuthTest, FiveWrongPasswordsLockTheEmailForAMinute) {
  // Kept because the loop moves the clock, and the expected end of the lock is worked out from
  // this value.
  const std::int64_t start = nowMs;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // The clock moves before each attempt, so the failures fall at start + 1000 up to start +
    // 5000.
    nowMs += 1000;
    // Capitals and blanks share the failure count of the stored address.
    DomainError e = domainErrorOf(
        [&] { auth.login(i % 2 ? " Samira@Example.dz" : kOwnerEmail, "wrong-password"); });
    // The fifth failure still gets the ordinary answer; the lock shows only from the next attempt
    // on.
    EXPECT_EQ(e.code(), "INVALID_CREDENTIALS");
    EXPECT_EQ(e.message(), "Invalid credentials");
  }
  // The minute runs from the fifth failure, not from the first.
  const std::int64_t lockedAt = start + 5000;
  EXPECT_EQ(auditCount("LOGIN_FAILED"), 5);
  EXPECT_EQ(verifications, 5);

  // The last millisecond of the lock. Together with the sign-in at lockedAt + 60000 below, it
  // fixes the lock as including its start and excluding its end.
  nowMs = lockedAt + 59999;
  // The password is the right one, so only the lock can be the cause of the refusal.
  DomainError blocked = domainErrorOf([&] { auth.login(kOwnerEmail, kOwnerPassword); });
  EXPECT_EQ(blocked.code(), "INVALID_CREDENTIALS");
  EXPECT_EQ(blocked.message(), "Too many attempts. Try again in a minute.");
  // lockedUntil is a point in time on the service's clock, in milliseconds, not a remaining
  // duration.
  EXPECT_EQ(blocked.details(), (nlohmann::json{{"lockedUntil", lockedAt + 60000}}));
  EXPECT_EQ(verifications, 5) << "a blocked attempt computes no hash";
  EXPECT_EQ(auditCount("LOGIN_FAILED"), 5) << "a blocked attempt writes no audit entry";

  // PIN sign-in counts by user id, separately from the e-mail.
  EXPECT_EQ(auth.loginWithPin(ownerId, kOwnerPin).userId, ownerId);

  // Exactly 60000 ms after the fifth failure the lock is over, and the right password works at
  // once.
  nowMs = lockedAt + 60000;
  EXPECT_EQ(auth.login(kOwnerEmail, kOwnerPassword).userId, ownerId);
}

TEST_F(AuthTest, AfterALockFiveMoreFailuresAreNeededForTheNext) {
  for (int i = 0; i < 5; ++i) EXPECT_THROW(auth.login(kOwnerEmail, "wrong-password"), DomainError);
  // Moves the clock past the end of the lock.
  nowMs += 60001;
  // If the old count outlived the lock, the first of these failures would lock the address again
  // and the second would get the lockout message.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(domainErrorOf([&] { auth.login(kOwnerEmail, "wrong-password"); }).message(),
              "Invalid credentials");
  }
  // The fifth failure after the lock sets the next one, but is itself still answered as a wrong
  // password.
  EXPECT_EQ(domainErrorOf([&] { auth.login(kOwnerEmail, "wrong-password"); }).message(),
            "Invalid credentials");
  // Even the right password is now refused, which shows that the second lock is in force.
  EXPECT_EQ(domainErrorOf([&] { auth.login(kOwnerEmail, kOwnerPassword); }).message(),
            "Too many attempts. Try again in a minute.");
}

TEST_F(AuthTest, ASuccessForgetsEarlierFailures) {
  // Four failures are one short of the limit, so the sign-in that follows must still work.
  for (int i = 0; i < 4; ++i) EXPECT_THROW(auth.loginWithPin(ownerId, "9999"), DomainError);
  EXPECT_EQ(auth.loginWithPin(ownerId, kOwnerPin).userId, ownerId);
  // Eight failures in all, but never five in a row. Without the reset by the success in between,
  // the first of these would be the fifth and the last sign-in would be refused.
  for (int i = 0; i < 4; ++i) EXPECT_THROW(auth.loginWithPin(ownerId, "9999"), DomainError);
  EXPECT_EQ(auth.loginWithPin(ownerId, kOwnerPin).userId, ownerId);
}

TEST_F(AuthTest, RefusedUsersCostOneDerivationLikeAWrongPasswordAndCountAsFailures) {
  // The attempts for this user give the right PIN and the right password, so only the inactive
  // state can refuse them.
  std::string inactive = addUser("karim", "CASHIER", false, "1111");
  std::string noPin = addUser("lina", "CASHIER", true, std::nullopt);
  // Zeroed after the users are added, so that only the attempts below are counted.
  hashes = 0;
  verifications = 0;
  struct Case {
    const char* name;
    std::function<void()> attempt;
    const char* failedAction;
  } cases[] = {
      {"inactive by PIN", [&] { auth.loginWithPin(inactive, "1111"); }, "LOGIN_PIN_FAILED"},
      {"inactive by password", [&] { auth.login("karim@example.dz", "password-karim"); },
       "LOGIN_FAILED"},
      {"no PIN", [&] { auth.loginWithPin(noPin, "1234"); }, "LOGIN_PIN_FAILED"},
      {"unknown e-mail", [&] { auth.login("nobody@example.dz", "whatever-1"); }, "LOGIN_FAILED"},
      {"unknown user id", [&] { auth.loginWithPin("no-such-user", "1234"); }, "LOGIN_PIN_FAILED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The five cases share two audit actions, so each is measured against the count just before
    // it.
    std::int64_t before = auditCount(c.failedAction);
    DomainError e = domainErrorOf(c.attempt);
    EXPECT_EQ(e.code(), "INVALID_CREDENTIALS");
    EXPECT_EQ(e.message(), "Invalid credentials");
    EXPECT_EQ(auditCount(c.failedAction), before + 1);
  }
  // One derivation each, as for a known user: the answer's time tells nothing about who exists.
  EXPECT_EQ(verifications, 5);
}

TEST_F(AuthTest, AFailedSignInAuditsTheAddressTriedButNeverATextThatIsNotOne) {
  struct Case {
    std::string typed, kept;
  } cases[] = {
      {"  Nobody@Example.DZ ", "nobody@example.dz"},
      {"Tr0ub4dor&3 horse", "(not an e-mail address)"},
      {"s3cret-owner", "(not an e-mail address)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each text is tried once, so no case comes near the lockout.
    EXPECT_THROW(auth.login(c.typed, "wrong-password"), DomainError);
    auto rows =
        db.execute({"SELECT new_value FROM audit_logs WHERE action = 'LOGIN_FAILED' "
                    "ORDER BY rowid DESC LIMIT 1",
                    {},
                    Method::Get});
    // The newest row is read because earlier cases leave entries of the same action. The value is
    // JSON text, and a missing row makes at(0) throw, which fails the test.
    EXPECT_EQ(nlohmann::json::parse(std::get<std::string>(rows.at(0).at(0))).at("identifier"),
              c.kept);
  }
  // Here the secret is part of the text given as the user id. An id that matches no user is
  // replaced by a fixed text, so what was typed does not reach the log.
  EXPECT_THROW(auth.loginWithPin("4821-typed-as-id", "4821"), DomainError);
  auto pin =
      db.execute({"SELECT new_value FROM audit_logs WHERE action = 'LOGIN_PIN_FAILED' "
                  "ORDER BY rowid DESC LIMIT 1",
                  {},
                  Method::Get});
  EXPECT_EQ(nlohmann::json::parse(std::get<std::string>(pin.at(0).at(0))).at("identifier"),
            "(unknown user)");
}

TEST_F(AuthTest, AUserOfAnotherStoreCannotSignInHere) {
  std::string nadia = addUser("nadia", "CASHIER", true, "2468");
  // The rows are inserted with SQL because this test needs a second store, while setup creates
  // just the one of this device.
  db.execute(
      {"INSERT INTO organizations (id, name, created_at, updated_at) VALUES ('org-x', 'X', "
       "0, 0)",
       {},
       Method::Run});
  db.execute(
      {"INSERT INTO stores (id, organization_id, code, name, created_at, updated_at) "
       "VALUES ('store-2', ?, 'ORN1', 'Oran', 0, 0)",
       {identity.organizationId},
       Method::Run});
  // A user without store rows may work everywhere; this first row limits her to store-2.
  db.execute(insert(rows::UserStore{identity.organizationId, nadia, "store-2"}));

  EXPECT_FALSE(auth.hasStoreAccess(nadia, identity.storeId));
  EXPECT_TRUE(auth.hasStoreAccess(nadia, "store-2"));
  // The owner has no store rows and therefore has access to this store.
  EXPECT_TRUE(auth.hasStoreAccess(ownerId, identity.storeId));
  // The PIN is right, and the answer is still the one for a wrong PIN, so it does not reveal that
  // the account belongs to another store.
  EXPECT_EQ(domainErrorOf([&] { auth.loginWithPin(nadia, "2468"); }).message(),
            "Invalid credentials");
  EXPECT_EQ(auditCount("LOGIN_PIN_FAILED"), 1);

  std::vector<DeviceUser> users = auth.listDeviceUsers();
  // She is left out of the list as well, so the sign-in screen offers only users who can sign in
  // here.
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0], (DeviceUser{ownerId, "Samira Haddad", "OWNER", true}));

  // Once the store is also hers, she is listed and signs in.
  db.execute(insert(rows::UserStore{identity.organizationId, nadia, identity.storeId}));
  // Store rows add up: with both rows she has access to both stores.
  EXPECT_EQ(auth.listDeviceUsers().size(), 2u);
  EXPECT_EQ(auth.loginWithPin(nadia, "2468").userId, nadia);
}

TEST_F(AuthTest, DeviceUsersAreTheActiveOnesByName) {
  addUser("zohra", "MANAGER", true, std::nullopt);
  addUser("amine", "CASHIER", true, "1357");
  // Inactive, so he must be missing from the list although he has a PIN.
  addUser("bilal", "CASHIER", false, "1357");
  std::vector<std::string> names;
  for (const DeviceUser& user : auth.listDeviceUsers()) names.push_back(user.name);
  // Capitals sort before small letters, so "Samira Haddad" comes before "amine"; an order that
  // ignored case would put her second. A user without a PIN, such as zohra, is listed too.
  EXPECT_EQ(names, (std::vector<std::string>{"Samira Haddad", "amine", "zohra"}));
}

TEST_F(AuthTest, StoredGrantsAndRevokesShapeTheSession) {
  std::string id = addUser("yacine", "CASHIER", true, "8642", R"(["pos.discount", "no.such"])",
                           R"(["pos.sell_on_credit"])");
  Session session = auth.loginWithPin(id, "8642");
  EXPECT_TRUE(session.permissions.contains(Permission::PosDiscount));
  EXPECT_FALSE(session.permissions.contains(Permission::PosSellOnCredit));
  // A permission of the role that neither list names stays as it was.
  EXPECT_TRUE(session.permissions.contains(Permission::PosSell));
  // "no.such" names no permission: skipped, so the session is the cashier's set with the grant
  // and the revoke applied and nothing else.
  EXPECT_EQ(session.permissions, resolvePermissions("CASHIER", {{Permission::PosDiscount},
                                                                {Permission::PosSellOnCredit}}));

  // The grants do not parse, and the revokes parse but are an object instead of an array. Both
  // count as empty lists, so damaged data leaves the role's own set and does not block the
  // sign-in.
  std::string broken = addUser("walid", "CASHIER", true, "8642", "not json", "{}");
  EXPECT_EQ(auth.loginWithPin(broken, "8642").permissions, resolvePermissions("CASHIER"));
}

TEST_F(AuthTest, ADeviceThatIsNotSetUpHasNoSignIn) {
  // A second fixture with its own database in which no business is created; the one of the test
  // itself is already set up by SetUp.
  IdentityFixture empty;
  AuthService fresh(empty.db, empty.clock, empty.hashing);
  // Each lambda has its own type, so they are wrapped in std::function to fit in one list.
  for (auto attempt : {std::function<void()>([&] { fresh.login(kOwnerEmail, kOwnerPassword); }),
                       std::function<void()>([&] { fresh.loginWithPin("u", "1234"); }),
                       std::function<void()>([&] { fresh.listDeviceUsers(); })}) {
    DomainError e = domainErrorOf(attempt);
    // The missing setup is reported before any credentials are looked at; otherwise the sign-ins
    // would answer INVALID_CREDENTIALS.
    EXPECT_EQ(e.code(), "NOT_FOUND");
    EXPECT_EQ(e.message(), "This device is not set up yet");
  }
}

TEST_F(AuthTest, CreateUser) {
  Session session = owner();
  // The name and the e-mail carry blanks and capitals that must be gone from the stored row.
  NewUser cashier{" Amine ",    " Amine@Example.dz", "caisse-2024",
                  std::nullopt, "CASHIER",           std::vector<std::string>{identity.storeId}};
  std::string id = auth.createUser(session, cashier);

  auto row = db.get(select<rows::User>().where(eq(&rows::User::id, id)));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->name, "Amine");
  EXPECT_EQ(row->email, "amine@example.dz");
  EXPECT_EQ(row->role, "CASHIER");
  EXPECT_EQ(row->pinHash, std::nullopt);
  EXPECT_TRUE(row->active);
  EXPECT_EQ(row->permissionGrants.text, "[]");
  // The owner has no store row, so the single row is the one for the storeIds given here.
  EXPECT_EQ(db.all(select<rows::UserStore>()).size(), 1u);

  auto audit = db.get(select<rows::AuditLog>().where(eq(&rows::AuditLog::action, "USER_CREATED")));
  ASSERT_TRUE(audit && audit->newValue);
  // The comparison is exact, so a password or hash added to the entry would fail the test.
  EXPECT_EQ(
      audit->newValue->parse(),
      (nlohmann::json{{"name", "Amine"}, {"email", "amine@example.dz"}, {"role", "CASHIER"}}));
  auto event = db.get(select<rows::SyncQueueItem>().where(eq(&rows::SyncQueueItem::entityId, id)));
  ASSERT_TRUE(event);
  // The event carries the store list together with the user, although it is stored in a table of
  // its own.
  EXPECT_EQ(event->payload.parse().at("storeIds"), nlohmann::json::array({identity.storeId}));

  // Signing in with the normalized address shows that the stored hash belongs to the given
  // password.
  EXPECT_EQ(auth.login("amine@example.dz", "caisse-2024").role, "CASHIER");
}

TEST_F(AuthTest, CreateUserRefusals) {
  Session ownerSession = owner();
  std::string cashierId = addUser("amine", "CASHIER", true, "1357");
  Session cashier = auth.loginWithPin(cashierId, "1357");
  // The manager holds user.manage, so the refusal to create an owner comes from the owner rule and
  // not from a missing permission.
  std::string managerId = addUser("zohra", "MANAGER", true, "2468", R"(["user.manage"])");
  Session manager = auth.loginWithPin(managerId, "2468");
  hashes = 0;

  // Valid as it stands. Each case changes at most one thing, so the refusal can be put down to
  // that change or to the session.
  NewUser valid{"Lina", "lina@example.dz", "password-1", std::nullopt, "CASHIER", std::nullopt};
  struct Case {
    const char* name;
    Session session;
    std::function<void(NewUser&)> change;
    const char* code;
    const char* message;
  } cases[] = {
      {"cashier", cashier, [](NewUser&) {}, "FORBIDDEN", "Missing permission: user.manage"},
      {"manager creating an owner", manager, [](NewUser& u) { u.role = "OWNER"; }, "FORBIDDEN",
       "Only an owner can create another owner"},
      {"short password", ownerSession, [](NewUser& u) { u.password = "short"; }, "VALIDATION",
       "Password must be at least 8 characters"},
      {"empty PIN", ownerSession, [](NewUser& u) { u.pin = ""; }, "VALIDATION",
       "PIN must be 4 to 8 digits"},
      {"letters in the PIN", ownerSession, [](NewUser& u) { u.pin = "12ab"; }, "VALIDATION",
       "PIN must be 4 to 8 digits"},
      {"bad e-mail", ownerSession, [](NewUser& u) { u.email = "lina.example.dz"; }, "VALIDATION",
       "Invalid e-mail address"},
      {"e-mail in use", ownerSession, [](NewUser& u) { u.email = " SAMIRA@example.dz"; },
       "DUPLICATE", "A user with this email already exists"},
      {"unknown role", ownerSession, [](NewUser& u) { u.role = "ADMIN"; }, "VALIDATION",
       "Role must be OWNER, MANAGER or CASHIER"},
      {"store of no business", ownerSession,
       [](NewUser& u) { u.storeIds = std::vector<std::string>{"elsewhere"}; }, "VALIDATION",
       "Unknown store"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so the changes do not add up.
    NewUser user = valid;
    c.change(user);
    DomainError e = domainErrorOf([&] { auth.createUser(c.session, user); });
    EXPECT_EQ(e.code(), c.code);
    EXPECT_EQ(e.message(), c.message);
  }
  // Every check, including the one for a known store, comes before the hashing, so a refused
  // request costs no derivation.
  EXPECT_EQ(hashes, 0);
  EXPECT_EQ(auditCount("USER_CREATED"), 0);

  // A manager with the grant may create a cashier with a PIN.
  NewUser withPin = valid;
  withPin.pin = "8080";
  // This also proves that the base request is accepted, so the refusals above were due to their
  // changes.
  std::string id = auth.createUser(manager, withPin);
  EXPECT_EQ(auth.loginWithPin(id, "8080").userName, "Lina");
}

TEST_F(AuthTest, SetPin) {
  std::string cashierId = addUser("amine", "CASHIER", true, std::nullopt);
  Session cashier = auth.login("amine@example.dz", "password-amine");
  // Moves the clock past the sign-in, so that updatedAt can be told apart from that earlier time.
  nowMs += 5;
  // One's own PIN needs no permission; a first PIN is proven with the password.
  auth.setPin(cashier, {cashierId, "2580", std::nullopt, "password-amine"});
  EXPECT_EQ(auth.loginWithPin(cashierId, "2580").userId, cashierId);

  auto audit =
      db.get(select<rows::AuditLog>().where(eq(&rows::AuditLog::action, "USER_PIN_CHANGED")));
  ASSERT_TRUE(audit);
  EXPECT_EQ(audit->entityId, cashierId);
  // The entry records that the PIN changed and for whom, but neither the old nor the new hash.
  EXPECT_EQ(audit->oldValue, std::nullopt);
  EXPECT_EQ(audit->newValue, std::nullopt);
  auto row = db.get(select<rows::User>().where(eq(&rows::User::id, cashierId)));
  auto event =
      db.get(select<rows::SyncQueueItem>().where(eq(&rows::SyncQueueItem::entityId, cashierId)));
  ASSERT_TRUE(row && event);
  EXPECT_EQ(row->updatedAt, nowMs);
  EXPECT_EQ(event->operation, "UPDATE");
  // The payload holds only what changed and must carry the same hash and time as the row.
  EXPECT_EQ(event->payload.parse(),
            (nlohmann::json{{"id", cashierId}, {"pinHash", *row->pinHash}, {"updatedAt", nowMs}}));

  Session ownerSession = owner();
  struct Case {
    const char* name;
    Session session;
    std::string userId;
    std::string pin;
    const char* code;
  } cases[] = {
      {"cashier changing another's PIN", cashier, ownerId, "1111", "FORBIDDEN"},
      {"PIN too short", ownerSession, cashierId, "12", "VALIDATION"},
      {"unknown user", ownerSession, "no-such-user", "1111", "NOT_FOUND"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No proof is given, since in all three cases the target is not the session's own user.
    EXPECT_EQ(domainErrorOf([&] {
                auth.setPin(c.session, {c.userId, c.pin, {}, {}});
              }).code(),
              c.code);
  }
  // Only the successful change is counted; the refused ones leave no such entry.
  EXPECT_EQ(auditCount("USER_PIN_CHANGED"), 1);
  // The owner's PIN still works, so the cashier's attempt changed nothing.
  EXPECT_EQ(auth.loginWithPin(ownerId, kOwnerPin).userId, ownerId);
}

TEST_F(AuthTest, OnesOwnPinNeedsItsProofAndAWrongProofCountsTowardTheLockout) {
  std::string pinUser = addUser("amine", "CASHIER", true, std::string("2580"));
  std::string noPinUser = addUser("lina", "CASHIER", true, std::nullopt);
  // Both sessions are opened before any lock, and a lock does not end them: the same sessions are
  // used again at the end.
  Session amine = auth.loginWithPin(pinUser, "2580");
  Session lina = auth.login("lina@example.dz", "password-lina");
  // The result is dereferenced unchecked, so the id must be that of an existing user.
  const auto pinOf = [&](const std::string& id) {
    return db.get(select<rows::User>().where(eq(&rows::User::id, id)))->pinHash;
  };
  const auto before = pinOf(pinUser);
  verifications = 0;

  EXPECT_EQ(domainErrorOf([&] {
              auth.setPin(amine, {pinUser, "1111", {}, {}});
            }).message(),
            "Enter the current PIN or the password");
  // A request without any proof is refused before a hash is computed.
  EXPECT_EQ(verifications, 0);
  // A PIN proof from a user who has none proves nothing.
  EXPECT_EQ(domainErrorOf([&] {
              auth.setPin(lina, {noPinUser, "1111", "0000", std::nullopt});
            }).code(),
            "INVALID_CREDENTIALS");
  EXPECT_EQ(pinOf(noPinUser), std::nullopt);

  // Five wrong current PINs lock the user id, for the PIN sign-in as for the next proof.
  for (int i = 1; i <= kMaxSignInFailures; ++i) {
    SCOPED_TRACE(i);
    DomainError e = domainErrorOf([&] { auth.setPin(amine, {pinUser, "1111", "9999", {}}); });
    EXPECT_EQ(e.message(), "Invalid credentials");
  }
  // Five wrong PINs from amine and one from lina, who has no PIN. The request without any proof is
  // not among them.
  EXPECT_EQ(auditCount("USER_PIN_CHANGE_FAILED"), kMaxSignInFailures + 1);
  EXPECT_EQ(domainErrorOf([&] { auth.loginWithPin(pinUser, "2580"); }).message(),
            "Too many attempts. Try again in a minute.");
  EXPECT_EQ(domainErrorOf([&] {
              // The current PIN is right this time, so only the lock refuses it.
              auth.setPin(amine, {pinUser, "1111", "2580", {}});
            }).message(),
            "Too many attempts. Try again in a minute.");
  // The stored hash itself is compared, so even setting the same PIN again with a new hash would
  // be noticed.
  EXPECT_EQ(pinOf(pinUser), before);
  EXPECT_EQ(auditCount("USER_PIN_CHANGED"), 0);

  // The password is another door with its own count: wrong ones lock the e-mail sign-in.
  for (int i = 0; i < kMaxSignInFailures; ++i) {
    // lina's earlier failed PIN proof counts under her user id, so all five wrong passwords are
    // needed to lock her address.
    EXPECT_EQ(domainErrorOf([&] {
                auth.setPin(lina, {noPinUser, "1111", std::nullopt, "wrong-password"});
              }).code(),
              "INVALID_CREDENTIALS");
  }
  EXPECT_EQ(domainErrorOf([&] { auth.login("lina@example.dz", "password-lina"); }).message(),
            "Too many attempts. Try again in a minute.");

  // The clock has stood still until now, so both locks began at the same moment and this one step
  // ends both.
  nowMs += kSignInLockMs + 1;
  // Both kinds of proof work again after the lock, including the password for a user who sets a
  // first PIN.
  auth.setPin(amine, {pinUser, "1111", "2580", {}});
  auth.setPin(lina, {noPinUser, "2222", std::nullopt, "password-lina"});
  EXPECT_EQ(auth.loginWithPin(pinUser, "1111").userId, pinUser);
  EXPECT_EQ(auth.loginWithPin(noPinUser, "2222").userId, noPinUser);
  EXPECT_EQ(auditCount("USER_PIN_CHANGED"), 2);
}

TEST_F(AuthTest, OnlyAnOwnerSetsAnOwnersPin) {
  std::string cashierId = addUser("amine", "CASHIER", true, std::nullopt);
  // With user.manage granted, only the rule about owners can refuse this manager.
  std::string managerId = addUser("karim", "MANAGER", true, std::nullopt, R"(["user.manage"])");
  Session manager = auth.login("karim@example.dz", "password-karim");
  EXPECT_EQ(domainErrorOf([&] {
              auth.setPin(manager, {ownerId, "1111", {}, {}});
            }).message(),
            "Only an owner can change an owner's PIN");
  EXPECT_EQ(auth.loginWithPin(ownerId, kOwnerPin).userId, ownerId);
  // Anyone else's PIN is set without knowing it.
  auth.setPin(manager, {cashierId, "1111", {}, {}});
  // An owner sets the manager's PIN without giving a proof, as it is not the owner's own.
  auth.setPin(owner(), {managerId, "2222", {}, {}});
  EXPECT_EQ(auth.loginWithPin(cashierId, "1111").userId, cashierId);
  EXPECT_EQ(auth.loginWithPin(managerId, "2222").userId, managerId);
}

TEST_F(AuthTest, LogoutIsAudited) {
  Session session = owner();
  auth.logout(session);
  auto audit = db.get(select<rows::AuditLog>().where(eq(&rows::AuditLog::action, "LOGOUT")));
  ASSERT_TRUE(audit);
  EXPECT_EQ(audit->userId, ownerId);
  EXPECT_EQ(audit->entityId, ownerId);
}

TEST_F(AuthTest, NoSecretReachesTheAuditLog) {
  // The calls from here to the logout leave entries for a creation, failed sign-ins, a PIN change,
  // a failed proof and a sign-out, so the search below covers each kind.
  std::string cashierId = auth.createUser(
      owner(),
      {"Amine", "amine@example.dz", "caisse-secret", std::string("73915824"), "CASHIER", {}});
  EXPECT_THROW(auth.login(kOwnerEmail, "typo-secret"), DomainError);
  EXPECT_THROW(auth.loginWithPin(cashierId, "73905824"), DomainError);
  auth.setPin(owner(), {cashierId, "82640519", {}, {}});
  // The owner gives the cashier's first PIN as the current one, so this fails as a wrong proof and
  // the secret must not reach the entry.
  EXPECT_THROW(auth.setPin(owner(), {ownerId, "11112222", "73915824", std::nullopt}), DomainError);
  auth.logout(owner());

  // Eight-digit PINs, so that no identifier in the log holds one by chance.
  const std::string secrets[] = {kOwnerPassword, "caisse-secret", "73915824", "typo-secret",
                                 "73905824",     "82640519",      "scrypt$"};
  // Nulls become empty strings because std::get<std::string> below throws on a value of another
  // type.
  auto rows =
      db.execute({"SELECT id, action, coalesce(old_value, ''), coalesce(new_value, ''), "
                  "coalesce(entity_id, '') FROM audit_logs",
                  {},
                  Method::All});
  // Guards against an empty result, with which the loop would pass without checking anything.
  EXPECT_GE(rows.size(), 8u);
  for (const Row& row : rows) {
    for (const Value& value : row) {
      const std::string& text = std::get<std::string>(value);
      for (const std::string& secret : secrets) {
        // A substring search, so a secret inside a JSON value or a longer text is found too.
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << text;
      }
    }
  }
}

}  // namespace
}  // namespace quorvel
