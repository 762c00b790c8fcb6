// Test support: a PostgreSQL cluster of our own in a temporary folder, reached only through a
// Unix socket in that folder, started at first use and stopped when the program ends. As root
// (CI), the server runs as the unprivileged user "nobody", which owns the folder.
#pragma once

#include <sys/types.h>
#include <filesystem>
#include <string>

namespace quorvel::cloud::testing {

enum class Durability {
  // No flushes to disk: tests.
  Fast,
  // Commits wait for the disk as on a real server: benchmarks.
  Durable,
};

class PrivatePostgres {
 public:
  // initdb, then the server; throws std::runtime_error with the server's log when either fails.
  explicit PrivatePostgres(Durability durability = Durability::Fast);
  ~PrivatePostgres();
  PrivatePostgres(const PrivatePostgres&) = delete;
  PrivatePostgres& operator=(const PrivatePostgres&) = delete;

  // A new empty database of the cluster, as a libpq connection URI.
  std::string freshDatabase();

 private:
  std::string uri(const std::string& database) const;
  void stop();

  std::filesystem::path dir_;
  pid_t server_ = -1;
  int databases_ = 0;
};

// The one cluster of this test program (Durability::Fast).
PrivatePostgres& sharedPostgres();

}  // namespace quorvel::cloud::testing
