// libmicrohttpd in thread-per-connection mode: a handler may block on the database (or on a
// password hash) without holding up other connections.
#include "cloud/http_server.hpp"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>

#include <charconv>
#include <cstring>
#include <stdexcept>

#include "cloud/cloud_failure.hpp"

namespace quorvel::cloud {
namespace {

// State of one request across the several calls libmicrohttpd makes for it. onRequest allocates it
// on the first call and parks it in the request's context pointer; the completion callback in
// start deletes it, also when the client breaks off early.
struct Exchange {
  HttpRequest request;
  bool begun = false;
  bool tooLarge = false;
};

// Shifts only A to Z, whatever the locale, so "Content-Length" is stored as "content-length", the
// form HttpRequest::header looks up.
std::string lowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// emplace keeps the first value when a header is repeated; later ones are dropped.
MHD_Result collectHeader(void* cls, MHD_ValueKind, const char* key, const char* value) {
  static_cast<HttpRequest*>(cls)->headers.emplace(lowerAscii(key), value ? value : "");
  return MHD_YES;
}

MHD_Result collectArgument(void* cls, MHD_ValueKind, const char* key, const char* value) {
  static_cast<HttpRequest*>(cls)->query.emplace(key, value ? value : "");
  return MHD_YES;
}

// The body is copied because the HttpResponse may be gone before the bytes are sent. Destroying r
// gives up only this function's reference; a queued response is kept by the connection until it is
// sent.
MHD_Result queue(MHD_Connection* connection, const HttpResponse& response, bool close) {
  MHD_Response* r = MHD_create_response_from_buffer(
      response.body.size(), const_cast<char*>(response.body.data()), MHD_RESPMEM_MUST_COPY);
  if (!r) return MHD_NO;
  MHD_add_response_header(r, "Content-Type", "application/json");
  MHD_add_response_header(r, "Cache-Control", "no-store");
  MHD_add_response_header(r, "X-Content-Type-Options", "nosniff");
  if (close) MHD_add_response_header(r, "Connection", "close");
  MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(response.status), r);
  MHD_destroy_response(r);
  return queued;
}

HttpResponse tooLarge(std::size_t limit) {
  return {413, "{\"code\":\"" + std::string(codes::kPayloadTooLarge) +
                   "\",\"error\":\"A request body holds at most " + std::to_string(limit) +
                   " bytes\"}"};
}

}  // namespace

// Connection threads read handler and options without a lock, so both stay unchanged once start
// has run, and the handler must bear concurrent calls.
struct HttpServer::Impl {
  Handler handler;
  ServerOptions options;
  MHD_Daemon* daemon = nullptr;

  MHD_Result onRequest(MHD_Connection* connection, const char* url, const char* method,
                       const char* uploadData, std::size_t* uploadSize, void** context) {
    auto* ex = static_cast<Exchange*>(*context);
    if (!ex) {
      ex = new Exchange;
      *context = ex;
    }
    // The first call carries the headers only. Returning MHD_YES without an answer asks for the
    // body, which comes in later calls.
    if (!ex->begun) {
      ex->begun = true;
      ex->request.method = method;
      ex->request.path = url;
      MHD_get_connection_values(connection, MHD_HEADER_KIND, collectHeader, &ex->request);
      MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, collectArgument, &ex->request);
      if (auto length = ex->request.header("content-length")) {
        std::uint64_t n = 0;
        // The whole value must be a number: an empty one, a sign, trailing text or an overflow
        // gets the same 413 as a huge length. With the default options, 20000000 exceeds 16777216
        // and is drained, while 300000000 exceeds 268435456 and is refused here.
        auto [end, ec] = std::from_chars(length->data(), length->data() + length->size(), n);
        if (ec != std::errc() || end != length->data() + length->size() ||
            n > options.maxDrainedBytes) {
          return queue(connection, tooLarge(options.maxBodyBytes), true);
        }
        if (n > options.maxBodyBytes) ex->tooLarge = true;
      }
      return MHD_YES;
    }
    if (*uploadSize > 0) {
      // Past the limit the body is read and dropped: the process never holds more of it.
      if (!ex->tooLarge && ex->request.body.size() + *uploadSize > options.maxBodyBytes) {
        // Reached when no Content-Length announced the excess, as with a chunked body. The check
        // precedes the append, so the body never grows past the limit.
        ex->tooLarge = true;
        ex->request.body.clear();
        // clear alone would keep the capacity allocated while the rest is drained.
        ex->request.body.shrink_to_fit();
      }
      if (!ex->tooLarge) ex->request.body.append(uploadData, *uploadSize);
      *uploadSize = 0;
      return MHD_YES;
    }
    // A call with no upload data after the first one means the body is complete.
    if (ex->tooLarge) return queue(connection, tooLarge(options.maxBodyBytes), true);
    return queue(connection, handler(ex->request), false);
  }
};

HttpServer::HttpServer(Handler handler, ServerOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->handler = std::move(handler);
  impl_->options = std::move(options);
}

HttpServer::~HttpServer() {
  stop();
}

int HttpServer::start() {
  Impl& s = *impl_;
  if (s.daemon) throw std::logic_error("HttpServer::start called twice");
  if (s.options.port < 0 || s.options.port > 65535)
    throw std::invalid_argument("port out of range");
  // Both stay in scope until MHD_start_daemon, since address points into one of them.
  sockaddr_in v4{};
  sockaddr_in6 v6{};
  const sockaddr* address = nullptr;
  unsigned flags = MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD;
  const auto port = htons(static_cast<std::uint16_t>(s.options.port));
  // inet_pton takes numeric addresses only, so a name such as "localhost" ends in the exception
  // below.
  if (inet_pton(AF_INET, s.options.bindAddress.c_str(), &v4.sin_addr) == 1) {
    v4.sin_family = AF_INET;
    v4.sin_port = port;
    address = reinterpret_cast<const sockaddr*>(&v4);
  } else if (inet_pton(AF_INET6, s.options.bindAddress.c_str(), &v6.sin6_addr) == 1) {
    v6.sin6_family = AF_INET6;
    v6.sin6_port = port;
    address = reinterpret_cast<const sockaddr*>(&v6);
    flags |= MHD_USE_IPv6;
  } else {
    throw std::invalid_argument("not an IP address to listen on: " + s.options.bindAddress);
  }
  // The plus turns the captureless lambda into the plain function pointer the C interface needs;
  // the Impl arrives through cls.
  auto access = +[](void* cls, MHD_Connection* connection, const char* url, const char* method,
                    const char*, const char* uploadData, std::size_t* uploadSize, void** context) {
    return static_cast<Impl*>(cls)->onRequest(connection, url, method, uploadData, uploadSize,
                                              context);
  };
  auto completed = +[](void*, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
    delete static_cast<Exchange*>(*context);
    *context = nullptr;
  };
  s.daemon = MHD_start_daemon(flags, 0, nullptr, nullptr, access, &s, MHD_OPTION_SOCK_ADDR, address,
                              MHD_OPTION_CONNECTION_LIMIT, s.options.connections,
                              MHD_OPTION_CONNECTION_TIMEOUT, s.options.idleTimeoutSeconds,
                              MHD_OPTION_NOTIFY_COMPLETED, completed, nullptr,
                              MHD_OPTION_LISTENING_ADDRESS_REUSE, 1u, MHD_OPTION_END);
  if (!s.daemon) {
    throw std::runtime_error("cannot listen on " + s.options.bindAddress + ":" +
                             std::to_string(s.options.port) + ": " + std::strerror(errno));
  }
  // With port 0 the system chose the port, so the bound one is asked for.
  const MHD_DaemonInfo* info = MHD_get_daemon_info(s.daemon, MHD_DAEMON_INFO_BIND_PORT);
  return info ? info->port : s.options.port;
}

void HttpServer::stop() {
  // The null check lets the destructor follow an explicit stop, and the reset below allows another
  // start.
  if (impl_->daemon) {
    MHD_stop_daemon(impl_->daemon);
    impl_->daemon = nullptr;
  }
}

}  // namespace quorvel::cloud
