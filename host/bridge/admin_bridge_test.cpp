// Administration through the bridge operations: patches as the settings screen sends them (null
// clears), no hash in any answer, and the recovery key only after the password is entered again.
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

// Fixed so the tests can compare the answered key exactly and search the audit rows for it.
constexpr const char* kRecoveryKey =
    "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

// The fixture base is built before the members, so temp.db, clock and hashing exist when services
// is initialised. sessions comes before services, which keeps a reference to it. Once the
// constructor ends, the business exists and owner holds a valid session token.
struct AdminBridgeTest : ::testing::Test, testing::IdentityFixture {
  SessionStore sessions{[] { return std::int64_t{0}; }};
  BridgeServices services{
      *temp.db, sessions, {.clock = clock, .hashing = hashing, .recoveryKey = [] {
                             return std::string(kRecoveryKey);
                           }}};
  RpcRouter rpc;
  std::string owner;

  AdminBridgeTest() {
    registerOperations(rpc, services);
    // Called on the service directly: the login below needs the owner account that this creates.
    services.setup.createBusiness(request());
    owner = call("auth/login", {{"email", "samira@example.dz"}, {"password", kOwnerPassword}})
                .at("token");
  }

  // Without a token the call carries no session, which is how the constructor signs in.
  json call(const std::string& name, const json& args = json::object(),
            std::optional<std::string> token = std::nullopt) {
    return testing::callOperation(rpc, name, args, std::move(token));
  }

  std::string codeOf(const std::string& name, const json& args, const std::string& token) {
    try {
      call(name, args, token);
    } catch (const DomainError& e) {
      return e.code();
    }
    return "<none>";
  }
};

TEST_F(AdminBridgeTest, TheSettingsScreenEditsTheBusinessStoreAndUsers) {
  call("admin/updateOrganization", {{"name", "Épicerie Centre"}, {"legalName", "SARL EC"}}, owner);
  // This patch leaves name out, so the checks below tell a member that is absent (kept) from one
  // that is null (cleared).
  call("admin/updateOrganization", {{"legalName", nullptr}, {"pricesIncludeTax", false}}, owner);
  call("admin/updateStore", {{"receiptFooter", "Saha !"}, {"allowNegativeStock", true}}, owner);
  const json context = call("setup/loadStoreContext", json::object(), owner);
  EXPECT_EQ(context["organization"]["name"], "Épicerie Centre");
  EXPECT_EQ(context["organization"]["legalName"], nullptr);
  EXPECT_EQ(context["organization"]["pricesIncludeTax"], false);
  EXPECT_EQ(context["store"]["receiptFooter"], "Saha !");

  const json oran = call("stores/create", {{"code", "oran 2"}, {"name", "Oran"}}, owner);
  // The code is normalised on the way in: "oran 2" loses its space and is upper-cased.
  EXPECT_EQ(oran["code"], "ORAN2");
  // Oran and the store that the setup made.
  EXPECT_EQ(call("stores/list", json::object(), owner).size(), 2u);
  const std::string cashier = call("auth/createUser",
                                   {{"name", "Amine"},
                                    {"email", "amine@example.dz"},
                                    {"password", "caisse-2024"},
                                    {"pin", "2468"},
                                    {"role", "CASHIER"},
                                    {"storeIds", {oran["id"]}}},
                                   owner);
  call("admin/updateUser",
       {{"userId", cashier},
        {"changes", {{"grants", {"pos.discount"}}, {"password", "nouveau-mdp"}}}},
       owner);
  const json users = call("admin/listUsers", json::object(), owner);
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0]["name"], "Amine");
  EXPECT_EQ(users[0]["grants"], json::array({"pos.discount"}));
  EXPECT_EQ(users[0]["storeIds"], json::array({oran["id"]}));
  EXPECT_EQ(users[0]["hasPin"], true);
  // Searching the whole serialised answer catches a hash under whichever user or field it might
  // appear. The search is case-sensitive, so "Hash" matches a member name such as passwordHash.
  const std::string text = users.dump();
  EXPECT_EQ(text.find("scrypt"), std::string::npos);
  EXPECT_EQ(text.find("Hash"), std::string::npos);
}

TEST_F(AdminBridgeTest, TheRecoveryKeyIsAnsweredOnlyAfterThePassword) {
  EXPECT_EQ(codeOf("admin/showRecoveryKey", {{"password", "wrong-password"}}, owner),
            "INVALID_CREDENTIALS");
  EXPECT_EQ(call("admin/showRecoveryKey", {{"password", kOwnerPassword}}, owner), kRecoveryKey);
  const auto shown =
      db.all(select<rows::AuditLog>().where(eq(&rows::AuditLog::action, "RECOVERY_KEY_SHOWN")));
  // Exactly one row for two calls: the refused attempt above left no RECOVERY_KEY_SHOWN entry.
  ASSERT_EQ(shown.size(), 1u);
  // Goes through the whole audit log, not just the row for the showing. An entry without a new
  // value is read as empty text, which cannot contain the key.
  for (const rows::AuditLog& entry : db.all(select<rows::AuditLog>())) {
    EXPECT_EQ(entry.newValue.value_or(JsonText("")).text.find(kRecoveryKey), std::string::npos);
  }
}

}  // namespace
}  // namespace quorvel
