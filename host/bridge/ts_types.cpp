/*
 * Collects each named TypeScript type once, in first-reached order, and renders them all at the
 * end, with argument use winning over result use.
 */
#include "host/bridge/ts_types.hpp"

namespace quorvel::bridge {

bool TsRegistry::reach(const std::string& name, TsUse use, Render render) {
  auto [it, added] = entries_.try_emplace(name);
  if (added) {
    order_.push_back(name);
    it->second.render = std::move(render);
  }
  if (use == TsUse::Argument && !it->second.asArgument) {
    it->second.asArgument = true;
    return true;
  }
  return added;
}

std::string TsRegistry::declarations() {
  std::string out;
  // Loops by index because render() calls reach() again, which may grow order_; entry stays valid,
  // since map references survive insertion.
  for (std::size_t i = 0; i < order_.size(); ++i) {
    const Entry& entry = entries_.at(order_[i]);
    out += '\n';
    out += entry.render(*this, entry.asArgument ? TsUse::Argument : TsUse::Result);
  }
  return out;
}

}  // namespace quorvel::bridge
