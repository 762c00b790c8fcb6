// Routes, access checks and error mapping of the loopback channel.
#include "host/channel/loopback_server.hpp"

#include <httplib.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <thread>

#include "core/domain_error.hpp"
#include "host/channel/assets.hpp"

namespace quorvel {
namespace {

using nlohmann::json;

void answerJson(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

bool sameSecret(const std::string& given, const std::string& secret) {
  return given.size() == secret.size() &&
         CRYPTO_memcmp(given.data(), secret.data(), secret.size()) == 0;
}

std::string cookieValue(const httplib::Request& req, const std::string& name) {
  std::string cookies = req.get_header_value("Cookie");
  std::size_t pos = 0;
  while (pos < cookies.size()) {
    std::size_t end = cookies.find(';', pos);
    if (end == std::string::npos) end = cookies.size();
    std::string part = cookies.substr(pos, end - pos);
    part.erase(0, part.find_first_not_of(' '));
    if (part.compare(0, name.size() + 1, name + "=") == 0) return part.substr(name.size() + 1);
    pos = end + 1;
  }
  return "";
}

// Parses a JSON argument body; an empty body is an empty argument object.
json parseBody(const std::string& body) {
  if (body.find_first_not_of(" \t\r\n") == std::string::npos) return json::object();
  return json::parse(body);
}

}  // namespace

LoopbackServer::LoopbackServer(const CommandTable& commands, const RpcRouter& rpc,
                               std::string secret, std::span<const Asset> assets)
    : commands_(commands),
      rpc_(rpc),
      secret_(std::move(secret)),
      assets_(assets),
      server_(std::make_unique<httplib::Server>()) {
  server_->set_payload_max_length(kMaxBodyBytes);
  // Small request/response pairs on loopback: without this, Nagle and delayed ACKs add ~40 ms.
  server_->set_tcp_nodelay(true);
  installRoutes();
}

LoopbackServer::~LoopbackServer() {
  stop();
}

int LoopbackServer::bind(int port) {
  port_ = port == 0 ? server_->bind_to_any_port("127.0.0.1")
                    : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
  if (port_ <= 0) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
  return port_;
}

void LoopbackServer::run() {
  server_->listen_after_bind();
}

void LoopbackServer::stop() {
  if (server_) server_->stop();
}

std::string LoopbackServer::startUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/?k=" + secret_;
}

void LoopbackServer::installRoutes() {
  // Every request must name our own host and port (defeats DNS rebinding), and a present Origin
  // must be our own origin (defeats other pages posting to the loopback port).
  server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    std::string host = req.get_header_value("Host");
    std::string port = std::to_string(port_);
    if (host != "127.0.0.1:" + port && host != "localhost:" + port) {
      answerJson(res, 403, "forbidden host");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (req.has_header("Origin") && req.get_header_value("Origin") != "http://" + host) {
      answerJson(res, 403, "forbidden origin");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (req.method == "POST" && !sameSecret(req.get_header_value(kSecretHeader), secret_) &&
        !sameSecret(cookieValue(req, kSecretCookie), secret_)) {
      answerJson(res, 403, "forbidden");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  server_->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
    if (req.has_param("k")) {
      if (sameSecret(req.get_param_value("k"), secret_)) {
        res.set_header("Set-Cookie", std::string(kSecretCookie) + "=" + secret_ +
                                         "; HttpOnly; SameSite=Strict; Path=/");
      }
      res.set_redirect(req.path.empty() ? "/" : req.path);
      return;
    }
    auto asset = findAsset(assets_, req.path);
    if (!asset) {
      answerJson(res, 404, "not found");
      return;
    }
    res.set_header(
        "Content-Security-Policy",
        "default-src 'self'; img-src 'self' data: blob:; style-src 'self' 'unsafe-inline'; "
        "script-src 'self' 'wasm-unsafe-eval'; connect-src 'self' https: "
        "http://127.0.0.1:* http://localhost:*");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Cache-Control",
                   asset->path.ends_with(".html") ? "no-cache" : "max-age=31536000, immutable");
    res.set_header("Vary", "Accept-Encoding");
    std::string type(asset->contentType);
    // A content provider with a known length keeps the library from compressing a second time.
    auto send = [&res, type](std::string body) {
      auto shared = std::make_shared<std::string>(std::move(body));
      res.set_content_provider(
          shared->size(), type,
          [shared](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            sink.write(shared->data() + offset, length);
            return true;
          });
    };
    if (req.get_header_value("Accept-Encoding").find("br") != std::string::npos) {
      res.set_header("Content-Encoding", "br");
      send(std::string(asset->compressed));
    } else {
      send(decompressAsset(*asset));
    }
  });

  server_->Post(R"(/cmd/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
    std::string name = req.matches[1];
    const auto* entry = commands_.find(name);
    if (!entry) {
      answerJson(res, 404, "Command " + name + " not found");
      return;
    }
    try {
      bool jsonBody = req.get_header_value("Content-Type").starts_with("application/json");
      if (entry->raw) {
        if (jsonBody) {
          answerJson(res, 400, entry->jsonBodyError);
          return;
        }
        RawRequest raw{req.body, [&req](const std::string& header) -> std::optional<std::string> {
                         if (!req.has_header(header)) return std::nullopt;
                         return headerText(req.get_header_value(header));
                       }};
        answerJson(res, 200, entry->raw(raw));
        return;
      }
      json body;
      try {
        body = parseBody(req.body);
      } catch (const json::parse_error& e) {
        answerJson(res, 400, std::string("invalid JSON body: ") + e.what());
        return;
      }
      if (!body.is_object()) {
        answerJson(res, 400,
                   "invalid args for command `" + name + "`: expected an argument object");
        return;
      }
      answerJson(res, 200, entry->json(CommandArgs(name, body)));
    } catch (const ArgsError& e) {
      answerJson(res, 400, e.what());
    } catch (const std::exception& e) {
      answerJson(res, 500, e.what());
    }
  });

  server_->Post(
      R"(/rpc/([^/]+)/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        std::string name = std::string(req.matches[1]) + "/" + std::string(req.matches[2]);
        const auto* handler = rpc_.find(name);
        if (!handler) {
          answerJson(res, 404, {{"message", "Unknown operation " + name}});
          return;
        }
        json args;
        try {
          args = parseBody(req.body);
        } catch (const json::parse_error& e) {
          answerJson(res, 400, {{"message", std::string("invalid JSON body: ") + e.what()}});
          return;
        }
        RpcContext ctx;
        if (req.has_header("x-session")) ctx.sessionToken = req.get_header_value("x-session");
        try {
          answerJson(res, 200, (*handler)(args, ctx));
        } catch (const BridgeArgumentError& e) {
          answerJson(res, 400, {{"message", e.what()}});
        } catch (const DomainError& e) {
          answerJson(res, 422,
                     {{"code", e.code()}, {"message", e.message()}, {"details", e.details()}});
        } catch (const std::exception& e) {
          answerJson(res, 500, {{"message", e.what()}});
        }
      });

  server_->set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        std::string text = "internal error";
        try {
          std::rethrow_exception(ep);
        } catch (const std::exception& e) {
          text = e.what();
        } catch (...) {
        }
        answerJson(res, 500, text);
      });
}

}  // namespace quorvel
