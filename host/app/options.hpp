// Command-line options of the program: window or serve mode, port, data directory, version.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

struct Options {
  enum class Mode { Window, Serve, Version, Help } mode = Mode::Window;
  int port = 0;                                  // 0: any free port
  std::optional<std::filesystem::path> dataDir;  // --data-dir, else QUORVEL_DATA_DIR, else XDG
};

// Throws std::invalid_argument with a message for the user on a bad command line.
Options parseOptions(const std::vector<std::string>& args);

std::string usageText();

}  // namespace quorvel
