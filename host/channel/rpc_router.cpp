// Registration and lookup of bridge operations.
#include "host/channel/rpc_router.hpp"

#include <mutex>
#include <stdexcept>

namespace quorvel {

// Keeps handlers in a map under a shared mutex: registration locks it exclusively, lookups share
// it.
void RpcRouter::add(const std::string& name, Handler handler) {
  std::unique_lock lock(mutex_);
  if (!handlers_.emplace(name, std::move(handler)).second) {
    throw std::logic_error("bridge operation registered twice: " + name);
  }
}

const RpcRouter::Handler* RpcRouter::find(const std::string& name) const {
  std::shared_lock lock(mutex_);
  auto it = handlers_.find(name);
  // The pointer stays valid after unlocking: map nodes never move and the class erases none.
  return it == handlers_.end() ? nullptr : &it->second;
}

}  // namespace quorvel
