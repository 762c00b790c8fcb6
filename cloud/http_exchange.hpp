// One HTTP request as the cloud service reads it, and its answer, apart from the server that
// carries them.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace quorvel::cloud {

struct HttpRequest {
  std::string method;
  std::string path;
  std::map<std::string, std::string> query;    // decoded arguments
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;

  std::optional<std::string> header(const std::string& lowerName) const {
    auto it = headers.find(lowerName);
    if (it == headers.end()) return std::nullopt;
    return it->second;
  }
};

struct HttpResponse {
  int status = 200;
  std::string body;  // JSON text
};

}  // namespace quorvel::cloud
