// The listener (libmicrohttpd, one event thread), the access checks, routing to assets, commands
// and bridge operations, and the error mapping of the loopback channel. Command and bridge
// bodies run on our own pools while their connection is suspended, so the event thread only
// ever reads, checks and writes.
#include "host/channel/loopback_server.hpp"

#include "services/sync/cloud_error.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <openssl/rand.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <variant>
#include <vector>

#include "core/domain_error.hpp"
#include "host/channel/assets.hpp"
#include "host/channel/json_body.hpp"
#include "host/channel/request_rules.hpp"
#include "host/channel/work_pool.hpp"

namespace quorvel {
namespace {

using nlohmann::json;
using SteadyClock = std::chrono::steady_clock;

// One answer as the channel writes it. Every answer carries nosniff, errors included, so a
// browser never reads an error text as a page or script.
struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
  // Static bytes that outlive the server (the embedded assets); body is unused then.
  std::string_view staticBody;
  // Refused requests close their connection: an unread body must never be read as a request.
  bool close = false;
};

Reply jsonReply(int status, const json& body) {
  Reply r;
  r.status = status;
  r.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
  return r;
}

Reply refusal(int status, const json& body) {
  Reply r = jsonReply(status, body);
  r.close = true;
  return r;
}

// Per connection: when its current request began and whether our pool is working on it (the
// deadline then waits for the work; it does not belong to the client).
struct ConnectionState {
  int fd = -1;
  SteadyClock::time_point requestStart = SteadyClock::now();
  bool working = false;
};

// Per request: what the first call learned, the body as it arrives, and the reply once ready.
struct Exchange {
  enum class Stage { Receiving, Working, Ready };
  std::atomic<Stage> stage{Stage::Receiving};
  // The request target as sent (path and query, not yet percent-decoded): MHD hands the path
  // over decoded and as a C string, cut at any NUL it decoded.
  std::string target;
  bool begun = false;  // the first call has read the request line and headers
  std::string method, path;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  bool tooLarge = false;
  Reply reply;

  std::optional<std::string> header(const std::string& lowerName) const {
    auto it = headers.find(lowerName);
    if (it == headers.end()) return std::nullopt;
    return it->second;
  }
};

std::string lowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

MHD_Result collectHeader(void* cls, MHD_ValueKind, const char* key, const char* value) {
  auto& headers = *static_cast<std::map<std::string, std::string>*>(cls);
  // A repeated header keeps its first value (Host, Origin and the secret are read from it).
  headers.emplace(lowerAscii(key), value ? value : "");
  return MHD_YES;
}

// True when the client has closed its side: a read would end at once with no data. Unread
// pipelined bytes (the next request) mean it is still there.
bool peerHasClosed(int fd) {
  if (fd < 0) return false;
  char byte;
  ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

MHD_Result queueReply(MHD_Connection* connection, const Reply& reply) {
  MHD_Response* response =
      reply.staticBody.data()
          ? MHD_create_response_from_buffer(reply.staticBody.size(),
                                            const_cast<char*>(reply.staticBody.data()),
                                            MHD_RESPMEM_PERSISTENT)
          : MHD_create_response_from_buffer(reply.body.size(), const_cast<char*>(reply.body.data()),
                                            MHD_RESPMEM_MUST_COPY);
  if (!response) return MHD_NO;
  MHD_add_response_header(response, "Content-Type", reply.contentType.c_str());
  MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
  for (const auto& [name, value] : reply.headers) {
    MHD_add_response_header(response, name.c_str(), value.c_str());
  }
  if (reply.close) MHD_add_response_header(response, "Connection", "close");
  MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(reply.status), response);
  MHD_destroy_response(response);
  return queued;
}

// The /cmd answer of a DomainError: the one error text, with the status saying who may retry.
int commandStatusOf(const DomainError& e) {
  switch (e.errorCode()) {
    case ErrorCode::Unauthenticated:
      return 401;
    case ErrorCode::Forbidden:
      return 403;
    default:
      return 422;
  }
}

}  // namespace

struct LoopbackServer::Impl {
  const CommandTable& commands;
  const RpcRouter& rpc;
  std::string secret;
  std::span<const Asset> assets;
  ChannelLimits limits;
  std::set<std::string> hashingOperations;
  std::set<std::string> tillOperations;
  int port = 0;
  int listenFd = -1;

  WorkPool workers;
  WorkPool hashing;
  WorkPool till;
  // Held while work is handed to a pool, so that once stopping is set no new work arrives.
  std::mutex dispatchMutex;
  bool stopping = false;

  std::mutex stateMutex;
  std::condition_variable stateChanged;
  bool stopRequested = false;
  bool running = false;

  std::mutex connectionsMutex;
  std::set<ConnectionState*> connections;

  Impl(const CommandTable& c, const RpcRouter& r, std::string s, std::span<const Asset> a,
       ChannelLimits l)
      : commands(c),
        rpc(r),
        secret(std::move(s)),
        assets(a),
        limits(l),
        workers(l.workers),
        hashing(l.hashingWorkers),
        till(l.tillWorkers) {}

  // Host, Origin and (for POST) the secret; nullopt when the request may go on.
  std::optional<Reply> accessRefusal(const Exchange& ex) const {
    std::string host = ex.header("host").value_or("");
    std::string ownPort = std::to_string(port);
    if (host != "127.0.0.1:" + ownPort && host != "localhost:" + ownPort) {
      return refusal(403, "forbidden host");
    }
    if (auto origin = ex.header("origin"); origin && *origin != "http://" + host) {
      return refusal(403, "forbidden origin");
    }
    if (ex.method == "POST" && !sameSecret(ex.header(kSecretHeader).value_or(""), secret) &&
        !sameSecret(cookieValue(ex.header("cookie").value_or(""), kSecretCookie), secret)) {
      return refusal(403, "forbidden");
    }
    return std::nullopt;
  }

  Reply serveGet(const Exchange& ex, MHD_Connection* connection) const {
    if (const char* k = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, "k")) {
      Reply r;
      r.status = 302;
      r.contentType = "text/plain";
      if (sameSecret(k, secret)) {
        r.headers.emplace_back("Set-Cookie", std::string(kSecretCookie) + "=" + secret +
                                                 "; HttpOnly; SameSite=Strict; Path=/");
      }
      r.headers.emplace_back("Location", localRedirectPath(ex.path));
      return r;
    }
    auto asset = findAsset(assets, ex.path);
    if (!asset) return jsonReply(404, "not found");
    Reply r;
    r.contentType = std::string(asset->contentType);
    r.headers = {
        {"Content-Security-Policy",
         "default-src 'self'; img-src 'self' data: blob:; style-src 'self' 'unsafe-inline'; "
         "script-src 'self' 'wasm-unsafe-eval'; connect-src 'self' https: "
         "http://127.0.0.1:* http://localhost:*"},
        {"Cache-Control",
         asset->path.ends_with(".html") ? "no-cache" : "max-age=31536000, immutable"},
        {"Vary", "Accept-Encoding"}};
    if (ex.header("accept-encoding").value_or("").find("br") != std::string::npos) {
      r.headers.emplace_back("Content-Encoding", "br");
      r.staticBody = asset->compressed;
    } else {
      r.body = decompressAsset(*asset);
    }
    return r;
  }

  Reply runCommand(const Exchange& ex, const std::string& name) const {
    const auto* entry = commands.find(name);
    if (!entry) return jsonReply(404, "Command " + name + " not found");
    CommandCaller caller{ex.header("x-session")};
    try {
      bool jsonBody = ex.header("content-type").value_or("").starts_with("application/json");
      if (entry->raw) {
        if (jsonBody) return jsonReply(400, entry->jsonBodyError);
        RawRequest raw{ex.body,
                       [&ex](const std::string& name) -> std::optional<std::string> {
                         auto value = ex.header(lowerAscii(name));
                         if (!value) return std::nullopt;
                         return headerText(*value);
                       },
                       caller};
        return jsonReply(200, entry->raw(raw));
      }
      json body = parseJsonBody(ex.body);
      if (!body.is_object()) {
        return jsonReply(400,
                         "invalid args for command `" + name + "`: expected an argument object");
      }
      return jsonReply(200, entry->json(CommandArgs(name, body), caller));
    } catch (const JsonBodyError& e) {
      return jsonReply(400, e.what());
    } catch (const ArgsError& e) {
      return jsonReply(400, e.what());
    } catch (const DomainError& e) {
      return jsonReply(commandStatusOf(e), e.message());
    } catch (const std::exception& e) {
      return jsonReply(500, e.what());
    }
  }

  Reply runOperation(const Exchange& ex, const RpcRouter::Handler& handler) const {
    try {
      json args = parseJsonBody(ex.body);
      RpcContext ctx;
      ctx.sessionToken = ex.header("x-session");
      return jsonReply(200, handler(args, ctx));
    } catch (const JsonBodyError& e) {
      return jsonReply(400, {{"message", e.what()}});
    } catch (const BridgeArgumentError& e) {
      return jsonReply(400, {{"message", e.what()}});
    } catch (const DomainError& e) {
      return jsonReply(422,
                       {{"code", e.code()}, {"message", e.message()}, {"details", e.details()}});
    } catch (const CloudError& e) {
      // A cloud code is not one of ours: the screens show it as cloudErr_ + code.
      return jsonReply(
          422,
          {{"code", e.code()}, {"message", e.message()}, {"details", nullptr}, {"cloud", true}});
    } catch (const std::exception& e) {
      return jsonReply(500, {{"message", e.what()}});
    }
  }

  // The work of a POST whose body has arrived and the pool it runs on, or the answer itself
  // when there is nothing to run (unknown path or operation).
  struct Work {
    std::function<Reply()> run;
    WorkPool* pool;
  };
  std::variant<Reply, Work> routePost(Exchange& ex) {
    static constexpr std::string_view kCmd = "/cmd/", kRpc = "/rpc/";
    std::string_view path = ex.path;
    if (path.starts_with(kCmd)) {
      std::string name(path.substr(kCmd.size()));
      if (name.empty() || name.find('/') != std::string::npos) return jsonReply(404, "not found");
      return Work{[this, &ex, name] { return runCommand(ex, name); }, &workers};
    }
    if (path.starts_with(kRpc)) {
      std::string name(path.substr(kRpc.size()));
      std::size_t slash = name.find('/');
      if (slash == std::string::npos || slash == 0 || slash + 1 == name.size() ||
          name.find('/', slash + 1) != std::string::npos) {
        return jsonReply(404, {{"message", "Unknown operation " + name}});
      }
      const auto* handler = rpc.find(name);
      if (!handler) return jsonReply(404, {{"message", "Unknown operation " + name}});
      WorkPool* pool = hashingOperations.contains(name) ? &hashing
                       : tillOperations.contains(name)  ? &till
                                                        : &workers;
      return Work{[this, &ex, handler] { return runOperation(ex, *handler); }, pool};
    }
    return jsonReply(404, "not found");
  }

  static int socketOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    return info ? info->connect_fd : -1;
  }

  static ConnectionState* stateOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<ConnectionState*>(info->socket_context) : nullptr;
  }

  void setWorking(MHD_Connection* connection, bool working) {
    std::lock_guard lock(connectionsMutex);
    if (auto* state = stateOf(connection)) state->working = working;
  }

  MHD_Result onRequest(MHD_Connection* connection, const char* url, const char* method,
                       const char* uploadData, std::size_t* uploadSize, void** requestContext) {
    auto* ex = static_cast<Exchange*>(*requestContext);
    if (!ex) {
      ex = new Exchange;
      *requestContext = ex;
    }
    if (!ex->begun) {
      ex->begun = true;
      ex->method = method;
      ex->path = url;
      MHD_get_connection_values(connection, MHD_HEADER_KIND, collectHeader, &ex->headers);
      // Refusals are answered before any body is read, and close the connection. Everything
      // else is answered once the whole request is in (an answer queued this early would
      // also stop the connection from reading the next pipelined request).
      if (targetHoldsNul(ex->target)) return queueReply(connection, refusal(400, "bad path"));
      if (auto refused = accessRefusal(*ex)) return queueReply(connection, *refused);
      if (ex->method != "POST" && ex->method != "GET" && ex->method != "HEAD") {
        Reply r = refusal(405, "method not allowed");
        r.headers.emplace_back("Allow", "GET, HEAD, POST");
        return queueReply(connection, r);
      }
      if (auto length = ex->header("content-length")) {
        std::uint64_t n = 0;
        auto [end, ec] = std::from_chars(length->data(), length->data() + length->size(), n);
        if (ec != std::errc() || end != length->data() + length->size() || n > 2 * kMaxBodyBytes) {
          return queueReply(connection, refusal(413, "request body too large"));
        }
        // A body somewhat over the limit is read and dropped, so that the client, still
        // sending, gets to read its 413; anything larger is refused without reading.
        // The body grows as it arrives: an announced length reserves nothing.
        if (n > kMaxBodyBytes) ex->tooLarge = true;
      }
      return MHD_YES;
    }
    switch (ex->stage.load()) {
      case Exchange::Stage::Receiving: {
        if (*uploadSize > 0) {
          // A chunked body gives no length up front: past the limit it is read and dropped.
          if (ex->tooLarge || ex->body.size() + *uploadSize > kMaxBodyBytes) {
            ex->tooLarge = true;
            ex->body.clear();
            ex->body.shrink_to_fit();
          } else {
            ex->body.append(uploadData, *uploadSize);
          }
          *uploadSize = 0;
          return MHD_YES;
        }
        if (ex->tooLarge) return queueReply(connection, refusal(413, "request body too large"));
        if (ex->method != "POST") return queueReply(connection, serveGet(*ex, connection));
        auto routed = routePost(*ex);
        if (auto* answer = std::get_if<Reply>(&routed)) return queueReply(connection, *answer);
        std::lock_guard dispatch(dispatchMutex);
        if (stopping) return queueReply(connection, refusal(503, "the program is closing"));
        Work work = std::get<Work>(std::move(routed));
        ex->stage = Exchange::Stage::Working;
        setWorking(connection, true);
        MHD_suspend_connection(connection);
        work.pool->submit([ex, connection, fd = socketOf(connection), run = std::move(work.run)] {
          // A client that gave up while its request waited in the queue (a time-out, a closed
          // tab) costs no work: its answer would go nowhere.
          ex->reply = peerHasClosed(fd) ? refusal(499, "client closed the connection") : run();
          ex->stage = Exchange::Stage::Ready;
          MHD_resume_connection(connection);
        });
        return MHD_YES;
      }
      case Exchange::Stage::Working:
        return MHD_YES;  // not reached: a suspended connection gets no calls
      case Exchange::Stage::Ready:
        setWorking(connection, false);
        return queueReply(connection, ex->reply);
    }
    return MHD_NO;
  }

  void onConnection(MHD_Connection* connection, void** socketContext,
                    MHD_ConnectionNotificationCode code) {
    std::lock_guard lock(connectionsMutex);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      auto* state = new ConnectionState;
      const MHD_ConnectionInfo* info =
          MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
      state->fd = info ? info->connect_fd : -1;
      connections.insert(state);
      *socketContext = state;
    } else {
      auto* state = static_cast<ConnectionState*>(*socketContext);
      connections.erase(state);
      delete state;
      *socketContext = nullptr;
    }
  }

  void onCompleted(MHD_Connection* connection, void** requestContext) {
    delete static_cast<Exchange*>(*requestContext);
    *requestContext = nullptr;
    std::lock_guard lock(connectionsMutex);
    if (auto* state = stateOf(connection)) {
      state->working = false;
      state->requestStart = SteadyClock::now();
    }
  }

  // Closes connections whose request has taken longer than the deadline on the client's side.
  // The socket is only shut down (MHD then closes it); the lock keeps MHD from closing and
  // reusing the descriptor meanwhile, as it forgets a connection before closing its socket.
  void closeOverdueConnections() {
    auto deadline = std::chrono::seconds(limits.requestDeadlineSeconds);
    auto now = SteadyClock::now();
    std::lock_guard lock(connectionsMutex);
    for (ConnectionState* state : connections) {
      if (!state->working && state->fd >= 0 && now - state->requestStart > deadline) {
        ::shutdown(state->fd, SHUT_RDWR);
        state->fd = -1;
      }
    }
  }
};

LoopbackServer::LoopbackServer(const CommandTable& commands, const RpcRouter& rpc,
                               std::string secret, std::span<const Asset> assets,
                               ChannelLimits limits)
    : impl_(std::make_unique<Impl>(commands, rpc, std::move(secret), assets, limits)) {}

LoopbackServer::~LoopbackServer() {
  stop();
  std::unique_lock lock(impl_->stateMutex);
  impl_->stateChanged.wait(lock, [this] { return !impl_->running; });
  if (impl_->listenFd >= 0) ::close(impl_->listenFd);
}

void LoopbackServer::setHashingOperations(std::set<std::string> names) {
  impl_->hashingOperations = std::move(names);
}

void LoopbackServer::setTillOperations(std::set<std::string> names) {
  impl_->tillOperations = std::move(names);
}

int LoopbackServer::bind(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  int yes = 1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (fd < 0 || port < 0 || port > 65535 ||
      ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(fd, static_cast<int>(impl_->limits.listenBacklog)) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    std::string cause = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + cause);
  }
  impl_->listenFd = fd;
  port_ = impl_->port = ntohs(addr.sin_port);
  return port_;
}

void LoopbackServer::run() {
  Impl& s = *impl_;
  {
    std::lock_guard lock(s.stateMutex);
    if (s.stopRequested) return;
    if (s.listenFd < 0) throw std::logic_error("LoopbackServer::run before bind");
    s.running = true;
  }
  auto access =
      +[](void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
          const char* uploadData, std::size_t* uploadSize, void** requestContext) {
        return static_cast<Impl*>(cls)->onRequest(connection, url, method, uploadData, uploadSize,
                                                  requestContext);
      };
  auto completed = +[](void* cls, MHD_Connection* connection, void** requestContext,
                       MHD_RequestTerminationCode) {
    static_cast<Impl*>(cls)->onCompleted(connection, requestContext);
  };
  // Every request's exchange begins at its request line, where the target is still as sent.
  auto requestLine = +[](void*, const char* uri, MHD_Connection*) -> void* {
    auto* ex = new Exchange;
    ex->target = uri ? uri : "";
    return ex;
  };
  auto notify = +[](void* cls, MHD_Connection* connection, void** socketContext,
                    MHD_ConnectionNotificationCode code) {
    static_cast<Impl*>(cls)->onConnection(connection, socketContext, code);
  };
  MHD_Daemon* daemon = MHD_start_daemon(
      MHD_USE_AUTO_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr, nullptr, access, &s,
      MHD_OPTION_LISTEN_SOCKET, static_cast<MHD_socket>(s.listenFd),
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, s.limits.connectionMemoryBytes,
      MHD_OPTION_CONNECTION_LIMIT, s.limits.connections, MHD_OPTION_CONNECTION_TIMEOUT,
      s.limits.idleTimeoutSeconds, MHD_OPTION_NOTIFY_COMPLETED, completed, &s,
      MHD_OPTION_NOTIFY_CONNECTION, notify, &s, MHD_OPTION_URI_LOG_CALLBACK, requestLine, nullptr,
      MHD_OPTION_END);
  if (!daemon) {
    std::lock_guard lock(s.stateMutex);
    s.running = false;
    s.stateChanged.notify_all();
    throw std::runtime_error("cannot start the loopback listener");
  }
  s.listenFd = -1;  // the daemon owns and closes it now
  {
    std::unique_lock lock(s.stateMutex);
    while (!s.stopRequested) {
      s.stateChanged.wait_for(lock, std::chrono::seconds(1));
      lock.unlock();
      s.closeOverdueConnections();
      lock.lock();
    }
  }
  // Take no new work, let the work in flight answer, then close every connection.
  {
    std::lock_guard dispatch(s.dispatchMutex);
    s.stopping = true;
  }
  MHD_socket quiesced = MHD_quiesce_daemon(daemon);
  s.workers.drain();
  s.hashing.drain();
  s.till.drain();
  MHD_stop_daemon(daemon);
  if (quiesced != MHD_INVALID_SOCKET) ::close(quiesced);
  std::lock_guard lock(s.stateMutex);
  s.running = false;
  s.stateChanged.notify_all();
}

void LoopbackServer::stop() {
  std::lock_guard lock(impl_->stateMutex);
  impl_->stopRequested = true;
  impl_->stateChanged.notify_all();
}

std::string LoopbackServer::startUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/?k=" + impl_->secret;
}

}  // namespace quorvel
