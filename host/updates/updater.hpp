// The update facility: asks the release feed whether a newer version exists, and prepares it
// beside the running one: downloads the archive, checks its minisign signature with the
// configured key and the version the signature vouches for, and unpacks it into its own
// version folder. Switching to it and restarting are the restart step's (update_restart.hpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "core/record_fields.hpp"
#include "host/updates/installation.hpp"
#include "host/updates/release_manifest.hpp"
#include "host/updates/update_download.hpp"

namespace quorvel {

struct UpdateConfig {
  std::string feedUrl;    // the manifest's address
  std::string publicKey;  // minisign public key (base64)
  std::string runningVersion;
  std::optional<Installation> installation;  // none: this copy cannot replace itself
  long timeoutMs = 15000;
  std::int64_t maxArchiveBytes = std::int64_t{512} << 20;
};

struct UpdateOffer {
  static constexpr std::string_view kName = "UpdateOffer";
  std::string version;
  std::string currentVersion;
  std::string notes;
  std::string date;
  static constexpr auto fields() {
    return std::tuple{field("version", &UpdateOffer::version),
                      field("currentVersion", &UpdateOffer::currentVersion),
                      field("notes", &UpdateOffer::notes), field("date", &UpdateOffer::date)};
  }
};

class Updater {
 public:
  explicit Updater(UpdateConfig config) : config_(std::move(config)) {}

  const UpdateConfig& config() const { return config_; }

  // The offer when the feed names a newer version; none otherwise, and none after a failure,
  // whose text lastError() then tells (the last error is cleared at each check).
  std::optional<UpdateOffer> check();
  std::optional<std::string> lastError() const;

  // Throws std::runtime_error when prepare(version) cannot even start: no such offer, no
  // installation to put it in, no valid public key. Checked before the backup is taken.
  void assertInstallable(const std::string& version) const;

  // Downloads, verifies and unpacks the version the last check offered and answers its program
  // file. Throws std::runtime_error with the reason: no such offer, no installation, a bad,
  // missing or foreign signature, a signature vouching for another or an older version, a
  // truncated download, an archive refused on unpacking. Nothing is unpacked before the
  // signature holds; a failure leaves no folder of the new version.
  std::filesystem::path prepare(const std::string& version, const DownloadEvents& events = {});

 private:
  UpdateConfig config_;
  mutable std::mutex mutex_;
  std::optional<ReleaseManifest> offered_;
  std::optional<std::string> lastError_;
};

}  // namespace quorvel
