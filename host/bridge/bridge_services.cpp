/*
 * Builds the services over one Database made from the given driver. Members are initialised in the
 * order the class declares them, whatever the order written here, so a service handed to another
 * must be declared before it: products before productImport and families, auth before admin,
 * reports and customers before exports.
 */
#include "host/bridge/bridge_services.hpp"

#include "host/platform/build_config.hpp"

namespace quorvel {

// The session store is only referenced, so the caller must keep it alive.
BridgeServices::BridgeServices(StatementDriver& driver, SessionStore& sessions, BridgeOptions opts)
    : db(driver),
      sessions(sessions),
      options(std::move(opts)),
      setup(db, options.clock, options.hashing),
      auth(db, options.clock, options.hashing),
      products(db, options.clock),
      stockCard(db),
      stockView(db, options.clock),
      registers(db, options.clock),
      customers(db, options.clock),
      loyalty(db, options.clock),
      promotions(db, options.clock),
      checkout(db, options.clock),
      sales(db, options.clock),
      hardware(db, options.printHost, options.clock),
      receipts(db, options.printHost, options.clock),
      closing(db, options.printHost, options.clock),
      productImport(db, products),
      admin(db, auth, options.clock, options.hashing),
      stores(db, options.clock),
      outbox(db, options.clock),
      sync(db, kVersion,
           {.clock = options.clock,
            .transport = options.cloudTransport,
            .hashing = options.hashing}),
      families(db, products, options.clock),
      reports(db, options.clock),
      exports(db, reports, customers, options.clock) {}

}  // namespace quorvel
