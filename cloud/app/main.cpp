// quorvel-cloud: the sync service of linked tills. Prints its address on one line once it
// serves, then serves until SIGINT or SIGTERM.
#include <signal.h>

#include <chrono>
#include <iostream>
#include <memory>

#include "cloud/cloud_options.hpp"
#include "cloud/cloud_service.hpp"
#include "cloud/cloud_store.hpp"
#include "cloud/http_server.hpp"
#include "cloud/postgres_engine.hpp"
#include "cloud/sqlite_engine.hpp"

using namespace quorvel::cloud;

namespace {
// Wall-clock time, since it is handed to the store as the moment of a revocation and has to mean
// something after a restart.
std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}
}  // namespace

// Exits with 2 for unusable arguments, 1 for an unknown device or a failure while running, and 0
// otherwise.
int main(int argc, char** argv) {
  CloudOptions options;
  try {
    options = parseCloudOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    std::cerr << "quorvel-cloud: " << e.what() << "\n" << kCloudUsage;
    return 2;
  }
  if (options.help) {
    std::cout << kCloudUsage;
    return 0;
  }
  if (options.version) {
    std::cout << "quorvel-cloud " << QUORVEL_VERSION << "\n";
    return 0;
  }

  // Signals are taken by sigwait below; every thread started from here on blocks them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Without this, writing to a connection the client has closed could end the whole process; now
  // the write fails with an error instead.
  signal(SIGPIPE, SIG_IGN);

  try {
    // Engine, store, service and server each rely on the one before, so they are declared in this
    // order and destroyed in reverse.
    std::unique_ptr<SqlEngine> engine;
    if (!options.databaseUri.empty()) {
      engine = std::make_unique<PostgresEngine>(options.databaseUri, options.connections);
    } else {
      engine = std::make_unique<SqliteEngine>(options.dataDir, options.connections);
    }
    CloudStore store(*engine);
    store.createSchema();

    // A one-off command: it answers and exits without starting the server.
    if (options.revokeDevice) {
      if (!store.revokeDevice(*options.revokeDevice, nowMs())) {
        std::cerr << "quorvel-cloud: no device " << *options.revokeDevice << "\n";
        return 1;
      }
      std::cout << "device " << *options.revokeDevice << " is disconnected\n";
      return 0;
    }

    CloudService service(store);
    ServerOptions serverOptions;
    serverOptions.bindAddress = options.bindAddress;
    serverOptions.port = options.port;
    // The server takes its body limit from the service, so the two cannot disagree.
    serverOptions.maxBodyBytes = service.limits().maxBodyBytes;
    HttpServer server([&service](const HttpRequest& r) { return service.handle(r); },
                      serverOptions);
    int port = server.start();
    // An IPv6 address needs brackets before the port: ::1 becomes [::1].
    std::string host = options.bindAddress.find(':') != std::string::npos
                           ? "[" + options.bindAddress + "]"
                           : options.bindAddress;
    // endl flushes, so a program reading the output through a pipe gets the address at once.
    std::cout << "http://" << host << ":" << port << std::endl;
    // Names PostgreSQL instead of printing the URI, which can contain a password.
    std::cerr << "quorvel-cloud: serving on " << engine->name() << " ("
              << (options.databaseUri.empty() ? options.dataDir.string() : "PostgreSQL") << ")\n";

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "quorvel-cloud: " << e.what() << "\n";
    return 1;
  }
}
