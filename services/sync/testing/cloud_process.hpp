// Test support: the real cloud service program (quorvel-cloud, SQLite engine) run on
// 127.0.0.1 with a data folder of its own; it can be killed and started again on that folder.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/testing/temp_database.hpp"

extern char** environ;

namespace quorvel::testing {

class CloudProcess {
 public:
  explicit CloudProcess(const std::filesystem::path& dataDir) : dataDir_(dataDir) { start(); }
  CloudProcess() : own_(std::make_unique<TempDir>()), dataDir_(own_->path()) { start(); }
  ~CloudProcess() { stop(SIGTERM); }
  CloudProcess(const CloudProcess&) = delete;
  CloudProcess& operator=(const CloudProcess&) = delete;

  // "http://127.0.0.1:PORT", as the program printed it.
  const std::string& url() const { return url_; }
  int port() const { return port_; }
  bool running() const { return pid_ > 0; }

  // Starts the program (again) on the same data folder and, after a restart, the same port.
  void start() {
    if (pid_ > 0) return;
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string bin = QUORVEL_CLOUD_BIN;
    std::string dir = dataDir_.string();
    std::string port = std::to_string(port_);
    std::vector<char*> argv = {bin.data(),  const_cast<char*>("--data-dir"),
                               dir.data(),  const_cast<char*>("--port"),
                               port.data(), nullptr};
    int rc = posix_spawn(&pid_, bin.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      pid_ = -1;
      throw std::runtime_error("cannot start " + bin);
    }
    FILE* out = fdopen(fds[0], "r");
    char line[256] = {};
    bool ok = out && fgets(line, sizeof line, out);
    if (out) fclose(out);
    std::string text = ok ? std::string(line) : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    auto colon = text.rfind(':');
    if (text.rfind("http://", 0) != 0 || colon == std::string::npos) {
      stop(SIGKILL);
      throw std::runtime_error("quorvel-cloud did not start: '" + text + "'");
    }
    url_ = text;
    port_ = std::stoi(text.substr(colon + 1));
  }

  // Ends the program with the signal (SIGKILL for a crash) and waits for it.
  void stop(int signal = SIGTERM) {
    if (pid_ <= 0) return;
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  std::unique_ptr<TempDir> own_;
  std::filesystem::path dataDir_;
  pid_t pid_ = -1;
  int port_ = 0;
  std::string url_;
};

}  // namespace quorvel::testing
