// A process killed in the middle of a batch leaves all of that batch or none of it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/database/backups.hpp"
#include "host/database/host_database.hpp"
#include "host/testing/outside_client.hpp"
#include "host/testing/temp_database.hpp"

namespace fs = std::filesystem;

namespace quorvel {
namespace {

// Opens the database as both processes of the test do. A forked child commits numbered batches
// until it is killed, then the parent reopens the folder and counts the rows of each batch. A pipe
// tells the parent when enough batches are in.
std::unique_ptr<HostDatabase> open(const fs::path& dir) {
  auto opened = openDatabase(dir, 1700000000, testing::testProtector());
  applyConnectionSettings(opened.connection);
  return std::make_unique<HostDatabase>(dir, std::move(opened));
}

TEST(CrashAtomicity, SigkillDuringBatchesLeavesOnlyWholeBatches) {
  testing::TempDir dir;
  fs::create_directories(dir.path() / "backups");
  // This temporary database closes at the end of the statement, so no SQLite connection is carried
  // across the fork.
  open(dir.path())
      ->execute({"CREATE TABLE line(batch INTEGER, n INTEGER, pad TEXT)", {}, Method::Run});
  constexpr int kRowsPerBatch = 50;

  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Child: write batches forever; the parent kills it at some point in the middle of one.
    close(ready[0]);
    auto db = open(dir.path());
    std::vector<Stmt> batch;
    for (std::int64_t b = 0;; ++b) {
      batch.clear();
      for (int n = 0; n < kRowsPerBatch; ++n) {
        batch.push_back({"INSERT INTO line VALUES (?, ?, ?)",
                         {Value(b), Value(std::int64_t{n}), Value(std::string(200, 'p'))},
                         Method::Run});
      }
      db->executeBatch(batch);
      // Sent after batches 0 to 5 have committed, hence at least six groups below.
      if (b == 5) (void)!write(ready[1], "r", 1);
    }
  }
  // With the parent's write end closed, read returns 0 instead of blocking if the child dies
  // before it signals.
  close(ready[1]);
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  // Gives the child 20 ms to get further, so the kill lands at an arbitrary point.
  usleep(20000);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  auto db = open(dir.path());
  auto rows = db->execute(
      {"SELECT batch, count(*) FROM line GROUP BY batch ORDER BY batch", {}, Method::All});
  ASSERT_GE(rows.size(), 6u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    // Batch numbers must run from 0 without a gap, so no committed batch before the last one found
    // is lost.
    EXPECT_EQ(rows[i][0], Value(static_cast<std::int64_t>(i)));
    EXPECT_EQ(rows[i][1], Value(std::int64_t{kRowsPerBatch}));
  }
  EXPECT_EQ(db->execute({"PRAGMA integrity_check", {}, Method::Get})[0][0], Value("ok"));
}

// A program killed while it writes a backup: another client opening the database next finds
// every sale the program had acknowledged, whole, and so does the program's next start.
TEST(CrashAtomicity, SigkillDuringABackupLosesNoAcknowledgedBatchForAnOutsideReader) {
  testing::TempDir dir;
  fs::create_directories(dir.path() / "backups");
  {
    auto db = open(dir.path());
    std::vector<Stmt> setup = {
        {"CREATE TABLE line(batch INTEGER, n INTEGER, pad TEXT)", {}, Method::Run}};
    // Enough pages that a copy takes a while to write.
    for (std::int64_t i = 0; i < 5000; ++i) {
      setup.push_back({"INSERT INTO line VALUES (-1, ?, ?)",
                       {Value(i), Value(std::string(400, 'p'))},
                       Method::Run});
    }
    db->executeBatch(setup);
  }
  constexpr int kRowsPerBatch = 10;
  int acks[2];
  ASSERT_EQ(pipe(acks), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Child: a batch, its acknowledgement, and a backup now and then, until it is killed.
    close(acks[0]);
    auto db = open(dir.path());
    const std::string key = db->recoveryKey();
    (void)!write(acks[1], key.data(), key.size());
    for (std::int64_t b = 0;; ++b) {
      std::vector<Stmt> batch;
      for (int n = 0; n < kRowsPerBatch; ++n) {
        batch.push_back({"INSERT INTO line VALUES (?, ?, 'w')",
                         {Value(b), Value(std::int64_t{n})},
                         Method::Run});
      }
      db->executeBatch(batch);
      (void)!write(acks[1], &b, sizeof b);
      if (b % 5 == 4) {
        const std::int64_t backupStarts = -1;
        (void)!write(acks[1], &backupStarts, sizeof backupStarts);
        makeBackup(*db, "manual", 1700000000 + b);
      }
    }
  }
  close(acks[1]);
  std::string key(64, '\0');
  ASSERT_EQ(read(acks[0], key.data(), key.size()), 64);
  std::int64_t acknowledged = -1;
  auto partialThere = [&] {
    for (const auto& e : fs::directory_iterator(dir.path() / "backups")) {
      if (e.path().filename().string().starts_with("partial-")) return true;
    }
    return false;
  };
  // Kill once a backup's copy is on the disk, while it is written or checked (from the third
  // backup on). The child is stopped first, so that what is on the disk and in the pipe holds
  // still: when the copy is gone, or the child has acknowledged batches since the backup
  // started (the copy would be a later backup's), it goes on and the next backup is waited for.
  bool killed = false;
  for (int backups = 0; backups < 50 && !killed;) {
    std::int64_t b;
    ASSERT_EQ(read(acks[0], &b, sizeof b), static_cast<ssize_t>(sizeof b));
    if (b >= 0) {
      acknowledged = b;
      continue;
    }
    if (++backups < 3) continue;
    for (int wait = 0; wait < 20000 && !partialThere(); ++wait) usleep(250);
    int status = 0;
    ASSERT_EQ(kill(child, SIGSTOP), 0);
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    int unread = 0;
    ASSERT_EQ(ioctl(acks[0], FIONREAD, &unread), 0);
    killed = unread == 0 && partialThere();
    ASSERT_EQ(kill(child, killed ? SIGKILL : SIGCONT), 0);
  }
  ASSERT_TRUE(killed) << "no backup was caught with its copy on the disk";
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  close(acks[0]);
  bool partialLeft = false;
  for (const auto& e : fs::directory_iterator(dir.path() / "backups")) {
    partialLeft = partialLeft || e.path().filename().string().starts_with("partial-");
  }
  EXPECT_TRUE(partialLeft) << "the kill came outside the backup";

  const std::string seen = testing::runSqlcipherClient(
      dir.path() / "pos.sqlite", key,
      "SELECT count(DISTINCT batch), count(*) FROM line WHERE batch >= 0;"
      "PRAGMA integrity_check;");
  // The batch after the last acknowledged one may have committed before the kill, not more.
  const std::string whole = std::to_string(acknowledged + 1) + "|" +
                            std::to_string((acknowledged + 1) * kRowsPerBatch) + "\nok\n";
  const std::string oneMore = std::to_string(acknowledged + 2) + "|" +
                              std::to_string((acknowledged + 2) * kRowsPerBatch) + "\nok\n";
  EXPECT_TRUE(seen == whole || seen == oneMore) << seen << " after batch " << acknowledged;
  auto db = open(dir.path());
  auto rows =
      db->execute({"SELECT count(DISTINCT batch) FROM line WHERE batch >= 0", {}, Method::Get});
  EXPECT_GE(std::get<std::int64_t>(rows[0][0]), acknowledged + 1);
}

}  // namespace
}  // namespace quorvel
