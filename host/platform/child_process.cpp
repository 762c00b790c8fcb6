/*
 * Starts programs and collects their end through two routes built on the same spawn and wait
 * helpers. One pipes the child's standard output back, reads it to the end and only then waits for
 * the exit status; the other returns at once and leaves the waiting to a detached thread.
 */
#include "host/platform/child_process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace quorvel {
namespace {

// The pointers reach into argv's strings, so argv must outlive the returned vector; the closing
// null marks the end of the list.
std::vector<char*> argvOf(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (const std::string& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

// posix_spawnp answers the error of a failed start itself (exec included).
pid_t spawn(const std::vector<std::string>& argv, const posix_spawn_file_actions_t* actions) {
  if (argv.empty()) throw std::invalid_argument("no program to start");
  std::vector<char*> args = argvOf(argv);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, args[0], actions, nullptr, args.data(), environ);
  if (error != 0) throw std::system_error(error, std::generic_category(), argv[0]);
  return pid;
}

int waitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

std::optional<std::string> programOutput(const std::vector<std::string>& argv) {
  int fds[2];
  // Both ends close on exec; the child keeps only the copy that dup2 makes as its standard output.
  if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  pid_t pid = -1;
  try {
    pid = spawn(argv, &actions);
  } catch (const std::system_error&) {
    pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  // With this write end still open here, the read loop would never see end of file.
  close(fds[1]);
  std::string out;
  if (pid > 0) {
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
      if (n > 0) out.append(buf, static_cast<std::size_t>(n));
    }
  }
  close(fds[0]);
  if (pid <= 0) return std::nullopt;
  const int status = waitFor(pid);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

void startProgram(const std::vector<std::string>& argv) {
  const pid_t pid = spawn(argv, nullptr);
  std::thread([pid] { waitFor(pid); }).detach();
}

}  // namespace quorvel
