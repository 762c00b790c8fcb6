// The hosted engine: PostgreSQL through libpq, a fixed pool of connections to one database
// named by a connection URI (postgresql://user@host/db, or a Unix socket folder as host).
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cloud/sql_engine.hpp"

namespace quorvel::cloud {

class PostgresEngine : public SqlEngine {
 public:
  // Opens `connections` connections at once; throws StorageError when one cannot be made.
  explicit PostgresEngine(const std::string& uri, std::size_t connections = 16);
  ~PostgresEngine() override;

  std::unique_ptr<SqlTransaction> begin(Access access) override;
  std::string_view lockRowsClause() const override { return " FOR UPDATE"; }
  std::string_view schemaLockStatement() const override {
    return "SELECT pg_advisory_xact_lock(7346223)";
  }
  std::string_view name() const override { return "postgresql"; }

  struct Connection;

 private:
  friend class PostgresTransaction;
  Connection* acquire();
  void release(Connection* connection);

  std::string uri_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::vector<Connection*> idle_;
  std::mutex mutex_;
  std::condition_variable freed_;
};

// The statement with its '?' placeholders numbered as PostgreSQL wants them ($1, $2, ...).
// The cloud's statements hold no '?' inside literals.
std::string numberedPlaceholders(std::string_view sql);

}  // namespace quorvel::cloud
