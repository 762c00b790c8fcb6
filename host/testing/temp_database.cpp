// Temporary directories and databases for tests.
#include "host/testing/temp_database.hpp"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace quorvel::testing {

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "quorvel-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // Passing an error_code keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

KeyProtector testProtector() {
  return KeyProtector("test-machine", "1000", "test-entropy");
}

std::unique_ptr<HostDatabase> openTestDatabase(const fs::path& dataDir) {
  auto opened = openDatabase(dataDir, 1700000000, testProtector());
  // Applied before the connection is moved into the HostDatabase.
  applyConnectionSettings(opened.connection);
  return std::make_unique<HostDatabase>(dataDir, std::move(opened));
}

TempDatabase::TempDatabase() {
  // The directory comes before the database in TempDatabase, so members are destroyed in reverse
  // and the database closes before its files are removed.
  fs::create_directories(dir.path() / kBackupsDir);
  db = openTestDatabase(dir.path());
}

}  // namespace quorvel::testing
