// The service bridge: operations registered as "<service>/<operation>", each taking the JSON
// argument object and the caller's context, answering a JSON result.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <shared_mutex>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace quorvel {

// A malformed argument object: the caller's mistake, answered 400 with {"message"}, never a
// fault of the host. Its text names the operation and the member, never the member's value.
class BridgeArgumentError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// What the channel knows about the caller of one request.
struct RpcContext {
  // The x-session header, when the request carried one; operations that act for a user
  // resolve it through the session store, never trusting anything else the screen sends.
  std::optional<std::string> sessionToken;
};

class RpcRouter {
 public:
  using Handler = std::function<nlohmann::json(const nlohmann::json& args, const RpcContext& ctx)>;

  // Registers an operation; registering the same name twice is a programming error.
  void add(const std::string& name, Handler handler);
  // nullptr when no operation has that name.
  const Handler* find(const std::string& name) const;

 private:
  mutable std::shared_mutex mutex_;
  std::map<std::string, Handler> handlers_;
};

}  // namespace quorvel
