// The bounds a spreadsheet file a user picked is read within, whatever it claims: a file is
// hostile until read, and a small archive can unpack to gigabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace quorvel {

struct ReadLimits {
  // Bytes of all entries read, once uncompressed (declared and actually inflated alike).
  std::uint64_t maxUnpackedBytes = 256u << 20;
  // Entries in the archive: a workbook has a few dozen.
  std::uint64_t maxEntries = 10000;
  // Cells placed in all sheets, the empty ones filling gaps included.
  std::size_t maxCells = 5'000'000;
  // Bytes of text placed in cells (a shared string repeated in a million cells counts each time).
  std::uint64_t maxCellTextBytes = 256u << 20;
};

// Not a readable archive or document (truncated, corrupt, wrong checksum, unsupported
// compression, not well-formed XML, a document type declaration).
class UnreadableFile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Beyond one of the ReadLimits; its text says which, for the user.
class FileTooLarge : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quorvel
