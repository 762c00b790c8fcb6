// Setup and sign-in through the bridge operations: tokens in, sessions kept by the host,
// nothing a screen sends raising its rights, and no secret in any answer.
#include <gtest/gtest.h>

#include "core/domain_error.hpp"
#include "host/bridge/operation.hpp"
#include "host/testing/bridge_call.hpp"
#include "services/identity/testing/identity_fixture.hpp"
#include "store/query.hpp"
#include "store/rows/sync.hpp"

namespace quorvel {
namespace {

using nlohmann::json;
using testing::kOwnerPassword;
using testing::kOwnerPin;

// Drives setup and sign-in as a screen would: a test calls an operation by name with JSON
// arguments and an optional token, then checks the JSON or the error that comes back. The tests
// send kSetupRequest to create the business, because an owner must exist before anyone can sign
// in; signInOwner then trades that owner's email and password for a token. Sessions live in a
// store whose clock the tests move by hand. The audit and user tables are read directly to confirm
// what an operation wrote or left unwritten.
const json kSetupRequest = {
    {"business", {{"name", "Épicerie du Centre"}, {"locale", "ar"}, {"pricesIncludeTax", true}}},
    {"store", {{"name", "Centre-ville"}, {"code", "alg1"}, {"address", nullptr}}},
    {"device", {{"name", "Caisse 1"}, {"code", "P01"}}},
    {"owner",
     {{"name", "Samira Haddad"},
      {"email", "samira@example.dz"},
      {"password", kOwnerPassword},
      {"pin", kOwnerPin}}}};

struct IdentityBridgeTest : ::testing::Test, testing::IdentityFixture {
  // Milliseconds. It moves when a test adds to it, so idle time passes without waiting.
  std::int64_t sessionClock = 0;
  SessionStore sessions{[this] { return sessionClock; }};
  // Declared after sessions, which it takes here: members are built in declaration order. The
  // fixture's own clock goes to the services and is separate from sessionClock.
  BridgeServices services{*temp.db, sessions, {.clock = clock, .hashing = hashing}};
  RpcRouter rpc;

  IdentityBridgeTest() { registerOperations(rpc, services); }

  json call(const std::string& name, const json& args = json::object(),
            std::optional<std::string> token = std::nullopt) {
    return testing::callOperation(rpc, name, args, std::move(token));
  }

  std::string domainCodeOf(const std::string& name, const json& args,
                           std::optional<std::string> token) {
    try {
      call(name, args, std::move(token));
    } catch (const DomainError& e) {
      return e.code();
    }
    return "<none>";
  }

  // Needs setup/createBusiness to have run, since the owner's email comes from that request.
  std::string signInOwner() {
    return call("auth/login", {{"email", "samira@example.dz"}, {"password", kOwnerPassword}})
        .at("token");
  }
};

TEST_F(IdentityBridgeTest, SetUpSignInAndLoadTheStoreContext) {
  EXPECT_EQ(call("setup/check", kSetupRequest), json::array());
  json incomplete = kSetupRequest;
  // A single space counts as missing, and 12a4 has an allowed length but holds a letter, so two
  // problems are expected, the owner's name before the PIN.
  incomplete["owner"]["name"] = " ";
  incomplete["owner"]["pin"] = "12a4";
  EXPECT_EQ(
      call("setup/check", incomplete),
      (json{{{"field", "ownerName"}, {"rule", "REQUIRED"}, {"message", "Owner name is required"}},
            {{"field", "pin"}, {"rule", "PIN_SHAPE"}, {"message", "PIN must be 4 to 8 digits"}}}));
  // Still false after two checks, one of them without problems: checking a request does not set
  // anything up.
  EXPECT_EQ(call("setup/isInitialized"), false);
  EXPECT_EQ(call("setup/getDeviceIdentity"), nullptr);
  json identity = call("setup/createBusiness", kSetupRequest);
  EXPECT_EQ(call("setup/isInitialized"), true);
  EXPECT_EQ(call("setup/getDeviceIdentity"), identity);

  // Called without a token: the list is what a user picks from before signing in.
  json users = call("auth/listDeviceUsers");
  ASSERT_EQ(users.size(), 1u);
  // The id is not known beforehand, so it is compared with itself. Comparing the whole object also
  // proves that no further member is answered.
  EXPECT_EQ(users[0], (json{{"id", users[0].at("id")},
                            {"name", "Samira Haddad"},
                            {"role", "OWNER"},
                            {"hasPin", true}}));

  json signedIn = call("auth/loginWithPin", {{"userId", users[0].at("id")}, {"pin", kOwnerPin}});
  const std::string token = signedIn.at("token");
  const json& session = signedIn.at("session");
  EXPECT_EQ(session.at("userName"), "Samira Haddad");
  EXPECT_EQ(session.at("role"), "OWNER");
  EXPECT_EQ(session.at("organizationId"), identity.at("organizationId"));
  // The size of the owner's permission set; a permission added to or taken from that set changes
  // this number.
  EXPECT_EQ(session.at("permissions").size(), 33u);

  json context = call("setup/loadStoreContext", json::object(), token);
  EXPECT_EQ(context.at("organization").at("locale"), "ar");
  EXPECT_EQ(context.at("organization").at("pricesIncludeTax"), true);
  // The request said alg1: the code comes back in capitals.
  EXPECT_EQ(context.at("store").at("code"), "ALG1");
  // Not part of the request, so this is the value a new store starts with.
  EXPECT_EQ(context.at("store").at("requireOpenRegister"), true);
  EXPECT_EQ(context.at("store").at("address"), nullptr);
  EXPECT_EQ(context.at("device").at("number"), 1);
  EXPECT_EQ(context.at("device").at("deviceType"), "POS");

  // Searching the dumped text finds a secret at any depth and under any member name.
  for (const json& answer : {identity, users, signedIn, context}) {
    std::string text = answer.dump();
    EXPECT_EQ(text.find("scrypt"), std::string::npos) << text;
    EXPECT_EQ(text.find(kOwnerPassword), std::string::npos) << text;
    EXPECT_EQ(text.find("Hash"), std::string::npos) << text;
  }
}

TEST_F(IdentityBridgeTest, UserOperationsNeedALiveToken) {
  call("setup/createBusiness", kSetupRequest);
  const std::string token = signInOwner();
  std::string forged = token;
  // Changes one character, to a different one whatever it was: f becomes e, anything else becomes
  // f. The forged token keeps the right length and must still match no session.
  forged[0] = forged[0] == 'f' ? 'e' : 'f';
  const json newUser = {{"name", "Amine"},
                        {"email", "amine@example.dz"},
                        {"password", "caisse-2024"},
                        {"role", "CASHIER"}};
  // One body serves all three operations, because without a live session the arguments must make
  // no difference.
  for (const char* op : {"setup/loadStoreContext", "auth/createUser", "auth/logout"}) {
    SCOPED_TRACE(op);
    EXPECT_EQ(domainCodeOf(op, newUser, std::nullopt), "UNAUTHENTICATED");
    EXPECT_EQ(domainCodeOf(op, newUser, forged), "UNAUTHENTICATED");
  }

  EXPECT_EQ(call("auth/logout", json::object(), token), nullptr);
  auto audit = db.all(select<rows::AuditLog>().where(eq(&rows::AuditLog::action, "LOGOUT")));
  EXPECT_EQ(audit.size(), 1u);
  // Replayed after sign-out.
  EXPECT_EQ(domainCodeOf("auth/createUser", newUser, token), "UNAUTHENTICATED");
  // Refused before it reaches the audit, so the count below stays at 1.
  EXPECT_EQ(domainCodeOf("auth/logout", json::object(), token), "UNAUTHENTICATED");
  EXPECT_EQ(db.all(select<rows::AuditLog>().where(eq(&rows::AuditLog::action, "LOGOUT"))).size(),
            1u);
}

TEST_F(IdentityBridgeTest, ATokenIdleForFifteenMinutesIsRefused) {
  call("setup/createBusiness", kSetupRequest);
  const std::string token = signInOwner();
  sessionClock += 10 * 60 * 1000;
  // This use, at 10 minutes, restarts the idle time. The next call comes at 25 minutes, exactly 15
  // after this one, and is still accepted.
  call("setup/loadStoreContext", json::object(), token);
  sessionClock += 15 * 60 * 1000;  // fifteen minutes after the last use, not the sign-in
  call("setup/loadStoreContext", json::object(), token);
  // The last use was at 1,500,000 ms and the clock now reads 2,400,001, which is 900,001 ms idle:
  // one past the limit, while exactly 900,000 was accepted above.
  sessionClock += 15 * 60 * 1000 + 1;
  EXPECT_EQ(domainCodeOf("setup/loadStoreContext", json::object(), token), "UNAUTHENTICATED");
}

TEST_F(IdentityBridgeTest, ACashiersTokenCannotCreateUsersWhateverTheRequestSays) {
  call("setup/createBusiness", kSetupRequest);
  const std::string ownerToken = signInOwner();
  call("auth/createUser",
       {{"name", "Amine"},
        {"email", "amine@example.dz"},
        {"password", "caisse-2024"},
        {"pin", "1357"},
        {"role", "CASHIER"}},
       ownerToken);
  // A real sign-in, so the session behind this token has the role stored for Amine.
  const std::string cashierToken =
      call("auth/login", {{"email", "amine@example.dz"}, {"password", "caisse-2024"}}).at("token");

  // Members naming a role, permissions or another session are not read.
  json escalation = {{"name", "Mallory"},
                     {"email", "mallory@example.dz"},
                     {"password", "password-1"},
                     {"role", "MANAGER"},
                     {"session", {{"role", "OWNER"}, {"permissions", {"user.manage"}}}},
                     {"permissions", {"user.manage"}}};
  EXPECT_EQ(domainCodeOf("auth/createUser", escalation, cashierToken), "FORBIDDEN");
  // No user has the id "anyone", yet the answer is FORBIDDEN: the missing right is reported, not
  // the unknown id.
  EXPECT_EQ(domainCodeOf("auth/setPin", {{"userId", "anyone"}, {"pin", "1111"}}, cashierToken),
            "FORBIDDEN");
  // The owner and Amine: the refused request left no third row.
  EXPECT_EQ(db.all(select<rows::User>()).size(), 2u);
}

TEST_F(IdentityBridgeTest, OnesOwnPinChangesOnlyWithTheCurrentPinOrThePassword) {
  call("setup/createBusiness", kSetupRequest);
  const std::string ownerId = call("auth/listDeviceUsers").at(0).at("id");
  const std::string token = signInOwner();
  // Tries a PIN by signing in with it. Any domain error counts as not working.
  const auto pinWorks = [&](const std::string& pin) {
    return domainCodeOf("auth/loginWithPin", {{"userId", ownerId}, {"pin", pin}}, std::nullopt) ==
           "<none>";
  };
  // A session left open on the till is not enough to take over the owner's PIN.
  EXPECT_EQ(domainCodeOf("auth/setPin", {{"userId", ownerId}, {"pin", "1111"}}, token),
            "VALIDATION");
  EXPECT_EQ(domainCodeOf("auth/setPin",
                         {{"userId", ownerId}, {"pin", "1111"}, {"currentPin", "9999"}}, token),
            "INVALID_CREDENTIALS");
  EXPECT_EQ(domainCodeOf("auth/setPin",
                         {{"userId", ownerId}, {"pin", "1111"}, {"currentPassword", "guess-1234"}},
                         token),
            "INVALID_CREDENTIALS");
  EXPECT_FALSE(pinWorks("1111"));
  // The old PIN outlives the three refused changes and the failed sign-in just above.
  EXPECT_TRUE(pinWorks(kOwnerPin));

  EXPECT_EQ(
      call("auth/setPin", {{"userId", ownerId}, {"pin", "2222"}, {"currentPin", kOwnerPin}}, token),
      nullptr);
  EXPECT_TRUE(pinWorks("2222"));
  EXPECT_EQ(
      call("auth/setPin",
           {{"userId", ownerId}, {"pin", "3333"}, {"currentPassword", kOwnerPassword}}, token),
      nullptr);
  EXPECT_TRUE(pinWorks("3333"));
}

TEST_F(IdentityBridgeTest, MalformedArgumentsNameTheMemberNotItsValue) {
  call("setup/createBusiness", kSetupRequest);
  try {
    // The digits would pass for a password if numbers were turned into text; they are refused for
    // their type.
    call("auth/login", {{"email", "samira@example.dz"}, {"password", 12345678}});
    // Reached when nothing was thrown; without it, an accepted request would let the test pass.
    ADD_FAILURE() << "accepted";
  } catch (const std::invalid_argument& e) {
    // Compares the whole message, so the rejected value cannot appear anywhere in it.
    EXPECT_STREQ(e.what(), "invalid args for `auth/login`: `password` must be text");
  }
  json request = kSetupRequest;
  // A missing member is reported like one of the wrong type, with its path inside the request.
  request["owner"].erase("email");
  try {
    call("setup/createBusiness", request);
    ADD_FAILURE() << "accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "invalid args for `setup/createBusiness`: `owner.email` must be text");
  }
}

}  // namespace
}  // namespace quorvel
