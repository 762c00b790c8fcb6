// The quorvel-cloud program itself: it prints its address once it serves, keeps its data in
// the data folder across restarts, disconnects a device from the command line and stops on
// SIGTERM.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "cloud/testing/protocol_fixture.hpp"

namespace quorvel::cloud {
namespace {

using namespace testing;

// Runs the real binary in a child process with its standard output on a pipe: line() reads what it
// prints, exitCode() waits for its end. While pid is positive, a child is still to be reaped.
struct Program {
  pid_t pid = -1;
  int port = 0;
  FILE* out = nullptr;

  explicit Program(const std::vector<std::string>& args) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe");
    pid = fork();
    if (pid == 0) {
      dup2(pipeFds[1], 1);
      close(pipeFds[0]);
      close(pipeFds[1]);
      std::vector<char*> argv{const_cast<char*>(QUORVEL_CLOUD_BIN)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and the unflushed output that
      // fork copied from the test process.
      _exit(127);
    }
    // If the parent kept this write end open, fgets would never see end of file after the child
    // exits.
    close(pipeFds[1]);
    out = fdopen(pipeFds[0], "r");
  }
  ~Program() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (out) fclose(out);
  }
  std::string line() {
    char buffer[512];
    return fgets(buffer, sizeof buffer, out) ? std::string(buffer) : std::string();
  }
  int exitCode() {
    int status = 0;
    waitpid(pid, &status, 0);
    // Forgetting the reaped pid keeps the destructor from killing an unrelated process that was
    // given the same number.
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST(CloudProgram, ServesFromItsDataFolderAndStopsOnSigterm) {
  ScratchDir dir;
  // Port 0 lets the system pick a free port, which the test learns from the printed address.
  const std::vector<std::string> serve = {"--data-dir", dir.path().string(), "--port", "0"};
  auto registerBusiness = [](int port, const std::string& device) {
    return CloudClient(port).post("/v1/orgs/register", {{"organizationId", "org-1"},
                                                        {"organizationName", "Épicerie"},
                                                        {"deviceId", device},
                                                        {"deviceName", "Caisse"},
                                                        {"email", kOwnerEmail},
                                                        {"password", kOwnerPassword}});
  };
  {
    Program program(serve);
    std::string address = program.line();
    ASSERT_TRUE(address.starts_with("http://127.0.0.1:")) << address;
    // The prefix is 17 characters long, so the port starts at index 17; stoi stops at the newline.
    int port = std::stoi(address.substr(17));
    EXPECT_EQ(registerBusiness(port, "till-1").status, 200);
    kill(program.pid, SIGTERM);
    EXPECT_EQ(program.exitCode(), 0);
  }
  {
    // The first service has exited by now, so the next run can learn of the revocation only from
    // the data folder.
    Program revoke({"--data-dir", dir.path().string(), "--revoke-device", "till-1"});
    EXPECT_EQ(revoke.line(), "device till-1 is disconnected\n");
    EXPECT_EQ(revoke.exitCode(), 0);
  }
  {
    Program program(serve);
    int port = std::stoi(program.line().substr(17));
    EXPECT_EQ(registerBusiness(port, "till-1").code(), "DEVICE_REVOKED");
    EXPECT_EQ(registerBusiness(port, "till-2").status, 200);
    kill(program.pid, SIGTERM);
    EXPECT_EQ(program.exitCode(), 0);
  }
  // 70000 is above 65535, the highest TCP port.
  Program wrong({"--port", "70000"});
  EXPECT_EQ(wrong.exitCode(), 2);
}

}  // namespace
}  // namespace quorvel::cloud
