// Test support: a temporary data directory holding a freshly opened encrypted database,
// so store and service tests run on the same driver as the program.
#pragma once

#include <filesystem>
#include <memory>

#include "host/database/host_database.hpp"

namespace quorvel::testing {

// A unique empty directory removed (with its contents) on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A key protector scoped to a fixed fake machine, so tests never depend on /etc/machine-id.
KeyProtector testProtector();

// Another connection to the database of a data directory made by TempDatabase (another
// process's, or a second one of this process), with the program's connection settings.
std::unique_ptr<HostDatabase> openTestDatabase(const std::filesystem::path& dataDir);

// A temporary directory with an open HostDatabase (with the program's connection settings).
struct TempDatabase {
  TempDir dir;
  std::unique_ptr<HostDatabase> db;
  TempDatabase();
};

}  // namespace quorvel::testing
