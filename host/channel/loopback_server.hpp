// The loopback channel: one HTTP listener on 127.0.0.1 serving the embedded UI, the host
// commands (/cmd/<name>) and the service bridge (/rpc/<service>/<operation>) to our own window
// only.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "host/channel/assets_index.hpp"
#include "host/channel/command_table.hpp"
#include "host/channel/rpc_router.hpp"

namespace httplib {
class Server;
}

namespace quorvel {

inline constexpr std::size_t kMaxBodyBytes = 32u << 20;
inline constexpr const char* kSecretCookie = "quorvel_key";
inline constexpr const char* kSecretHeader = "x-quorvel-key";

class LoopbackServer {
 public:
  // secret: the per-run secret that every /cmd and /rpc request must carry.
  // assets: the UI files to serve (the embedded ones in the program).
  LoopbackServer(const CommandTable& commands, const RpcRouter& rpc, std::string secret,
                 std::span<const Asset> assets = embeddedAssets());
  ~LoopbackServer();

  // Binds 127.0.0.1:port (0 picks a free port) and answers the port; throws on failure.
  int bind(int port);
  // Serves until stop(); call after bind(). Returns at once when stop() came first.
  void run();
  // Safe from any thread, before, during or after run().
  void stop();

  int port() const { return port_; }
  // The address the window opens: it hands the secret over once, as a cookie.
  std::string startUrl() const;

 private:
  void installRoutes();
  const CommandTable& commands_;
  const RpcRouter& rpc_;
  std::string secret_;
  std::span<const Asset> assets_;
  int port_ = 0;
  std::unique_ptr<httplib::Server> server_;
  std::atomic<bool> runStarted_{false}, runFinished_{false}, stopRequested_{false};
};

}  // namespace quorvel
