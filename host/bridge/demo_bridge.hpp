// The bridge operation that fills a device that is not set up with the demonstration
// business ("setup/seedDemo"), for the setup screen's "Load demo data".
#pragma once

#include "host/channel/rpc_router.hpp"
#include "services/identity/demo_seed.hpp"
#include "store/statement.hpp"

namespace quorvel {

// Registers setup/seedDemo: no arguments, no session (the device has no user yet), null on
// success; DUPLICATE "This device is already set up" on a device that is.
void registerDemoSeed(RpcRouter& rpc, StatementDriver& driver, Clock clock = {},
                      SecretHashing hashing = {}, DemoSettings settings = {});

}  // namespace quorvel
