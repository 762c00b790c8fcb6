// Wiring of commands and bridge operations.
#include "host/app/application.hpp"

#include "host/app/database_commands.hpp"
#include "host/app/startup.hpp"
#include "host/bridge/boot.hpp"
#include "host/bridge/demo_bridge.hpp"
#include "host/platform/build_config.hpp"
#include "host/printing/printing_commands.hpp"

namespace quorvel {

Application::Application(std::unique_ptr<HostDatabase> db) : db_(std::move(db)) {
  registerDatabaseCommands(commands_, *db_, unixSecondsNow);
  registerPrintingCommands(commands_);
  rpc_.add("app/info", [](const nlohmann::json&, const RpcContext&) {
    return nlohmann::json{{"name", kProductName}, {"version", kVersion}};
  });
  registerBootOperation(rpc_, *db_, unixSecondsNow);
  identity_ = std::make_unique<IdentityBridge>(*db_, sessions_);
  identity_->registerOn(rpc_);
  registerDemoSeed(rpc_, *db_);
  catalog_ = std::make_unique<CatalogBridge>(*db_, sessions_);
  catalog_->registerOn(rpc_);
  server_ = std::make_unique<LoopbackServer>(commands_, rpc_, makeSecret());
}

}  // namespace quorvel
