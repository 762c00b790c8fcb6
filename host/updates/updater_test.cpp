// Updates against a release feed on 127.0.0.1 with keys made here: a newer version is offered,
// backed up for, downloaded with its progress, verified and unpacked beside the running one; the
// same or an older version is never offered; every bad signature, foreign key, replayed older
// release, truncated download and hostile archive is refused with nothing unpacked; and a kill
// in the middle of an install leaves the running version in place, still starting.
#include "host/updates/updater.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>

#include "host/testing/release_feed.hpp"
#include "host/testing/temp_database.hpp"
#include "host/updates/minisign.hpp"
#include "host/updates/update_installer.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::ReleaseFeed;
using testing::TarEntry;

// Serves both as the installed version and as the running version in config(), so the two agree in
// each test.
const std::string kRunning = "0.8.2";

// A release whose program prints "new", with incompressible padding of the given size so the
// download takes a number of chunks.
std::string releaseArchive(std::size_t padding = 0) {
  std::string noise(padding, '\0');
  // A fixed non-zero seed: the shifts and xors would keep a zero state at zero, and a constant
  // seed gives the same bytes on each run.
  std::uint32_t state = 2463534242u;
  for (char& c : noise) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    c = static_cast<char>(state);
  }
  // Gzip cannot shrink the noise, so the archive stays at least about as large as the padding, and
  // cuts at a half or a quarter of it fall inside the download.
  return testing::tarGz({{"bin", "", '5', 0755},
                         {"bin/quorvel", testing::scriptProgram("echo new"), '0', 0755},
                         {"share/padding.bin", noise, '0', 0644}});
}

// Answers at most the first 256 bytes of output, enough for the one-line scripts used here. popen
// hands the path to a shell unquoted, so it must hold no spaces.
std::string run(const fs::path& program) {
  FILE* pipe = ::popen(program.c_str(), "r");
  std::string out(256, '\0');
  out.resize(std::fread(out.data(), 1, out.size(), pipe));
  ::pclose(pipe);
  return out;
}

// Each test gets its own folder, feed and key pair. The members are built in the order they stand:
// root needs temp, and installation needs root.
struct UpdaterTest : ::testing::Test {
  testing::TempDir temp;
  fs::path root = temp.path() / "quorvel";
  ReleaseFeed feed;
  MinisignSigner key = MinisignSigner::generate();
  Installation installation{root};

  UpdaterTest() { testing::installVersion(root, kRunning, "echo old"); }

  // Filled by position, so the order must follow the fields of UpdateConfig; 5000 is the timeout
  // in milliseconds, and the archive limit keeps its default.
  UpdateConfig config() {
    return {feed.manifestUrl(), publicKeyText(key.publicKey()), kRunning, installation, 5000};
  }
  // Signs with the trusted key and a comment naming the same version; tests that need a mismatch
  // call feed.publish() themselves.
  void publish(const std::string& version, const std::string& archive) {
    feed.publish(version, archive, key.sign(archive, releaseComment(version)));
  }
  // What prepare refused with, after a check that offered the version.
  std::string refusal(const std::string& version = "9.9.9") {
    // A new Updater for each call, so no offer is carried over from an earlier case.
    Updater updater(config());
    // The text after the colon stays empty when the feed was read without error but named nothing
    // newer.
    if (!updater.check()) return "no offer: " + updater.lastError().value_or("");
    try {
      updater.prepare(version);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "installed";
  }
  void expectNothingUnpacked() {
    EXPECT_FALSE(fs::exists(installation.versionFolder("9.9.9")));
    // Any entry besides the running version fails, which covers a leftover .partial-9.9.9 folder.
    // It would also catch "bin/../../evil", which from inside the partial folder resolves to
    // versions/evil.
    for (const auto& entry : fs::directory_iterator(root / "versions")) {
      EXPECT_EQ(entry.path().filename(), kRunning) << entry.path();
    }
    // The place the absolute-path archive entry aims at.
    EXPECT_FALSE(fs::exists(root / "evil"));
    EXPECT_EQ(installation.currentVersion(), kRunning);
  }
};

TEST_F(UpdaterTest, ANewerVersionIsBackedUpDownloadedVerifiedUnpackedAndRestartedInto) {
  const std::string archive = releaseArchive();
  publish("9.9.9", archive);
  Updater updater(config());
  const auto offer = updater.check();
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->version, "9.9.9");
  EXPECT_EQ(offer->currentVersion, kRunning);
  EXPECT_EQ(offer->notes, "Corrections");
  EXPECT_EQ(offer->date, "2027-01-01T10:00:00Z");

  std::vector<std::string> steps;
  // The backup and restart steps only note their calls, so the test process is never restarted.
  UpdateInstaller installer(
      updater, [&](const std::string& label) { steps.push_back("backup " + label); },
      [&](const std::string& version) { steps.push_back("restart " + version); });
  installer.start("9.9.9");
  // Progress and the noted steps are read only after wait(), when the install has ended.
  installer.wait();
  const InstallProgress done = installer.progress();
  EXPECT_EQ(done.state, InstallState::Restarting) << done.error.value_or("");
  // The backup must come first, and the restart is asked for only once the version is prepared.
  EXPECT_EQ(steps, (std::vector<std::string>{"backup pre-update-9.9.9", "restart 9.9.9"}));
  EXPECT_EQ(done.received, static_cast<std::int64_t>(archive.size()));
  EXPECT_EQ(done.total, static_cast<std::int64_t>(archive.size()));

  // Beside the running version, which stays current until the new one has started.
  EXPECT_EQ(run(installation.programOf("9.9.9")), "new\n");
  EXPECT_EQ(installation.currentVersion(), kRunning);
  EXPECT_EQ(run(root / "current" / "bin" / "quorvel"), "old\n");
}

TEST_F(UpdaterTest, ProgressGrowsTowardsTheTotalAndHasNoneWhenNoLengthIsAnnounced) {
  const std::string archive = releaseArchive(50000);
  publish("9.9.9", archive);
  for (const bool announced : {true, false}) {
    SCOPED_TRACE(announced);
    // Nothing turns the announcement back on, so the announced case has to run first.
    if (!announced) feed.announceNoLength();
    Updater updater(config());
    ASSERT_TRUE(updater.check());
    std::vector<std::optional<std::int64_t>> totals;
    std::vector<std::int64_t> received;
    DownloadEvents events;
    events.started = [&](std::optional<std::int64_t> total) { totals.push_back(total); };
    events.progress = [&](std::int64_t chunk) {
      // The event reports the size of one chunk, so the sums are built here: chunks of 100 and 50
      // would give 100, then 150.
      received.push_back((received.empty() ? 0 : received.back()) + chunk);
    };
    // The second pass finds the 9.9.9 folder of the first one, and prepare() replaces it.
    updater.prepare("9.9.9", events);
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_EQ(totals[0], announced ? std::optional<std::int64_t>(archive.size()) : std::nullopt);
    // More than one event is needed to show growth, hence the 50000 bytes of padding.
    EXPECT_GT(received.size(), 1u);
    EXPECT_TRUE(std::is_sorted(received.begin(), received.end()));
    EXPECT_EQ(received.back(), static_cast<std::int64_t>(archive.size()));
  }
}

// `make release` packs with the system's tar: what it writes is what the reader accepts.
TEST_F(UpdaterTest, AnArchiveMadeAsMakeReleaseMakesItInstalls) {
  const fs::path stage = temp.path() / "stage";
  testing::writeFile(stage / "bin" / "quorvel", testing::scriptProgram("echo new"));
  // Written without execute permission: only bin/quorvel has to be executable for prepare() to
  // accept the archive.
  testing::writeFile(stage / "bin" / "libquorvel_window.so", "module",
                     fs::perms::owner_read | fs::perms::owner_write);
  const fs::path archive = temp.path() / "release.tar.gz";
  // Needs GNU tar, for --sort. Fixed owner, order and time keep the archive's entries from varying
  // with the user or the moment of packing.
  const std::string pack =
      "tar --format=ustar --owner=0 --group=0 --numeric-owner --sort=name "
      "--mtime=@0 -C '" +
      stage.string() + "' -czf '" + archive.string() + "' bin";
  ASSERT_EQ(std::system(pack.c_str()), 0);
  std::ifstream in(archive, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being read as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  publish("9.9.9", bytes);
  EXPECT_EQ(refusal(), "installed");
  EXPECT_EQ(run(installation.programOf("9.9.9")), "new\n");
  EXPECT_TRUE(fs::exists(installation.versionFolder("9.9.9") / "bin" / "libquorvel_window.so"));
}

TEST_F(UpdaterTest, OnlyANewerVersionIsOfferedAndAMalformedFeedIsTheLastError) {
  // The same number, a lower last part, a shorter number, and 0.7.99, whose large last part must
  // not outweigh the smaller middle one.
  for (const std::string version : {"0.8.2", "0.8.1", "0.8", "0.7.99"}) {
    SCOPED_TRACE(version);
    publish(version, releaseArchive());
    Updater updater(config());
    EXPECT_FALSE(updater.check());
    // An empty error tells "nothing newer" apart from a check that failed.
    EXPECT_EQ(updater.lastError(), std::nullopt);
  }
  UpdateConfig noFeed = config();
  noFeed.feedUrl.clear();
  Updater unconfigured(noFeed);
  EXPECT_FALSE(unconfigured.check());
  EXPECT_EQ(unconfigured.lastError(), "this build has no update feed");
  struct Case {
    std::string manifest, error;
  };
  // Each manifest breaks one thing the parser requires, and check() must turn that exception into
  // lastError() instead of letting it out.
  for (const Case& c : std::vector<Case>{
           {"not json", "not valid JSON"},
           {R"({"version":"9.9.9","platforms":{"windows-x86_64":{}}})", "no entry for linux"},
           {R"({"version":"9.9.9","platforms":{"linux-x86_64":{"url":"x"}}})", "no signature"},
           {R"({"version":"9.9.9","platforms":{"linux-x86_64":{"signature":"x"}}})", "no url"},
           {R"({"version":"nine","platforms":{"linux-x86_64":{"url":"x","signature":"x"}}})",
            "not a version number"},
       }) {
    SCOPED_TRACE(c.manifest);
    feed.setManifest(c.manifest);
    Updater updater(config());
    EXPECT_FALSE(updater.check());
    // With no error at all the searched text is empty, so the expected words are not found and the
    // case fails.
    EXPECT_NE(updater.lastError().value_or("").find(c.error), std::string::npos)
        << updater.lastError().value_or("");
  }
}

TEST_F(UpdaterTest, BadSignaturesForeignKeysAndReplayedReleasesAreRefusedBeforeUnpacking) {
  const std::string archive = releaseArchive();
  const std::string good = key.sign(archive, releaseComment("9.9.9"));
  std::string tampered = archive;
  // Flips a single bit in the middle; the length stays the same, so only the signature check can
  // notice.
  tampered[tampered.size() / 2] ^= 0x20;
  std::string alteredComment = good;
  // The replacement has the same length and leaves the signature lines as they were, so the
  // refusal comes from the altered comment alone.
  alteredComment.replace(alteredComment.find("9.9.9"), 5, "9.9.8");
  struct Case {
    std::string name, archive, signature, error;
  };
  // The two replay cases carry valid signatures by the trusted key. They are refused because the
  // signed number, 0.8.1 or 0.8.2, differs from the 9.9.9 that the feed names.
  for (const Case& c : std::vector<Case>{
           {"tampered archive", tampered, good, "does not match"},
           {"another key", archive,
            MinisignSigner::generate().sign(archive, releaseComment("9.9.9")), "another key"},
           {"older release replayed under a newer number", archive,
            key.sign(archive, releaseComment("0.8.1")), "vouches for version 0.8.1"},
           {"the running release replayed", archive, key.sign(archive, releaseComment("0.8.2")),
            "vouches for version 0.8.2"},
           {"trusted comment altered", archive, alteredComment, "trusted comment was altered"},
           {"not a release comment", archive, key.sign(archive, "some file"), "does not name"},
           {"garbage", archive, "untrusted comment: x\nAAAA\n", "not in the minisign format"},
       }) {
    SCOPED_TRACE(c.name);
    feed.publish("9.9.9", c.archive, c.signature);
    const std::string error = refusal();
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    expectNothingUnpacked();
  }
}

TEST_F(UpdaterTest, ADowngradeIsRefusedEvenWhenSignedForItsOwnVersion) {
  // A genuine older release whose signature is correct for its own version still is no
  // update: the check never offers it, and installing it by name finds no offer.
  publish("0.8.1", releaseArchive());
  // refusal() stops at the check here, and the empty reason shows that the feed itself was read
  // without error.
  EXPECT_EQ(refusal("0.8.1"), "no offer: ");
  expectNothingUnpacked();
}

TEST_F(UpdaterTest, ATruncatedDownloadIsRefused) {
  const std::string archive = releaseArchive(20000);
  publish("9.9.9", archive);
  // Only the sending is cut; the signature still covers the whole archive.
  feed.cutArchiveAt(archive.size() / 2);
  const std::string error = refusal();
  EXPECT_NE(error.find("cut short"), std::string::npos) << error;
  expectNothingUnpacked();
}

TEST_F(UpdaterTest, ArchivesThatWouldWriteOutsideTheirFolderAreRefused) {
  const TarEntry program{"bin/quorvel", testing::scriptProgram("echo new"), '0', 0755};
  struct Case {
    std::string name;
    TarEntry entry;
    std::string error;
  };
  // The archives are properly signed, so the refusal has to come from unpacking. The type flags
  // are those of tar: '1' hard link, '2' symbolic link, '3' character device.
  for (const Case& c : std::vector<Case>{
           {"parent folder", {"bin/../../evil", "x"}, "leaves its folder"},
           {"absolute path", {(root / "evil").string(), "x"}, "absolute path"},
           {"symbolic link", {"bin/link", "", '2', 0777, "/etc/passwd"}, "link"},
           {"hard link", {"bin/hard", "", '1', 0644, "/etc/passwd"}, "link"},
           {"device", {"bin/tty", "", '3', 0644}, "special file"},
       }) {
    SCOPED_TRACE(c.name);
    // The hostile entry comes after a good one: nothing at all may land.
    publish("9.9.9", testing::tarGz({program, c.entry}));
    const std::string error = refusal();
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    expectNothingUnpacked();
  }
  // This one unpacks without complaint and is refused afterwards for lacking the program, so
  // prepare() has to remove the partial folder itself.
  publish("9.9.9", testing::tarGz({{"share/readme", "x"}}));
  EXPECT_NE(refusal().find("no bin/quorvel"), std::string::npos);
  expectNothingUnpacked();
}

TEST_F(UpdaterTest, AFailedBackupStopsTheInstallBeforeAnyDownload) {
  publish("9.9.9", releaseArchive());
  Updater updater(config());
  ASSERT_TRUE(updater.check());
  bool restarted = false;
  // The exception text must reach progress().error unchanged.
  UpdateInstaller installer(
      updater, [](const std::string&) { throw std::runtime_error("disk full"); },
      [&](const std::string&) { restarted = true; });
  installer.start("9.9.9");
  installer.wait();
  EXPECT_EQ(installer.progress().state, InstallState::Failed);
  EXPECT_EQ(installer.progress().error, "disk full");
  // Counts requests for the archive only; the check above has already fetched the manifest.
  EXPECT_EQ(feed.archiveRequests, 0);
  EXPECT_FALSE(restarted);
}

TEST_F(UpdaterTest, AKillInTheMiddleOfAnInstallLeavesTheRunningVersionStarting) {
  const std::string archive = releaseArchive(400000);
  publish("9.9.9", archive);
  // Stretches the download so that the kill arrives while it is still under way.
  feed.slowDown(std::chrono::milliseconds(20));
  const pid_t installer = ::fork();
  ASSERT_GE(installer, 0);
  // The child leaves through _exit, so it runs neither the remaining tests nor the fixture's
  // destructors, which belong to the parent.
  if (installer == 0) {
    Updater updater(config());
    if (updater.check()) {
      try {
        updater.prepare("9.9.9");
      } catch (...) {
      }
    }
    ::_exit(0);
  }
  // Waits until a quarter of the archive has been sent, which puts the kill well inside the
  // download.
  while (feed.archiveBytesSent < archive.size() / 4) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(installer, SIGKILL);
  ::waitpid(installer, nullptr, 0);

  // prepare() creates no partial folder before the download ends, so the kill leaves none; the one
  // a kill during unpacking would leave is made by hand below.
  EXPECT_EQ(installation.currentVersion(), kRunning);
  EXPECT_EQ(run(root / "current" / "bin" / "quorvel"), "old\n");
  // What the killed run left behind does not stop the next one.
  fs::create_directories(root / "versions" / ".partial-9.9.9" / "bin");
  feed.slowDown(std::chrono::milliseconds(0));
  EXPECT_EQ(refusal(), "installed");
  // Gone because the new install renamed its own partial folder to the final name.
  EXPECT_FALSE(fs::exists(root / "versions" / ".partial-9.9.9"));
  EXPECT_EQ(run(installation.programOf("9.9.9")), "new\n");
}

}  // namespace
}  // namespace quorvel
