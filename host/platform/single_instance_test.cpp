// One running instance per data directory; a later start reaches it through the socket.
#include "host/platform/single_instance.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "host/testing/temp_database.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// A private runtime folder inside a temporary directory.
fs::path runtimeIn(const testing::TempDir& dir) {
  // TempDir's path is the parent, so the lock's data directory and the socket's folder stay apart.
  fs::path runtime = dir.path() / "run";
  fs::create_directory(runtime);
  // create_directory leaves the mode to the umask, so it is replaced with exactly 0700; the
  // constructor throws for a folder that group or others can enter.
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  return runtime;
}

TEST(SingleInstance, TheSecondStartIsNotPrimaryAndGetsTheRunningInstancesAnswer) {
  testing::TempDir dir;
  SingleInstance first(dir.path());
  ASSERT_TRUE(first.primary());
  std::string seen;
  first.listen([&seen](const std::string& request) {
    seen = request;
    return std::string("http://127.0.0.1:1234/?k=abc");
  });
  SingleInstance second(dir.path());
  EXPECT_FALSE(second.primary());
  EXPECT_EQ(second.ask("url"), "http://127.0.0.1:1234/?k=abc");
  // ask returned the handler's own reply, so the handler has already stored the request by now.
  EXPECT_EQ(seen, "url");

  // The lock belongs to the data directory: a second directory gets its own primary while the
  // first still runs.
  testing::TempDir other;
  SingleInstance elsewhere(other.path());
  EXPECT_TRUE(elsewhere.primary());
}

TEST(SingleInstance, TheSocketLivesInAPrivateFolderAndAStaleOneIsReplaced) {
  testing::TempDir dir;
  fs::path runtime = runtimeIn(dir);
  // Whatever a crashed run (or anyone) left under our socket's name does not stop the start.
  {
    SingleInstance probe(dir.path(), runtime);
    probe.listen([](const std::string&) { return std::string("old"); });
  }
  // The destructor must have removed the socket; whatever entry is left fails the test.
  for (const auto& entry : fs::directory_iterator(runtime)) FAIL() << entry.path();
  std::string name;
  {
    SingleInstance first(dir.path(), runtime);
    first.listen([](const std::string&) { return std::string("x"); });
    ASSERT_EQ(std::distance(fs::directory_iterator(runtime), fs::directory_iterator()), 1);
    // The name is read from the folder, not assumed; the count of 1 above makes the first entry
    // the right one.
    name = fs::directory_iterator(runtime)->path().filename().string();
  }
  std::ofstream(runtime / name) << "stale";
  SingleInstance first(dir.path(), runtime);
  ASSERT_TRUE(first.primary());
  first.listen([](const std::string&) { return std::string("fresh"); });
  // first still holds the lock, so this temporary is a secondary and may ask.
  EXPECT_EQ(SingleInstance(dir.path(), runtime).ask("url"), "fresh");
  EXPECT_TRUE(fs::is_socket(runtime / name));

  // A folder others may enter or write is refused rather than trusted.
  fs::permissions(runtime, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  EXPECT_THROW(SingleInstance(dir.path(), runtime), std::runtime_error);
}

TEST(SingleInstance, ThePrivateRuntimeFolderIsMadeOwnerOnly) {
  testing::TempDir dir;
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  std::string restore = saved ? saved : "";
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  fs::path runtime = privateRuntimeDir(dir.path());
  if (saved) {
    setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
  EXPECT_EQ(runtime, dir.path() / "quorvel");
  struct stat st {};
  ASSERT_EQ(stat(runtime.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Without XDG_RUNTIME_DIR, a /tmp/quorvel-<uid> that is not ours (made by another user first, or
// opened to others) is passed over for a private folder in the data folder, and the program
// starts; the two starts of one data folder still meet there.
TEST(SingleInstance, AForeignSharedRuntimeFolderFallsBackToOneInTheDataFolder) {
  testing::TempDir dir;
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  std::string restore = saved ? saved : "";
  // XDG_RUNTIME_DIR pointing at a folder whose "quorvel" entry is not a private folder stands
  // in for /tmp/quorvel-<uid> made by someone else: the choice is the same code path.
  testing::TempDir shared;
  std::ofstream(shared.path() / "quorvel") << "not a folder";
  setenv("XDG_RUNTIME_DIR", shared.path().c_str(), 1);
  fs::path runtime = privateRuntimeDir(dir.path());
  {
    SingleInstance first(dir.path());
    ASSERT_TRUE(first.primary());
    first.listen([](const std::string&) { return std::string("here"); });
    EXPECT_EQ(SingleInstance(dir.path()).ask("url"), "here");
  }
  if (saved) {
    setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
  EXPECT_EQ(runtime, dir.path() / "run");
  struct stat st {};
  ASSERT_EQ(stat(runtime.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace quorvel
