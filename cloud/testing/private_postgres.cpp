// initdb and postgres refuse to run as root: the child drops to "nobody" before exec, and asks
// to be stopped when the test program dies (so an aborted run leaves no server behind).
#include "cloud/testing/private_postgres.hpp"

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace quorvel::cloud::testing {
namespace {

namespace fs = std::filesystem;

// The folder holding initdb and postgres: QUORVEL_PG_BIN, or Debian's newest installed.
fs::path binDir() {
  if (const char* dir = std::getenv("QUORVEL_PG_BIN"); dir && *dir) return dir;
  fs::path best;
  // With an error code, a missing folder gives an empty loop instead of an exception, and the
  // message below explains what to do.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    // best ends in "bin", so its parent is the version folder to compare with: 17 replaces 16.
    // While best is empty its parent is empty too, and the first match is taken.
    if (fs::exists(entry.path() / "bin" / "postgres") && entry.path() > best.parent_path()) {
      best = entry.path() / "bin";
    }
  }
  if (best.empty()) {
    throw std::runtime_error(
        "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/postgres): run "
        "scripts/install-deps.sh");
  }
  return best;
}

// uid and gid count only when drop is true, which is when the test program runs as root.
struct RunAs {
  uid_t uid = 0;
  gid_t gid = 0;
  bool drop = false;
};

RunAs serverUser() {
  RunAs user;
  if (geteuid() != 0) return user;
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) throw std::runtime_error("running as root, and there is no user nobody to run as");
  user = {nobody->pw_uid, nobody->pw_gid, true};
  return user;
}

// Starts argv as the server user with output to the log; answers the child's pid.
pid_t spawn(const std::vector<std::string>& argv, const RunAs& user, const fs::path& log,
            int deathSignal) {
  // Built before the fork so that the child need not allocate: a lock held by another thread at
  // that moment would stay locked in the child. The pointers lead into argv's strings, and execv
  // needs the closing null.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Without a log the child carries on with the output it inherited.
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
    }
    // The order matters: once the user id is given up, the process may no longer change its
    // groups.
    if (user.drop &&
        (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0)) {
      // _exit skips the exit handlers and buffered output that the child copied from the test
      // program.
      _exit(126);
    }
    // Set after the change of user, which would clear it.
    prctl(PR_SET_PDEATHSIG, deathSignal);
    execv(args[0], args.data());
    // Reached only when execv fails; the parent sees it as exit status 127.
    _exit(127);
  }
  return pid;
}

std::string tail(const fs::path& log) {
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  std::string all = text.str();
  // Keeps the last 4000 bytes, where the reason for a failure is most likely to stand.
  return all.size() > 4000 ? all.substr(all.size() - 4000) : all;
}

}  // namespace

PrivatePostgres::PrivatePostgres(Durability durability) {
  const fs::path bin = binDir();
  const RunAs user = serverUser();
  std::string pattern = (fs::temp_directory_path() / "quorvel-pg-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real name. The folder is open to
  // its owner only, hence the change of owner below when the server runs as another user.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  dir_ = pattern;
  if (user.drop && chown(dir_.c_str(), user.uid, user.gid) != 0) {
    fs::remove_all(dir_);
    throw std::runtime_error("cannot give " + dir_.string() + " to the server user");
  }
  const fs::path log = dir_ / "server.log";
  { std::ofstream touch(log); }
  if (user.drop && chown(log.c_str(), user.uid, user.gid) != 0) {
    throw std::runtime_error("cannot give the log to the server user");
  }

  // "trust" means connections need no password, which is why uri() carries none. The superuser
  // name given here is the one uri() connects as.
  pid_t init = spawn({(bin / "initdb").string(), "-D", (dir_ / "data").string(), "-U", "quorvel",
                      "-A", "trust", "-E", "UTF8", "--locale=C", "--no-sync", "--no-instructions"},
                     user, log, SIGKILL);
  int status = 0;
  waitpid(init, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    // The log lies inside the folder, so it is read before the folder goes. No destructor will run
    // after this throw.
    std::string why = tail(log);
    fs::remove_all(dir_);
    throw std::runtime_error("initdb failed:\n" + why);
  }

  // The socket is placed in the private folder and TCP is turned off by the empty
  // listen_addresses, so several servers can run side by side without competing for a port.
  std::vector<std::string> argv = {(bin / "postgres").string(),
                                   "-D",
                                   (dir_ / "data").string(),
                                   "-k",
                                   dir_.string(),
                                   "-c",
                                   "listen_addresses=",
                                   "-c",
                                   "max_connections=300",
                                   "-c",
                                   "shared_buffers=128MB"};
  // Fast trades surviving a crash of the machine for speed.
  if (durability == Durability::Fast) {
    for (const char* setting : {"fsync=off", "synchronous_commit=off", "full_page_writes=off"}) {
      argv.insert(argv.end(), {"-c", setting});
    }
  }
  // SIGQUIT: the server stops at once, its backends with it.
  server_ = spawn(argv, user, log, SIGQUIT);

  // initdb creates the "postgres" database, so it is there before any test database.
  const std::string ready = uri("postgres");
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (PQping(ready.c_str()) != PQPING_OK) {
    bool exited = waitpid(server_, &status, WNOHANG) == server_;
    if (exited || std::chrono::steady_clock::now() > deadline) {
      // waitpid has already collected the child, and its pid may be reused, so stop() must not
      // signal it.
      if (exited) server_ = -1;
      std::string why = tail(log);
      stop();
      throw std::runtime_error("the PostgreSQL server did not start:\n" + why);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

PrivatePostgres::~PrivatePostgres() {
  stop();
}

// Asks with SIGINT, polls 200 times at 50 ms, about 10 seconds, then kills. Each waitpid also
// collects the child so that no zombie stays. server_ and dir_ are cleared, so a second call does
// nothing.
void PrivatePostgres::stop() {
  if (server_ > 0) {
    kill(server_, SIGINT);  // fast shutdown: ends sessions, no waiting for clients
    for (int i = 0; i < 200; ++i) {
      if (waitpid(server_, nullptr, WNOHANG) == server_) {
        server_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (server_ > 0) {
      kill(server_, SIGKILL);
      waitpid(server_, nullptr, 0);
      server_ = -1;
    }
  }
  // The error code keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  if (!dir_.empty()) fs::remove_all(dir_, ec);
  dir_.clear();
}

std::string PrivatePostgres::uri(const std::string& database) const {
  // The part before the path is empty, so libpq takes the host from the parameter; a host that
  // starts with a slash is a socket folder.
  return "postgresql:///" + database + "?host=" + dir_.string() + "&user=quorvel";
}

std::string PrivatePostgres::freshDatabase() {
  // Names count up from cloud_1 and are unique within this cluster, which starts out with none of
  // them.
  std::string name = "cloud_" + std::to_string(++databases_);
  PGconn* conn = PQconnectdb(uri("postgres").c_str());
  std::string error;
  if (PQstatus(conn) != CONNECTION_OK) {
    // Even a failed connection is an object that holds its message. The text is copied before
    // PQfinish frees it, and the throw waits until after that.
    error = PQerrorMessage(conn);
  } else {
    // A template with other sessions connected cannot be copied; template0 accepts no connections
    // by default.
    PGresult* result = PQexec(conn, ("CREATE DATABASE " + name + " TEMPLATE template0").c_str());
    if (PQresultStatus(result) != PGRES_COMMAND_OK) error = PQresultErrorMessage(result);
    PQclear(result);
  }
  PQfinish(conn);
  if (!error.empty()) throw std::runtime_error("cannot create a test database: " + error);
  return uri(name);
}

PrivatePostgres& sharedPostgres() {
  // Started by the first call and stopped at normal program exit. Threads that arrive during the
  // start wait for it, and if it throws, the next call tries again.
  static PrivatePostgres cluster;
  return cluster;
}

}  // namespace quorvel::cloud::testing
