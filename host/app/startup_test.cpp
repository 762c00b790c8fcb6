// Start-up as the user meets it: a set-aside or damaged database is told through boot, and
// what a cut-short backup left behind is cleared.
#include "host/app/startup.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "host/bridge/boot.hpp"
#include "host/bridge/json_codec.hpp"
#include "host/database/backups.hpp"
#include "host/testing/temp_database.hpp"

namespace fs = std::filesystem;

namespace quorvel {
namespace {

using testing::TempDir;
using testing::testProtector;

std::int64_t clockNow() {
  return unixSecondsNow();
}

TEST(StartupHook, ASetAsideDatabaseIsToldWithWhereItWasKeptAndHowToOpenIt) {
  TempDir dir;
  {
    auto db = runStartupHook(dir.path(), testProtector());
    EXPECT_TRUE(db->notices().empty());
    db->execute({"CREATE TABLE t(x)", {}, Method::Run});
  }
  fs::resize_file(dir.path() / kKeyFile, 10);
  auto db = runStartupHook(dir.path(), testProtector());
  auto notices = db->notices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].kind, kNoticeDatabaseSetAside);
  EXPECT_TRUE(notices[0].path.ends_with("-locked.sqlite"));
  EXPECT_TRUE(fs::exists(notices[0].path));
  for (const char* part :
       {"the database key file is damaged", "kept as ", "-locked.key", "recovery key"}) {
    EXPECT_NE(notices[0].message.find(part), std::string::npos) << part;
  }
  EXPECT_NE(notices[0].message.find(notices[0].path), std::string::npos);

  // The setup screen is reached with the notice, not as if the shop were new.
  auto boot = writeJson(bootApplication(*db, clockNow));
  EXPECT_EQ(boot.at("phase"), "needs-setup");
  EXPECT_EQ(boot.at("notices").at(0).at("kind"), kNoticeDatabaseSetAside);
  EXPECT_EQ(boot.at("notices").at(0).at("path"), notices[0].path);
}

// Checked at every start, beside the running program: on the first start of a day (which then
// makes no backup of the damaged file) and on a later one, whose day already has its backup.
TEST(StartupHook, ADamagedPageIsFoundAtEveryStartAndTold) {
  for (const bool todaysBackupMade : {false, true}) {
    SCOPED_TRACE(todaysBackupMade ? "a later start of the day" : "the first start of the day");
    TempDir dir;
    {
      auto db = runStartupHook(dir.path(), testProtector());
      db->execute({"CREATE TABLE t(n INTEGER, pad TEXT)", {}, Method::Run});
      std::vector<Stmt> rows;
      for (std::int64_t i = 0; i < 3000; ++i) {
        rows.push_back(
            {"INSERT INTO t VALUES (?, ?)", {Value(i), Value(std::string(300, 'p'))}, Method::Run});
      }
      db->executeBatch(rows);
      if (todaysBackupMade) startStartupChecks(*db).join();
    }
    fs::path dbFile = dir.path() / kDatabaseFile;
    auto size = fs::file_size(dbFile);
    {
      std::fstream f(dbFile, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(static_cast<std::streamoff>(size / 2));
      f.write(std::string(64, '\x5a').data(), 64);
    }
    const auto backupsBefore =
        std::distance(fs::directory_iterator(dir.path() / kBackupsDir), fs::directory_iterator());
    EXPECT_EQ(backupsBefore, todaysBackupMade ? 1 : 0);

    auto db = runStartupHook(dir.path(), testProtector());
    startStartupChecks(*db).join();
    auto notices = db->notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, kNoticeDatabaseDamaged);
    EXPECT_EQ(notices[0].path, dbFile.string());
    EXPECT_NE(notices[0].message.find("recovery key"), std::string::npos);
    // No backup of the damaged file was made under a backup's name.
    EXPECT_EQ(
        std::distance(fs::directory_iterator(dir.path() / kBackupsDir), fs::directory_iterator()),
        backupsBefore);
    auto boot = writeJson(bootApplication(*db, clockNow));
    EXPECT_EQ(boot.at("notices").at(0).at("kind"), kNoticeDatabaseDamaged);
  }
}

// The day's backup is not made before the program is up: start-up leaves it to a thread that
// makes it beside the running program, once a day.
TEST(StartupHook, TheDailyBackupRunsBesideTheStartedProgram) {
  TempDir dir;
  auto db = runStartupHook(dir.path(), testProtector());
  EXPECT_TRUE(fs::is_empty(dir.path() / kBackupsDir));
  db->execute({"CREATE TABLE t(x)", {}, Method::Run});
  {
    std::jthread backup = startStartupChecks(*db);
    // Statements go on while it runs.
    for (int i = 0; i < 50; ++i)
      db->execute({"INSERT INTO t VALUES (?)", {Value(std::int64_t{i})}, Method::Run});
  }
  startStartupChecks(*db).join();  // the same day: no second one
  std::vector<fs::path> made;
  for (const auto& entry : fs::directory_iterator(dir.path() / kBackupsDir))
    made.push_back(entry.path());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(made[0].filename().string().ends_with("-daily.sqlite"));
}

TEST(StartupHook, PartialBackupsLeftByACrashAreRemoved) {
  TempDir dir;
  fs::create_directories(dir.path() / kBackupsDir);
  fs::path leftover = dir.path() / kBackupsDir / "partial-1700000000-daily.sqlite";
  std::ofstream(leftover) << "half a copy";
  fs::path kept = dir.path() / kBackupsDir / "1600000000-locked.sqlite";
  std::ofstream(kept) << "evidence";
  auto db = runStartupHook(dir.path(), testProtector());
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(fs::exists(kept));
}

}  // namespace
}  // namespace quorvel
