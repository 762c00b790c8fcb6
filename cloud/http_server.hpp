// The cloud's HTTP listener (libmicrohttpd, a thread per connection): reads each request whole
// within the body limit, hands it to the handler and writes the answer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "cloud/http_exchange.hpp"

namespace quorvel::cloud {

struct ServerOptions {
  std::string bindAddress = "127.0.0.1";
  int port = 0;  // 0 picks a free port
  std::size_t maxBodyBytes = 16u << 20;
  // A body announced larger than this is refused without being read (the connection closes);
  // smaller oversized bodies are read and dropped so that the client gets to read its 413.
  std::uint64_t maxDrainedBytes = 256ull << 20;
  // Each may hold a body of up to maxBodyBytes while it is read.
  unsigned connections = 256;
  unsigned idleTimeoutSeconds = 60;
};

class HttpServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;
  HttpServer(Handler handler, ServerOptions options);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and serves on the listener's own threads; answers the port. Throws on failure.
  int start();
  // Lets the requests in flight answer, then closes every connection.
  void stop();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace quorvel::cloud
