// Files that reach the disk before anyone relies on them: data flushed before a rename, and the
// folder flushed after it, so a power cut leaves the old file or the whole new one, never a
// renamed empty or torn one. Failures throw std::system_error.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace quorvel {

// Flushes a file's data and size to the disk (fsync). Never for a file an engine connection of
// this process has open: closing our descriptor would release the engine's locks on it.
void syncFile(const std::filesystem::path& file);
// Flushes a folder, so the names created, renamed or removed in it survive a power cut.
void syncDirectory(const std::filesystem::path& folder);
// rename(2), then flushes the folders of both names.
void renameDurably(const std::filesystem::path& from, const std::filesystem::path& to);
// Writes data to target + ".tmp" (mode 0600), flushes it and renames it over target.
void writeFileDurably(const std::filesystem::path& target, std::span<const std::uint8_t> data);

}  // namespace quorvel
