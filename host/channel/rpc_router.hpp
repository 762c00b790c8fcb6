// The service bridge: operations registered as "<service>/<operation>", each taking the JSON
// argument object and the caller's context, answering a JSON result.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <shared_mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace quorvel {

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
