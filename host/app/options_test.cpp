// Command-line options.
#include "host/app/options.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(Options, ModesPortAndDataDir) {
  auto serve = parseOptions({"--serve", "--port", "8123", "--data-dir", "/tmp/q"});
  EXPECT_EQ(serve.mode, Options::Mode::Serve);
  EXPECT_EQ(serve.port, 8123);
  // The path is already absolute, so parsing leaves it unchanged.
  EXPECT_EQ(serve.dataDir, std::filesystem::path("/tmp/q"));
  EXPECT_EQ(parseOptions({}).mode, Options::Mode::Window);
  EXPECT_EQ(parseOptions({"--version"}).mode, Options::Mode::Version);
  // Each list breaks one rule: a port without --serve, a port out of range, a missing value,
  // trailing characters, an empty folder, an unknown option. None is empty, which bad[0] in the
  // failure message relies on.
  for (std::vector<std::string> bad :
       std::vector<std::vector<std::string>>{{"--port", "80"},
                                             {"--serve", "--port", "70000"},
                                             {"--serve", "--port"},
                                             {"--serve", "--port", "8x"},
                                             {"--data-dir", ""},
                                             {"--frobnicate"}}) {
    EXPECT_THROW(parseOptions(bad), std::invalid_argument) << bad[0];
  }
}

}  // namespace
}  // namespace quorvel
