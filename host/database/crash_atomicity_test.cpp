// A process killed in the middle of a batch leaves all of that batch or none of it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/database/host_database.hpp"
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

}  // namespace
}  // namespace quorvel
