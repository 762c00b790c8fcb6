// Backups: names, label sanitising, retention and the once-a-UTC-day rule.
#include "host/database/backups.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>

#include "host/database/db_error.hpp"
#include "host/testing/temp_database.hpp"

namespace fs = std::filesystem;

namespace quorvel {
namespace {

std::vector<std::string> backupNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir / "backups"))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Backups, LabelsKeepOnlyLettersDigitsHyphensAndUnderscoresUpToSixty) {
  struct Case {
    std::string label, expected;
  };
  std::vector<Case> cases = {
      {"daily", "daily"},
      {"pre-update-0.8.3", "pre-update-083"},
      {"a b/../c_d.é", "abc_d"},
      {std::string(80, 'x'), std::string(60, 'x')},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(sanitizeLabel(c.label), c.expected);
  }
}

// A label cannot give a backup the name of a file retention keeps for ever (a set-aside
// database or key, a plaintext original, a partial copy): such a label gains a trailing "_",
// and its backups rotate like any other.
TEST(Backups, NoLabelNamesAFileThatRetentionKeeps) {
  struct Case {
    std::string label, sanitised;
  };
  std::vector<Case> cases = {
      {"-locked", "-locked_"},
      {"locked", "locked_"},
      {"daily-locked", "daily-locked_"},
      {"x/-locked.sqlite", "x-lockedsqlite"},
      {"before-encryption", "before-encryption_"},
      {"-before-encryption", "-before-encryption_"},
      {"a b.-before-encryption", "ab-before-encryption_"},
      {std::string(53, 'x') + "-locked", std::string(53, 'x') + "-locked_"},
      {"unlocked", "unlocked"},
      {"partial-", "partial-"},
  };
  testing::TempDatabase t;
  fs::path dir = t.dir.path() / "backups";
  std::int64_t seconds = 1500000000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(sanitizeLabel(c.label), c.sanitised);
    fs::path made = makeBackup(*t.db, c.label, seconds++);
    EXPECT_EQ(made.filename(), std::to_string(seconds - 1) + "-" + c.sanitised + ".sqlite");
    EXPECT_TRUE(isOrdinaryBackup(made.filename().string()));
  }
  // Thirty newer backups push every one of them out; the evidence stays.
  std::ofstream(dir / "1400000000-locked.sqlite") << "k";
  for (int i = 1; i <= 29; ++i)
    std::ofstream(dir / (std::to_string(1600000000 + i) + "-daily.sqlite")) << "x";
  makeBackup(*t.db, "manual", 1700000000);
  auto names = backupNames(t.dir.path());
  EXPECT_EQ(names.size(), 31u);
  EXPECT_EQ(names.front(), "1400000000-locked.sqlite");
  EXPECT_EQ(std::count_if(names.begin(), names.end(),
                          [](const std::string& n) { return n.starts_with("15"); }),
            0);
}

TEST(Backups, ACopyOpensWithTheSameKeyAndHoldsTheData) {
  testing::TempDatabase t;
  t.db->execute({"CREATE TABLE t(x)", {}, Method::Run});
  t.db->execute({"INSERT INTO t VALUES (7)", {}, Method::Run});
  auto first = makeBackup(*t.db, "pre-migrate-0001_x", 1700000000);
  auto second = makeBackup(*t.db, "pre-migrate-0001_x", 1700000001);
  EXPECT_EQ(first.filename(), "1700000000-pre-migrate-0001_x.sqlite");
  EXPECT_EQ(second.filename(), "1700000001-pre-migrate-0001_x.sqlite");
  EXPECT_FALSE(isPlaintextDatabase(first));
  {
    Connection wrong(first);
    EXPECT_THROW(keyConnection(wrong, Key(32, 0)), DbError);
  }
  // The recovery key opens the copy.
  std::string hex = t.db->recoveryKey();
  Key key;
  for (std::size_t i = 0; i < hex.size(); i += 2)
    key.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  Connection copy(first);
  keyConnection(copy, key);
  EXPECT_EQ(copy.queryInt("SELECT x FROM t"), 7);
}

TEST(Backups, RetentionKeepsTheThirtyNewestOrdinaryBackupsAndNeverTheEvidence) {
  testing::TempDatabase t;
  fs::path dir = t.dir.path() / "backups";
  std::vector<std::string> evidence = {"1500000000-locked.sqlite", "1500000000-locked.key",
                                       "1500000001-before-encryption.sqlite"};
  for (const auto& name : evidence) std::ofstream(dir / name) << "k";
  for (int i = 1; i <= 30; ++i)
    std::ofstream(dir / (std::to_string(1600000000 + i) + "-daily.sqlite")) << "x";
  makeBackup(*t.db, "manual", 1700000000);
  auto names = backupNames(t.dir.path());
  ASSERT_EQ(names.size(), 33u);
  for (const auto& name : evidence) EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_FALSE(fs::exists(dir / "1600000001-daily.sqlite"));
  EXPECT_TRUE(fs::exists(dir / "1600000002-daily.sqlite"));
  EXPECT_TRUE(fs::exists(dir / "1700000000-manual.sqlite"));
}

// Large copies stay within the byte budget, oldest going first, but the newest three stay
// whatever they weigh.
TEST(Backups, RetentionKeepsLargeCopiesWithinTheBudget) {
  testing::TempDir dir;
  auto write = [&](const std::string& name, std::size_t bytes) {
    std::ofstream(dir.path() / name) << std::string(bytes, 'x');
  };
  for (int i = 1; i <= 6; ++i) write(std::to_string(1600000000 + i) + "-daily.sqlite", 100);
  write("1500000000-locked.sqlite", 1000);
  applyRetention(dir.path(), 450);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"1500000000-locked.sqlite", "1600000003-daily.sqlite",
                                            "1600000004-daily.sqlite", "1600000005-daily.sqlite",
                                            "1600000006-daily.sqlite"}));
  applyRetention(dir.path(), 10);
  EXPECT_FALSE(fs::exists(dir.path() / "1600000003-daily.sqlite"));
  EXPECT_TRUE(fs::exists(dir.path() / "1600000004-daily.sqlite"));
}

// The copy is of the pages as they stood when it was pinned: a write made while it is being
// taken is not half in it, and the live database goes on.
TEST(Backups, ACopyOfTheFileIsOneCommitAndStatementsGoOn) {
  testing::TempDatabase t;
  t.db->execute({"CREATE TABLE t(x, pad)", {}, Method::Run});
  std::vector<Stmt> rows;
  for (std::int64_t i = 0; i < 2000; ++i) {
    rows.push_back(
        {"INSERT INTO t VALUES (?, ?)", {Value(i), Value(std::string(200, 'p'))}, Method::Run});
  }
  t.db->executeBatch(rows);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (std::int64_t i = 0; !stop; ++i) {
      t.db->executeBatch({{"INSERT INTO t VALUES (?, 'w')", {Value(-i)}, Method::Run},
                          {"INSERT INTO t VALUES (?, 'w')", {Value(-i)}, Method::Run}});
    }
  });
  auto copy = makeBackup(*t.db, "manual", 1700000000);
  stop = true;
  writer.join();
  std::string hex = t.db->recoveryKey();
  Key key;
  for (std::size_t i = 0; i < hex.size(); i += 2)
    key.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  Connection opened(copy);
  keyConnection(opened, key);
  EXPECT_EQ(opened.queryText("PRAGMA integrity_check"), "ok");
  // Writes come in pairs: a copy of one commit holds none of them by halves.
  EXPECT_EQ(opened.queryInt("SELECT count(*) FROM t WHERE pad = 'w'") % 2, 0);
  EXPECT_EQ(opened.queryInt("SELECT count(*) FROM t WHERE pad <> 'w'"), 2000);
  EXPECT_GT(t.db->execute({"SELECT count(*) FROM t", {}, Method::All}).size(), 0u);
}

TEST(Backups, AKilledBackupLeavesNoFileUnderABackupsName) {
  testing::TempDatabase t;
  fs::path dir = t.dir.path() / "backups";
  std::vector<Stmt> rows = {{"CREATE TABLE t(n INTEGER, pad TEXT)", {}, Method::Run}};
  for (std::int64_t i = 0; i < 20000; ++i) {
    rows.push_back(
        {"INSERT INTO t VALUES (?, ?)", {Value(i), Value(std::string(400, 'p'))}, Method::Run});
  }
  t.db->executeBatch(rows);

  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Child: back up over and over; the parent kills it in the middle of one.
    close(ready[0]);
    for (std::int64_t s = 1700000000;; ++s) {
      makeBackup(*t.db, "daily", s);
      if (s == 1700000001) (void)!write(ready[1], "r", 1);
    }
  }
  close(ready[1]);
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  // Kill while a copy is being written.
  bool partialSeen = false;
  for (int i = 0; i < 20000 && !partialSeen; ++i) {
    for (const auto& e : fs::directory_iterator(dir)) {
      partialSeen = partialSeen || e.path().filename().string().starts_with(kPartialBackupPrefix);
    }
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(partialSeen);

  // Every file under a backup's name is a whole, sound copy; a cut-short one is only ever partial.
  std::size_t complete = 0;
  for (const auto& name : backupNames(t.dir.path())) {
    SCOPED_TRACE(name);
    if (name.starts_with(kPartialBackupPrefix)) continue;
    EXPECT_NO_THROW(t.db->verifyCopy(dir / name));
    ++complete;
  }
  EXPECT_GE(complete, 2u);
  removePartialBackups(dir);
  for (const auto& name : backupNames(t.dir.path()))
    EXPECT_FALSE(name.starts_with(kPartialBackupPrefix));
}

TEST(Backups, ACopyThatFailsItsCheckIsNeitherKeptNorRotatedIn) {
  testing::TempDatabase t;
  fs::path dir = t.dir.path() / "backups";
  for (int i = 1; i <= 30; ++i)
    std::ofstream(dir / (std::to_string(1600000000 + i) + "-daily.sqlite")) << "x";
  // A directory in the way of the rename: the export succeeds, the final step fails.
  fs::create_directory(dir / "1700000000-manual.sqlite");
  std::ofstream(dir / "1700000000-manual.sqlite" / "inside") << "x";
  EXPECT_THROW(makeBackup(*t.db, "manual", 1700000000), DbError);
  auto names = backupNames(t.dir.path());
  EXPECT_EQ(names.size(), 31u);  // the thirty old ones and the obstacle; no partial file left
  EXPECT_TRUE(fs::exists(dir / "1600000001-daily.sqlite"));
}

TEST(Backups, DailyBackupOncePerUtcDay) {
  testing::TempDatabase t;
  const std::int64_t lateYesterday = 19999 * 86400LL + 23 * 3600 + 50 * 60;  // 23:50 UTC
  const std::int64_t earlyToday = 20000 * 86400LL + 30 * 60;                 // 00:30 UTC next day
  makeBackup(*t.db, "pre-migrate-0000_init", earlyToday - 60);  // does not count as a daily one
  EXPECT_TRUE(dailyBackup(*t.db, lateYesterday));
  EXPECT_TRUE(dailyBackup(*t.db, earlyToday));
  EXPECT_FALSE(dailyBackup(*t.db, earlyToday + 3600));
  std::size_t dailies = 0;
  for (auto& n : backupNames(t.dir.path())) dailies += n.find("daily") != std::string::npos;
  EXPECT_EQ(dailies, 2u);
}

}  // namespace
}  // namespace quorvel
