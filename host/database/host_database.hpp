// HostDatabase: the one open connection of the program behind one lock, with the key kept in
// memory. Runs statements and atomic batches, exports backups, and poisons itself on a fault.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "host/database/open_database.hpp"
#include "host/database/startup_notice.hpp"
#include "host/database/statement_runner.hpp"
#include "store/cancellable_reads.hpp"
#include "store/read_lane.hpp"
#include "store/statement.hpp"

namespace quorvel {

class HostDatabase : public StatementDriver, public CancellableReads {
 public:
  HostDatabase(std::filesystem::path dataDir, OpenedDatabase opened);
  ~HostDatabase() override;

  // Throws DbError with the engine's text (or the poisoned-lock text). A SELECT runs on one of
  // the read connections beside the writer (WAL lets them read the last commit while a batch
  // or a backup runs), so a scan never queues behind a long report; anything else runs on
  // the writer under the lock. One reader is the till's (currentReadLane): back-office reads
  // never hold it, so a sale's reads find it free however many long reads run.
  Rows execute(const Stmt& stmt) override;
  // A read beside the writer that the engine interrupts (DbError "interrupted") once
  // cancelled() answers true; asked every few thousand steps of the engine.
  Rows executeCancellable(const Stmt& stmt, const Cancelled& cancelled) override;
  // BEGIN IMMEDIATE ... COMMIT; the first failure rolls everything back and is rethrown.
  std::vector<Rows> executeBatch(const std::vector<Stmt>& stmts) override;
  // Any statement on the writer under the lock, reads included.
  Rows readForWrite(const Stmt& stmt) override;
  // Row changes of the main database, seen by the engine's update hook while a statement or
  // batch runs and handed to the table's watchers when it ends (still under the lock, so a
  // watcher never misses a change that a later read could see).
  std::shared_ptr<void> watchTable(std::string table, RowsChanged onChange) override;

  // Exports the whole database, keyed with the same key, to target (under the lock).
  void exportTo(const std::filesystem::path& target);
  // Copies the encrypted file as it stands at one commit, holding the lock only to pin it:
  // under the lock a TRUNCATE checkpoint moves every commit into the file and a read
  // transaction on a connection of the copy's own then keeps checkpoints from writing into
  // the file; the bytes are copied after the lock is released, while statements and batches
  // go on (into the write-ahead log). Answers false, having copied nothing, when the
  // checkpoint could not empty the log (a reader held on); the caller exports instead.
  bool copyFileTo(const std::filesystem::path& target);
  // Opens a copy made by exportTo with our key and checks it (quick_check); throws DbError
  // "backup copy failed its check: ..." when it does not open or is not sound.
  void verifyCopy(const std::filesystem::path& copy) const;
  // PRAGMA quick_check of the live database on a connection of its own (no lock held, so it
  // may run while the shop works): "ok", or what it found (a page that cannot even be read
  // answers the engine's error text).
  std::string quickCheck();

  // What start-up found that the user must be told (kept for the run).
  std::vector<StartupNotice> notices() const;
  void addNotice(StartupNotice notice);

  // The 64 lowercase hex digits of the key; takes no lock.
  std::string recoveryKey() const;

  const std::filesystem::path& dataDir() const { return dataDir_; }
  bool poisoned() const { return poisoned_.load(); }

 private:
  // Runs body under the lock. A DbError is an answer; anything else is a fault that poisons
  // the lock so no later command runs on a connection left in an unknown state.
  template <typename F>
  auto locked(F&& body) -> decltype(body());

  struct Watchers;
  // A read-only connection of its own with its own statement cache, opened on first use.
  struct Reader {
    bool busy = false;         // a read runs on it (guarded by readersMutex_)
    bool unavailable = false;  // would not open: reads go to the writer (guarded too)
    Connection connection;
    std::unique_ptr<StatementRunner> runner;
  };
  // The till's reader first, then two for the back office, so that two long reads run at
  // once beside the till's.
  static constexpr std::size_t kTillReader = 0;
  static constexpr std::size_t kReaders = 3;
  static bool looksLikeRead(std::string_view sql);
  // A free reader the lane may use, waiting until one is: the till's reads take the till's
  // reader or any other free one, the back office's only theirs. Null when none of them
  // could open.
  Reader* takeReader(ReadLane lane);
  void releaseReader(Reader& reader, bool unavailable);
  // The live database file, keyed, on a new connection.
  Connection openBeside() const;
  // Runs a read on a free reader (waiting for one in turn when all are busy); nothing when
  // no reader is there or the statement turns out to write.
  std::optional<Rows> readBeside(const Stmt& stmt, const Cancelled* cancelled = nullptr);
  static void onRowChange(void* self, int op, const char* database, const char* table,
                          sqlite3_int64 rowid);
  // Hands the changes collected since the last call to their watchers.
  void dispatchChanges();
  static bool rewritesRowids(std::string_view sql);
  // An empty list of row ids: anything may have changed.
  void dispatchEverythingChanged();

  std::filesystem::path dataDir_;
  std::shared_ptr<Watchers> watchers_;
  Key key_;
  Connection connection_;
  std::unique_ptr<StatementRunner> runner_;
  std::mutex mutex_;
  std::atomic<bool> poisoned_{false};
  std::array<Reader, kReaders> readers_;
  std::mutex readersMutex_;
  std::condition_variable readerFreed_;
  mutable std::mutex noticesMutex_;
  std::vector<StartupNotice> notices_;

 protected:
  // Test seam: lets a test inject a fault while the lock is held.
  std::function<void()> faultHook_;
  // Test seam: runs as a read beside the writer starts, holding its reader (a test stands a
  // long read in for it there).
  std::function<void(const Stmt&)> readHook_;
  friend struct HostDatabaseTestAccess;
};

inline constexpr const char* kPoisonedLock = "poisoned lock: another task failed inside";

}  // namespace quorvel
