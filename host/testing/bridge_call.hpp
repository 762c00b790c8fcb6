// Test support: one bridge operation called by name as the channel calls it, with the arguments
// and the session token a request would carry (no token: a call without a session).
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>

#include "host/channel/rpc_router.hpp"

namespace quorvel::testing {

inline nlohmann::json callOperation(const RpcRouter& rpc, const std::string& name,
                                    const nlohmann::json& args,
                                    std::optional<std::string> token = std::nullopt) {
  const auto* handler = rpc.find(name);
  if (!handler) throw std::logic_error("no operation " + name);
  RpcContext ctx;
  ctx.sessionToken = std::move(token);
  return (*handler)(args, ctx);
}

}  // namespace quorvel::testing
