#include "host/bridge/demo_bridge.hpp"

#include <mutex>

namespace quorvel {

void registerDemoSeed(RpcRouter& rpc, StatementDriver& driver, Clock clock, SecretHashing hashing,
                      DemoSettings settings) {
  // Two clicks must not seed twice: the second waits and then finds the device set up.
  auto running = std::make_shared<std::mutex>();
  rpc.add("setup/seedDemo",
          [&driver, clock, hashing, settings, running](const nlohmann::json&,
                                                       const RpcContext&) -> nlohmann::json {
            std::lock_guard lock(*running);
            Database db(driver);
            seedDemo(db, settings, clock, hashing);
            return nullptr;
          });
}

}  // namespace quorvel
