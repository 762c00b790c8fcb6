// Wiring of commands and bridge operations.
#include "host/app/application.hpp"

#include "host/app/database_commands.hpp"
#include "host/app/startup.hpp"
#include "host/bridge/boot.hpp"
#include "host/bridge/demo_bridge.hpp"
#include "host/platform/build_config.hpp"

namespace quorvel {

Application::Application(std::unique_ptr<HostDatabase> db) : db_(std::move(db)) {
  // The raw statement commands are deliberately not registered: the screens reach the
  // database only through the services, behind host-held sessions.
  registerDatabaseCommands(commands_, *db_, sessions_, unixSecondsNow);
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
  // Operations that derive a scrypt hash (16 MiB, a noticeable fraction of a second each).
  server_->setHashingOperations({"auth/login", "auth/loginWithPin", "auth/createUser",
                                 "auth/setPin", "setup/createBusiness", "setup/seedDemo"});
}

}  // namespace quorvel
