// The hosted engine: PostgreSQL through libpq, a fixed pool of connections to one database
// named by a connection URI (postgresql://user@host/db, or a Unix socket folder as host).
#pragma once

#include <memory>
#include <string>

#include "cloud/connection_pool.hpp"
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
  // The transaction's own id (assigned on first use, unique for the cluster's life), and the
  // lowest id of a transaction still running when this transaction's snapshot was taken.
  std::string_view transactionNumberQuery() const override {
    return "SELECT pg_current_xact_id()::text::bigint";
  }
  std::string_view endedBelowQuery() const override {
    return "SELECT pg_snapshot_xmin(pg_current_snapshot())::text::bigint";
  }
  bool looksUpKeyListsOneByOne() const override { return true; }
  std::string_view name() const override { return "postgresql"; }

  struct Connection;

 private:
  friend class PostgresTransaction;
  std::unique_ptr<ConnectionPool<Connection>> pool_;
};

// The statement with its '?' placeholders numbered as PostgreSQL wants them ($1, $2, ...).
// The cloud's statements hold no '?' inside literals.
std::string numberedPlaceholders(std::string_view sql);

}  // namespace quorvel::cloud
