// Unpacking a release archive: a gzip-compressed tar in the ustar format holding only folders
// and regular files under relative paths. Anything else (a link, a device, a path with "..",
// an absolute path, extended headers) refuses the whole archive before its first file lands.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace quorvel {

class ArchiveRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Unpacks into destination, which must not exist yet; executable files keep their execute
// bit. Throws ArchiveRefused (nothing written, destination absent) for an archive that is
// malformed, truncated or writes outside its folder.
void unpackReleaseArchive(std::string_view gzipTar, const std::filesystem::path& destination);

}  // namespace quorvel
