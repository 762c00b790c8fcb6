// The embedded engine: one SQLite database file in the service's data folder (WAL journal),
// with read connections beside a writer that one mutex keeps to one transaction at a time.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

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
  Connection* acquireReader();
  void releaseReader(Connection* connection);

  std::unique_ptr<Connection> writer_;
  std::mutex writerMutex_;
  std::vector<std::unique_ptr<Connection>> readers_;
  std::vector<Connection*> idleReaders_;
  std::mutex readersMutex_;
  std::condition_variable readerFreed_;
};

}  // namespace quorvel::cloud
