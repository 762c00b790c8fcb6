/*
 * Brings a release from the feed to an unpacked version folder in two stages. check() reads the
 * manifest and keeps it as the offer; prepare() copies that offer, downloads the archive, verifies
 * it and only then changes the versions folder, renaming a finished partial folder into place.
 * Both share the offer under one mutex, which is released before a download starts. A failed check
 * is told through lastError(), while a failed prepare() throws.
 */
#include "host/updates/updater.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "host/updates/minisign.hpp"
#include "host/updates/release_archive.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kMaxManifestBytes = 1 << 20;

}  // namespace

std::optional<UpdateOffer> Updater::check() {
  {
    std::lock_guard lock(mutex_);
    lastError_.reset();
  }
  try {
    if (config_.feedUrl.empty()) throw std::runtime_error("this build has no update feed");
    const ReleaseManifest manifest =
        parseReleaseManifest(download(config_.feedUrl, kMaxManifestBytes, config_.timeoutMs));
    if (!isNewerVersion(manifest.version, config_.runningVersion)) return std::nullopt;
    std::lock_guard lock(mutex_);
    offered_ = manifest;
    return UpdateOffer{manifest.version, config_.runningVersion, manifest.notes, manifest.pubDate};
  } catch (const std::exception& e) {
    // Unwinding has already released a lock taken in the try block, so locking again here cannot
    // deadlock.
    std::lock_guard lock(mutex_);
    lastError_ = e.what();
    return std::nullopt;
  }
}

std::optional<std::string> Updater::lastError() const {
  std::lock_guard lock(mutex_);
  return lastError_;
}

void Updater::assertInstallable(const std::string& version) const {
  {
    std::lock_guard lock(mutex_);
    if (!offered_ || offered_->version != version) {
      throw std::runtime_error("no update to version " + version + " is on offer");
    }
  }
  if (!config_.installation) {
    throw std::runtime_error(
        "this copy of the program was not installed from a release archive and cannot update "
        "itself");
  }
  // Called for its exception on a malformed key; the result is dropped.
  parsePublicKey(config_.publicKey);
}

fs::path Updater::prepare(const std::string& version, const DownloadEvents& events) {
  assertInstallable(version);
  std::optional<ReleaseManifest> manifest;
  {
    // A check() on another thread may replace the offer meanwhile; the copy keeps url and
    // signature from the same manifest.
    std::lock_guard lock(mutex_);
    manifest = offered_;
  }
  const Installation& installation = *config_.installation;
  const MinisignPublicKey key = parsePublicKey(config_.publicKey);
  const std::string archive =
      download(manifest->url, config_.maxArchiveBytes, config_.timeoutMs, events);

  // The manifest itself is not signed: only what the signature vouches for counts, so an old
  // archive and its genuine signature offered under a newer number are refused.
  const std::string comment = verifyMinisign(key, manifest->signature, archive);
  const std::optional<std::string> signedVersion = versionOfReleaseComment(comment);
  if (!signedVersion) {
    throw SignatureRefused("the signature does not name a release of this program");
  }
  if (*signedVersion != version) {
    throw SignatureRefused("the signature vouches for version " + *signedVersion + ", not " +
                           version);
  }
  // Being newer than the running version also keeps the remove_all below away from the running
  // version's folder.
  if (!isNewerVersion(*signedVersion, config_.runningVersion)) {
    throw SignatureRefused("version " + *signedVersion + " is not newer than " +
                           config_.runningVersion);
  }

  installation.removeLeftovers();
  const fs::path target = installation.versionFolder(version);
  // Errors are passed over: if the old folder stays with files in it, the rename onto it throws.
  std::error_code ignored;
  fs::remove_all(target, ignored);  // an earlier install of it that never started
  // A sibling of the target, so the rename stays on one file system and the final name appears
  // only with a complete tree.
  const fs::path partial = installation.root() / "versions" / (".partial-" + version);
  unpackReleaseArchive(archive, partial);
  const fs::path program = partial / "bin" / "quorvel";
  if (::access(program.c_str(), X_OK) != 0) {
    fs::remove_all(partial, ignored);
    throw ArchiveRefused("the release archive holds no bin/quorvel program");
  }
  fs::rename(partial, target);
  // Flushes the folder entry so that the rename survives a power loss.
  if (const int fd = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  return installation.programOf(version);
}

}  // namespace quorvel
