// The HTTPS client of the sync engine, over libcurl: certificates are always verified, plain
// http:// is taken only for the machine itself (127.0.0.1, localhost), answers are bounded.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "services/sync/cloud_transport.hpp"

namespace quorvel {

struct CurlLimits {
  // A service that does not accept the connection in 10 s is treated as unreachable.
  long connectTimeoutMs = 10'000;
  // A whole exchange (a push of 1,000 rows, a pull page of up to about 8 MiB) gets 2 minutes.
  long transferTimeoutMs = 120'000;
  // The service's pages stay below 8 MiB; anything much larger is not an answer of ours.
  std::size_t maxAnswerBytes = 32u << 20;
  // Set when the program ends: a request under way gives up at once (as OFFLINE).
  std::shared_ptr<const std::atomic<bool>> cancel;
};

// The client. Network failures, time-outs and oversized answers throw CloudError OFFLINE
// (respectively INTERNAL for an oversized answer); a URL refused by checkServerUrl throws
// its DomainError before anything is sent.
CloudTransport curlTransport(CurlLimits limits = {});

// The base URL as the requests use it: trimmed, trailing slashes removed. VALIDATION
// "The cloud address must start with https://" for anything but https://, or http:// to
// 127.0.0.1 or localhost; VALIDATION "Invalid cloud address" when it does not parse.
std::string checkServerUrl(std::string_view url);

}  // namespace quorvel
