// The release feed: the manifest that names the newest version and, per target, where its
// archive and signature are; the order of version numbers; and the trusted comment a release
// signature carries, which binds the archive to its version and target.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// This program's target in the manifest.
inline constexpr std::string_view kUpdateTarget = "linux-x86_64";

struct ReleaseManifest {
  std::string version;
  std::string notes;
  std::string pubDate;
  std::string url;        // the release archive of kUpdateTarget
  std::string signature;  // its minisign signature file, as text
};

// Reads the manifest's JSON. Throws std::runtime_error (the text for the user) for malformed
// JSON, no version, no entry for kUpdateTarget, or an entry without url or signature.
ReleaseManifest parseReleaseManifest(std::string_view json);

// Version numbers are dot-separated whole numbers ("0.8.2", "1.10"); a missing part counts 0.
// Throws std::invalid_argument for any other text.
std::vector<unsigned long> versionParts(std::string_view version);
bool isNewerVersion(std::string_view candidate, std::string_view running);

// "quorvel-shops linux-x86_64 1.0.3": what the signature of one release archive vouches for.
std::string releaseComment(std::string_view version);
// The version a release comment vouches for, when it names this program and kUpdateTarget.
std::optional<std::string> versionOfReleaseComment(std::string_view comment);

}  // namespace quorvel
