// The running program above the database: the command table, the service bridge and the
// loopback server, wired to one HostDatabase.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "host/app/file_commands.hpp"
#include "host/app/sync_cycle.hpp"
#include "host/bridge/bridge_services.hpp"
#include "host/bridge/session_store.hpp"
#include "host/channel/command_table.hpp"
#include "host/channel/loopback_server.hpp"
#include "host/channel/rpc_router.hpp"
#include "host/database/host_database.hpp"
#include "host/updates/update_installer.hpp"
#include "host/updates/updater.hpp"

namespace quorvel {

// Whether the program shows its own window or only serves the screens to a browser.
enum class HostMode { Window, Serve };

class Application {
 public:
  // dialog: the window's save dialog; without one (serve mode) save_file writes into the
  // Documents folder.
  explicit Application(std::unique_ptr<HostDatabase> db, SaveDialog dialog = {},
                       HostMode mode = HostMode::Serve);
  // Cuts a cloud request under way short, so closing never waits for the network.
  ~Application();

  HostDatabase& database() { return *db_; }
  RpcRouter& rpc() { return rpc_; }
  // Resolves the x-session token of operations that act for a user.
  SessionStore& sessions() { return sessions_; }
  LoopbackServer& server() { return *server_; }

 private:
  std::unique_ptr<HostDatabase> db_;
  std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
  std::unique_ptr<Updater> updater_;
  std::unique_ptr<UpdateInstaller> installer_;
  CommandTable commands_;
  RpcRouter rpc_;
  SessionStore sessions_;
  std::unique_ptr<BridgeServices> services_;
  std::unique_ptr<LoopbackServer> server_;
  // Stopped before the services it drives go.
  std::unique_ptr<SyncCycle> syncCycle_;
  // Last, so it is joined before anything it uses goes.
  std::jthread startupChecks_;
};

}  // namespace quorvel
