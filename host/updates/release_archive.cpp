/*
 * Turns the bytes of a gzip-compressed tar into a folder on disk. The whole archive is inflated in
 * memory, its headers are checked and listed as entries, and then the list is written out. The
 * entries' contents are views into the inflated tar, so that string has to outlive the list. If
 * writing fails partway, the destination folder is removed and the exception goes on to the
 * caller.
 */
#include "host/updates/release_archive.hpp"

#include <zlib.h>
#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBlock = 512;
// A release is a few hundred MiB at most once unpacked; a bigger one is refused.
constexpr std::size_t kMaxUnpacked = std::size_t{1} << 30;

std::string gunzip(std::string_view compressed) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib expect a gzip header and check the gzip trailer.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw std::runtime_error("zlib init failed");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  std::string out;
  int status = Z_OK;
  while (status == Z_OK) {
    // Tested before the buffer grows by another 1 MiB, so memory stays bounded even when a small
    // input inflates enormously.
    if (out.size() >= kMaxUnpacked) {
      inflateEnd(&stream);
      throw ArchiveRefused("the release archive is too large");
    }
    const std::size_t used = out.size();
    out.resize(used + (1 << 20));
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
    stream.avail_out = 1 << 20;
    status = inflate(&stream, Z_NO_FLUSH);
    out.resize(used + (1 << 20) - stream.avail_out);
    if (status == Z_BUF_ERROR && stream.avail_in == 0) break;
  }
  inflateEnd(&stream);
  // Input that runs out early ends the loop with Z_BUF_ERROR and damaged data with another error;
  // neither reaches Z_STREAM_END.
  if (status != Z_STREAM_END) throw ArchiveRefused("the release archive is damaged or truncated");
  return out;
}

std::string field(const char* block, std::size_t offset, std::size_t size) {
  std::string value(block + offset, size);
  value.resize(value.find('\0') == std::string::npos ? size : value.find('\0'));
  return value;
}

// Leading blanks and NULs are skipped and the first one after a digit ends the number: "0000644"
// plus a NUL gives 420, a blank field 0. The widest field read here has 12 digits (36 bits), so
// the value cannot overflow.
std::uint64_t octal(const char* block, std::size_t offset, std::size_t size) {
  std::uint64_t value = 0;
  bool digits = false;
  for (std::size_t i = offset; i < offset + size; ++i) {
    const char c = block[i];
    if (c == '\0' || c == ' ') {
      if (digits) break;
      continue;
    }
    if (c < '0' || c > '7') throw ArchiveRefused("the release archive has a malformed header");
    value = value * 8 + static_cast<std::uint64_t>(c - '0');
    digits = true;
  }
  return value;
}

bool checksumHolds(const char* block) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < kBlock; ++i) {
    // The checksum's own eight bytes count as spaces; the rest count as unsigned, since a signed
    // char would subtract for bytes from 0x80 up.
    sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(block[i]);
  }
  return sum == octal(block, 148, 8);
}

// The entry's path inside the folder; refuses absolute paths and any ".." part.
fs::path safeRelativePath(const std::string& name) {
  if (name.empty() || name.front() == '/') {
    throw ArchiveRefused("the release archive has an absolute path: " + name);
  }
  fs::path path;
  // "./bin//app" becomes "bin/app", and the empty last part of "bin/" is dropped.
  for (const fs::path& part : fs::path(name)) {
    if (part == "..") throw ArchiveRefused("the release archive leaves its folder: " + name);
    if (part == "." || part.empty()) continue;
    path /= part;
  }
  if (path.empty()) throw ArchiveRefused("the release archive has an empty path");
  return path;
}

struct Entry {
  fs::path path;
  bool directory = false;
  bool executable = false;
  std::string_view content;
};

// Every entry, checked, before anything is written.
std::vector<Entry> readEntries(std::string_view tar) {
  std::vector<Entry> entries;
  std::size_t at = 0;
  while (true) {
    if (at + kBlock > tar.size()) throw ArchiveRefused("the release archive is truncated");
    const char* block = tar.data() + at;
    // An all-zero block ends the archive. This has to come before the checksum test, which such a
    // block fails (256 against 0).
    if (std::all_of(block, block + kBlock, [](char c) { return c == '\0'; })) return entries;
    if (!checksumHolds(block) || field(block, 257, 5) != "ustar") {
      throw ArchiveRefused("the release archive has a malformed header");
    }
    const std::string prefix = field(block, 345, 155);
    const std::string name = (prefix.empty() ? "" : prefix + "/") + field(block, 0, 100);
    const char type = block[156];
    const std::uint64_t size = octal(block, 124, 12);
    const std::uint64_t mode = octal(block, 100, 8);
    at += kBlock;
    if (type != '0' && type != '\0' && type != '5') {
      throw ArchiveRefused("the release archive holds a link or a special file: " + name);
    }
    Entry entry{safeRelativePath(name), type == '5', (mode & 0111) != 0, {}};
    if (!entry.directory) {
      // The check at the top of the loop keeps at within tar.size(), so the subtraction cannot
      // wrap.
      if (size > tar.size() - at) throw ArchiveRefused("the release archive is truncated");
      entry.content = tar.substr(at, size);
      // Contents are padded to whole blocks: 700 bytes move at by 1024.
      at += (size + kBlock - 1) / kBlock * kBlock;
    }
    entries.push_back(entry);
  }
}

// On the disk before the folder is renamed into place, so a power cut never leaves a version
// folder with half a program in it.
void writeDurably(const fs::path& target, std::string_view content) {
  // O_EXCL fails on a path that exists, even as a link; mode 0600 holds until writeEntries sets
  // the final permissions.
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot write " + target.string());
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      throw std::runtime_error("cannot write " + target.string());
    }
    done += static_cast<std::size_t>(n);
  }
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!synced) throw std::runtime_error("cannot write " + target.string());
}

void writeEntries(const std::vector<Entry>& entries, const fs::path& root) {
  for (const Entry& entry : entries) {
    const fs::path target = root / entry.path;
    if (entry.directory) {
      fs::create_directories(target);
      continue;
    }
    // A file may come before its folder's entry, or without one.
    fs::create_directories(target.parent_path());
    if (fs::exists(fs::symlink_status(target))) {
      throw ArchiveRefused("the release archive holds a path twice: " + entry.path.string());
    }
    writeDurably(target, entry.content);
    using P = fs::perms;
    // Set explicitly because the umask does not affect this call: 0755 for executables, 0644 for
    // the rest.
    fs::permissions(
        target, entry.executable
                    ? P::owner_all | P::group_read | P::group_exec | P::others_read | P::others_exec
                    : P::owner_read | P::owner_write | P::group_read | P::others_read);
  }
}

}  // namespace

void unpackReleaseArchive(std::string_view gzipTar, const fs::path& destination) {
  if (fs::exists(fs::symlink_status(destination))) {
    throw std::invalid_argument("the unpack folder exists already: " + destination.string());
  }
  const std::string tar = gunzip(gzipTar);
  // Refusals for the archive's format and paths happen here, before the destination is created.
  const std::vector<Entry> entries = readEntries(tar);
  fs::create_directories(destination);
  try {
    writeEntries(entries, destination);
  } catch (...) {
    // A failed clean-up must not replace the exception that caused it.
    std::error_code ignored;
    fs::remove_all(destination, ignored);
    throw;
  }
}

}  // namespace quorvel
