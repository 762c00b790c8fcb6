// The program's database connection: locking, poisoning, statements, batches and exports.
#include "host/database/host_database.hpp"

#include "host/database/db_error.hpp"

namespace quorvel {

HostDatabase::HostDatabase(std::filesystem::path dataDir, OpenedDatabase opened)
    : dataDir_(std::move(dataDir)),
      key_(std::move(opened.key)),
      connection_(std::move(opened.connection)),
      runner_(std::make_unique<StatementRunner>(connection_.handle())) {}

HostDatabase::~HostDatabase() {
  runner_.reset();  // finalize cached statements before the connection closes
}

template <typename F>
auto HostDatabase::locked(F&& body) -> decltype(body()) {
  std::lock_guard lock(mutex_);
  if (poisoned_) throw DbError(kPoisonedLock);
  try {
    if (faultHook_) faultHook_();
    return body();
  } catch (const DbError&) {
    throw;
  } catch (...) {
    poisoned_ = true;
    throw;
  }
}

Rows HostDatabase::execute(const Stmt& stmt) {
  return locked([&] { return runner_->run(stmt); });
}

std::vector<Rows> HostDatabase::executeBatch(const std::vector<Stmt>& stmts) {
  return locked([&] {
    runner_->control("BEGIN IMMEDIATE");
    std::vector<Rows> results;
    try {
      results.reserve(stmts.size());
      for (const auto& stmt : stmts) results.push_back(runner_->run(stmt));
      runner_->control("COMMIT");
    } catch (...) {
      // A failed COMMIT may already have ended the transaction; only roll back an open one.
      if (!sqlite3_get_autocommit(connection_.handle())) {
        sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
      }
      throw;
    }
    return results;
  });
}

void HostDatabase::exportTo(const std::filesystem::path& target) {
  locked([&] {
    try {
      connection_.exec("ATTACH DATABASE " + sqlQuote(target.string()) + " AS backup_db KEY " +
                       rawKeyLiteral(key_) +
                       "; SELECT sqlcipher_export('backup_db'); DETACH DATABASE backup_db;");
    } catch (const DbError&) {
      // Leave no half-attached copy behind, or every later backup would fail too.
      sqlite3_exec(connection_.handle(), "DETACH DATABASE backup_db", nullptr, nullptr, nullptr);
      throw;
    }
  });
}

void HostDatabase::verifyCopy(const std::filesystem::path& copy) const {
  std::string problem;
  try {
    Connection db(copy);
    keyConnection(db, key_);
    problem = db.queryText("PRAGMA quick_check");
  } catch (const DbError& e) {
    problem = e.what();
  }
  if (problem != "ok") throw DbError("backup copy failed its check: " + problem);
}

std::string HostDatabase::quickCheck() {
  std::string found = locked([&]() -> std::string {
    try {
      return connection_.queryText("PRAGMA quick_check");
    } catch (const DbError& e) {
      return e.what();
    }
  });
  // A badly damaged file lists every page it could not read; the first says enough.
  if (auto newline = found.find('\n'); newline != std::string::npos) {
    found = found.substr(0, newline) + " (and more)";
  }
  return found;
}

std::vector<StartupNotice> HostDatabase::notices() const {
  std::lock_guard lock(noticesMutex_);
  return notices_;
}

void HostDatabase::addNotice(StartupNotice notice) {
  std::lock_guard lock(noticesMutex_);
  notices_.push_back(std::move(notice));
}

std::string HostDatabase::recoveryKey() const {
  return toHex(key_);
}

}  // namespace quorvel
