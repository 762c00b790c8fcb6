// Reads through the VFS file of a connection: its size and positioned reads.
#include "host/database/engine_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "host/database/connection.hpp"
#include "host/database/db_error.hpp"

namespace quorvel {

// Borrows the engine's own file object from an open connection and calls its method table
// directly, so reads bypass the pager and return the stored bytes. The copy and the head read both
// go through this wrapper. It owns nothing and closes nothing, so the connection must outlive it.
// Engine result codes become DbError here, which only the head read turns into a plain false.
EngineFile::EngineFile(sqlite3* connection) {
  if (sqlite3_file_control(connection, "main", SQLITE_FCNTL_FILE_POINTER, &file_) != SQLITE_OK ||
      file_ == nullptr || file_->pMethods == nullptr) {
    throw DbError("the database file is not open");
  }
}

std::int64_t EngineFile::size() const {
  sqlite3_int64 bytes = 0;
  if (int rc = file_->pMethods->xFileSize(file_, &bytes); rc != SQLITE_OK) {
    throw DbError(std::string("cannot read the database file's size: ") + sqlite3_errstr(rc));
  }
  return bytes;
}

// A short read is an answer, not an error: each caller decides whether a file ending early
// matters.
bool EngineFile::read(std::int64_t offset, void* buffer, int n) const {
  const int rc = file_->pMethods->xRead(file_, buffer, n, offset);
  if (rc == SQLITE_OK) return true;
  if (rc == SQLITE_IOERR_SHORT_READ) return false;
  throw DbError(std::string("cannot read the database file: ") + sqlite3_errstr(rc));
}

void copyEngineFile(const EngineFile& from, const std::filesystem::path& target) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw DbError(std::error_code(errno, std::generic_category()).message());
  struct Close {
    int fd;
    ~Close() {
      if (fd >= 0) ::close(fd);
    }
  } owner{fd};
  // Reads errno when called, so it must directly follow the failing call.
  auto failed = [] { return DbError(std::error_code(errno, std::generic_category()).message()); };
  // Large slices: the copy runs at the disk's pace, and the slice stays out of the stack.
  constexpr int kSlice = 4 << 20;
  std::vector<unsigned char> slice(kSlice);
  const std::int64_t size = from.size();
  for (std::int64_t offset = 0; offset < size; offset += kSlice) {
    // The last slice is cut to what remains: a 10 MiB file goes as 4, 4 and 2 MiB.
    const int n = static_cast<int>(std::min<std::int64_t>(kSlice, size - offset));
    if (!from.read(offset, slice.data(), n)) throw DbError("the database file ended early");
    // write may accept fewer bytes than asked, so the loop resumes at done.
    for (int done = 0; done < n;) {
      const ssize_t wrote = ::write(fd, slice.data() + done, static_cast<std::size_t>(n - done));
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) throw failed();
      done += static_cast<int>(wrote);
    }
  }
  if (::fsync(fd) != 0) throw failed();
  // Disarms the guard first, so the descriptor is closed once and close's own error can still be
  // reported.
  owner.fd = -1;
  if (::close(fd) != 0) throw failed();
}

bool readFileHead(const std::filesystem::path& path, void* buffer, int n) {
  // Zeroed up front, so the buffer is defined even when opening fails.
  std::memset(buffer, 0, static_cast<std::size_t>(n));
  try {
    // Opening reads nothing; no key is given, so the bytes are the file's own.
    Connection connection(path, Connection::Mode::ReadOnly);
    return EngineFile(connection.handle()).read(0, buffer, n);
  } catch (const DbError&) {
    return false;
  }
}

}  // namespace quorvel
