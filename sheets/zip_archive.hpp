// Zip containers in memory through libzip: the reader streams an entry's bytes within the
// read limits (CRC checked at its end); the writer packs named parts with DEFLATE level 6.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/read_limits.hpp"

struct zip;

namespace quorvel {

class ZipReader {
 public:
  // Opens the bytes (kept by the caller for the reader's life). UnreadableFile when they are no
  // consistent zip archive, hold an entry stored other than plain or DEFLATE, or an encrypted
  // one, or more entries than the limit; FileTooLarge when the declared sizes add up to more
  // than the limit.
  ZipReader(std::string_view bytes, const ReadLimits& limits);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  bool has(std::string_view name) const;
  // Hands the entry's bytes to sink in pieces, in order. Every byte read counts against the
  // unpacked limit of the whole archive (FileTooLarge beyond it); a wrong checksum or a
  // broken stream is UnreadableFile. An entry that is not there reads as nothing.
  void read(std::string_view name, const std::function<void(std::string_view)>& sink);

 private:
  struct zip* archive_ = nullptr;
  ReadLimits limits_;
  std::uint64_t unpacked_ = 0;
};

struct ZipEntry {
  std::string name;
  std::string data;
};

// The archive of the entries in their order, each compressed with DEFLATE at level 6 and
// dated 1980-01-01 (the same parts always give the same bytes).
std::string writeZip(const std::vector<ZipEntry>& entries);

}  // namespace quorvel
