// The sqlcipher client run through fork/exec with pipes, and the F_GETLK probe.
#include "host/testing/outside_client.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace quorvel::testing {
namespace {

// Reading goes on until end of file or an error, and end of file comes only when each copy of the
// pipe's write end is closed. That is why the caller closes its own copies before draining.
std::string drain(int fd) {
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  return out;
}

}  // namespace

std::string runSqlcipherClient(const std::filesystem::path& file, const std::string& hexKey,
                               const std::string& script) {
  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The originals go once they are duplicated onto 0, 1 and 2. A child that kept in[1] would
    // hold its own input open and never see it end.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    execlp("sqlcipher", "sqlcipher", "-batch", "-bail", "-init", "/dev/null", file.c_str(),
           static_cast<char*>(nullptr));
    // Reached only when execlp fails. The status 127 reaches the parent as a non-zero exit, and
    // _exit skips the exit handlers and buffered output copied from the parent.
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // The key comes first because SQLCipher needs it before the first statement that touches the
  // file. The x'...' form passes the digits as a raw key rather than as a passphrase.
  const std::string input = "PRAGMA key = \"x'" + hexKey + "'\";\n" + script + "\n.quit\n";
  // The scripts are short: all of it fits the pipe before the client reads.
  (void)!write(in[1], input.data(), input.size());
  close(in[1]);
  std::string printed = drain(out[0]);
  std::string complaint = drain(err[0]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // The message shows the raw wait status, not the exit code: exit code 127 reads as 32512 (127 *
  // 256).
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("sqlcipher failed (status " + std::to_string(status) +
                             "): " + complaint);
  }
  // PRAGMA key answers "ok" on its own line.
  if (printed.starts_with("ok\n")) printed.erase(0, 3);
  return printed;
}

// The question is asked from a child because F_GETLK does not report locks owned by the asking
// process, and a forked child does not inherit its parent's record locks. The test process can
// therefore be found as the holder too.
pid_t lockHolder(const std::filesystem::path& file, off_t start, off_t length) {
  int answer[2];
  if (pipe(answer)) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // Only async-signal-safe calls after a fork of a threaded process.
    pid_t holder = -1;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      struct flock probe {};
      probe.l_type = F_WRLCK;
      probe.l_whence = SEEK_SET;
      probe.l_start = start;
      probe.l_len = length;
      // With no conflict the kernel only sets l_type to F_UNLCK, which is answered as 0. If open
      // or fcntl fails, holder stays -1 and the parent throws.
      if (fcntl(fd, F_GETLK, &probe) == 0) holder = probe.l_type == F_UNLCK ? 0 : probe.l_pid;
    }
    (void)!write(answer[1], &holder, sizeof holder);
    _exit(0);
  }
  // Without this close, a child that died before writing would leave the read below waiting
  // forever.
  close(answer[1]);
  pid_t holder = -1;
  const bool read = ::read(answer[0], &holder, sizeof holder) == sizeof holder;
  close(answer[0]);
  waitpid(child, nullptr, 0);
  if (!read || holder < 0) throw std::runtime_error("the lock probe failed on " + file.string());
  return holder;
}

}  // namespace quorvel::testing
