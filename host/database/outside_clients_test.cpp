// Other programs on the live database (a user's SQLCipher tool, a second reader, a backup
// program): whatever they do, every write the program acknowledged survives a restart, and
// the program keeps the locks that tell them it is there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "host/database/backups.hpp"
#include "host/testing/outside_client.hpp"
#include "host/testing/temp_database.hpp"
#include "store/read_records.hpp"

namespace fs = std::filesystem;

namespace quorvel {
namespace {

using testing::kSharedLockLength;
using testing::kSharedLockStart;
using testing::kShmInUseByte;
using testing::lockHolder;
using testing::runSqlcipherClient;

std::int64_t countRows(HostDatabase& db) {
  return readScalar<std::int64_t>(db.execute({"SELECT count(*) FROM sale", {}, Method::Get}))
      .value();
}

void recordSale(HostDatabase& db, std::int64_t n) {
  db.executeBatch({{"INSERT INTO sale(n, pad) VALUES (?, ?)", {Value(n), Value("p")}, Method::Run},
                   {"UPDATE tally SET sales = sales + 1", {}, Method::Run}});
}

struct LiveShop {
  testing::TempDir dir;
  std::unique_ptr<HostDatabase> db;
  fs::path file;

  LiveShop() {
    fs::create_directories(dir.path() / kBackupsDir);
    db = testing::openTestDatabase(dir.path());
    file = dir.path() / kDatabaseFile;
    db->executeBatch({{"CREATE TABLE sale(n INTEGER PRIMARY KEY, pad TEXT)", {}, Method::Run},
                      {"CREATE TABLE tally(sales INTEGER)", {}, Method::Run},
                      {"INSERT INTO tally VALUES (0)", {}, Method::Run}});
    countRows(*db);  // the readers beside the writer open, as in the running program
  }
  void restart() {
    db.reset();
    db = testing::openTestDatabase(dir.path());
  }
  std::string outside(const std::string& sql) {
    return runSqlcipherClient(file, db->recoveryKey(), sql);
  }
};

// The fault this guards against: a descriptor of the live file closed in the process released
// the engine's locks, and the outside client, believing itself the last user, deleted the log
// the program went on writing into.
TEST(OutsideClients, AClientOpeningTheDatabaseAfterEachKindOfBackupCostsNoAcknowledgedWrite) {
  struct Kind {
    const char* name;
    std::function<void(LiveShop&)> backup;
  };
  const std::vector<Kind> kinds = {
      {"page copy", [](LiveShop& s) { makeBackup(*s.db, "manual", 1700000000); }},
      {"export", [](LiveShop& s) { s.db->exportTo(s.dir.path() / kBackupsDir / "x.sqlite"); }},
      {"daily", [](LiveShop& s) { dailyBackup(*s.db, 1800000000); }},
      {"check of the live file", [](LiveShop& s) { EXPECT_NO_THROW(checkLiveDatabase(*s.db)); }},
      {"plaintext check", [](LiveShop& s) { EXPECT_FALSE(isPlaintextDatabase(s.file)); }},
      {"second program connection opened and closed",
       [](LiveShop& s) { testing::openTestDatabase(s.dir.path()).reset(); }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    LiveShop shop;
    recordSale(*shop.db, 1);
    kind.backup(shop);
    EXPECT_EQ(shop.outside("SELECT count(*) FROM sale;"), "1\n");
    for (std::int64_t n = 2; n <= 16; ++n) recordSale(*shop.db, n);
    EXPECT_EQ(countRows(*shop.db), 16);
    // Another client sees them too: the log they are in is still the live one.
    EXPECT_EQ(shop.outside("SELECT count(*) FROM sale;"), "16\n");
    shop.restart();
    EXPECT_EQ(countRows(*shop.db), 16);
    EXPECT_EQ(shop.outside("PRAGMA integrity_check; SELECT sales FROM tally;"), "ok\n16\n");
  }
}

TEST(OutsideClients, TheProgramKeepsItsLocksThroughEveryKindOfBackup) {
  LiveShop shop;
  recordSale(*shop.db, 1);
  const fs::path shm = fs::path(shop.file.string() + "-shm");
  auto expectHeld = [&](const char* after) {
    SCOPED_TRACE(after);
    EXPECT_EQ(lockHolder(shop.file, kSharedLockStart, kSharedLockLength), getpid());
    EXPECT_EQ(lockHolder(shm, kShmInUseByte, 1), getpid());
  };
  expectHeld("opening");
  makeBackup(*shop.db, "manual", 1700000000);
  expectHeld("a page copy");
  shop.db->exportTo(shop.dir.path() / kBackupsDir / "x.sqlite");
  expectHeld("an export");
  shop.db->verifyCopy(shop.dir.path() / kBackupsDir / "x.sqlite");
  expectHeld("a check of a copy");
  EXPECT_TRUE(dailyBackup(*shop.db, 1800000000));
  expectHeld("the daily backup");
  EXPECT_NO_THROW(checkLiveDatabase(*shop.db));
  expectHeld("a check of the live file");
  EXPECT_FALSE(isPlaintextDatabase(shop.file));
  expectHeld("the plaintext check");
  testing::openTestDatabase(shop.dir.path()).reset();
  expectHeld("a second connection of the program closed");
}

// Outside readers, each a process of its own that opens, reads and closes, while the program
// writes and backs up without pause: every reader sees whole sales only, never fewer than it saw
// before, and after a restart every acknowledged sale is there.
TEST(OutsideClients, ContinuousOutsideReadersBesideContinuousWritesLoseNothing) {
  LiveShop shop;
  std::atomic<bool> stop{false};
  std::atomic<std::int64_t> acknowledged{0};
  std::thread writer([&] {
    for (std::int64_t n = 1; !stop; ++n) {
      recordSale(*shop.db, n);
      acknowledged = n;
      if (n % 40 == 0) makeBackup(*shop.db, "manual", 1700000000 + n);
    }
  });
  std::int64_t seen = 0;
  for (int reader = 0; reader < 25; ++reader) {
    const std::string got =
        shop.outside("SELECT count(*) = (SELECT sales FROM tally), count(*) FROM sale;");
    SCOPED_TRACE(got);
    const auto bar = got.find('|');
    ASSERT_NE(bar, std::string::npos);
    EXPECT_EQ(got.substr(0, bar), "1");  // both tables of a sale, or neither
    const std::int64_t count = std::stoll(got.substr(bar + 1));
    EXPECT_GE(count, seen);
    seen = count;
  }
  stop = true;
  writer.join();
  ASSERT_GT(acknowledged.load(), 0);
  EXPECT_EQ(countRows(*shop.db), acknowledged.load());
  EXPECT_EQ(shop.outside("SELECT count(*) FROM sale;"), std::to_string(acknowledged) + "\n");
  shop.restart();
  EXPECT_EQ(countRows(*shop.db), acknowledged.load());
}

}  // namespace
}  // namespace quorvel
