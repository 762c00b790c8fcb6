// The host side of boot: pre-migrate backup, migrations, the phase, and a failed backup.
#include "host/bridge/boot.hpp"
#include "host/bridge/json_codec.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "host/testing/temp_database.hpp"
#include "services/identity/setup_service.hpp"
#include "services/identity/testing/identity_fixture.hpp"
#include "store/migrations.hpp"
#include "store/read_records.hpp"

namespace fs = std::filesystem;

namespace quorvel {
namespace {

// Sorted because directory_iterator gives no fixed order. It throws when the backups path is not a
// folder, so the failed-backup test cannot use it.
std::vector<std::string> backupNames(const fs::path& dataDir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dataDir / kBackupsDir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Asks sqlite_master instead of the table itself, so a table that does not exist counts as 0 and
// raises no SQL error.
std::int64_t tableCount(HostDatabase& db, const std::string& name) {
  return readScalar<std::int64_t>(
             db.execute({"SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?",
                         {name},
                         Method::Get}))
      .value();
}

TEST(Boot, AFreshDatabaseIsBackedUpMigratedAndNeedsSetup) {
  testing::TempDatabase temp;
  std::int64_t seconds = 1750000000;
  auto clock = [&] { return seconds; };

  BootResult first = bootApplication(*temp.db, clock);
  EXPECT_EQ(first.phase, BootPhase::NeedsSetup);
  EXPECT_EQ(first.identity, std::nullopt);
  // The name joins the clock's seconds, the label and the tag of the first pending migration;
  // comparing the full list also proves there is only one file.
  EXPECT_EQ(backupNames(temp.dir.path()),
            std::vector<std::string>{"1750000000-pre-migrate-" + schemaMigrations().front().tag +
                                     ".sqlite"});
  EXPECT_EQ(tableCount(*temp.db, "users"), 1);
  // Empty optionals are written as null, not left out, so the shell finds the same members in each
  // answer.
  EXPECT_EQ(writeJson(first), (nlohmann::json{{"phase", "needs-setup"},
                                              {"identity", nullptr},
                                              {"message", nullptr},
                                              {"notices", nlohmann::json::array()}}));

  // Up to date: no second backup.
  seconds += 60;
  EXPECT_EQ(bootApplication(*temp.db, clock).phase, BootPhase::NeedsSetup);
  // A second backup would be named from 1750000060 and so could not hide by overwriting the first:
  // the count would be 2.
  EXPECT_EQ(backupNames(temp.dir.path()).size(), 1u);

  // Works on the same host database that boot reads, so the next boot finds the identity created
  // here.
  Database db(*temp.db);
  SetupService setup(db);
  DeviceIdentity identity = setup.createBusiness(testing::IdentityFixture::request());
  BootResult ready = bootApplication(*temp.db, clock);
  EXPECT_EQ(ready.phase, BootPhase::Ready);
  EXPECT_EQ(ready.identity, identity);
  EXPECT_EQ(writeJson(ready).at("identity").at("deviceId"), identity.deviceId);
}

TEST(Boot, AFailedBackupStopsBeforeAnyMigration) {
  testing::TempDatabase temp;
  // A plain file takes the place of the backups folder, so no backup can be written inside it. The
  // temporary stream is closed at the end of its statement, before boot runs.
  fs::remove_all(temp.dir.path() / kBackupsDir);
  std::ofstream(temp.dir.path() / kBackupsDir) << "not a folder";

  BootResult result = bootApplication(*temp.db, [] { return std::int64_t{1750000000}; });
  EXPECT_EQ(result.phase, BootPhase::Error);
  ASSERT_TRUE(result.message);
  EXPECT_FALSE(result.message->empty());
  EXPECT_EQ(tableCount(*temp.db, "users"), 0);
  // The __migrations table is already there before boot migrates, so the proof that nothing ran is
  // that it holds no rows.
  EXPECT_EQ(temp.db->execute({"SELECT count(*) FROM __migrations", {}, Method::Get}),
            (Rows{{Value(std::int64_t{0})}}));
  EXPECT_EQ(writeJson(result), (nlohmann::json{{"phase", "error"},
                                               {"identity", nullptr},
                                               {"message", *result.message},
                                               {"notices", nlohmann::json::array()}}));
}

}  // namespace
}  // namespace quorvel
