// The loopback channel: one HTTP listener on 127.0.0.1 serving the embedded UI, the host
// commands (/cmd/<name>) and the service bridge (/rpc/<service>/<operation>) to our own window
// only.
#pragma once

#include <memory>
#include <set>
#include <span>
#include <string>

#include "host/channel/assets_index.hpp"
#include "host/channel/command_table.hpp"
#include "host/channel/rpc_router.hpp"

namespace quorvel {

inline constexpr std::size_t kMaxBodyBytes = 32u << 20;
inline constexpr const char* kSecretCookie = "quorvel_key";
inline constexpr const char* kSecretHeader = "x-quorvel-key";

// What one connection may cost. A connection is event-driven: it holds memory and a deadline,
// never a thread, however slowly its client sends.
struct ChannelLimits {
  // Read buffer of one connection; the request line and headers must fit (else 431).
  std::size_t connectionMemoryBytes = 64u << 10;
  // Open connections at once; more wait in the listen backlog.
  unsigned connections = 512;
  unsigned listenBacklog = 1024;
  // A connection silent for this long is closed.
  unsigned idleTimeoutSeconds = 30;
  // A request whose headers and body have not arrived within this time is closed.
  unsigned requestDeadlineSeconds = 30;
  // Threads for ordinary requests, for the operations that hash secrets (bounded, so that
  // a burst of sign-ins never queues the light requests behind scrypt), and for the till's
  // operations (so that back-office requests waiting on long reads never queue a sale).
  std::size_t workers = 8;
  std::size_t hashingWorkers = 2;
  std::size_t tillWorkers = 4;
};

class LoopbackServer {
 public:
  // secret: the per-run secret that every /cmd and /rpc request must carry.
  // assets: the UI files to serve (the embedded ones in the program).
  LoopbackServer(const CommandTable& commands, const RpcRouter& rpc, std::string secret,
                 std::span<const Asset> assets = embeddedAssets(), ChannelLimits limits = {});
  ~LoopbackServer();

  // Bridge operations ("<service>/<operation>") that derive a secret hash: they run on the
  // small hashing pool. Call before run().
  void setHashingOperations(std::set<std::string> names);
  // Bridge operations made at the till: they run on a pool of their own (the hashing pool
  // still takes those that hash). Call before run().
  void setTillOperations(std::set<std::string> names);

  // Binds 127.0.0.1:port (0 picks a free port) and answers the port; throws on failure.
  int bind(int port);
  // Serves until stop(); call after bind(). Returns at once when stop() came first.
  void run();
  // Safe from any thread, before, during or after run().
  void stop();

  int port() const { return port_; }
  // The address the window opens: it hands the secret over once, as a cookie.
  std::string startUrl() const;

  struct Impl;

 private:
  int port_ = 0;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quorvel
