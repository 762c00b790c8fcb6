// The bytes of a database file read through the engine's own handle of it, never a descriptor
// of ours: on Linux, closing any descriptor of a file releases every POSIX lock the process holds
// on it, which would let another SQLite client believe it is the last user and delete our log.
#pragma once

#include <sqlcipher/sqlite3.h>

#include <cstdint>
#include <filesystem>

namespace quorvel {

// The main file of an open connection, as the engine's VFS holds it (encrypted pages as stored;
// the cipher sits above this layer). Valid while the connection stays open.
class EngineFile {
 public:
  explicit EngineFile(sqlite3* connection);

  std::int64_t size() const;
  // Reads n bytes at offset into buffer; false when the file ends first (the rest is zeroed).
  // Throws DbError on a read error.
  bool read(std::int64_t offset, void* buffer, int n) const;

 private:
  sqlite3_file* file_ = nullptr;
};

// Copies the whole file to target (created or truncated, mode 0600) and flushes the copy to the
// disk. Throws DbError with the file system's or the engine's text.
void copyEngineFile(const EngineFile& from, const std::filesystem::path& target);

// The first n bytes of a file read through a read-only engine connection of its own, so that a
// file our connections hold open keeps its locks; false when the file is missing, unreadable or
// shorter than n.
bool readFileHead(const std::filesystem::path& path, void* buffer, int n);

}  // namespace quorvel
