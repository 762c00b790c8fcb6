// cpp-httplib as the client, one connection per request like a till's cycle.
#include "cloud/testing/cloud_client.hpp"

#include <httplib.h>

#include <algorithm>

namespace quorvel::cloud::testing {
namespace {

// Sends test requests to a service on the local machine and turns each result into a status and a
// JSON body. Every call builds its own client and passes the outcome through here. With no answer
// the status stays 0 and the body null; a body that is not JSON becomes a discarded value instead
// of an exception.
Answer answerOf(const httplib::Result& result) {
  Answer answer;
  if (!result) return answer;
  answer.status = result->status;
  answer.body = nlohmann::json::parse(result->body, nullptr, false);
  return answer;
}

httplib::Headers headersFor(const std::string& token) {
  httplib::Headers headers{{"x-app-version", "0.8.2"}};
  // An empty token leaves the header out altogether, which makes the request an anonymous one.
  if (!token.empty()) headers.emplace("authorization", "Bearer " + token);
  return headers;
}

}  // namespace

Answer CloudClient::postText(const std::string& path, const std::string& body,
                             const std::string& token) const {
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(120, 0);
  client.set_write_timeout(120, 0);
  return answerOf(client.Post(path.c_str(), headersFor(token), body, "application/json"));
}

Answer CloudClient::get(const std::string& pathAndQuery, const std::string& token) const {
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(120, 0);
  return answerOf(client.Get(pathAndQuery.c_str(), headersFor(token)));
}

Answer CloudClient::postChunked(const std::string& path, const std::string& body,
                                const std::string& token) const {
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(120, 0);
  client.set_write_timeout(120, 0);
  return answerOf(client.Post(
      path, headersFor(token),
      [&body](std::size_t offset, httplib::DataSink& sink) {
        // Called again with the offset reached so far: a body of 2,500,000 bytes goes out as
        // 1,048,576, 1,048,576 and 402,848 bytes, and the next call finds 0 left and ends the
        // body.
        const std::size_t n = std::min<std::size_t>(1u << 20, body.size() - offset);
        if (n == 0) {
          sink.done();
        } else {
          sink.write(body.data() + offset, n);
        }
        return true;
      },
      "application/json"));
}

Answer CloudClient::getAuthorized(const std::string& pathAndQuery,
                                  const std::string& authorization) const {
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(120, 0);
  // Goes around headersFor, so no "Bearer " is put in front and no x-app-version is sent.
  return answerOf(client.Get(pathAndQuery, {{"authorization", authorization}}));
}

}  // namespace quorvel::cloud::testing
