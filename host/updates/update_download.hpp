// Fetching the release feed and archives: HTTPS with certificates verified, or plain HTTP to
// this machine alone (a feed on 127.0.0.1). A download that ends short of its announced length
// fails; nothing is kept of a failed one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quorvel {

struct DownloadEvents {
  // The announced length, when the server gives one; before the first chunk.
  std::function<void(std::optional<std::int64_t> total)> started;
  std::function<void(std::int64_t chunk)> progress;
};

// The body of a 200 answer. Throws std::runtime_error with the reason (unreachable, time-out,
// another status, cut short, larger than maxBytes, an address that is neither HTTPS nor this
// machine).
std::string download(const std::string& url, std::int64_t maxBytes, long timeoutMs,
                     const DownloadEvents& events = {});

}  // namespace quorvel
