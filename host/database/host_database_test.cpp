// The host's database: opening and keys, conversion, set-aside, statements, batches, poisoning.
#include "host/database/host_database.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <fstream>
#include <future>
#include <thread>

#include "host/database/backups.hpp"
#include "host/database/db_error.hpp"
#include "host/testing/database_seams.hpp"
#include "host/testing/outside_client.hpp"
#include "host/testing/temp_database.hpp"
#include "store/read_lane.hpp"

namespace fs = std::filesystem;

namespace quorvel {

namespace {

using testing::TempDatabase;
using testing::TempDir;
using testing::testProtector;

// Answers the text of a DbError, or an empty string when nothing was thrown, so a missing error
// fails the comparison with the expected text. Other exception types pass through and fail the
// test.
std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const DbError& e) {
    return e.what();
  }
  return "";
}

std::unique_ptr<HostDatabase> openIn(const fs::path& dir,
                                     const KeyProtector& protector = testProtector()) {
  // Setting aside and converting both rename files into the backups directory without creating it,
  // so it has to exist first.
  fs::create_directories(dir / kBackupsDir);
  // The fixed stamp becomes the prefix of files moved to backups, which is why tests can look for
  // names such as 1700000000-locked.sqlite.
  auto opened = openOrSetAside(dir, 1700000000, protector);
  applyConnectionSettings(opened.connection);
  return std::make_unique<HostDatabase>(dir, std::move(opened));
}

TEST(OpenDatabase, FirstStartCreatesEncryptedFileAndSecondStartReusesTheKey) {
  TempDir dir;
  std::string key;
  {
    // The inner scope closes the first database before its file is inspected and opened a second
    // time.
    auto db = openIn(dir.path());
    db->execute({"CREATE TABLE t(x)", {}, Method::Run});
    db->execute({"INSERT INTO t VALUES (42)", {}, Method::Run});
    key = db->recoveryKey();
  }
  EXPECT_TRUE(fs::exists(dir.path() / "db.key"));
  // A missing file would also answer false here; reading 42 back below shows that the file is
  // there and holds the data.
  EXPECT_FALSE(isPlaintextDatabase(dir.path() / "pos.sqlite"));
  auto again = openIn(dir.path());
  EXPECT_EQ(again->recoveryKey(), key);
  EXPECT_EQ(again->execute({"SELECT x FROM t", {}, Method::Get}),
            (Rows{{Value(std::int64_t{42})}}));
  ASSERT_EQ(key.size(), 64u);
  EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
}

// Each case creates a database, closes it, damages the key file or changes the protector, and then
// checks both the error text and the recovery by set-aside.
TEST(OpenDatabase, KeyFromAnotherAccountOrTruncatedIsSetAsideAndAFreshDatabaseStarts) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
    KeyProtector reopenWith;
    const char* expectedError;
  };
  std::vector<Case> cases = {
      {"other account", [](const fs::path&) {},
       KeyProtector("other-machine", "1000", "test-entropy"),
       "cannot read the database key for this Windows account: "},
      // A cut-short key file is named as such, not as another account's or a mismatched key.
      {"truncated key", [](const fs::path& d) { fs::resize_file(d / "db.key", 10); },
       testProtector(), "the database key file is damaged ("},
      {"key cut to 60 bytes", [](const fs::path& d) { fs::resize_file(d / "db.key", 60); },
       testProtector(), "holds 60 bytes; a key file holds 79)"},
      {"31-byte key",
       [](const fs::path& d) {
         // These 31 bytes are properly protected, so unprotecting succeeds and it is the length
         // check afterwards that has to refuse the key.
         auto blob = testProtector().protect(std::vector<std::uint8_t>(31, 7));
         std::ofstream(d / "db.key", std::ios::binary | std::ios::trunc)
             .write(reinterpret_cast<const char*>(blob.data()),
                    static_cast<std::streamsize>(blob.size()));
       },
       testProtector(), "corrupted database key file"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    {
      auto db = openIn(dir.path());
      db->execute({"CREATE TABLE t(x)", {}, Method::Run});
    }
    c.damage(dir.path());
    // Calling openDatabase directly shows the error itself and moves nothing, so openIn below
    // meets the same failure and sets the files aside. The stamp 1 leaves no trace, because
    // openDatabase uses it only when converting a plaintext file.
    EXPECT_NE(errorOf([&] { openDatabase(dir.path(), 1, c.reopenWith); }).find(c.expectedError),
              std::string::npos);
    auto fresh = openIn(dir.path(), c.reopenWith);
    // An empty catalogue shows that this is a new database: table t stayed in the file that was
    // set aside.
    EXPECT_TRUE(fresh->execute({"SELECT name FROM sqlite_master", {}, Method::All}).empty());
    EXPECT_TRUE(fs::exists(dir.path() / "backups" / "1700000000-locked.sqlite"));
    EXPECT_TRUE(fs::exists(dir.path() / "backups" / "1700000000-locked.key"));
  }
}

// A program killed with commits still in its log, then a key file that will not read: the log
// is set aside with the database, so the recovery key opens every commit, and retention keeps
// both.
TEST(OpenDatabase, ASetAsideDatabaseKeepsTheCommitsOfItsLog) {
  TempDir dir;
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(report[0]);
    auto db = openIn(dir.path());
    db->execute({"CREATE TABLE t(x)", {}, Method::Run});
    for (std::int64_t i = 0; i < 20; ++i)
      db->execute({"INSERT INTO t VALUES (?)", {Value(i)}, Method::Run});
    const std::string key = db->recoveryKey();
    (void)!write(report[1], key.data(), key.size());
    pause();  // killed here, its log never checkpointed
  }
  close(report[1]);
  std::string key(64, '\0');
  ASSERT_EQ(read(report[0], key.data(), key.size()), 64);
  close(report[0]);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  ASSERT_GT(fs::file_size(dir.path() / "pos.sqlite-wal"), 0u);
  fs::resize_file(dir.path() / "db.key", 10);

  auto fresh = openIn(dir.path());
  const fs::path kept = dir.path() / "backups" / "1700000000-locked.sqlite";
  EXPECT_TRUE(fs::exists(fs::path(kept.string() + "-wal")));
  fresh.reset();
  applyRetention(dir.path() / "backups", 0);
  EXPECT_EQ(testing::runSqlcipherClient(kept, key, "SELECT count(*) FROM t;"), "20\n");
}

TEST(OpenDatabase, PlaintextDatabaseIsConvertedWithAnEqualCensus) {
  TempDir dir;
  fs::create_directories(dir.path() / kBackupsDir);
  {
    // No key is given to this connection, so it writes an ordinary SQLite file for the conversion
    // to find.
    Connection plain(dir.path() / "pos.sqlite");
    // Table b stays empty to show that a table without rows is still counted, and the space in "c
    // d" needs a quoted name. The census is a 2, b 0, c d 1, hence the three entries expected
    // below.
    plain.exec(
        "CREATE TABLE a(x); CREATE TABLE b(y); CREATE TABLE \"c d\"(z);"
        "INSERT INTO a VALUES (1),(2); INSERT INTO \"c d\" VALUES (3);");
  }
  Census before;
  {
    Connection plain(dir.path() / "pos.sqlite");
    before = tableCensus(plain);
  }
  // There is no key file yet, so this one call creates the key and then converts the file with it.
  auto opened = openDatabase(dir.path(), 1700000000, testProtector());
  EXPECT_EQ(tableCensus(opened.connection), before);
  EXPECT_EQ(before.size(), 3u);
  EXPECT_FALSE(isPlaintextDatabase(dir.path() / "pos.sqlite"));
  EXPECT_TRUE(isPlaintextDatabase(dir.path() / "backups" / "1700000000-before-encryption.sqlite"));
  EXPECT_FALSE(fs::exists(dir.path() / "pos.enc-tmp"));
}

TEST(Statements, BindingAndResultValuesFollowTheTables) {
  TempDatabase t;
  auto& db = *t.db;
  db.execute({"CREATE TABLE v(a, b, c)", {}, Method::Run});
  // RETURNING rows come back even for Method::Run, and only the named columns: c is stored but not
  // answered.
  auto returned = db.execute({"INSERT INTO v VALUES (?, ?, ?) RETURNING a, b",
                              {Value(std::int64_t{1}), Value(2.5), Value("é")},
                              Method::Run});
  EXPECT_EQ(returned, (Rows{{Value(std::int64_t{1}), Value(2.5)}}));
  EXPECT_TRUE(db.execute({"UPDATE v SET a = 2", {}, Method::Run}).empty());
  // 9e999 is too large for a double and becomes infinity, which is expected back as null. In the
  // cast text the byte ff is not valid UTF-8, so it becomes the replacement character while the 41
  // after it stays "A".
  auto rows =
      db.execute({"SELECT 9e999, -9e999, x'00ff', NULL, CAST(x'ff41' AS TEXT)", {}, Method::Get});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(rows[0][0]));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(rows[0][1]));
  EXPECT_EQ(std::get<Blob>(rows[0][2]), (Blob{0, 255}));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(rows[0][3]));
  // The literal is split because A is a hex digit: written in one piece, it would be read as part
  // of the \xBD escape.
  EXPECT_EQ(std::get<std::string>(rows[0][4]),
            "\xEF\xBF\xBD"
            "A");
  // "get" still answers every row; the caller takes the first.
  EXPECT_EQ(db.execute({"SELECT 1 UNION ALL SELECT 2", {}, Method::Get}).size(), 2u);
}

TEST(Statements, ErrorsCarryTheHostTexts) {
  TempDatabase t;
  auto& db = *t.db;
  EXPECT_EQ(errorOf([&] {
              db.execute({"SELECT 1; SELECT 2", {}, Method::All});
            }),
            "Multiple statements provided");
  EXPECT_EQ(errorOf([&] {
              db.execute({"SELECT ?, ?", {Value(std::int64_t{1})}, Method::All});
            }),
            "Wrong number of parameters passed to query. Got 1, needed 2");
  EXPECT_NE(errorOf([&] {
              db.execute({"SELEC 1", {}, Method::All});
            }).find("syntax error"),
            std::string::npos);
  // Trailing white space, semicolons and comments are not a second statement.
  EXPECT_EQ(db.execute({"SELECT 1; -- done\n", {}, Method::All}).size(), 1u);
  // The engine would read the text only up to a NUL and silently drop the rest.
  EXPECT_EQ(errorOf([&] {
              db.execute({std::string("SELECT 1\0, 2", 12), {}, Method::All});
            }),
            "SQL text holds a NUL byte");
  // A NUL inside a text value is part of it, both ways.
  const std::string nul("Haddad\0qq", 9);
  EXPECT_EQ(db.execute({"SELECT ?", {nul}, Method::All}).at(0).at(0), Value(nul));
}

TEST(Batches, AllOrNothingAndTheUniqueErrorNamesTheConstraint) {
  TempDatabase t;
  auto& db = *t.db;
  db.execute({"CREATE TABLE u(k TEXT UNIQUE)", {}, Method::Run});
  db.execute({"INSERT INTO u VALUES ('taken')", {}, Method::Run});
  // The third insert collides with the row already there, so the first two must vanish with it and
  // the count below stays 1.
  std::string err = errorOf([&] {
    db.executeBatch({{"INSERT INTO u VALUES ('a')", {}, Method::Run},
                     {"INSERT INTO u VALUES ('b')", {}, Method::Run},
                     {"INSERT INTO u VALUES ('taken')", {}, Method::Run}});
  });
  EXPECT_NE(err.find("UNIQUE constraint failed: u.k"), std::string::npos);
  EXPECT_EQ(db.execute({"SELECT count(*) FROM u", {}, Method::Get})[0][0], Value(std::int64_t{1}));
  EXPECT_TRUE(db.executeBatch({}).empty());
  // The second statement sees the first one's row inside the same transaction: 'taken' and 'c'
  // make 2.
  auto results = db.executeBatch({{"INSERT INTO u VALUES ('c') RETURNING k", {}, Method::All},
                                  {"SELECT count(*) FROM u", {}, Method::Get}});
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0][0][0], Value("c"));
  EXPECT_EQ(results[1][0][0], Value(std::int64_t{2}));
}

TEST(Batches, AFaultWhileHoldingTheLockPoisonsEveryLaterCommand) {
  TempDatabase t;
  auto& db = *t.db;
  // A logic_error is not a DbError, so it counts as a fault and not as an answer to the statement.
  HostDatabaseTestAccess::setFault(db, [] { throw std::logic_error("internal fault"); });
  EXPECT_THROW(db.execute({"SELECT 1", {}, Method::All}), std::logic_error);
  // With the hook gone, the errors below can come only from the poisoned state.
  HostDatabaseTestAccess::setFault(db, nullptr);
  EXPECT_EQ(errorOf([&] { db.execute({"SELECT 1", {}, Method::All}); }), kPoisonedLock);
  // Even a batch with nothing to run is refused.
  EXPECT_EQ(errorOf([&] { db.executeBatch({}); }), kPoisonedLock);
  EXPECT_EQ(errorOf([&] { db.exportTo(t.dir.path() / "x.sqlite"); }), kPoisonedLock);
  // The key is still readable: it needs no lock.
  EXPECT_EQ(db.recoveryKey().size(), 64u);
}

// A read runs beside the writer: while a batch holds the lock (stopped inside it here), a
// SELECT from another thread still answers, with the last committed state; writes, and reads
// for a write, wait.
TEST(Reads, ASelectAnswersWhileABatchHoldsTheLock) {
  TempDatabase t;
  auto& db = *t.db;
  db.execute({"CREATE TABLE t (x INTEGER)", {}, Method::Run});
  db.execute({"INSERT INTO t VALUES (1)", {}, Method::Run});

  // inside tells the test that the batch holds the lock; release lets the batch go on. A promise
  // can be set only once, so the hook may get past its thread check only once, which the single
  // statement in the batch provides for.
  std::promise<void> inside, release;
  auto released = release.get_future().share();
  const auto writerThread = std::make_shared<std::thread::id>();
  HostDatabaseTestAccess::setFault(db, [&, writerThread] {
    // Other threads pass straight through; otherwise the reads under test would stop here as well.
    if (std::this_thread::get_id() != *writerThread) return;
    inside.set_value();
    released.wait();
  });
  std::thread writer([&] {
    *writerThread = std::this_thread::get_id();
    db.executeBatch({{"INSERT INTO t VALUES (2)", {}, Method::Run}});
  });
  // Set the id before the writer reaches the hook: it waits for its first statement.
  inside.get_future().wait();

  // std::launch::async gives the read a thread of its own; a deferred call would not start until
  // get().
  auto read = std::async(std::launch::async, [&] {
    return db.execute({"SELECT sum(x) FROM t", {}, Method::All});
  });
  // A read that decides a write goes to the writer: it waits for the batch and sees it.
  auto readForWrite = std::async(std::launch::async, [&] {
    return db.readForWrite({"SELECT sum(x) FROM t", {}, Method::All});
  });
  // The 20 seconds are only a ceiling for a slow machine. The 100 milliseconds below work the
  // other way round: that read is expected to be still waiting when they end.
  const bool answered = read.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  const bool writerReadWaited =
      readForWrite.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout;
  // Release and join come before the first ASSERT, because a failing ASSERT leaves the function,
  // and destroying a thread that is still joinable ends the whole program.
  release.set_value();
  writer.join();
  ASSERT_TRUE(answered) << "the read queued behind the batch";
  // Only the committed row 1 is visible beside the batch; the read for a write below waited for
  // the commit and sums 1 + 2 = 3.
  EXPECT_EQ(read.get().at(0).at(0), Value(std::int64_t{1}));
  EXPECT_TRUE(writerReadWaited);
  EXPECT_EQ(readForWrite.get().at(0).at(0), Value(std::int64_t{3}));
  HostDatabaseTestAccess::setFault(db, nullptr);
  EXPECT_EQ(db.execute({"SELECT sum(x) FROM t", {}, Method::All}).at(0).at(0),
            Value(std::int64_t{3}));
  // A statement that writes is never taken for a read, whatever its first word.
  db.execute({"WITH n(v) AS (SELECT 4) INSERT INTO t SELECT v FROM n", {}, Method::Run});
  // The WITH statement inserted 4, so 3 + 4 = 7.
  EXPECT_EQ(db.execute({"SELECT sum(x) FROM t", {}, Method::All}).at(0).at(0),
            Value(std::int64_t{7}));
}

// Two long back-office reads hold both of the back office's connections: the till's reads
// still answer at once on the till's own, while another back-office read waits its turn.
TEST(Reads, TheTillsReadsNeverWaitForTheBackOfficesLongReads) {
  TempDatabase t;
  auto& db = *t.db;
  db.execute({"CREATE TABLE t (x INTEGER)", {}, Method::Run});
  testing::HeldReads slow({"'long scan'"});
  testing::holdReads(db, slow);
  const Stmt scan{"SELECT 'long scan', count(*) FROM t", {}, Method::All};
  auto first = std::async(std::launch::async, [&] { return db.execute(scan); });
  auto second = std::async(std::launch::async, [&] { return db.execute(scan); });
  ASSERT_TRUE(slow.waitUntilHeld(2));

  auto till = std::async(std::launch::async, [&] {
    TillReads lane;
    std::vector<Rows> answers;
    for (int i = 0; i < 3; ++i) answers.push_back(db.execute({"SELECT 42", {}, Method::All}));
    return answers;
  });
  auto another = std::async(std::launch::async, [&] {
    return db.execute({"SELECT 'report'", {}, Method::All});
  });
  const bool tillAnswered = till.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  // Ordering, not timing: the till's reads were answered while both long reads were held.
  const bool longReadsStillHeld =
      first.wait_for(std::chrono::seconds(0)) == std::future_status::timeout &&
      second.wait_for(std::chrono::seconds(0)) == std::future_status::timeout;
  const bool backOfficeWaited =
      another.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout;
  slow.release();
  ASSERT_TRUE(tillAnswered) << "the till's read waited for a back-office read";
  EXPECT_TRUE(longReadsStillHeld);
  EXPECT_TRUE(backOfficeWaited) << "a back-office read took the till's connection";
  EXPECT_EQ(till.get().at(2).at(0).at(0), Value(std::int64_t{42}));
  EXPECT_EQ(first.get().at(0).at(1), Value(std::int64_t{0}));
  EXPECT_EQ(second.get().size(), 1u);
  EXPECT_EQ(another.get().at(0).at(0), Value(std::string("report")));
  HostDatabaseTestAccess::setReadHook(db, nullptr);
}

// A read that nobody wants any more stops in the engine instead of running to its end, and
// the reader it ran on answers the next read as usual.
TEST(Reads, ACancelledReadStopsInTheEngine) {
  TempDatabase t;
  auto& db = *t.db;
  // The recursion has no end and count(*) gives no row before the end, so only an interruption
  // inside the engine can stop this statement.
  const Stmt endless{
      "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n) SELECT count(*) FROM n",
      {},
      Method::All};
  std::atomic<bool> cancelled{false};
  auto read = std::async(std::launch::async, [&] {
    return db.executeCancellable(endless, [&] { return cancelled.load(); });
  });
  // Still running after 100 milliseconds: the read neither failed nor finished by itself before it
  // was cancelled.
  EXPECT_EQ(read.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  cancelled = true;
  ASSERT_EQ(read.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_THROW(read.get(), DbError);
  EXPECT_EQ(
      db.executeCancellable({"SELECT 41 + 1", {}, Method::All}, [] { return false; }).at(0).at(0),
      Value(std::int64_t{42}));
  // An interrupted read is a DbError, thus an answer, and must not poison the database.
  EXPECT_FALSE(db.poisoned());
}

// Watchers hear of every row a statement or batch touched in their table, once per call, and
// of nothing after they let go of the watch.
TEST(Watches, RowChangesReachTheTablesWatchersUntilTheWatchIsDropped) {
  TempDatabase t;
  auto& db = *t.db;
  db.execute({"CREATE TABLE a (x TEXT UNIQUE)", {}, Method::Run});
  db.execute({"CREATE TABLE b (x TEXT)", {}, Method::Run});
  // One inner list per call of the watcher, so the outer size counts the calls.
  std::vector<std::vector<std::int64_t>> heard;
  auto watch =
      db.watchTable("a", [&](const std::vector<std::int64_t>& ids) { heard.push_back(ids); });
  ASSERT_NE(watch, nullptr);

  db.executeBatch({{"INSERT INTO a VALUES ('p'), ('q')", {}, Method::Run},
                   {"INSERT INTO b VALUES ('r')", {}, Method::Run},
                   {"UPDATE a SET x = 'pp' WHERE x = 'p'", {}, Method::Run}});
  // The inserts touch rows 1 and 2 and the update touches row 1 again, yet the batch gives one
  // call with each id once. The row in b is not reported.
  EXPECT_EQ(heard, (std::vector<std::vector<std::int64_t>>{{1, 2}}));
  // A batch rolled back is heard too: the watcher re-reads and finds nothing changed.
  EXPECT_THROW(db.executeBatch({{"INSERT INTO a VALUES ('s')", {}, Method::Run},
                                {"INSERT INTO a VALUES ('q')", {}, Method::Run}}),
               DbError);
  EXPECT_EQ(heard.size(), 2u);
  db.execute({"SELECT * FROM a", {}, Method::All});
  db.execute({"INSERT INTO b VALUES ('t')", {}, Method::Run});
  EXPECT_EQ(heard.size(), 2u);
  // The leading spaces and lower case check that a vacuum is recognised however it is written.
  db.execute({"  vacuum", {}, Method::Run});
  EXPECT_EQ(heard.back(), std::vector<std::int64_t>{});  // renumbered: anything may differ

  watch.reset();
  db.execute({"INSERT INTO a VALUES ('u')", {}, Method::Run});
  // Two batches and the vacuum make three calls; the insert after the reset adds none.
  EXPECT_EQ(heard.size(), 3u);
}

}  // namespace
}  // namespace quorvel
