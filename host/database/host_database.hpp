// HostDatabase: the one open connection of the program behind one lock, with the key kept in
// memory. Runs statements and atomic batches, exports backups, and poisons itself on a fault.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "host/database/open_database.hpp"
#include "host/database/startup_notice.hpp"
#include "host/database/statement_runner.hpp"
#include "store/statement.hpp"

namespace quorvel {

class HostDatabase : public StatementDriver {
 public:
  HostDatabase(std::filesystem::path dataDir, OpenedDatabase opened);
  ~HostDatabase() override;

  // Throws DbError with the engine's text (or the poisoned-lock text).
  Rows execute(const Stmt& stmt) override;
  // BEGIN IMMEDIATE ... COMMIT; the first failure rolls everything back and is rethrown.
  std::vector<Rows> executeBatch(const std::vector<Stmt>& stmts) override;

  // Exports the whole database, keyed with the same key, to target (under the lock).
  void exportTo(const std::filesystem::path& target);
  // Opens a copy made by exportTo with our key and checks it (quick_check); throws DbError
  // "backup copy failed its check: ..." when it does not open or is not sound.
  void verifyCopy(const std::filesystem::path& copy) const;
  // PRAGMA quick_check of the live database under the lock: "ok", or what it found (a page
  // that cannot even be read answers the engine's error text).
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

  std::filesystem::path dataDir_;
  Key key_;
  Connection connection_;
  std::unique_ptr<StatementRunner> runner_;
  std::mutex mutex_;
  std::atomic<bool> poisoned_{false};
  mutable std::mutex noticesMutex_;
  std::vector<StartupNotice> notices_;

 protected:
  // Test seam: lets a test inject a fault while the lock is held.
  std::function<void()> faultHook_;
  friend struct HostDatabaseTestAccess;
};

inline constexpr const char* kPoisonedLock = "poisoned lock: another task failed inside";

}  // namespace quorvel
