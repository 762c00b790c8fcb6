// Business setup on a real encrypted database: the rows of one batch, validation that writes
// nothing, a second setup refused, and the store context of a session.
#include "services/identity/setup_service.hpp"

#include <gtest/gtest.h>

#include "services/identity/setup_checks.hpp"

#include "core/domain_error.hpp"
#include "services/identity/testing/identity_fixture.hpp"
#include "store/query.hpp"
#include "store/record_codec.hpp"
#include "store/rows/sync.hpp"

namespace quorvel {
namespace {

using testing::IdentityFixture;

// Drives setup through a service built on the fixture's database, clock and counting hashes. The
// fixture is a base class, so its constructor has migrated the database before the service member
// is created, and each test starts on a device with no identity. The tests take the valid
// request(), spoil or vary some fields, call createBusiness, and then inspect the tables through
// typed selects or raw counts. Refusals go through domainErrorOf, which turns a thrown error into
// a value to compare.
struct SetupTest : ::testing::Test, IdentityFixture {
  SetupService setup{db, clock, hashing};
};

// Returns a copy of the DomainError that f throws; other exception types pass through and fail the
// test. When nothing is thrown, the failure is recorded without stopping and a placeholder is
// returned, because the fatal assertions of GoogleTest cannot be used in a function that returns a
// value. The placeholder's code is VALIDATION, so it is the recorded failure, not the caller's
// code check, that reveals a missing error.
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

// Looks into each table the batch writes, so a statement dropped from createBusiness shows up
// here.
TEST_F(SetupTest, CreatesTheWholeBusinessInOneBatch) {
  EXPECT_FALSE(setup.isInitialized());
  EXPECT_EQ(getDeviceIdentity(db), std::nullopt);

  SetupRequest r = request();
  // Replaces "Caisse 1" with blanks to reach the fallback from name to code.
  r.device.name = "   ";
  DeviceIdentity identity = setup.createBusiness(r);

  EXPECT_TRUE(setup.isInitialized());
  EXPECT_EQ(getDeviceIdentity(db), identity);

  StoreContext context = loadStoreContext(db, identity);
  EXPECT_EQ(context.organization.name, "Épicerie du Centre");
  // The request sets no currency, time zone, locale or tax flag, so these values are the defaults
  // of the organization row.
  EXPECT_EQ(context.organization.currency, "DZD");
  EXPECT_EQ(context.organization.timezone, "Africa/Algiers");
  EXPECT_EQ(context.organization.locale, "fr");
  EXPECT_TRUE(context.organization.pricesIncludeTax);
  EXPECT_EQ(context.organization.legalName, std::nullopt);
  EXPECT_EQ(context.organization.createdAt, nowMs);
  // The request holds " alg-1 ": blanks and hyphen are dropped and the letters raised.
  EXPECT_EQ(context.store.code, "ALG1");
  EXPECT_EQ(context.store.name, "Centre-ville");
  EXPECT_TRUE(context.store.requireOpenRegister);
  EXPECT_FALSE(context.store.allowNegativeStock);
  EXPECT_TRUE(context.store.active);
  EXPECT_EQ(context.device.code, "P01");
  EXPECT_EQ(context.device.name, "P01");  // a blank name becomes the code
  EXPECT_EQ(context.device.number, 1);
  EXPECT_EQ(context.device.deviceType, "POS");

  // Looked up by organization, not by e-mail, so that a wrongly normalized e-mail fails its own
  // check below.
  auto owner =
      db.get(select<rows::User>().where(eq(&rows::User::organizationId, identity.organizationId)));
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->role, "OWNER");
  EXPECT_EQ(owner->email, "samira@example.dz");
  EXPECT_EQ(owner->name, "Samira Haddad");
  // Verifies the plain password against the stored hash, since the test does not know the hash
  // text in advance.
  EXPECT_TRUE(verifySecret(testing::kOwnerPassword, owner->passwordHash));
  ASSERT_TRUE(owner->pinHash);
  EXPECT_TRUE(verifySecret(testing::kOwnerPin, *owner->pinHash));

  // Sorted by name to make the comparison independent of insertion order, which is receipt,
  // return, sku, barcode.
  auto counters = db.all(select<rows::DeviceCounter>().orderBy(&rows::DeviceCounter::name));
  std::vector<rows::DeviceCounter> expected = {{identity.deviceId, "barcode", 0},
                                               {identity.deviceId, "receipt", 0},
                                               {identity.deviceId, "return", 0},
                                               {identity.deviceId, "sku", 0}};
  EXPECT_EQ(counters, expected);

  auto audit = db.all(select<rows::AuditLog>());
  ASSERT_EQ(audit.size(), 1u);
  EXPECT_EQ(audit[0].action, "BUSINESS_CREATED");
  EXPECT_EQ(audit[0].entityType, "organization");
  EXPECT_EQ(audit[0].entityId, identity.organizationId);
  // The entry is attributed to the owner created in the same batch.
  EXPECT_EQ(audit[0].userId, owner->id);
  EXPECT_EQ(audit[0].deviceId, identity.deviceId);
  ASSERT_TRUE(audit[0].newValue);
  EXPECT_EQ(audit[0].newValue->parse(),
            (nlohmann::json{
                {"name", "Épicerie du Centre"}, {"store", "Centre-ville"}, {"device", "P01"}}));

  // Sorting by entity type fixes the positions used below: device, organization, store, user. The
  // size is asserted, not just expected, because those indexes would otherwise run past the end.
  auto outbox = db.all(select<rows::SyncQueueItem>().orderBy(&rows::SyncQueueItem::entityType));
  ASSERT_EQ(outbox.size(), 4u);
  EXPECT_EQ(outbox[0].entityType, "device");
  EXPECT_EQ(outbox[1].entityType, "organization");
  EXPECT_EQ(outbox[2].entityType, "store");
  EXPECT_EQ(outbox[3].entityType, "user");
  for (const auto& event : outbox) {
    EXPECT_EQ(event.operation, "CREATE");
    // The payload must be the row the event names, not that of a neighbour in the batch.
    EXPECT_EQ(event.payload.parse().at("id"), event.entityId);
  }
  // The request never mentions this flag, so its presence shows that the payload is taken from the
  // complete row, defaults included.
  EXPECT_EQ(outbox[2].payload.parse().at("requireOpenRegister"), true);
  EXPECT_EQ(outbox[3].payload.parse().at("passwordHash"), owner->passwordHash);
}

// Covers the options that replace a default, the cut of a long code and the empty PIN.
TEST_F(SetupTest, OptionalBusinessFieldsAndLongCodes) {
  SetupRequest r = request();
  r.business.legalName = "SARL Centre";
  r.business.currency = "TND";
  // The default is true, so this fails if the code tests the option's value instead of its
  // presence.
  r.business.pricesIncludeTax = false;
  // Ten letters, of which the first eight are kept.
  r.store.code = "abcdefghij";
  // Unlike "123", an empty PIN passes the checks and ends up as a NULL hash.
  r.owner.pin = "";
  DeviceIdentity identity = setup.createBusiness(r);
  StoreContext context = loadStoreContext(db, identity);
  EXPECT_EQ(context.organization.legalName, "SARL Centre");
  EXPECT_EQ(context.organization.currency, "TND");
  EXPECT_FALSE(context.organization.pricesIncludeTax);
  EXPECT_EQ(context.store.code, "ABCDEFGH");
  EXPECT_EQ(count("SELECT count(*) FROM users WHERE pin_hash IS NULL"), 1);
  EXPECT_EQ(hashes, 1);  // the password only
}

// Each case spoils one field of a valid request, so the message can come from one rule only. "--"
// and "éé" are not empty as typed, but nothing is left of them once normalized; "1234567" is one
// character short. The cases share one database without a reset, so the counts at the end cover
// all of them together.
TEST_F(SetupTest, InvalidRequestsWriteNothing) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*change)(SetupRequest&);
    const char* message;
  } cases[] = {
      {"blank name", [](SetupRequest& r) { r.business.name = "  "; }, "Business name is required"},
      {"store code of punctuation", [](SetupRequest& r) { r.store.code = "--"; },
       "Store and device codes are required"},
      {"device code of accents", [](SetupRequest& r) { r.device.code = "éé"; },
       "Store and device codes are required"},
      {"short password", [](SetupRequest& r) { r.owner.password = "1234567"; },
       "Password must be at least 8 characters"},
      {"e-mail without a dot", [](SetupRequest& r) { r.owner.email = "samira@example"; },
       "Invalid e-mail address"},
      {"e-mail of blanks", [](SetupRequest& r) { r.owner.email = "   "; },
       "Invalid e-mail address"},
      {"blank owner name", [](SetupRequest& r) { r.owner.name = ""; }, "Owner name is required"},
      // A PIN the keypad could never type must not be stored.
      {"PIN with a letter", [](SetupRequest& r) { r.owner.pin = "12a4"; },
       "PIN must be 4 to 8 digits"},
      {"3-digit PIN", [](SetupRequest& r) { r.owner.pin = "123"; }, "PIN must be 4 to 8 digits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupRequest r = request();
    c.change(r);
    DomainError e = domainErrorOf([&] { setup.createBusiness(r); });
    EXPECT_EQ(e.code(), "VALIDATION");
    EXPECT_EQ(e.message(), c.message);
  }
  // No derivation at all shows that validation comes before hashing, even for the cases where only
  // the PIN is wrong.
  EXPECT_EQ(hashes, 0);
  EXPECT_FALSE(setup.isInitialized());
  // Counts cannot be negative, so a sum of 0 means that each of the four tables is empty.
  EXPECT_EQ(count("SELECT (SELECT count(*) FROM organizations) + (SELECT count(*) FROM users) + "
                  "(SELECT count(*) FROM audit_logs) + (SELECT count(*) FROM sync_queue)"),
            0);
}

// The business's checks in their order: name, codes, password, e-mail; then the owner's name
// and PIN, which the setup form asks for as well. createBusiness refuses the first.
TEST_F(SetupTest, EveryProblemOfARequestIsListedInTheOrderOfTheChecks) {
  EXPECT_TRUE(setupProblems(request()).empty());
  // Starts from an empty request, which leaves the business and owner names blank. The store code
  // is valid, so the one code problem belongs to the device.
  SetupRequest r;
  r.store.code = "MAG1";
  r.device.code = "--";
  r.owner.email = "samira@";
  r.owner.password = "short";
  // Eleven digits: the characters are right, but the length is above the limit of 8.
  r.owner.pin = "12345678901";
  std::vector<std::pair<std::string, std::string>> found;
  for (const SetupProblem& p : setupProblems(r)) {
    // Rules are compared by their names, which keeps a failed comparison readable.
    found.emplace_back(p.fieldName, std::string(enumName(p.rule)));
  }
  EXPECT_EQ(found, (std::vector<std::pair<std::string, std::string>>{
                       {"businessName", "REQUIRED"},
                       {"deviceCode", "REQUIRED"},
                       {"password", "TOO_SHORT"},
                       {"email", "EMAIL_SHAPE"},
                       {"ownerName", "REQUIRED"},
                       {"pin", "PIN_SHAPE"},
                   }));
  // Each case breaks two rules at once, and the expected message and field belong to the one
  // checked first. This pins the order for createBusiness as the list above does for
  // setupProblems.
  struct Case {
    const char* name;
    void (*change)(SetupRequest&);
    const char* message;
    const char* field;
  } cases[] = {
      {"short password and bad e-mail",
       [](SetupRequest& q) {
         q.owner.password = "short";
         q.owner.email = "samira";
       },
       "Password must be at least 8 characters", "password"},
      {"blank e-mail and blank owner name",
       [](SetupRequest& q) {
         q.owner.email = " ";
         q.owner.name = "";
       },
       "Invalid e-mail address", "email"},
      {"bad e-mail and bad PIN",
       [](SetupRequest& q) {
         q.owner.email = "samira@example";
         q.owner.pin = "12";
       },
       "Invalid e-mail address", "email"},
      {"blank business name and short password",
       [](SetupRequest& q) {
         q.business.name = "";
         q.owner.password = "";
       },
       "Business name is required", "businessName"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupRequest q = request();
    c.change(q);
    DomainError e = domainErrorOf([&] { setup.createBusiness(q); });
    EXPECT_EQ(e.message(), c.message);
    // The details hold the field and nothing else, which lets a caller place the message beside
    // its input.
    EXPECT_EQ(e.details(), (nlohmann::json{{"field", c.field}}));
  }
  // The form marks a blank e-mail as missing, in the words of the e-mail rule.
  SetupRequest blank = request();
  blank.owner.email = "  ";
  ASSERT_EQ(setupProblems(blank).size(), 1u);
  // A malformed address such as "samira@" gets EmailShape instead; the message is the same for
  // both, so only the rule tells them apart.
  EXPECT_EQ(setupProblems(blank)[0].rule, SetupRule::Required);
  EXPECT_EQ(setupProblems(blank)[0].message, "Invalid e-mail address");
}

// The second request is valid in itself, so the refusal can come only from the existing identity.
// The counts stay at 1, the rows of the first setup.
TEST_F(SetupTest, ASecondSetupIsRefusedAndWritesNothing) {
  setup.createBusiness(request());
  DomainError e = domainErrorOf([&] { setup.createBusiness(request()); });
  EXPECT_EQ(e.code(), "DUPLICATE");
  EXPECT_EQ(e.message(), "This device is already set up");
  EXPECT_EQ(count("SELECT count(*) FROM organizations"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM audit_logs"), 1);
}

// Each case overwrites the stored value in place: JSON that is no object, an object lacking a
// member, and a member that is a number. None may yield an identity, and the message names the
// member at fault.
TEST_F(SetupTest, ADamagedDeviceIdentityIsNeverReadAsSomeOtherBusiness) {
  const DeviceIdentity identity = setup.createBusiness(request());
  struct Case {
    const char* stored;
    const char* message;
  };
  const Case cases[] = {
      {"[]", "damaged device identity: not a JSON object"},
      {R"({"organizationId":"o","storeId":"s"})",
       "damaged device identity: no text member deviceId"},
      {R"({"organizationId":7,"storeId":"s","deviceId":"d"})",
       "damaged device identity: no text member organizationId"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Written with raw SQL because the service itself offers no way to change the identity.
    db.execute({"UPDATE sync_state SET value = ? WHERE key = ?",
                {std::string(c.stored), std::string(kDeviceIdentityKey)},
                Method::Run});
    // Damage is reported as a std::runtime_error, so domainErrorOf does not fit here.
    try {
      getDeviceIdentity(db);
      ADD_FAILURE() << "read";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // Putting the sound value back makes the read succeed again, which shows that no earlier result
  // or failure is remembered.
  db.execute({"UPDATE sync_state SET value = ? WHERE key = ?",
              {writeJson(identity).dump(), std::string(kDeviceIdentityKey)},
              Method::Run});
  EXPECT_EQ(getDeviceIdentity(db), identity);
}

// The ids in the first two cases all exist in the database; it is their combination that must be
// refused.
TEST_F(SetupTest, StoreContextRefusesRowsOfAnotherTenant) {
  DeviceIdentity identity = setup.createBusiness(request());
  // Inserted directly, since createBusiness refuses a second business on the same device.
  db.execute(
      {"INSERT INTO organizations (id, name, created_at, updated_at) VALUES ('org-2', "
       "'Autre', 0, 0)",
       {},
       Method::Run});
  db.execute(
      {"INSERT INTO stores (id, organization_id, code, name, created_at, updated_at) "
       "VALUES ('store-2', 'org-2', 'ORN1', 'Oran', 0, 0)",
       {},
       Method::Run});
  // In the first case store-2 exists but belongs to org-2. In the second org-2 exists, but neither
  // the store nor the device is its own. In the third only the device is missing.
  const DeviceIdentity cases[] = {
      {identity.organizationId, "store-2", identity.deviceId},  // store of another business
      {"org-2", identity.storeId, identity.deviceId},           // identity of another business
      {identity.organizationId, identity.storeId, "no-such-device"},
  };
  for (const DeviceIdentity& tenant : cases) {
    SCOPED_TRACE(tenant.organizationId + " " + tenant.storeId + " " + tenant.deviceId);
    // The answer is the same for a foreign row and a missing one, so the caller cannot tell which
    // of the three lookups failed.
    DomainError e = domainErrorOf([&] { loadStoreContext(db, tenant); });
    EXPECT_EQ(e.code(), "TENANT_MISMATCH");
    EXPECT_EQ(e.message(), "Organization, store and device do not match");
  }
}

}  // namespace
}  // namespace quorvel
