// The embedded engine: one SQLite database file in the service's data folder (WAL journal),
// with read connections beside a writer that one mutex keeps to one transaction at a time.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "cloud/connection_pool.hpp"
#include "cloud/sql_engine.hpp"

namespace quorvel::cloud {

class SqliteEngine : public SqlEngine {
 public:
  // Opens (or creates) dataDir/cloud.sqlite; dataDir is created when missing.
  // readers: connections for Read transactions, which run beside the one writer.
  explicit SqliteEngine(const std::filesystem::path& dataDir, std::size_t readers = 8);
  ~SqliteEngine() override;

  std::unique_ptr<SqlTransaction> begin(Access access) override;
  std::string_view lockRowsClause() const override { return ""; }
  std::string_view name() const override { return "sqlite"; }

  struct Connection;

 private:
  friend class SqliteTransaction;

  std::unique_ptr<Connection> writer_;
  std::mutex writerMutex_;
  std::unique_ptr<ConnectionPool<Connection>> readers_;
};

}  // namespace quorvel::cloud
