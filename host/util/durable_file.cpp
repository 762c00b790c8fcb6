// fsync of files and folders around writes and renames.
#include "host/util/durable_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace quorvel {
namespace {

[[noreturn]] void fail(const std::string& what, const fs::path& path) {
  throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// Opens, runs body on the descriptor and closes it, failing on any step (a close can report a
// write the kernel could not make).
template <typename Body>
void withDescriptor(const fs::path& path, int flags, mode_t mode, const char* what, Body body) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  if (fd < 0) fail(std::string("cannot open") + what, path);
  bool ok = body(fd);
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    errno = error;
    fail(std::string("cannot write") + what, path);
  }
}

bool syncDescriptor(int fd) {
  return ::fsync(fd) == 0;
}

}  // namespace

void syncFile(const fs::path& file) {
  withDescriptor(file, O_RDONLY, 0, "", syncDescriptor);
}

void syncDirectory(const fs::path& folder) {
  withDescriptor(folder.empty() ? fs::path(".") : folder, O_RDONLY | O_DIRECTORY, 0, " folder",
                 syncDescriptor);
}

void renameDurably(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) fail("cannot rename " + from.string() + " to", to);
  syncDirectory(to.parent_path());
  if (from.parent_path() != to.parent_path()) syncDirectory(from.parent_path());
}

void writeFileDurably(const fs::path& target, std::span<const std::uint8_t> data) {
  fs::path tmp = target;
  tmp += ".tmp";
  withDescriptor(tmp, O_WRONLY | O_CREAT | O_TRUNC, 0600, "", [&](int fd) {
    // A leftover temporary file keeps its mode through O_TRUNC.
    if (::fchmod(fd, 0600) != 0) return false;
    std::size_t done = 0;
    while (done < data.size()) {
      const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return syncDescriptor(fd);
  });
  renameDurably(tmp, target);
}

}  // namespace quorvel
