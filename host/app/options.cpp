// Command-line parsing.
#include "host/app/options.hpp"

#include <charconv>
#include <stdexcept>

namespace quorvel {

std::string usageText() {
  return "usage: quorvel [--serve [--port N]] [--data-dir DIR] [--version]\n"
         "  --serve         no window: print the UI address and serve until interrupted\n"
         "  --port N        listen on 127.0.0.1:N (default: any free port)\n"
         "  --data-dir DIR  keep the database, key and backups in DIR (env QUORVEL_DATA_DIR)\n"
         "  --version       print the version and exit\n";
}

Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  bool portGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i onto the value, so the loop's ++i then skips it. The next argument is taken as it
    // stands: "--data-dir --serve" names a folder called --serve.
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= args.size()) throw std::invalid_argument(std::string(name) + " needs a value");
      return args[++i];
    };
    if (a == "--serve") {
      // Replaces only the default mode, so --version and --help win over --serve in either order;
      // between those two the last one counts.
      if (o.mode == Options::Mode::Window) o.mode = Options::Mode::Serve;
    } else if (a == "--version") {
      o.mode = Options::Mode::Version;
    } else if (a == "--help" || a == "-h") {
      o.mode = Options::Mode::Help;
    } else if (a == "--port") {
      std::string v = value("--port");
      int port = -1;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), port);
      // from_chars stops at the first character that does not fit, so the end is compared too:
      // "8x" parses as 8 but leaves p on the x. "70000" parses whole and fails the range, and an
      // empty value sets ec.
      if (ec != std::errc() || p != v.data() + v.size() || port < 0 || port > 65535) {
        throw std::invalid_argument("--port takes a number from 0 to 65535");
      }
      o.port = port;
      portGiven = true;
    } else if (a == "--data-dir") {
      std::string v = value("--data-dir");
      if (v.empty()) throw std::invalid_argument("--data-dir needs a folder");
      o.dataDir = std::filesystem::absolute(v);
    } else {
      throw std::invalid_argument("unknown option " + a);
    }
  }
  // Checked after the loop so that --port may stand before --serve. The flag is needed because
  // "--port 0" leaves o.port at its default.
  if (portGiven && o.mode == Options::Mode::Window) {
    throw std::invalid_argument("--port goes with --serve");
  }
  return o;
}

}  // namespace quorvel
