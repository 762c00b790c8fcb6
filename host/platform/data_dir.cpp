// XDG folder resolution.
#include "host/platform/data_dir.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace fs = std::filesystem;

namespace quorvel {
namespace {

// Resolves per-user folders from the environment, with fallbacks under the home folder, and
// creates the data directory. The home folder comes from HOME, then from the password database,
// and failing both is an error.
fs::path homeDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  throw std::runtime_error("cannot find the home folder");
}

}  // namespace

fs::path defaultDataDir(const std::string& appId) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG path is invalid by the standard and is ignored.
  fs::path base =
      xdg && *xdg && fs::path(xdg).is_absolute() ? fs::path(xdg) : homeDir() / ".local" / "share";
  // With HOME=/home/u, no XDG_DATA_HOME and appId "app", this gives /home/u/.local/share/app.
  return base / appId;
}

void prepareDataDir(const fs::path& dir) {
  std::error_code ec;
  // Creating the nested folder also creates dir itself and its parents.
  fs::create_directories(dir / "backups", ec);
  if (ec)
    throw std::runtime_error("cannot create " + (dir / "backups").string() + ": " + ec.message());
  ::chmod(dir.c_str(), 0700);
}

fs::path documentsDir() {
  // Run without a shell: the program's fixed name and argument only.
  std::array<int, 2> fds{};
  if (pipe(fds.data()) == 0) {
    pid_t pid = fork();
    if (pid == 0) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
      execlp("xdg-user-dir", "xdg-user-dir", "DOCUMENTS", static_cast<char*>(nullptr));
      // Reached only when the program could not be started; the nonzero status sends the parent to
      // the fallback.
      _exit(127);
    }
    // While the parent held a write end open, its read loop would never see end of file.
    close(fds[1]);
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    // Waiting comes after draining the pipe, so a child blocked on a full pipe cannot deadlock
    // with the parent.
    if (pid > 0) waitpid(pid, &status, 0);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    if (pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && !out.empty() &&
        fs::path(out).is_absolute()) {
      return out;
    }
  }
  return homeDir() / "Documents";
}

}  // namespace quorvel
