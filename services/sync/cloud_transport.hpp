// How the sync engine reaches the cloud service: one request in, one answer out. The program
// uses the HTTPS client (curl_transport.hpp); a test may pass a function that alters answers.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quorvel {

struct CloudRequest {
  std::string method;  // "GET" or "POST"
  std::string url;     // the base URL followed by the path (and query)
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // POST only
};

struct CloudResponse {
  long status = 0;
  std::string body;
};

// Answers the service's response, whatever its status; throws CloudError OFFLINE when the
// request could not be sent or no complete answer arrived.
using CloudTransport = std::function<CloudResponse(const CloudRequest&)>;

}  // namespace quorvel
