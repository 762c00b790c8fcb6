// Options are read strictly: an unknown option or a missing value stops the program.
#include "cloud/cloud_options.hpp"

#include <charconv>
#include <cstdlib>
#include <stdexcept>

namespace quorvel::cloud {
namespace {

// Turns the argument list into a CloudOptions, or throws std::invalid_argument at the first thing
// it cannot accept. One loop matches each argument and takes its value from the next one, with
// numbers going through a range check that wants the whole text to be digits: "80x" is refused,
// not read as 80. The choice of engine is settled after the loop, so the order of options does not
// matter.
long number(const std::string& option, const std::string& text, long low, long high) {
  long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < low ||
      value > high) {
    throw std::invalid_argument(option + " takes a number from " + std::to_string(low) + " to " +
                                std::to_string(high));
  }
  return value;
}

}  // namespace

CloudOptions parseCloudOptions(const std::vector<std::string>& args) {
  CloudOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves i onto the value so the loop does not read it as an option; call it once per option.
    // arg still refers to the option's name afterwards.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(arg + " needs a value");
      return args[++i];
    };
    if (arg == "--data-dir") {
      options.dataDir = value();
    } else if (arg == "--database") {
      options.databaseUri = value();
      if (!options.databaseUri.starts_with("postgresql://") &&
          !options.databaseUri.starts_with("postgres://")) {
        throw std::invalid_argument("--database takes a postgresql:// URI");
      }
    } else if (arg == "--port") {
      // The range is checked before the cast, so the int cannot overflow. 0 is allowed and picks a
      // free port.
      options.port = static_cast<int>(number(arg, value(), 0, 65535));
    } else if (arg == "--bind") {
      options.bindAddress = value();
    } else if (arg == "--connections") {
      options.connections = static_cast<std::size_t>(number(arg, value(), 1, 1000));
    } else if (arg == "--revoke-device") {
      options.revokeDevice = value();
    } else if (arg == "--help" || arg == "-h") {
      // Parsing goes on, so a wrong argument after --help still throws.
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else {
      throw std::invalid_argument("unknown option " + arg);
    }
  }
  if (!options.dataDir.empty() && !options.databaseUri.empty()) {
    throw std::invalid_argument("--data-dir and --database name two engines: give one");
  }
  // An empty value counts as not given: --data-dir "" ends up with the default folder.
  if (options.dataDir.empty() && options.databaseUri.empty()) {
    options.dataDir = defaultCloudDataDir();
  }
  return options;
}

std::filesystem::path defaultCloudDataDir() {
  // A variable that is set but empty is treated as unset.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::filesystem::path(xdg) / "quorvel-cloud";
  }
  const char* home = std::getenv("HOME");
  // Without a usable HOME the path becomes relative to the working directory:
  // ./.local/share/quorvel-cloud.
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "quorvel-cloud";
}

}  // namespace quorvel::cloud
