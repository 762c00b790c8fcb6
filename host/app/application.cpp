// Wiring of commands and bridge operations.
#include "host/app/application.hpp"

#include "host/app/database_commands.hpp"
#include "host/app/startup.hpp"
#include "host/bridge/boot.hpp"
#include "host/bridge/operation.hpp"
#include "host/database/backups.hpp"
#include "host/platform/build_config.hpp"
#include "host/printing/desktop_print_host.hpp"
#include "host/updates/update_restart.hpp"
#include "host/util/random_secret.hpp"
#include "services/sync/curl_transport.hpp"

namespace quorvel {

Application::Application(std::unique_ptr<HostDatabase> db, SaveDialog dialog, HostMode mode)
    : db_(std::move(db)) {
  // The raw statement and printing commands are deliberately not registered: the screens
  // reach the database and the printers only through the services, behind host-held sessions
  // and their permissions. Served, the printing ones would let any signed-in page send any
  // bytes to any address and port, and tell open ports from closed ones.
  registerDatabaseCommands(commands_, *db_, sessions_, unixSecondsNow);
  registerFileCommands(commands_, sessions_, desktopFileHost(std::move(dialog)));
  BridgeOptions options;
  options.boot = [this] {
    BootResult booted = bootApplication(*db_, unixSecondsNow);
    // With the schema in place, the search index and the stock figures are read beside the
    // running program; the queries answer until they are ready.
    services_->products.textIndex().buildInBackground();
    if (auto* figures = services_->stockView.figures()) figures->buildInBackground();
    return booted;
  };
  options.notices = [this] { return db_->notices(); };
  options.printHost = desktopPrintHost();
  options.recoveryKey = [this] { return db_->recoveryKey(); };
  CurlLimits limits;
  limits.cancel = stopping_;
  options.cloudTransport = curlTransport(limits);
  options.window = mode == HostMode::Window;
  updater_ = std::make_unique<Updater>(
      UpdateConfig{kUpdateFeed, kUpdatePublicKey, kVersion, Installation::of(runningProgram())});
  installer_ = std::make_unique<UpdateInstaller>(
      *updater_, [this](const std::string& label) { makeBackup(*db_, label, unixSecondsNow()); },
      [](const std::string& version) { requestRestartInto(version); });
  options.updates = installer_.get();
  services_ = std::make_unique<BridgeServices>(*db_, sessions_, std::move(options));
  registerOperations(rpc_, *services_);
  server_ = std::make_unique<LoopbackServer>(commands_, rpc_, makeSecret());
  // Operations that derive a scrypt hash (16 MiB, a noticeable fraction of a second each) run
  // on their own small pool, so light requests never queue behind them.
  server_->setHashingOperations(hashingOperationNames());
  // The till's operations have a pool of their own: back-office requests waiting on long
  // reads never hold the threads a sale needs.
  server_->setTillOperations(tillOperationNames());
  // Cycles wait for the boot's migrations: an unmigrated database reads as not linked.
  syncCycle_ = std::make_unique<SyncCycle>(services_->sync);
  // The day's copy is made beside the running program; start-up never waits for it.
  startupChecks_ = startStartupChecks(*db_);
}

Application::~Application() {
  stopping_->store(true);
  syncCycle_.reset();
}

}  // namespace quorvel
