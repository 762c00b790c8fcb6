// Where the program is installed and how versions sit side by side:
//   ROOT/versions/<version>/bin/quorvel   one folder per unpacked release
//   ROOT/current -> versions/<version>    the version that starts; switched by one rename
//   ROOT/previous -> versions/<version>   the one before it, kept to go back to
// A launcher (menu entry, service) starts ROOT/current/bin/quorvel.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quorvel {

class Installation {
 public:
  explicit Installation(std::filesystem::path root) : root_(std::move(root)) {}

  // The installation whose version folder holds this program file, if it is in one.
  static std::optional<Installation> of(const std::filesystem::path& program);

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path versionFolder(const std::string& version) const;
  std::filesystem::path programOf(const std::string& version) const;
  // The version ROOT/current points at, if any.
  std::optional<std::string> currentVersion() const;

  // Makes ROOT/current point at the version in one rename (a kill leaves the old or the new
  // link, never none) and ROOT/previous at the one it replaced; then drops every other version
  // folder and what a killed install left behind.
  void switchTo(const std::string& version) const;
  // Removes the half-unpacked folders a killed install left.
  void removeLeftovers() const;

 private:
  std::filesystem::path root_;
};

// The path of the running program file (symbolic links resolved).
std::filesystem::path runningProgram();

}  // namespace quorvel
