// The command line of quorvel-cloud.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::cloud {

inline constexpr int kDefaultPort = 8787;

struct CloudOptions {
  std::filesystem::path dataDir;  // SQLite engine (the default)
  std::string databaseUri;        // PostgreSQL engine when set
  std::string bindAddress = "127.0.0.1";
  int port = kDefaultPort;
  std::size_t connections = 16;  // database connections (PostgreSQL) or readers (SQLite)
  std::optional<std::string> revokeDevice;
  bool help = false;
  bool version = false;
};

// Throws std::invalid_argument naming the wrong argument.
CloudOptions parseCloudOptions(const std::vector<std::string>& args);

// The data folder used when neither --data-dir nor --database is given.
std::filesystem::path defaultCloudDataDir();

inline constexpr const char* kCloudUsage =
    "usage: quorvel-cloud [--data-dir DIR | --database postgresql://...] [--port N]\n"
    "                     [--bind ADDRESS] [--connections N] [--revoke-device DEVICE_ID]\n"
    "  --data-dir DIR      keep the data in DIR/cloud.sqlite (the default engine;\n"
    "                      default folder $XDG_DATA_HOME/quorvel-cloud)\n"
    "  --database URI      keep the data in PostgreSQL (a libpq connection URI)\n"
    "  --port N            listen on port N (default 8787; 0 picks a free one)\n"
    "  --bind ADDRESS      listen on ADDRESS (default 127.0.0.1; 0.0.0.0 for the network)\n"
    "  --connections N     database connections (default 16)\n"
    "  --revoke-device ID  disconnect that device for good, then exit\n";

}  // namespace quorvel::cloud
