// Cloud sync on the bridge: the status a screen reads, and a cloud failure answered with its
// code marked as a cloud one.
#include <gtest/gtest.h>

#include "core/domain_error.hpp"
#include "core/permissions.hpp"
#include "host/bridge/operation.hpp"
#include "host/testing/bridge_call.hpp"
#include "services/identity/testing/identity_fixture.hpp"
#include "services/sync/cloud_error.hpp"

namespace quorvel {
namespace {

using nlohmann::json;

// The fixture base is built before the members, so temp, clock and hashing exist when services
// takes them. Services also needs sessions, which must stay declared above it.
struct SyncBridgeTest : ::testing::Test, testing::IdentityFixture {
  // A clock fixed at zero means no token here can go idle.
  SessionStore sessions{[] { return std::int64_t{0}; }};
  BridgeServices services{*temp.db, sessions, {.clock = clock, .hashing = hashing}};
  RpcRouter rpc;
  std::string token;

  SyncBridgeTest() {
    registerOperations(rpc, services);
    // The business must exist first, because the session below borrows its organization, store and
    // device ids. No sign-in takes place: the session is opened straight in the store under the
    // made-up user id "u".
    DeviceIdentity id = services.setup.createBusiness(request());
    Session owner{id.organizationId,          id.storeId, id.deviceId, "u", "Samira", "OWNER",
                  resolvePermissions("OWNER")};
    token = sessions.open(owner);
  }
};

TEST_F(SyncBridgeTest, AnUnlinkedTillReportsItsStateAndRefusesACycle) {
  json status = testing::callOperation(rpc, "sync/status", json::object(), token);
  EXPECT_EQ(status["linked"], false);
  EXPECT_EQ(status["pending"], 0);
  EXPECT_FALSE(status.contains("deviceToken"));
  // Caught by hand rather than with EXPECT_THROW because the code is checked too. The type matters
  // as well: a cloud failure must reach the caller as CloudError.
  try {
    testing::callOperation(rpc, "sync/sync", json::object(), token);
    FAIL() << "synced";
  } catch (const CloudError& e) {
    EXPECT_EQ(e.code(), "NOT_LINKED");
  }
  // The same call as the first one but without a token, so the refusal comes from the session
  // check.
  EXPECT_THROW(testing::callOperation(rpc, "sync/status", json::object()), DomainError);
  EXPECT_THROW(testing::callOperation(rpc, "sync/link",
                                      {{"serverUrl", "http://cloud.example.dz"},
                                       {"email", "samira@example.dz"},
                                       {"password", testing::kOwnerPassword},
                                       {"organizationName", "É"},
                                       {"deviceName", "Caisse 1"}},
                                      token),
               DomainError);  // plain http to another machine
}

}  // namespace
}  // namespace quorvel
