// The restart into an update: the watchdog switches ROOT/current only once the new version
// reports its listening address, and starts the previous version again (same arguments) when
// the new one exits or stays silent. With the real program as the new version, the switch
// happens and a stop signal reaches it through the watchdog.
#include "host/updates/update_restart.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "host/testing/release_feed.hpp"
#include "host/testing/temp_database.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string contentOf(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct UpdateRestartTest : ::testing::Test {
  testing::TempDir temp;
  fs::path root = temp.path() / "quorvel";
  fs::path ran = temp.path() / "ran";
  Installation installation{root};

  UpdateRestartTest() {
    testing::installVersion(root, "0.8.2", "echo \"old $*\" >> '" + ran.string() + "'");
  }
  void newVersion(const std::string& body) {
    testing::writeFile(installation.programOf("9.9.9"), testing::scriptProgram(body));
  }
  // The watchdog in a process of its own (it may exec the previous version); answers its pid.
  pid_t startWatchdog(std::chrono::milliseconds limit, std::vector<std::string> args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      args.insert(args.begin(), {"9.9.9", "--"});
      ::_exit(finishUpdate(args, installation.programOf("0.8.2"), limit));
    }
    return pid;
  }
  int exitOf(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(UpdateRestartTest, TheNewVersionBecomesCurrentOnceItListens) {
  newVersion("echo http://127.0.0.1:1/ >&3; echo \"new $*\" >> '" + ran.string() + "'; exit 7");
  EXPECT_EQ(exitOf(startWatchdog(5s, {"--serve", "--port", "8080"})), 7);
  EXPECT_EQ(contentOf(ran), "new --serve --port 8080\n");
  EXPECT_EQ(installation.currentVersion(), "9.9.9");
  EXPECT_EQ(fs::read_symlink(root / "previous"), fs::path("versions/0.8.2"));
}

TEST_F(UpdateRestartTest, ANewVersionThatDoesNotListenGivesWayToThePreviousOne) {
  struct Case {
    std::string name, body;
  };
  for (const Case& c : std::vector<Case>{{"exits", "exit 1"}, {"stays silent", "sleep 30"}}) {
    SCOPED_TRACE(c.name);
    fs::remove(ran);
    newVersion(c.body);
    EXPECT_EQ(exitOf(startWatchdog(500ms, {"--serve", "--data-dir", "/x y"})), 0);
    EXPECT_EQ(contentOf(ran), "old --serve --data-dir /x y\n");
    EXPECT_EQ(installation.currentVersion(), "0.8.2");
  }
}

TEST_F(UpdateRestartTest, TheRealProgramReportsItsAddressAndStopsThroughTheWatchdog) {
  const fs::path program = runningProgram().parent_path() / "quorvel";
  ASSERT_TRUE(fs::exists(program));
  // The release's program file runs the program built here.
  newVersion("ASAN_OPTIONS=detect_leaks=0 exec '" + program.string() + "' \"$@\"");
  const pid_t watchdog =
      startWatchdog(60s, {"--serve", "--data-dir", (temp.path() / "data").string()});
  for (int i = 0; i < 600 && installation.currentVersion() != "9.9.9"; ++i) {
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_EQ(installation.currentVersion(), "9.9.9");
  ::kill(watchdog, SIGTERM);
  EXPECT_EQ(exitOf(watchdog), 0);
  EXPECT_FALSE(fs::exists(ran));
}

}  // namespace
}  // namespace quorvel
