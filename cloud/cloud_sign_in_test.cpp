// Owner sign-in: the answer a join relies on, the lock after five failures in a row, and a
// sign-in token that expires.
#include <gtest/gtest.h>

#include <set>

#include "cloud/testing/protocol_fixture.hpp"

namespace quorvel::cloud {
namespace {

using nlohmann::json;
using namespace testing;

// Drives the sign-in endpoints through a test client against a service whose clock is the
// fixture's own counter, so lockouts and expiries are reached by adding milliseconds instead of
// sleeping. SetUp links one business and keeps its first till's token; each test then signs in,
// moves the clock and checks the answers on both sides of a time limit.
class CloudSignIn : public CloudTest<OnSqlite> {
 protected:
  // The base is constructed before now is initialized, so the lambda captures this and reads now
  // only when called; the clock must not be called during base construction.
  CloudSignIn() : CloudTest<OnSqlite>({}, [this] { return now; }) {}
  std::int64_t now = 1'700'000'000'000;
  std::string till1;

  void SetUp() override { till1 = linkedBusiness("org-1"); }
  Answer registerAgain() {
    return client().post("/v1/orgs/register", {{"organizationId", "org-1"},
                                               {"organizationName", "Business org-1"},
                                               {"deviceId", "org-1-till-1"},
                                               {"deviceName", "Till"},
                                               {"email", kOwnerEmail},
                                               {"password", kOwnerPassword}});
  }

  Answer login(const std::string& email, const std::string& password) {
    return client().post("/v1/auth/login", {{"email", email}, {"password", password}});
  }
};

TEST_F(CloudSignIn, FiveFailuresInARowLockTheAddressForAMinute) {
  // Four failures stay one short of the lock. If the success below did not clear them, the next
  // loop would lock on its first failure and its second try would answer 429, not 401.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(login(kOwnerEmail, "wrong-password").code(), "UNAUTHORIZED");
  // A success forgets the failures.
  EXPECT_EQ(login(" Owner@Epicerie.DZ ", kOwnerPassword).status, 200);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(login(kOwnerEmail, "wrong-password").status, 401);

  // The password is right here, so the refusal can only come from the lock.
  Answer locked = login(kOwnerEmail, kOwnerPassword);
  EXPECT_EQ(locked.status, 429);
  EXPECT_EQ(locked.code(), "TOO_MANY_ATTEMPTS");
  EXPECT_EQ(locked.body["error"], "Too many attempts. Try again in a minute.");
  // Registering the business again counts against the same address.
  EXPECT_EQ(registerAgain().status, 429);

  now += 60'000;
  EXPECT_EQ(login(kOwnerEmail, kOwnerPassword).status, 200);
  // Unknown addresses answer as wrong passwords do.
  EXPECT_EQ(login("nobody@shop.dz", kOwnerPassword).code(), "UNAUTHORIZED");
  EXPECT_EQ(login("not an address", kOwnerPassword).code(), "UNAUTHORIZED");
}

TEST_F(CloudSignIn, ASignInTokenServesJoinsForFifteenMinutes) {
  Answer signedIn = login(kOwnerEmail, kOwnerPassword);
  ASSERT_EQ(signedIn.status, 200);
  auto join = [&](const std::string& storeId) {
    return client().post("/v1/devices/join", {{"loginToken", signedIn.body["loginToken"]},
                                              {"organizationId", "org-1"},
                                              {"storeId", storeId},
                                              {"deviceName", "Back office"},
                                              {"deviceType", "BACKOFFICE"}});
  };
  // A refused join does not use up the token: the same one serves both joins below.
  EXPECT_EQ(join("st-unknown").code(), "NOT_FOUND");
  Answer first = join("st-1");
  ASSERT_EQ(first.status, 200) << first.body.dump();
  now += 14 * 60'000;
  Answer second = join("st-1");
  ASSERT_EQ(second.status, 200);
  EXPECT_NE(second.body["identity"]["deviceId"], first.body["identity"]["deviceId"]);
  // Now exactly 15 minutes after sign-in: loginTokenEmail needs expires_at > now, so equality
  // already refuses.
  now += 60'000;
  EXPECT_EQ(join("st-1").code(), "UNAUTHORIZED");

  // Both joined devices are in use, numbered and coded apart.
  Answer again = login(kOwnerEmail, kOwnerPassword);
  EXPECT_EQ(again.body["organizations"][0]["devices"], 3);
  std::set<std::string> codes;
  for (const auto& row : pullAll(till1, "0").rows) {
    if (row["t"] == "devices") {
      codes.insert(row["d"]["code"].get<std::string>());
      EXPECT_EQ(row["d"]["device_type"], "BACKOFFICE");
    }
  }
  // joinDevice adds one to the highest stored device number: after number 1 come 2 and 3, padded
  // to two digits.
  EXPECT_EQ(codes, (std::set<std::string>{"P02", "P03"}));
}

}  // namespace
}  // namespace quorvel::cloud
