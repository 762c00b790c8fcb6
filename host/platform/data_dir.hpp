// Per-user folders: the data directory (XDG data home joined with the application id) and the
// user's Documents folder (xdg-user-dir DOCUMENTS).
#pragma once

#include <filesystem>
#include <string>

namespace quorvel {

// $XDG_DATA_HOME (default ~/.local/share) joined with appId; throws when HOME is unknown.
std::filesystem::path defaultDataDir(const std::string& appId);

// Creates dir and its backups folder (with missing parents), owner-only; throws with the cause.
void prepareDataDir(const std::filesystem::path& dir);

// The user's Documents folder: the one xdg-user-dir DOCUMENTS names when it exists, else
// ~/Documents when it exists, else the home folder.
std::filesystem::path documentsDir();

}  // namespace quorvel
