// One running instance per data directory; a later start reaches it through the socket.
#include "host/platform/single_instance.hpp"

#include <gtest/gtest.h>

#include "host/testing/temp_database.hpp"

namespace quorvel {
namespace {

TEST(SingleInstance, TheSecondStartIsNotPrimaryAndGetsTheRunningInstancesAnswer) {
  testing::TempDir dir;
  SingleInstance first(dir.path());
  ASSERT_TRUE(first.primary());
  std::string seen;
  first.listen([&seen](const std::string& request) {
    seen = request;
    return std::string("http://127.0.0.1:1234/?k=abc");
  });
  SingleInstance second(dir.path());
  EXPECT_FALSE(second.primary());
  EXPECT_EQ(second.ask("url"), "http://127.0.0.1:1234/?k=abc");
  EXPECT_EQ(seen, "url");

  testing::TempDir other;
  SingleInstance elsewhere(other.path());
  EXPECT_TRUE(elsewhere.primary());
}

}  // namespace
}  // namespace quorvel
