// Test support: the requests a till makes, over real HTTP to a running cloud service.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace quorvel::cloud::testing {

struct Answer {
  int status = 0;  // 0 when no answer arrived
  nlohmann::json body;
  std::string code() const {
    return body.is_object() && body.contains("code") ? body["code"].get<std::string>() : "";
  }
};

class CloudClient {
 public:
  explicit CloudClient(int port) : port_(port) {}

  Answer post(const std::string& path, const nlohmann::json& body,
              const std::string& token = "") const {
    return postText(path, body.dump(), token);
  }
  Answer postText(const std::string& path, const std::string& body,
                  const std::string& token = "") const;
  Answer get(const std::string& pathAndQuery, const std::string& token = "") const;
  // The body sent in chunks, its length never announced.
  Answer postChunked(const std::string& path, const std::string& body,
                     const std::string& token = "") const;
  // A GET with this authorization header as it stands.
  Answer getAuthorized(const std::string& pathAndQuery, const std::string& authorization) const;

  // The protocol's requests. A braced list is a list of rows, even of one row.
  Answer push(const std::string& token, std::initializer_list<nlohmann::json> rows) const {
    nlohmann::json list = nlohmann::json::array();
    for (const nlohmann::json& row : rows) list.push_back(row);
    return push(token, list);
  }
  Answer push(const std::string& token, const nlohmann::json& rows) const {
    return post("/v1/sync/push", nlohmann::json{{"rows", rows}}, token);
  }
  Answer pull(const std::string& token, const std::string& cursor, int limit = 1000) const {
    return get("/v1/sync/pull?cursor=" + cursor + "&limit=" + std::to_string(limit), token);
  }

 private:
  int port_;
};

}  // namespace quorvel::cloud::testing
