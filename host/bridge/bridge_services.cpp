#include "host/bridge/bridge_services.hpp"

namespace quorvel {

BridgeServices::BridgeServices(StatementDriver& driver, SessionStore& sessions, BridgeOptions opts)
    : db(driver),
      sessions(sessions),
      options(std::move(opts)),
      setup(db, options.clock, options.hashing),
      auth(db, options.clock, options.hashing),
      products(db, options.clock),
      stockCard(db),
      stockView(db, options.clock) {}

}  // namespace quorvel
