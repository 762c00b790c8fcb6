// Backups: names, label sanitising, retention and the once-a-UTC-day rule.
#include "host/database/backups.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "host/database/db_error.hpp"
#include "host/testing/temp_database.hpp"

namespace fs = std::filesystem;

namespace quorvel {
namespace {

std::vector<std::string> backupNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir / "backups")) names.push_back(e.path().filename().string());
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
  for (std::size_t i = 0; i < hex.size(); i += 2) key.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  Connection copy(first);
  keyConnection(copy, key);
  EXPECT_EQ(copy.queryInt("SELECT x FROM t"), 7);
}

TEST(Backups, RetentionKeepsTheThirtyNewestEntriesWhateverTheirKind) {
  testing::TempDatabase t;
  fs::path dir = t.dir.path() / "backups";
  std::ofstream(dir / "1600000000-locked.key") << "k";
  for (int i = 1; i <= 29; ++i) std::ofstream(dir / (std::to_string(1600000000 + i) + "-daily.sqlite")) << "x";
  makeBackup(*t.db, "manual", 1700000000);
  auto names = backupNames(t.dir.path());
  ASSERT_EQ(names.size(), 30u);
  EXPECT_EQ(names.front(), "1600000001-daily.sqlite");
  EXPECT_EQ(names.back(), "1700000000-manual.sqlite");
}

TEST(Backups, DailyBackupOncePerUtcDay) {
  testing::TempDatabase t;
  const std::int64_t lateYesterday = 19999 * 86400LL + 23 * 3600 + 50 * 60;  // 23:50 UTC
  const std::int64_t earlyToday = 20000 * 86400LL + 30 * 60;                  // 00:30 UTC next day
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
