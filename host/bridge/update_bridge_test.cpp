// Updates through the bridge: only those who manage the settings check and install; the offer
// and the install progress come back under their record field names.
#include <gtest/gtest.h>

#include "core/domain_error.hpp"
#include "host/bridge/operation.hpp"
#include "host/testing/bridge_call.hpp"
#include "host/testing/release_feed.hpp"
#include "host/updates/minisign.hpp"
#include "services/catalog/testing/catalog_fixture.hpp"

namespace quorvel {
namespace {

using nlohmann::json;

// Member order matters: the updater takes the feed's address and the key's public half, the
// installer takes the updater, and services holds a pointer to the installer.
struct UpdateBridgeTest : ::testing::Test, testing::CatalogFixture {
  testing::ReleaseFeed feed;
  MinisignSigner key = MinisignSigner::generate();
  Updater updater{{feed.manifestUrl(), publicKeyText(key.publicKey()), "0.8.2", std::nullopt}};
  std::vector<std::string> backups;
  // The backup callback only notes its label, so a test can tell whether a backup was asked for.
  // The other callback does nothing.
  UpdateInstaller installer{updater, [this](const std::string& label) { backups.push_back(label); },
                            [](const std::string&) {}};
  SessionStore sessions{[] { return std::int64_t{0}; }};
  BridgeServices services{*seeded.temp.db, sessions, {.clock = clock, .updates = &installer}};
  RpcRouter rpc;

  UpdateBridgeTest() { registerOperations(rpc, services); }

  // Opens a new session for each call, so one test can switch between cashier and owner.
  json call(const std::string& name, const json& args, const Session& who) {
    return testing::callOperation(rpc, name, args, sessions.open(who));
  }
};

TEST_F(UpdateBridgeTest, OnlySettingsManagersCheckAndInstall) {
  const std::string archive = testing::tarGz({{"bin/quorvel", "#!/bin/sh\n", '0', 0755}});
  // Signed with the fixture's own key, whose public half the updater was given.
  feed.publish("1.0.3", archive, key.sign(archive, releaseComment("1.0.3")), "Plus rapide");
  for (const char* name : {"updates/check", "updates/lastError", "updates/progress"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(call(name, json::object(), cashier), DomainError);
  }
  // Kept out of the loop because install needs a version argument.
  EXPECT_THROW(call("updates/install", {{"version", "1.0.3"}}, cashier), DomainError);

  const json offer = call("updates/check", json::object(), owner);
  EXPECT_EQ(offer, (json{{"version", "1.0.3"},
                         {"currentVersion", "0.8.2"},
                         {"notes", "Plus rapide"},
                         {"date", "2027-01-01T10:00:00Z"}}));
  // The start answers with the first state at once, even though this install is about to fail, so
  // the answer says nothing about the outcome.
  EXPECT_EQ(call("updates/install", {{"version", "1.0.3"}}, owner).at("state"), "BACKING_UP");
  // Waits for the installation to end; the checks below would otherwise race with it.
  installer.wait();
  // A copy run outside an installation is refused before it backs up or downloads anything.
  EXPECT_TRUE(backups.empty());
  // The check above read the offer without fetching the archive, so the count is still zero.
  EXPECT_EQ(feed.archiveRequests, 0);
  const json failed = call("updates/progress", json::object(), owner);
  // The failure is reported as a state with an error text, not thrown, so a screen has to read the
  // progress to learn of it.
  EXPECT_EQ(failed.at("state"), "FAILED");
  EXPECT_NE(failed.at("error").get<std::string>().find("cannot update itself"), std::string::npos);
}

}  // namespace
}  // namespace quorvel
