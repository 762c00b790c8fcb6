/*
 * Finds the installation a program file belongs to and changes which version it starts. The state
 * is kept in the folder tree itself: the links current and previous name versions by the last part
 * of their target, and each call reads them anew. A switch replaces links by renaming a prepared
 * one over the old, flushes the folders in between, and deletes unused versions last. An unpacked
 * version must therefore be in its folder before the switch.
 */
#include "host/updates/installation.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPartialPrefix = ".partial-";

// Answers the last part of the link's target: versions/1.2.0 gives 1.2.0. A missing link, or a
// name that is not a symbolic link, gives no value.
std::optional<std::string> linkedVersion(const fs::path& link) {
  std::error_code ec;
  const fs::path target = fs::read_symlink(link, ec);
  if (ec) return std::nullopt;
  return target.filename().string();
}

// Flushes the folder's entries, such as a renamed link, so they survive a power loss. It does not
// flush the contents of files, and a folder that cannot be opened is skipped.
void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// name -> versions/<version>, replacing what name was, in one rename.
void pointLink(const fs::path& root, const std::string& name, const std::string& version) {
  const fs::path staged = root / (name + ".new");
  std::error_code ignored;
  // A switch killed before its rename leaves the staged link behind, and create_symlink would fail
  // on it.
  fs::remove(staged, ignored);
  fs::create_symlink(fs::path("versions") / version, staged);
  fs::rename(staged, root / name);
}

}  // namespace

// Only the shape of the path is checked, not the disk: /opt/q/versions/1.2.0/bin/quorvel gives the
// root /opt/q, while a program in /usr/bin gives no value.
std::optional<Installation> Installation::of(const fs::path& program) {
  // ROOT/versions/<version>/bin/<program>
  const fs::path bin = program.parent_path();
  const fs::path version = bin.parent_path();
  const fs::path versions = version.parent_path();
  if (bin.filename() != "bin" || versions.filename() != "versions") return std::nullopt;
  return Installation(versions.parent_path());
}

fs::path Installation::versionFolder(const std::string& version) const {
  return root_ / "versions" / version;
}

fs::path Installation::programOf(const std::string& version) const {
  return versionFolder(version) / "bin" / "quorvel";
}

std::optional<std::string> Installation::currentVersion() const {
  return linkedVersion(root_ / "current");
}

void Installation::switchTo(const std::string& version) const {
  // Must be read before current is moved, or the version to go back to would be lost.
  const std::optional<std::string> replaced = currentVersion();
  syncFolder(versionFolder(version));
  pointLink(root_, "current", version);
  syncFolder(root_);
  // Switching to the version already current leaves previous as it was; otherwise both links would
  // name the same version.
  if (replaced && *replaced != version) {
    pointLink(root_, "previous", *replaced);
    syncFolder(root_);
  }
  // Read back from the disk so that an older previous is also kept when this switch did not change
  // it.
  const std::optional<std::string> kept = linkedVersion(root_ / "previous");
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(root_ / "versions", ec)) {
    const std::string name = entry.path().filename().string();
    if (name == version || (kept && name == *kept)) continue;
    std::error_code ignored;
    fs::remove_all(entry.path(), ignored);
  }
}

void Installation::removeLeftovers() const {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(root_ / "versions", ec)) {
    if (entry.path().filename().string().starts_with(kPartialPrefix)) {
      std::error_code ignored;
      fs::remove_all(entry.path(), ignored);
    }
  }
}

// /proc/self/exe gives the real path even when the program was started through the current link,
// so the result has the versions folder that Installation::of looks for.
fs::path runningProgram() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) throw std::system_error(ec, "cannot find the running program");
  return exe;
}

}  // namespace quorvel
