/*
 * Carries a running program over to a new version and falls back if that version does not come up.
 * requestRestartInto records the version and sends this process SIGTERM; restartInto then replaces
 * the process with the same program in its finish-update mode. There finishUpdate starts the new
 * version with a pipe and waits for the line that announceListening writes to it. When the line
 * arrives it switches the installation over and stays as the parent, passing on signals and the
 * exit status; otherwise it becomes the previous version again.
 */
#include "host/updates/update_restart.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <system_error>

extern char** environ;

namespace quorvel {
namespace {

std::mutex restartMutex;
std::optional<std::string> restartVersion;

// The pointers lead into args, which must stay alive and unchanged while the result is used. The
// closing null is what exec and spawn require.
std::vector<char*> argvOf(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

[[noreturn]] void execProgram(std::vector<std::string> args) {
  std::vector<char*> argv = argvOf(args);
  ::execv(argv[0], argv.data());
  throw std::system_error(errno, std::generic_category(), "cannot start " + args[0]);
}

// Waits for the address line on fd until the limit; false when the child closed it (ended)
// or stayed silent.
bool readsReadyLine(int fd, std::chrono::milliseconds limit) {
  // One deadline for the whole wait, so interrupted polls and partial lines do not extend it:
  // after 12 of 30 seconds, the next poll gets 18.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string line;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes means that no write end is open any more.
    if (n <= 0) return false;
    line.append(buffer, static_cast<std::size_t>(n));
    if (line.find('\n') != std::string::npos) return true;
  }
}

// Global because a signal handler receives nothing but the signal number.
pid_t child = -1;

void forward(int signal) {
  // The test matters: kill with -1 would signal every process this one may signal.
  if (child > 0) ::kill(child, signal);
}

}  // namespace

void requestRestartInto(const std::string& version) {
  {
    // Stored before the signal goes out, so whoever handles it already finds the version.
    std::lock_guard lock(restartMutex);
    restartVersion = version;
  }
  ::kill(::getpid(), SIGTERM);
}

std::optional<std::string> requestedRestart() {
  std::lock_guard lock(restartMutex);
  return restartVersion;
}

void restartInto(const std::string& version, const std::vector<std::string>& args) {
  // Serve mode blocks the stop signals in every thread to take them itself; the watchdog and
  // the versions it starts must receive them.
  sigset_t none;
  sigemptyset(&none);
  ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
  // With "1.0.3" and the argument "serve", the flag is followed by 1.0.3 -- serve; finishUpdate
  // expects its args to begin at the version.
  std::vector<std::string> all = {runningProgram().string(), kFinishUpdateFlag, version, "--"};
  all.insert(all.end(), args.begin(), args.end());
  execProgram(std::move(all));
}

void announceListening(const std::string& url) {
  const char* fdText = std::getenv(kReadyFdVariable);
  if (!fdText) return;
  const int fd = std::atoi(fdText);
  ::unsetenv(kReadyFdVariable);
  // atoi gives 0 for text that is no number; the standard streams are never written to or closed
  // here.
  if (fd <= 2) return;
  // The line break is what readsReadyLine waits for.
  const std::string line = url + "\n";
  [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
}

int finishUpdate(const std::vector<std::string>& args, const std::filesystem::path& self,
                 std::chrono::milliseconds startLimit) {
  if (args.size() < 2 || args[1] != "--") {
    std::cerr << "usage: quorvel --finish-update VERSION -- ARGUMENTS..." << std::endl;
    return 2;
  }
  const std::string version = args[0];
  const std::vector<std::string> programArgs(args.begin() + 2, args.end());
  const std::optional<Installation> installation = Installation::of(self);
  // This process still runs the old program, so starting self again with the same arguments is the
  // way back.
  std::vector<std::string> previous = {self.string()};
  previous.insert(previous.end(), programArgs.begin(), programArgs.end());
  if (!installation) execProgram(previous);

  int fds[2];
  // Close-on-exec keeps the pipe's original descriptors out of the new version and out of a
  // restarted previous one.
  if (::pipe2(fds, O_CLOEXEC) != 0) execProgram(previous);
  std::vector<std::string> next = {installation->programOf(version).string()};
  next.insert(next.end(), programArgs.begin(), programArgs.end());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The write end reaches the new version as fd 3 (without close-on-exec).
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  ::setenv(kReadyFdVariable, "3", 1);
  std::vector<char*> argv = argvOf(next);
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  ::unsetenv(kReadyFdVariable);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);

  // This process has closed its own write end by now; otherwise a child that died early would not
  // show as end of file, and the wait would last the full limit.
  const bool started = spawned == 0 && readsReadyLine(fds[0], startLimit);
  ::close(fds[0]);
  if (!started) {
    // The child is killed and reaped first, so two versions do not run side by side.
    if (spawned == 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
    std::cerr << "update to " << version << " did not start; starting the previous version again"
              << std::endl;
    execProgram(previous);
  }
  // Reached only after the ready line, since execProgram does not return. From here on there is no
  // fallback.
  installation->switchTo(version);
  ::signal(SIGINT, forward);
  ::signal(SIGTERM, forward);
  int status = 0;
  // A forwarded signal can interrupt the wait, which then has to go on until the child ends.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Death by a signal is reported as shells do it: SIGTERM (15) gives 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace quorvel
