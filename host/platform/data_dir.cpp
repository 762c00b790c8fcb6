// XDG folder resolution.
#include "host/platform/data_dir.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "host/platform/child_process.hpp"

namespace fs = std::filesystem;

namespace quorvel {
namespace {

// An empty HOME counts as unset, and the user database is asked next.
fs::path homeDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  throw std::runtime_error("cannot find the home folder");
}

}  // namespace

// With appId "shop", an XDG_DATA_HOME of "/srv/d" gives /srv/d/shop; unset, empty or the relative
// "data" gives ~/.local/share/shop.
fs::path defaultDataDir(const std::string& appId) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG path is invalid by the standard and is ignored.
  fs::path base =
      xdg && *xdg && fs::path(xdg).is_absolute() ? fs::path(xdg) : homeDir() / ".local" / "share";
  return base / appId;
}

void prepareDataDir(const fs::path& dir) {
  std::error_code ec;
  // Creating the inner folder makes dir as well; folders already there are no error.
  fs::create_directories(dir / "backups", ec);
  if (ec)
    throw std::runtime_error("cannot create " + (dir / "backups").string() + ": " + ec.message());
  ::chmod(dir.c_str(), 0700);
}

fs::path documentsDir() {
  const fs::path home = homeDir();
  std::error_code ec;
  // xdg-user-dir answers the home folder itself when no Documents folder is configured.
  if (auto answer = programOutput({"xdg-user-dir", "DOCUMENTS"})) {
    // The tool ends its answer with a newline, which would otherwise become part of the path and
    // name no existing folder.
    while (!answer->empty() && (answer->back() == '\n' || answer->back() == '\r')) {
      answer->pop_back();
    }
    const fs::path configured(*answer);
    // If the answer is the home folder itself, equivalent is true and the search goes on to
    // ~/Documents.
    if (configured.is_absolute() && fs::is_directory(configured, ec) &&
        !fs::equivalent(configured, home, ec)) {
      return configured;
    }
  }
  if (fs::is_directory(home / "Documents", ec)) return home / "Documents";
  return home;
}

}  // namespace quorvel
