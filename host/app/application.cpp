// Wiring of commands and bridge operations.
#include "host/app/application.hpp"

#include "host/app/database_commands.hpp"
#include "host/app/startup.hpp"
#include "host/bridge/boot.hpp"
#include "host/bridge/operation.hpp"
#include "host/util/random_secret.hpp"
#include "host/printing/printing_commands.hpp"

namespace quorvel {

Application::Application(std::unique_ptr<HostDatabase> db) : db_(std::move(db)) {
  registerDatabaseCommands(commands_, *db_, unixSecondsNow);
  registerPrintingCommands(commands_);
  BridgeOptions options;
  options.boot = [db = db_.get()] { return bootApplication(*db, unixSecondsNow); };
  services_ = std::make_unique<BridgeServices>(*db_, sessions_, std::move(options));
  registerOperations(rpc_, *services_);
  server_ = std::make_unique<LoopbackServer>(commands_, rpc_, makeSecret());
}

}  // namespace quorvel
